#include "comm/tcp/Type_GenreProcess.h"

namespace ql {

TypeGenreProcess GenreProcessDeGenreApplication(TypeGenreApplicationQuorlane AGenre) {
  switch (AGenre) {
    case KAP_Client:
      return GP_Client;
    case KAP_ServeurDonnees:
      return GP_Serveur;
    case KAP_Relais:
      return GP_Relais;
    case KAP_ServeurHttp:
      return GP_ServeurHttp;
    case KAP_Controleur:
      return GP_Controleur;
    case KAP_ServiceWeb:
      return GP_ServiceWeb;
    case KAP_AdminServeurDonnees:
    case KAP_AdminRelais:
    case KAP_AdminServeurHttp:
    case KAP_AdminControleur:
    case KAP_AdminServiceWeb:
    case KAP_AdminClientEchangeData:
      return GP_AdminClientControleur;
    case KAP_ClientEchangeData:
      return GP_ClientEchangeData;
    default:
      return GP_Inconnu;
  }
}

}  // namespace ql

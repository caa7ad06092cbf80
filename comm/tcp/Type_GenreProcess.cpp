/*
 * Two switches translate an application kind into a process kind and back. The round trip loses
 * detail, because the six administration kinds share one process kind: KAP_AdminRelais becomes
 * GP_AdminClientControleur, which comes back as KAP_AdminControleur.
 */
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
    // An application kind added without a case here lands on GP_Inconnu, which the reverse switch
    // turns into KAP_Indefini.
    default:
      return GP_Inconnu;
  }
}

TypeGenreApplicationQuorlane GenreApplicationDeGenreProcess(TypeGenreProcess AGenre) {
  switch (AGenre) {
    case GP_Controleur:
      return KAP_Controleur;
    case GP_Serveur:
      return KAP_ServeurDonnees;
    case GP_Client:
      return KAP_Client;
    case GP_ServeurHttp:
      return KAP_ServeurHttp;
    case GP_Relais:
      return KAP_Relais;
    case GP_ServiceWeb:
      return KAP_ServiceWeb;
    case GP_AdminClientControleur:
      return KAP_AdminControleur;
    case GP_ClientEchangeData:
      return KAP_ClientEchangeData;
    // Also catches values outside the enumeration, so a number cast from outside still yields a
    // defined kind.
    default:
      return KAP_Indefini;
  }
}

}  // namespace ql

#include "framework/application/Type_GenreApplicationQuorlane.h"

#include "framework/base/ChaineRessource.h"

namespace ql {

namespace {
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Monoposte, u"Monoposte")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Client, u"Client")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_ServeurDonnees, u"Serveur de données")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Relais, u"Relais")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_ServeurHttp, u"Serveur Http")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Controleur, u"Contrôleur")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_ServiceWeb, u"Service Web")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminServeurDonnees, u"Administration Serveur de données")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminRelais, u"Administration Relais")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminServeurHttp, u"Administration Serveur Http")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminControleur, u"Administration Contrôleur")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminServiceWeb, u"Administration Service Web")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Penwick, u"Penwick")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Indefini, u"Indéfini")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Surveillant, u"Surveillant")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminClientEchangeData, u"Administration Client Echange Data")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_ClientEchangeData, u"Client Echange Data")

// In the order of the enumeration.
constexpr const TResourceString* kLibelles[] = {
    &Type_GenreApplicationQuorlane_RS_Monoposte,
    &Type_GenreApplicationQuorlane_RS_Client,
    &Type_GenreApplicationQuorlane_RS_ServeurDonnees,
    &Type_GenreApplicationQuorlane_RS_Relais,
    &Type_GenreApplicationQuorlane_RS_ServeurHttp,
    &Type_GenreApplicationQuorlane_RS_Controleur,
    &Type_GenreApplicationQuorlane_RS_ServiceWeb,
    &Type_GenreApplicationQuorlane_RS_AdminServeurDonnees,
    &Type_GenreApplicationQuorlane_RS_AdminRelais,
    &Type_GenreApplicationQuorlane_RS_AdminServeurHttp,
    &Type_GenreApplicationQuorlane_RS_AdminControleur,
    &Type_GenreApplicationQuorlane_RS_AdminServiceWeb,
    &Type_GenreApplicationQuorlane_RS_Penwick,
    &Type_GenreApplicationQuorlane_RS_Indefini,
    &Type_GenreApplicationQuorlane_RS_Surveillant,
    &Type_GenreApplicationQuorlane_RS_AdminClientEchangeData,
    &Type_GenreApplicationQuorlane_RS_ClientEchangeData,
};
static_assert(std::size(kLibelles) == KAP_ClientEchangeData + 1);
}  // namespace

String LibelleGenreApplication(TypeGenreApplicationQuorlane AGenre) {
  if (AGenre >= std::size(kLibelles)) return String();
  return ChargerChaineRessource(*kLibelles[AGenre]);
}

}  // namespace ql

#include "framework/application/Type_GenreApplicationQuorlane.h"

#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"

namespace ql {

namespace {
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Monoposte, u"Monoposte")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Client, u"Client")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Serveur, u"Serveur")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Relais, u"Relais")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_PointNet, u".net")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Controleur, u"Contrôleur")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_ServiceWeb, u"Service web")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminServeur, u"Administration Serveur")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminRelais, u"Administration Relais")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Administration_SS, u"Administration %s%s")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdminControleur, u"Administration Contrôleur")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_AdministrationEspace_SS, u"Administration %s %s")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Application, u"Application")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_Surveillant, u"Surveillant")
QL_RESOURCESTRING(Type_GenreApplicationQuorlane_RS_PointData, u".data")

// In the order of the enumeration.
constexpr const char16_t* kCodesGenres[] = {
    u"MONOPOSTE",       u"CLIENT",          u"SERVEUR",         u"RELAIS",
    u"POINTNET",        u"CONTROLEUR",      u"SERVICEWEB",      u"ADMINSERVEUR",
    u"ADMINRELAIS",     u"ADMINSERVEURHTTP", u"ADMINCONTROLEUR", u"ADMINSERVICEWEB",
    u"PENWICK",         u"INDEFINI",        u"SURVEILLANT",     u"ADMINCLIENTECHANGEDATA",
    u"CLIENTECHANGEDATA",
};
static_assert(std::size(kCodesGenres) == KAP_ClientEchangeData + 1);

String GenreAvantProduit(const TResourceString& AGenre, StringView AProduit) {
  return ChargerChaineRessource(AGenre) + u" " + String(AProduit);
}
}  // namespace

String CodeGenreApplicationQuorlane(TypeGenreApplicationQuorlane AGenre) {
  return AGenre < std::size(kCodesGenres) ? String(kCodesGenres[AGenre]) : String();
}

String NomGenreApplication(StringView ANomProduit, TypeGenreApplicationQuorlane AGenre) {
  const String produit(ANomProduit);
  switch (AGenre) {
    case KAP_Monoposte:
      return produit + u" " + ChargerChaineRessource(Type_GenreApplicationQuorlane_RS_Monoposte);
    case KAP_Client:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_Client, produit);
    case KAP_ServeurDonnees:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_Serveur, produit);
    case KAP_Relais:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_Relais, produit);
    case KAP_ServeurHttp:
      return produit + ChargerChaineRessource(Type_GenreApplicationQuorlane_RS_PointNet);
    case KAP_Controleur:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_Controleur, produit);
    case KAP_ServiceWeb:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_ServiceWeb, produit);
    case KAP_AdminServeurDonnees:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_AdminServeur, produit);
    case KAP_AdminRelais:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_AdminRelais, produit);
    case KAP_AdminServeurHttp:
      return Format(Type_GenreApplicationQuorlane_RS_Administration_SS, produit,
                    ChargerChaineRessource(Type_GenreApplicationQuorlane_RS_PointNet));
    case KAP_AdminControleur:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_AdminControleur, produit);
    case KAP_AdminServiceWeb:
      return Format(Type_GenreApplicationQuorlane_RS_AdministrationEspace_SS,
                    ChargerChaineRessource(Type_GenreApplicationQuorlane_RS_ServiceWeb), produit);
    case KAP_Penwick:
    case KAP_Indefini:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_Application, produit);
    case KAP_Surveillant:
      return GenreAvantProduit(Type_GenreApplicationQuorlane_RS_Surveillant, produit);
    case KAP_AdminClientEchangeData:
      return Format(Type_GenreApplicationQuorlane_RS_Administration_SS, produit,
                    ChargerChaineRessource(Type_GenreApplicationQuorlane_RS_PointData));
    case KAP_ClientEchangeData:
      return produit + ChargerChaineRessource(Type_GenreApplicationQuorlane_RS_PointData);
  }
  return produit;
}

}  // namespace ql

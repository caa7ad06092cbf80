/*
 * Gives each kind of application a fixed code and a displayed name built around a product name.
 * Two tables, indexed by the enumeration's value, drive this: one holds the codes, the other pairs
 * a resource text with a form that says how text and product are joined. NomGenreApplication looks
 * up the pair, loads the text and assembles the name. A new kind needs an entry at the same
 * position in both tables.
 */
#include "framework/application/Type_GenreApplicationQuorlane.h"

#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"

namespace ql {

namespace {
// Texts beginning with a dot are suffixes glued to the product name, which is why the format
// "Administration %s%s" has no space between its two parts.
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
// Stops compilation when a kind is added after the last one or an entry is forgotten. It checks
// the count, not the order: two swapped entries would compile and give wrong codes.
static_assert(std::size(kCodesGenres) == KAP_ClientEchangeData + 1);

// How a kind's name is made of its text T and the product name P.
enum class TFormeNomGenre : uint8_t {
  TexteEspaceProduit,  // "T P"
  ProduitEspaceTexte,  // "P T"
  ProduitTexte,        // "PT"
  AdminProduitTexte,   // "Administration %s%s" with P and T
  AdminTexteProduit,   // "Administration %s %s" with T and P
};

// Points to the resource instead of holding its text, so the table can be a compile-time constant
// while the text is loaded at each call of NomGenreApplication.
struct TNomGenre {
  TFormeNomGenre Forme;
  const TResourceString* Texte;
};

// In the order of the enumeration.
constexpr TNomGenre kNomsGenres[] = {
    {TFormeNomGenre::ProduitEspaceTexte, &Type_GenreApplicationQuorlane_RS_Monoposte},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_Client},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_Serveur},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_Relais},
    {TFormeNomGenre::ProduitTexte, &Type_GenreApplicationQuorlane_RS_PointNet},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_Controleur},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_ServiceWeb},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_AdminServeur},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_AdminRelais},
    {TFormeNomGenre::AdminProduitTexte, &Type_GenreApplicationQuorlane_RS_PointNet},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_AdminControleur},
    {TFormeNomGenre::AdminTexteProduit, &Type_GenreApplicationQuorlane_RS_ServiceWeb},
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_Application},  // KAP_Penwick
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_Application},  // KAP_Indefini
    {TFormeNomGenre::TexteEspaceProduit, &Type_GenreApplicationQuorlane_RS_Surveillant},
    {TFormeNomGenre::AdminProduitTexte, &Type_GenreApplicationQuorlane_RS_PointData},
    {TFormeNomGenre::ProduitTexte, &Type_GenreApplicationQuorlane_RS_PointData},
};
// Same check for the names; it also keeps both tables at the same length, 17 entries.
static_assert(std::size(kNomsGenres) == KAP_ClientEchangeData + 1);

}  // namespace

String CodeGenreApplicationQuorlane(TypeGenreApplicationQuorlane AGenre) {
  // The codes are plain constants, not resource strings, so they do not pass through
  // ChargerChaineRessource as the names do. A value beyond the table gives an empty text.
  return AGenre < std::size(kCodesGenres) ? String(kCodesGenres[AGenre]) : String();
}

String NomGenreApplication(StringView ANomProduit, TypeGenreApplicationQuorlane AGenre) {
  const String produit(ANomProduit);
  // A kind beyond the table has no text, so the product name stands alone. The test must come
  // before the table is indexed.
  if (AGenre >= std::size(kNomsGenres)) return produit;
  const TNomGenre& nom = kNomsGenres[AGenre];
  const String texte = ChargerChaineRessource(*nom.Texte);
  switch (nom.Forme) {
    case TFormeNomGenre::TexteEspaceProduit:
      // With product "KX", the kind Serveur gives "Serveur KX".
      return texte + u" " + produit;
    case TFormeNomGenre::ProduitEspaceTexte:
      // Used by the first kind alone: "KX Monoposte".
      return produit + u" " + texte;
    case TFormeNomGenre::ProduitTexte:
      // For the dotted suffixes: "KX.net" or "KX.data".
      return produit + texte;
    case TFormeNomGenre::AdminProduitTexte:
      // The product comes first so that the suffix follows it: "Administration KX.net".
      return Format(Type_GenreApplicationQuorlane_RS_Administration_SS, produit, texte);
    case TFormeNomGenre::AdminTexteProduit:
      // The arguments are the other way round here: "Administration Service web KX".
      return Format(Type_GenreApplicationQuorlane_RS_AdministrationEspace_SS, texte, produit);
  }
  // Reached if a form has no case above. The switch has no default, which lets a compiler warn
  // when a new form is left out.
  return produit;
}

}  // namespace ql

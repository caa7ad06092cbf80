// The settings of one CAS delegation: which CAS server is used and how its
// addresses are formed, how a CAS user is matched at the first connection,
// the names of the attributes the server returns, the category values of
// each user profile and the CAS errors mailed to an administrator. A plain
// value record, copied whole wherever it is needed; the delegation-settings
// service carries it in its stored field order, and it reads and writes
// itself as child nodes of an XML element.
//
// The URL builders form the addresses sent to the CAS server: every value
// that goes into a query (the service address, a ticket) is form-encoded, so
// that a ticket holding "&service=..." stays one value.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/authentification/Type_ErreurCAS.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(Type_ParamAuthCas_RS_NomAttributLogin, u"login")
QL_RESOURCESTRING(Type_ParamAuthCas_RS_NomAttributCategories, u"categories")
QL_RESOURCESTRING(Type_ParamAuthCas_RS_NomAttributNom, u"nom")
QL_RESOURCESTRING(Type_ParamAuthCas_RS_NomAttributPrenom, u"prenom")
QL_RESOURCESTRING(Type_ParamAuthCas_RS_NomAttributDateNaissance, u"dateNaissance")
QL_RESOURCESTRING(Type_ParamAuthCas_RS_NomAttributCodePostal, u"codePostal")
QL_RESOURCESTRING(Type_ParamAuthCas_RS_NomAttributIdProduit, u"idScrivane")
QL_RESOURCESTRING(Type_ParamAuthCas_RS_ErreurDeserialisationErreurCas_S,
                  u"TypeParamAuthCas : Erreur déserialisation valeur TypeErreurCAS : %s")

// The items a CAS server returns as attributes.
QL_ENUMERATION(TypeAttributUtilisateurCas, aucLogin, aucCategories, aucNom, aucPrenom, aucDateNaissance,
               aucCodePostal, aucIdProduit)
// What to do when no user carries the CAS identifier yet.
QL_ENUMERATION(TypeModePremiereConnexionCas, mpcChercherParIdentite, mpcChercherParIdProduit, mpcDoubleAuth,
               mpcRefuserAcces)
// The ENT integrator for which identifiers are exported.
QL_ENUMERATION(TypeDestExportCasIdProduit, DEIP_Aucun, DEIP_Kosmos)
// The user profiles a category value designates.
QL_ENUMERATION(TypeProfilUtilisateurCas, pucInconnu, pucProfesseurs, pucEleves, pucParents, pucMaitresDeStage,
               pucInspecteurs, pucPersonnelsAdministratifs, pucPersonnelsTechniques)
using TypeProfilsUtilisateurCas = TSetOfOctet<TypeProfilUtilisateurCas>;
// The CAS error kinds mailed to an administrator (64 bits, bit n for kind n).
using TypeListeErreursCAS = TSetOf64<TypeErreurCAS>;

// The most values one profile's filter holds when read from an element:
// beyond it the element is refused (EConvertError), not read in part.
inline constexpr size_t kNombreMaxValeursFiltreCas = 256;

QL_RESOURCESTRING(Type_ParamAuthCas_RS_FiltreTropLong_SD, u"Le filtre %s contient plus de %d valeurs.")

// The values of the categories attribute that designate one profile.
struct TypeFiltreValeursAttributCas {
  std::vector<String> Valeurs;

  friend bool operator==(const TypeFiltreValeursAttributCas&, const TypeFiltreValeursAttributCas&) = default;
};
QL_ARTICLE(TypeFiltreValeursAttributCas, Valeurs)

using TypeNomsAttributsCas = TTableauIndexe<TypeAttributUtilisateurCas, String, aucIdProduit>;
using TypeFiltresCategoriesCas = TTableauIndexe<TypeProfilUtilisateurCas, TypeFiltreValeursAttributCas,
                                                pucPersonnelsTechniques>;

// The request paths of the three validation methods.
inline constexpr char16_t kRequeteSamlValidateCas[] = u"/samlValidate?TARGET=";
inline constexpr char16_t kRequeteServiceValidateCas[] = u"/serviceValidate?service=";
inline constexpr char16_t kRequeteProxyValidateCas[] = u"/proxyValidate?service=";

struct TypeParamAuthCas {
  // The ENT configuration model the settings come from (0: none).
  uint32_t IDModeleConfig = 0;
  bool ModelePersonnalisee = false;
  bool LoginDirect = false;
  bool AccesInviteSansCAS = false;
  bool DirectToutLeTemps = true;
  bool DirectPasDeReponse = false;
  // Every CAS address derives from UrlServeurCas; otherwise the login and
  // validation addresses are used as entered.
  bool ConfigStandard = true;
  String UrlServeurCas;
  String UrlLoginCas;
  // Ends with the validation method's path (non-standard configuration).
  String UrlValidationCas;
  TypeModePremiereConnexionCas ModePremiereConnexion = mpcChercherParIdentite;
  // The CAS identifier is the aucLogin attribute instead of the subject.
  bool UtiliserAttributLogin = false;
  TypeNomsAttributsCas NomsAttributs{};
  TypeDestExportCasIdProduit IdentifiantIntegrateur = DEIP_Aucun;
  TypeFiltresCategoriesCas FiltresCategories{};
  bool ActiverEMail = false;
  String AdresseEMail;
  TypeListeErreursCAS ErreursAEnvoyer;

  // The defaults, default attribute names, filters and mailed errors
  // included (a value-initialised record has none of those three).
  void Initialiser();

  // Standard: a server address. Otherwise a login and a validation address,
  // "/login" and "/samlValidate" counting as not filled in.
  [[nodiscard]] bool UrlCasEstRenseignee() const;
  // Where a browser logs in; empty when the address is not configured.
  [[nodiscard]] String GetUrlAuthServeurCas(StringView AUrlPubliqueNET, StringView AParamUrl) const;
  // The address that validates ATicketCas with the method AReqValidation
  // (one of the kRequete...Cas paths); a non-standard configuration's own
  // method wins. The ticket is appended form-encoded.
  [[nodiscard]] String GetUrlValidServeurCas(StringView AUrlPubliqueNET, StringView AParamUrl,
                                             StringView AReqValidation, StringView ATicketCas) const;
  // UrlValidationCas without its method suffix (compared ignoring case),
  // and in AReqValidation that method's request path (empty: none).
  [[nodiscard]] String GetUrlValidationCasSansMethode(String& AReqValidation) const;
  // The service pattern declared on the CAS server: the address without its
  // query, then "/**".
  [[nodiscard]] static String GetConfigServeurCas(StringView AAdressePublic);
  // The controller's own login page: the address, "/", "?login=true".
  [[nodiscard]] static String GetUrlLoginDirect(StringView AAdressePublic);

  void SerialiserDansXml(const platform::TNoeudXml& ANoeud) const;
  // Absent nodes give their defaults; an unknown error name is skipped and
  // written to AJournal (may be nil). A filter of more than
  // kNombreMaxValeursFiltreCas values raises EConvertError.
  void DeserialiserDepuisXml(const platform::TNoeudXml& ANoeud, const IPtr<ICustomJournal>& AJournal);
};
QL_ARTICLE(TypeParamAuthCas, IDModeleConfig, ModelePersonnalisee, LoginDirect, AccesInviteSansCAS,
           DirectToutLeTemps, DirectPasDeReponse, ConfigStandard, UrlServeurCas, UrlLoginCas, UrlValidationCas,
           ModePremiereConnexion, UtiliserAttributLogin, NomsAttributs, IdentifiantIntegrateur, FiltresCategories,
           ActiverEMail, AdresseEMail, ErreursAEnvoyer)

// The service address handed to the CAS server: the public address combined
// with the parameter address (CombinerUrl), encoded as one query value.
String UrlServiceCas(StringView AUrlPubliqueNET, StringView AParamUrl);
// A text of values separated by ";": trimmed, empty ones dropped, each kept
// once, sorted.
std::vector<String> DecouperValeursFiltre(StringView ATexte);
// Two filters hold the same values: the same count, and each value of AUne
// among AAutre's (exact comparison, any order).
bool MemesValeursFiltre(const std::vector<String>& AUne, const std::vector<String>& AAutre);
// The texts of AChild/Valeur under ANoeud, in document order (bounded by
// kNombreMaxValeursFiltreCas).
std::vector<String> LireValeursFiltre(const platform::TNoeudXml& ANoeud, StringView AFils);
// The default set of mailed errors (kinds 11 to 17 and 24 to 29).
TypeListeErreursCAS ErreursAEnvoyerParDefaut();

}  // namespace ql

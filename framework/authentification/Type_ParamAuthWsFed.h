// The settings of one WS-Federation delegation: where the provider's
// federation metadata is fetched, which claim carries each user attribute,
// which group values designate each user profile, the direct-login flags,
// and what the provider's metadata gave (its sign-in address and the claims
// it offers). A plain value record, copied whole wherever it is needed; the
// delegation-settings service carries it in its stored field order, and it
// reads and writes itself as child nodes of an XML element.
//
// Read from a file or a peer, the record is bounded: a filter of more than
// kNombreMaxValeursFiltreCas values or more than kNombreMaxClaimsWsFed
// "Claim" elements is refused (EConvertError) before the record changes.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(Type_ParamAuthWsFed_RS_TropDeClaims_D, u"Les paramètres Ws-Federation contiennent plus de %d revendications.")

// The user attributes a claim may carry.
QL_ENUMERATION(TypeAttributUtilisateurWsFed, auwfIdentifiantUnique, auwfNom, auwfPrenom, auwfDateNaissance,
               auwfCodePostal, auwfGroupe)

// The most "Claim" elements read (as many as the metadata reader keeps).
inline constexpr size_t kNombreMaxClaimsWsFed = 1024;

// The values of the group claim that designate one profile.
struct TypeFiltreValeursAttributWsFed {
  std::vector<String> Valeurs;

  friend bool operator==(const TypeFiltreValeursAttributWsFed&, const TypeFiltreValeursAttributWsFed&) = default;
};
QL_ARTICLE(TypeFiltreValeursAttributWsFed, Valeurs)

// For each attribute, the claim type URI that carries it (empty: not taken
// from the claims).
using TypeNamespacesAttributs = TTableauIndexe<TypeAttributUtilisateurWsFed, String, auwfGroupe>;
using TypeFiltresGroupes =
    TTableauIndexe<TypeProfilUtilisateurCas, TypeFiltreValeursAttributWsFed, pucPersonnelsTechniques>;

// The paths the controller publishes for WS-Federation.
inline constexpr char16_t kCheminFederationMetadataWsFed[] = u"/FederationMetadata/2007-06/FederationMetadata.xml";
inline constexpr char16_t kCheminReplyWsFed[] = u"/ClientWsFed";

struct TypeParamAuthWsFed {
  // Read from older settings only, never written.
  String FEmpreinteSHA1Chiffrement;
  String FEntityId;
  // A user not yet known by the identifier is looked up by name.
  bool RechercheParIdentite = false;
  bool LoginDirect = false;
  bool DirectToutLeTemps = false;
  bool DirectPasDeReponse = false;
  bool AccesInviteSansWsFed = false;
  TypeNamespacesAttributs NamespacesAttributs{};
  // Offered by the provider, from its metadata.
  std::vector<TypeClaim> Claims;
  TypeFiltresGroupes FiltresGroupes{};
  String URLMetadataServeur;
  // The provider's passive requestor endpoint, from its metadata.
  String UrlLogin;

  // No effect: every field starts empty or false.
  void Initialiser() {}

  // The children of ANoeud, in their stored order; the sign-in address and
  // the claims only with AAvecDonneesMetaDataServeur.
  void SerialiserDansXml(const platform::TNoeudXml& ANoeud, bool AAvecDonneesMetaDataServeur) const;
  // Absent elements give empty values (UrlLogin and Claims keep theirs). An
  // "Attribut" whose "Type" is an integer outside 0 to 5 is ignored; one
  // that is no integer raises EConvertError. Read whole before the record
  // changes. AJournal receives nothing.
  void DeserialiserDepuisXml(const platform::TNoeudXml& ANoeud, const IPtr<ICustomJournal>& AJournal);

  // Where the controller publishes its own federation metadata.
  [[nodiscard]] static String GetUrlFederationMetadata(StringView AUrlPublique);
  // Where the provider posts its answer; AParamUrl (URL-encoded) as "param".
  [[nodiscard]] static String GetUrlReply(StringView AUrlPublique, StringView AParamUrl);
  // The controller's own login page.
  [[nodiscard]] static String GetUrlLoginDirect(StringView AUrlPublique);
};
QL_ARTICLE(TypeParamAuthWsFed, FEmpreinteSHA1Chiffrement, FEntityId, RechercheParIdentite, LoginDirect,
           DirectToutLeTemps, DirectPasDeReponse, AccesInviteSansWsFed, NamespacesAttributs, Claims, FiltresGroupes,
           URLMetadataServeur, UrlLogin)

// The values joined by ";" in list order. Splitting and reading a filter are
// the CAS record's DecouperValeursFiltre and LireValeursFiltre.
String JoindreValeursFiltre(const std::vector<String>& AValeurs);

}  // namespace ql

// The validation of a SAML 2.0 response posted by an identity provider,
// before anything it says is trusted. The readers (InterpreteurSamlProtocol,
// InterpreteursSamlAssertion) check the form only; this check runs first and
// builds the identity vector from the element its signature check verified.
//
// A response is accepted only when:
// - its status is Success;
// - the Response, or else its one Assertion (decrypted when encrypted),
//   bears a valid enveloped signature by one of the expected certificates
//   (TInterpreteurSamlAssertion), and the response holds exactly one
//   assertion; the identities are read from a document holding only the
//   verified assertion (ElementSigne(), or the verified Response's own
//   assertion child), never from a search over the whole response;
// - the assertion's Issuer (and the Response's, when present) is the
//   provider's entity id;
// - every AudienceRestriction of its Conditions (at least one) names our
//   entity id;
// - the Response's Destination and the bearer SubjectConfirmationData's
//   Recipient are accepted destinations;
// - Conditions' NotBefore / NotOnOrAfter and the confirmation's
//   NotOnOrAfter (mandatory) hold at the given moment, within the clock skew;
// - InResponseTo names an unexpired request we issued (consumed by the
//   acceptance), and the confirmation's InResponseTo, when present, is the
//   same;
// - the assertion's ID was not seen before (the replay cache keeps it until
//   its confirmation expires, plus the skew).
// Each refusal raises EReponseSamlRefusee with its reason and writes one
// journal line with the reason, the response's fingerprint and the
// assertion's ID, Issuer and validity: never the token's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/xml/XmlDocument.h"
#include "security/login/Type_ResultatsLogin.h"

namespace ql {

QL_RESOURCESTRING(ValidateurReponseSaml_RS_Refus_SSS, u"Réponse SAML refusée : %0:s (%1:s, %2:s)")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Illisible, u"la réponse n'est pas lisible")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Statut, u"le statut de la réponse n'est pas Success")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Signature, u"aucune signature valide d'un certificat attendu")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_NombreAssertions, u"la réponse doit porter une et une seule assertion")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Emetteur, u"l'émetteur n'est pas le fournisseur d'identité attendu")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Audience, u"l'audience ne désigne pas ce service")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Destination, u"la destination n'est pas une adresse acceptée")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Confirmation, u"la confirmation bearer est absente ou incomplète")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_PasEncoreValide, u"l'assertion n'est pas encore valide")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Expiree, u"l'assertion a expiré")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_DemandeInconnue, u"InResponseTo ne désigne aucune demande en cours")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_Rejeu, u"l'assertion a déjà été présentée")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_CapaciteAtteinte, u"trop d'assertions en mémoire pour en accepter une autre")
QL_RESOURCESTRING(ValidateurReponseSaml_RS_SansCertificat, u"aucun certificat de signature n'est attendu")

// The most identifiers each cache keeps.
inline constexpr size_t kCapaciteCacheRejeuSaml = 100000;
inline constexpr size_t kCapaciteDemandesSaml = 100000;

enum class TMotifRefusSaml : uint8_t {
  Illisible,
  Statut,
  Signature,
  NombreAssertions,
  Emetteur,
  Audience,
  Destination,
  Confirmation,
  PasEncoreValide,
  Expiree,
  DemandeInconnue,
  Rejeu,
  CapaciteAtteinte,
  SansCertificat,
};

class EReponseSamlRefusee : public Exception {
  QL_CLASSE(EReponseSamlRefusee, Exception)

 public:
  EReponseSamlRefusee(String AMessage, TMotifRefusSaml AMotif) : Exception(std::move(AMessage)), FMotif(AMotif) {}
  TMotifRefusSaml Motif() const { return FMotif; }

 private:
  TMotifRefusSaml FMotif;
};

// Identifiers kept until their expiry (milliseconds since 1970 UTC), at
// most ACapacite at once; expired ones are dropped when room is needed.
// Shared by the logins of any thread (one lock).
class TCacheIdentifiantsSaml {
 public:
  explicit TCacheIdentifiantsSaml(size_t ACapacite) : FCapacite(ACapacite) {}

  enum class TAjout : uint8_t { Ajoute, DejaPresent, Plein };
  // Keeps AIdentifiant until AExpiration unless it is held and unexpired.
  [[nodiscard]] TAjout Ajouter(const std::string& AIdentifiant, int64_t AExpiration, int64_t AMaintenant);
  // Removes AIdentifiant; true when it was held and unexpired.
  [[nodiscard]] bool Retirer(const std::string& AIdentifiant, int64_t AMaintenant);
  [[nodiscard]] bool Contient(const std::string& AIdentifiant, int64_t AMaintenant);
  size_t Nombre();

 private:
  void OublierExpires(int64_t AMaintenant) QL_EXIGE(FVerrou);

  const size_t FCapacite;
  platform::TMutex FVerrou;
  std::map<std::string, int64_t> FExpirations QL_GARDE_PAR(FVerrou);
};

// The text of a reason.
const TResourceString& TexteMotifRefusSaml(TMotifRefusSaml AMotif);
// An xs:dateTime in UTC ("...Z", seconds with or without a fraction) as a
// timestamp (Iso8601EnHorodatageUtcMs); false for any other shape.
[[nodiscard]] bool LireInstantSaml(const std::string& ATexte, int64_t& AInstant);
// The first child element of that namespace and local name (absent when
// none), and all of them.
platform::TNoeudXml EnfantSaml(const platform::TNoeudXml& AParent, std::string_view AEspace, std::string_view ANom);
std::vector<platform::TNoeudXml> EnfantsSaml(const platform::TNoeudXml& AParent, std::string_view AEspace,
                                             std::string_view ANom);

struct TParametresValidationSaml {
  // The provider's signing certificates (from its metadata); never empty.
  std::vector<IPtr<ICertificat>> CertificatsSignature;
  // The provider's entityID (its metadata's) and ours.
  String EntityIdFournisseur;
  String EntityIdService;
  // Our assertion consumer addresses.
  std::vector<String> Destinations;
  // The clock skew allowed, in seconds (0 to 3600).
  int32_t DecalageHorlogeSecondes = OptionsCommunProduits().DecalageHorlogeSamlSecondes;
  // To decrypt an encrypted assertion; nil: the machine's store.
  IPtr<ICertificat> CertificatChiffrement;
};

class TValidateurReponseSaml {
 public:
  // ADemandes: the identifiers of the requests issued, each kept until it
  // expires; AAssertionsVues: the replay cache. Both outlive the validator.
  TValidateurReponseSaml(TParametresValidationSaml AParametres, TCacheIdentifiantsSaml& ADemandes,
                         TCacheIdentifiantsSaml& AAssertionsVues, IPtr<ICustomJournal> AJournal);

  // Validates AReponse (the decoded XML text) at AMaintenant (milliseconds
  // since 1970 UTC) and answers the identities of its verified assertion.
  // Raises EReponseSamlRefusee.
  std::unique_ptr<TResultatAuthentification> Valider(std::string_view AReponse, int64_t AMaintenant);

 private:
  TParametresValidationSaml FParametres;
  TCacheIdentifiantsSaml& FDemandes;
  TCacheIdentifiantsSaml& FAssertionsVues;
  IPtr<ICustomJournal> FJournal;
};

}  // namespace ql

/*
 * Decides whether a SAML 2.0 response may log a user in, and turns an accepted one into
 * identities. Valider parses the text, establishes which element the signature covers, copies or
 * moves that assertion into a document of its own, then checks issuer, times, audience, addresses
 * and request against it. The two identifier caches are the state shared between validations: one
 * holds requests awaiting an answer, the other assertions already accepted. They are changed last,
 * so a response refused by an earlier check leaves its request pending. Refusals in Valider pass
 * through one lambda that journals and builds the exception.
 */
#include "controller/delegation/saml/ValidateurReponseSaml.h"

#include <algorithm>
#include <utility>

#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "controller/delegation/saml/InterpreteurSamlProtocol.h"
#include "controller/delegation/saml/InterpreteursSamlAssertion.h"
#include "controller/delegation/saml/ProtocoleAuthentificationSaml20.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/valeurs/Horodatage.h"
#include "security/delegation/InterpreteurSamlAssertion.h"

namespace ql {

namespace {

// Both URNs are compared as whole strings, so a different case or a stray space is a mismatch.
constexpr char kStatutSuccesSaml[] = "urn:oasis:names:tc:SAML:2.0:status:Success";
constexpr char kConfirmationBearerSaml[] = "urn:oasis:names:tc:SAML:2.0:cm:bearer";

}  // namespace

// The switch has no default, so a compiler that warns on unhandled enumerators can point out a new
// reason left without a text. SansCertificat leaves through the break so that the final return
// serves it; an unlisted value would get that same text.
const TResourceString& TexteMotifRefusSaml(TMotifRefusSaml AMotif) {
  switch (AMotif) {
    case TMotifRefusSaml::Illisible: return ValidateurReponseSaml_RS_Illisible;
    case TMotifRefusSaml::Statut: return ValidateurReponseSaml_RS_Statut;
    case TMotifRefusSaml::Signature: return ValidateurReponseSaml_RS_Signature;
    case TMotifRefusSaml::NombreAssertions: return ValidateurReponseSaml_RS_NombreAssertions;
    case TMotifRefusSaml::Emetteur: return ValidateurReponseSaml_RS_Emetteur;
    case TMotifRefusSaml::Audience: return ValidateurReponseSaml_RS_Audience;
    case TMotifRefusSaml::Destination: return ValidateurReponseSaml_RS_Destination;
    case TMotifRefusSaml::Confirmation: return ValidateurReponseSaml_RS_Confirmation;
    case TMotifRefusSaml::PasEncoreValide: return ValidateurReponseSaml_RS_PasEncoreValide;
    case TMotifRefusSaml::Expiree: return ValidateurReponseSaml_RS_Expiree;
    case TMotifRefusSaml::DemandeInconnue: return ValidateurReponseSaml_RS_DemandeInconnue;
    case TMotifRefusSaml::Rejeu: return ValidateurReponseSaml_RS_Rejeu;
    case TMotifRefusSaml::CapaciteAtteinte: return ValidateurReponseSaml_RS_CapaciteAtteinte;
    case TMotifRefusSaml::SansCertificat: break;
  }
  return ValidateurReponseSaml_RS_SansCertificat;
}

// Brings the fraction to exactly three digits before parsing, so the parser sees one shape
// whatever precision the provider writes. AInstant keeps its former value when the answer is
// false.
bool LireInstantSaml(const std::string& ATexte, int64_t& AInstant) {
  constexpr size_t kSansFraction = 20;  // YYYY-MM-DDThh:mm:ssZ
  if (ATexte.size() < kSansFraction || ATexte.size() > 40 || ATexte.back() != 'Z') return false;
  std::string normal = ATexte.substr(0, 19);
  // Takes what lies between the seconds and the "Z", dot included: for "2024-05-01T10:00:00.5Z"
  // (22 characters), 2 characters from index 19, ".5". A dot without digits is refused below.
  std::string fraction = ATexte.size() == kSansFraction ? std::string() : ATexte.substr(19, ATexte.size() - 20);
  if (!fraction.empty()) {
    if (fraction.front() != '.' || fraction.size() < 2) return false;
    fraction = fraction.substr(1);
    if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  }
  // Pads or cuts to milliseconds without rounding: "5" becomes "500", "1239999" becomes "123", and
  // no fraction becomes "000".
  fraction.resize(3, '0');
  normal += "." + fraction.substr(0, 3) + "Z";
  // The shape test above does not check the digits of the date and time themselves; a value the
  // parser rejects by an exception becomes a plain false.
  try {
    AInstant = Iso8601EnHorodatageUtcMs(Utf8VersString(normal));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// Looks at direct children only, never deeper, and compares the namespace URI, so the prefix
// chosen by the provider does not matter. An absent parent gives an absent node, which lets calls
// be nested, as for Status then StatusCode, with one test at the end.
platform::TNoeudXml EnfantSaml(const platform::TNoeudXml& AParent, std::string_view AEspace, std::string_view ANom) {
  if (!AParent) return {};
  for (const platform::TNoeudXml& n : AParent.Enfants())
    if (n.Type() == platform::TTypeNoeudXml::Element && n.NomLocal() == ANom && n.EspaceNoms() == AEspace) return n;
  return {};
}

// Same match as EnfantSaml. An absent parent gives an empty list, so a loop over the result simply
// does not run.
std::vector<platform::TNoeudXml> EnfantsSaml(const platform::TNoeudXml& AParent, std::string_view AEspace,
                                             std::string_view ANom) {
  std::vector<platform::TNoeudXml> enfants;
  if (!AParent) return enfants;
  for (const platform::TNoeudXml& n : AParent.Enfants())
    if (n.Type() == platform::TTypeNoeudXml::Element && n.NomLocal() == ANom && n.EspaceNoms() == AEspace)
      enfants.push_back(n);
  return enfants;
}

// The search and the insertion happen under one lock: of two threads presenting the same new
// identifier, one gets Ajoute and the other DejaPresent.
TCacheIdentifiantsSaml::TAjout TCacheIdentifiantsSaml::Ajouter(const std::string& AIdentifiant, int64_t AExpiration,
                                                               int64_t AMaintenant) {
  platform::TPriseMutex prise(FVerrou);
  const auto trouve = FExpirations.find(AIdentifiant);
  if (trouve != FExpirations.end() && trouve->second > AMaintenant) return TAjout::DejaPresent;
  // An expired entry for the same identifier is overwritten in place and needs no room. The sweep
  // over the whole map runs only when a new identifier meets a full cache; unexpired entries are
  // never evicted to make room.
  if (trouve == FExpirations.end() && FExpirations.size() >= FCapacite) {
    OublierExpires(AMaintenant);
    if (FExpirations.size() >= FCapacite) return TAjout::Plein;
  }
  FExpirations[AIdentifiant] = AExpiration;
  return TAjout::Ajoute;
}

// The entry is erased even when it has expired, but only an unexpired one answers true. Two
// threads removing the same identifier therefore cannot both succeed.
bool TCacheIdentifiantsSaml::Retirer(const std::string& AIdentifiant, int64_t AMaintenant) {
  platform::TPriseMutex prise(FVerrou);
  const auto trouve = FExpirations.find(AIdentifiant);
  if (trouve == FExpirations.end()) return false;
  const bool valide = trouve->second > AMaintenant;
  FExpirations.erase(trouve);
  return valide;
}

// Leaves the entry in place, so a true answer is no reservation: another thread may remove it
// right after. Retirer gives the final word.
bool TCacheIdentifiantsSaml::Contient(const std::string& AIdentifiant, int64_t AMaintenant) {
  platform::TPriseMutex prise(FVerrou);
  const auto trouve = FExpirations.find(AIdentifiant);
  return trouve != FExpirations.end() && trouve->second > AMaintenant;
}

// Includes expired entries that no sweep has dropped yet.
size_t TCacheIdentifiantsSaml::Nombre() {
  platform::TPriseMutex prise(FVerrou);
  return FExpirations.size();
}

// An entry whose expiry equals AMaintenant is already expired, in agreement with the strict
// "greater than" tests of the other methods. The caller holds FVerrou.
void TCacheIdentifiantsSaml::OublierExpires(int64_t AMaintenant) {
  std::erase_if(FExpirations, [&](const auto& AEntree) { return AEntree.second <= AMaintenant; });
}

TValidateurReponseSaml::TValidateurReponseSaml(TParametresValidationSaml AParametres, TCacheIdentifiantsSaml& ADemandes,
                                               TCacheIdentifiantsSaml& AAssertionsVues, IPtr<ICustomJournal> AJournal)
    : FParametres(std::move(AParametres)),
      FDemandes(ADemandes),
      FAssertionsVues(AAssertionsVues),
      FJournal(std::move(AJournal)) {}

// The order of the steps matters: signature before any content of the assertion is relied on, and
// caches after every other check.
std::unique_ptr<TResultatAuthentification> TValidateurReponseSaml::Valider(std::string_view AReponse,
                                                                         int64_t AMaintenant) {
  // Computed from the raw text before parsing, so that even an unreadable response can be
  // identified in the journal.
  const String empreinte = EmpreinteReponseSaml(AReponse);
  String description;
  // Writes the journal line and returns the exception for the caller to throw; calling it without
  // throwing would journal a refusal that did not happen. It captures description by reference, so
  // the line carries whatever is known at that moment, and nothing before the assertion is
  // verified.
  const auto refuser = [&](TMotifRefusSaml AMotif) {
    const String motif = ChargerChaineRessource(TexteMotifRefusSaml(AMotif));
    if (FJournal) FJournal->Ecrire(Format(ValidateurReponseSaml_RS_Refus_SSS, motif, empreinte, description));
    return EReponseSamlRefusee(motif, AMotif);
  };
  // Null entries do not count: a list holding only nulls is refused like an empty one.
  bool certificat = false;
  for (const IPtr<ICertificat>& c : FParametres.CertificatsSignature) certificat |= static_cast<bool>(c);
  if (!certificat) throw refuser(TMotifRefusSaml::SansCertificat);

  platform::TDocumentXml document;
  // Set before loading, because white space between elements is part of what an XML signature
  // digests; dropping it would make a valid signature fail.
  document.SetPreserverEspaces(true);
  if (!document.ChargerTexte(AReponse)) throw refuser(TMotifRefusSaml::Illisible);
  const platform::TNoeudXml reponse = document.ElementRacine();
  if (reponse.NomLocal() != "Response" || reponse.EspaceNoms() != kEspaceNomsSaml2Protocole)
    throw refuser(TMotifRefusSaml::Illisible);
  // Exactly one assertion, plain or encrypted, as a child of the Response.
  const std::vector<platform::TNoeudXml> claires = EnfantsSaml(reponse, kEspaceNomsSaml2Assertion, "Assertion");
  const std::vector<platform::TNoeudXml> chiffrees =
      EnfantsSaml(reponse, kEspaceNomsSaml2Assertion, "EncryptedAssertion");
  // The sum refuses none (0), two of a kind, and one of each (1 + 1 = 2).
  if (claires.size() + chiffrees.size() != 1) throw refuser(TMotifRefusSaml::NombreAssertions);

  const platform::TNoeudXml statut =
      EnfantSaml(EnfantSaml(reponse, kEspaceNomsSaml2Protocole, "Status"), kEspaceNomsSaml2Protocole, "StatusCode");
  // Only the top StatusCode is read; codes nested in it to give details play no part.
  if (!statut || statut.Attribut("Value") != kStatutSuccesSaml) throw refuser(TMotifRefusSaml::Statut);

  // The signature: the Response's when it carries one, else the assertion's.
  const bool reponseSignee = static_cast<bool>(EnfantSaml(reponse, platform::kEspaceNomsSignatureXml, "Signature"));
  TInterpreteurSamlAssertion verification(FParametres.CertificatsSignature, FJournal);
  if (reponseSignee) {
    // The Response's signature is checked on the document as received, before decryption, since it
    // covers the encrypted form of the assertion.
    try {
      verification.SetSaml(document);
    } catch (const Exception&) {
      throw refuser(TMotifRefusSaml::Signature);
    }
    // A valid signature is not enough: it must cover the Response itself. One covering only an
    // inner element would leave the rest of the message unprotected.
    if (verification.ElementSigne() != reponse) throw refuser(TMotifRefusSaml::Signature);
  }
  TInterpreteurSamlProtocol lecteur(FParametres.CertificatChiffrement, FJournal);
  lecteur.SetDocument(document);
  platform::TDocumentXml* lue = nullptr;
  // Failures to extract the assertion, decryption included, are reported as an unreadable
  // response.
  try {
    lue = &lecteur.GetSaml();
  } catch (const Exception&) {
    throw refuser(TMotifRefusSaml::Illisible);
  }
  // The document the identities come from: the verified element alone.
  platform::TDocumentXml verifiee;
  if (reponseSignee) {
    // The verified Response's own assertion child, plain or decrypted.
    verifiee = std::move(*lue);
  } else {
    // With an unsigned Response the assertion must carry its own signature, which for an encrypted
    // one can be reached only now that it is decrypted.
    try {
      verification.SetSaml(*lue);
    } catch (const Exception&) {
      throw refuser(TMotifRefusSaml::Signature);
    }
    // The signed element must be the whole assertion, not a part of it.
    if (verification.ElementSigne() != lue->ElementRacine()) throw refuser(TMotifRefusSaml::Signature);
    verifiee = DocumentDeElementSaml(verification.ElementSigne());
  }
  const platform::TNoeudXml assertion = verifiee.ElementRacine();
  if (!assertion || assertion.NomLocal() != "Assertion" || assertion.EspaceNoms() != kEspaceNomsSaml2Assertion)
    throw refuser(TMotifRefusSaml::Illisible);
  // From here on refusals also journal the description of the assertion, now that its signature
  // has been verified.
  description = DescriptionAssertionSaml(verifiee);

  const std::string fournisseur = StringVersUtf8(FParametres.EntityIdFournisseur);
  const platform::TNoeudXml emetteur = EnfantSaml(assertion, kEspaceNomsSaml2Assertion, "Issuer");
  const platform::TNoeudXml emetteurReponse = EnfantSaml(reponse, kEspaceNomsSaml2Assertion, "Issuer");
  // An empty expected entity id refuses everything, rather than matching an empty Issuer. The
  // assertion must have an Issuer; the Response may omit its own, but a different one is refused.
  if (fournisseur.empty() || !emetteur || emetteur.Texte() != fournisseur || (emetteurReponse && emetteurReponse.Texte() != fournisseur))
    throw refuser(TMotifRefusSaml::Emetteur);

  // A setting outside the range is clamped, not rejected: -5 gives 0, 60 gives 60000 ms, 7200
  // gives 3600000 ms.
  const int64_t decalage = static_cast<int64_t>(std::clamp(FParametres.DecalageHorlogeSecondes, 0, 3600)) * 1000;
  // The skew widens the window at its start: with 60 seconds, a NotBefore of 12:00:00 is accepted
  // from 11:59:00.
  const auto avant = [&](const std::string& AInstant, TMotifRefusSaml AMotif) {
    int64_t instant = 0;
    if (!LireInstantSaml(AInstant, instant)) throw refuser(TMotifRefusSaml::Illisible);
    if (AMaintenant + decalage < instant) throw refuser(AMotif);
  };
  // The skew widens the end too, and the bound is exclusive: with 60 seconds, a NotOnOrAfter of
  // 12:05:00 is refused from 12:06:00 on. The instant is returned without the skew.
  const auto apres = [&](const std::string& AInstant, TMotifRefusSaml AMotif) {
    int64_t instant = 0;
    if (!LireInstantSaml(AInstant, instant)) throw refuser(TMotifRefusSaml::Illisible);
    if (AMaintenant - decalage >= instant) throw refuser(AMotif);
    return instant;
  };

  const platform::TNoeudXml conditions = EnfantSaml(assertion, kEspaceNomsSaml2Assertion, "Conditions");
  if (!conditions) throw refuser(TMotifRefusSaml::Audience);
  if (conditions.AAttribut("NotBefore")) avant(conditions.Attribut("NotBefore"), TMotifRefusSaml::PasEncoreValide);
  // Optional here, unlike in the confirmation, whose own limit alone sets how long the assertion's
  // ID is remembered.
  if (conditions.AAttribut("NotOnOrAfter")) static_cast<void>(apres(conditions.Attribut("NotOnOrAfter"), TMotifRefusSaml::Expiree));
  const std::string service = StringVersUtf8(FParametres.EntityIdService);
  const std::vector<platform::TNoeudXml> restrictions =
      EnfantsSaml(conditions, kEspaceNomsSaml2Assertion, "AudienceRestriction");
  if (service.empty() || restrictions.empty()) throw refuser(TMotifRefusSaml::Audience);
  // Audiences within one restriction are alternatives, while the restrictions add up: {other, us}
  // passes, but {other, us} followed by {other} is refused.
  for (const platform::TNoeudXml& restriction : restrictions) {
    bool nous = false;
    for (const platform::TNoeudXml& audience : EnfantsSaml(restriction, kEspaceNomsSaml2Assertion, "Audience"))
      nous |= audience.Texte() == service;
    if (!nous) throw refuser(TMotifRefusSaml::Audience);
  }

  // One of our addresses, or one followed by the parameter our requests
  // may carry ("?param=").
  const auto acceptee = [&](const std::string& AAdresse) {
    return !AAdresse.empty() &&
           std::any_of(FParametres.Destinations.begin(), FParametres.Destinations.end(),
                       [&](const String& ADestination) {
                         // Sharing a prefix is not enough: for an address A, "A" and "A?param=7"
                         // pass, "A/x" does not. Empty configured addresses are skipped, since
                         // otherwise a bare "?param=" would match.
                         const std::string nous = StringVersUtf8(ADestination);
                         return !nous.empty() && (AAdresse == nous || AAdresse.starts_with(nous + "?param="));
                       });
  };
  if (!acceptee(reponse.Attribut("Destination"))) throw refuser(TMotifRefusSaml::Destination);

  // The bearer confirmation.
  platform::TNoeudXml donnees;
  // The first bearer confirmation decides; if its data is missing or incomplete, later ones are
  // not tried.
  for (const platform::TNoeudXml& confirmation :
       EnfantsSaml(EnfantSaml(assertion, kEspaceNomsSaml2Assertion, "Subject"), kEspaceNomsSaml2Assertion,
                   "SubjectConfirmation"))
    if (confirmation.Attribut("Method") == kConfirmationBearerSaml) {
      donnees = EnfantSaml(confirmation, kEspaceNomsSaml2Assertion, "SubjectConfirmationData");
      break;
    }
  if (!donnees || !donnees.AAttribut("NotOnOrAfter") || !donnees.AAttribut("Recipient"))
    throw refuser(TMotifRefusSaml::Confirmation);
  if (!acceptee(donnees.Attribut("Recipient"))) throw refuser(TMotifRefusSaml::Destination);
  if (donnees.AAttribut("NotBefore")) avant(donnees.Attribut("NotBefore"), TMotifRefusSaml::PasEncoreValide);
  const int64_t expiration = apres(donnees.Attribut("NotOnOrAfter"), TMotifRefusSaml::Expiree);

  // Contient only looks the request up, so a refusal here, or as a replay just below, does not use
  // it up.
  const std::string demande = reponse.Attribut("InResponseTo");
  // Without a signed Response, the request is the signed confirmation's.
  if (demande.empty() || !FDemandes.Contient(demande, AMaintenant) ||
      (donnees.AAttribut("InResponseTo") && donnees.Attribut("InResponseTo") != demande) ||
      (!reponseSignee && !donnees.AAttribut("InResponseTo")))
    throw refuser(TMotifRefusSaml::DemandeInconnue);
  const std::string identifiant = assertion.Attribut("ID");
  if (identifiant.empty()) throw refuser(TMotifRefusSaml::Illisible);
  // The ID is kept exactly as long as the confirmation could still pass: expiring at 12:05:00 with
  // 60 seconds of skew, it is held until 12:06:00, when the check above starts refusing. Without
  // the added skew a replay in that last minute would go unnoticed.
  switch (FAssertionsVues.Ajouter(identifiant, expiration + decalage, AMaintenant)) {
    case TCacheIdentifiantsSaml::TAjout::Ajoute:
      break;
    case TCacheIdentifiantsSaml::TAjout::DejaPresent:
      throw refuser(TMotifRefusSaml::Rejeu);
    case TCacheIdentifiantsSaml::TAjout::Plein:
      throw refuser(TMotifRefusSaml::CapaciteAtteinte);
  }
  // A request is answered once.
  if (!FDemandes.Retirer(demande, AMaintenant)) throw refuser(TMotifRefusSaml::DemandeInconnue);
  return TSamlAssertion::Verifier(verifiee);
}

}  // namespace ql

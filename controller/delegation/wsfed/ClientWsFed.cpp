/*
 * Both public entry points share one reading path, LireJeton: size limit, extraction of the
 * "wresult" text, XML parse, extraction of the assertion, then the signature step.
 * ObtenirAssertion stops there, while ObtenirAssertionValidee also keeps the response document and
 * passes both to ValiderAssertionWsFed. SetValidation has to be called before the validated path,
 * since FValidation holds its default values until then.
 */
#include "controller/delegation/wsfed/ClientWsFed.h"

#include <algorithm>
#include <string>
#include <utility>

#include "controller/delegation/saml/ImplInterpreteurSecurityToken.h"
#include "controller/delegation/saml/ProtocoleAuthentificationSaml20.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/internet/CodageUrl.h"
#include "security/delegation/InterpreteurSamlAssertion.h"
#include "security/login/Type_DonneesLogin.h"

namespace ql {

namespace {

constexpr char16_t kParametreWresult[] = u"wresult";

// What identifies a token in the journal without its text.
String DescriptionJetonWsFed(StringView AJeton, const platform::TDocumentXml* AAssertion) {
  // The fingerprint is taken over the token's UTF-8 form. A null AAssertion, before extraction or
  // after it failed, leaves the fingerprint alone.
  String description = EmpreinteReponseSaml(StringVersUtf8(AJeton));
  if (AAssertion != nullptr) description += u" " + DescriptionAssertionSaml(*AAssertion);
  return description;
}

}  // namespace

// Built at the first call and then shared by each client whose SetValidation gave no cache of its
// own, so a new client still knows the assertions seen by an earlier one.
TCacheIdentifiantsSaml& CacheAssertionsWsFed() {
  static TCacheIdentifiantsSaml cache(kCapaciteCacheRejeuSaml);
  return cache;
}

TClientWsFed::TClientWsFed(const TypeParamAuthWsFed& AParamAuthWsFed, const TGUID& AIdParametres,
                           const TGUID& AIdSourceIdentifiant, IPtr<ICertificat> ACertificatChiffrement,
                           std::vector<IPtr<ICertificat>> ACertificatsSignature,
                           TypeStatutContactServeur AStatutMetadata, IPtr<ICustomJournal> AJournal,
                           IPtr<IGestionnaireIdentification> AGestionnaireIdentification, bool ATracesJeton)
    : TClientAuthentification(std::move(AJournal)),
      FCertificatChiffrement(std::move(ACertificatChiffrement)),
      FCertificatsSignature(std::move(ACertificatsSignature)),
      FParamAuthWsFed(AParamAuthWsFed),
      FIdParametres(AIdParametres),
      FIdSourceIdentifiant(AIdSourceIdentifiant),
      FTracesJeton(ATracesJeton) {
  if (FParamAuthWsFed.URLMetadataServeur.empty())
    throw Exception(ChargerChaineRessource(ClientWsFed_RS_AdresseConfigurationVide));
  if (AStatutMetadata != scs_Contacte) throw Exception(ChargerChaineRessource(ClientWsFed_RS_ServeurIndisponible));
  // The empty test comes first because an offered claim with an empty Uri would otherwise match an
  // unconfigured identifier. The comparison is exact.
  const String& identifiant = FParamAuthWsFed.NamespacesAttributs[auwfIdentifiantUnique];
  if (identifiant.empty() ||
      std::none_of(FParamAuthWsFed.Claims.begin(), FParamAuthWsFed.Claims.end(),
                   [&](const TypeClaim& AClaim) { return AClaim.Uri == identifiant; }))
    throw Exception(ChargerChaineRessource(ClientWsFed_RS_IdentifiantUniqueIndisponible));
  FGestionnaireIdentification = std::move(AGestionnaireIdentification);
}

// LireJeton calls this from its failure handler, where an Exception raised by the journal would
// replace the one being reported.
void TClientWsFed::Journaliser(const String& ALigne) const {
  if (!Journal()) return;
  try {
    Journal()->Ecrire(ALigne);
  } catch (const Exception&) {  // NOLINT(bugprone-empty-catch): a trace that cannot be written is dropped
  }
}

TDocumentDOM TClientWsFed::ObtenirAssertion(StringView ADonnees) {
  platform::TDocumentXml reponse;
  return LireJeton(ADonnees, reponse);
}

TDocumentDOM TClientWsFed::LireJeton(StringView ADonnees, platform::TDocumentXml& AReponse) {
  // A size equal to the limit still passes. The test stands before the copies made below, so
  // oversized data are never duplicated.
  if (ADonnees.size() > kTailleMaxJetonDataLogin)
    throw EArgumentException(
        Format(ClientWsFed_RS_DonneesTropGrandes_D, static_cast<int32_t>(kTailleMaxJetonDataLogin)));
  // The added "&" gives a parameter in first position the same separator as the later ones:
  // "wresult=abc" becomes "&wresult=abc".
  String donnees = u"&" + String(ADonnees);
  const String jeton = ExtraireParametreUrl(kParametreWresult, donnees, true);
  // An empty "wresult" counts as a missing one. This case returns null instead of raising, so
  // callers must test the result.
  if (jeton.empty()) {
    Journaliser(Format(ClientWsFed_RS_JetonNonRecu_S, EmpreinteReponseSaml(StringVersUtf8(ADonnees))));
    return nullptr;
  }
  // Declared outside the try so that the failure line can still describe an assertion that was
  // extracted but then failed the signature step.
  TDocumentDOM assertion;
  try {
    platform::TDocumentXml document;
    // Set before the text is loaded: an XML signature covers whitespace too, and dropping it would
    // change the digest.
    document.SetPreserverEspaces(true);
    // A text that does not parse leaves an empty document, refused below.
    static_cast<void>(document.ChargerTexte(StringVersUtf8(jeton)));
    if (FTracesJeton) Journaliser(u"Xml = " + DescriptionJetonWsFed(jeton, nullptr));
    {
      TInterpreteurSecurityToken lecteur(FCertificatChiffrement, Journal());
      lecteur.SetDocument(document);
      // The reader goes with its documents: the assertion's is taken from it.
      assertion = std::make_shared<platform::TDocumentXml>(std::move(lecteur.GetSaml()));
    }
    if (FTracesJeton) Journaliser(u"Result = " + DescriptionJetonWsFed(jeton, assertion.get()));
    TInterpreteurSamlAssertion signature(GetCertificatsSignature(), Journal());
    signature.SetSaml(*assertion);
    // AReponse is filled last, so a failure in any earlier step leaves the caller's document as it
    // was.
    AReponse = std::move(document);
  } catch (const std::bad_alloc&) {
    // Out of memory goes up without a journal line, since composing that line would itself
    // allocate.
    throw;
  } catch (const std::exception&) {
    Journaliser(ChargerChaineRessource(ClientWsFed_RS_AssertionImpossible) + u"\r\n" + u"wresult = " +
                DescriptionJetonWsFed(jeton, assertion && assertion->ElementRacine() ? assertion.get() : nullptr));
    throw;
  }
  return assertion;
}

// The cache is borrowed, not owned: it must outlive this client or be replaced by another call.
void TClientWsFed::SetValidation(TParametresValidationAssertionWsFed AParametres, TCacheIdentifiantsSaml* AAssertionsVues) {
  FValidation = std::move(AParametres);
  FAssertionsVues = AAssertionsVues;
}

TDocumentDOM TClientWsFed::ObtenirAssertionValidee(StringView ADonnees, int64_t AMaintenantUtcMs) {
  platform::TDocumentXml reponse;
  // Reading comes first, so an assertion that fails the signature step never reaches the replay
  // cache. A null result skips validation and is returned as is; a caller must not take it for a
  // login.
  TDocumentDOM assertion = LireJeton(ADonnees, reponse);
  if (assertion)
    ValiderAssertionWsFed(*assertion, FValidation, FAssertionsVues ? *FAssertionsVues : CacheAssertionsWsFed(),
                          AMaintenantUtcMs, Journal(), &reponse);
  return assertion;
}

}  // namespace ql

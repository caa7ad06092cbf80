/*
 * Checks which SAML responses the validator accepts and the exact reason it gives for each
 * refusal. Real responses from a pysaml2 provider are made once per program, then altered by
 * variant or by cutting and pasting their text. The fixture holds the state that outlives a
 * validator: the requests awaiting an answer, the assertions already seen, the journal and a fixed
 * current time. A request must be issued before its response is validated; acceptance consumes it,
 * a refusal leaves it. The last test covers the identifier store on its own, with small invented
 * times.
 */
#include "controller/delegation/saml/ValidateurReponseSaml.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/valeurs/Horodatage.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test_ValidateurReponseSaml {
namespace {

using test::IdentitesTriees;
using test::TJetonsSamlDeTest;
using tests::TJournalMemoire;
using TIdentites = std::vector<std::pair<String, String>>;

// The good responses of the pysaml2 provider and their altered variants,
// made once.
struct TReponsesDeTest {
  // The local static is built at the first call and shared by the tests of the program, so the
  // provider is run once for each response instead of once for each test.
  static const TReponsesDeTest& Instance() {
    static const TReponsesDeTest reponses;
    return reponses;
  }
  std::string Bonne;
  std::string AssertionSignee;
  std::string Chiffree;
  std::string DemandeInconnue;
  std::map<std::string, std::string> Variantes;

 private:
  TReponsesDeTest() {
    const TJetonsSamlDeTest& jetons = TJetonsSamlDeTest::Instance();
    Bonne = jetons.ReponsePysaml2();
    AssertionSignee = jetons.ReponsePysaml2({"--signer-assertion"});
    Chiffree = jetons.Texte("reponse_aes256-cbc_rsa-oaep-mgf1p.xml");
    DemandeInconnue = jetons.ReponsePysaml2({"--demande", "_inconnue"});
    // The variants are derived from Bonne, which must therefore be filled first.
    Variantes = test::VariantesReponseSaml(Bonne);
  }
};

class ValidateurReponseSaml : public ::testing::Test {
 protected:
  // Settings under which the good responses pass. The matching destination stands second in the
  // list, so the validator has to look beyond the first. The encryption certificate serves the
  // encrypted response alone.
  TParametresValidationSaml Parametres() const {
    TParametresValidationSaml parametres;
    parametres.CertificatsSignature = {TJetonsSamlDeTest::CertificatFournisseur()};
    parametres.EntityIdFournisseur = u"https://idp.example.org";
    parametres.EntityIdService = u"https://sp.example.org";
    parametres.Destinations = {u"https://sp.example.org/autre", u"https://sp.example.org/acs"};
    parametres.DecalageHorlogeSecondes = 180;
    parametres.CertificatChiffrement = TJetonsSamlDeTest::Instance().Certificat("chiffrement_moins1.pem");
    return parametres;
  }

  // The request the provider answered, issued a minute ago for ten minutes.
  void Emettre(const std::string& ADemande = "_demande1") {
    // Fails if the identifier is still pending, so a test that issues twice also checks that the
    // first request was consumed or has expired.
    ASSERT_EQ(FDemandes.Ajouter(ADemande, FMaintenant + 600000, FMaintenant), TCacheIdentifiantsSaml::TAjout::Ajoute);
  }

  // A new validator for each call: whatever is remembered between two calls lives in FDemandes and
  // FVues, not in the validator.
  std::unique_ptr<TResultatAuthentification> Valider(const std::string& AReponse) {
    TValidateurReponseSaml validateur(Parametres(), FDemandes, *FVues, FJournal);
    return validateur.Valider(AReponse, FMaintenant);
  }

  // The reason of a refusal, after checking its journal line holds no token text.
  TMotifRefusSaml Refus(const std::string& AReponse, const std::string& ANom) {
    // Lines of earlier calls are dropped so that the checks below read the line of this refusal.
    FJournal->Lignes.clear();
    try {
      static_cast<void>(Valider(AReponse));
      ADD_FAILURE() << ANom << " accepted";
      // Reached after the failure is recorded. No caller of Refus expects this reason, so the
      // caller's comparison fails as well.
      return TMotifRefusSaml::SansCertificat;
    } catch (const EReponseSamlRefusee& e) {
      EXPECT_FALSE(FJournal->Lignes.empty()) << ANom;
      if (!FJournal->Lignes.empty()) {
        const String& ligne = FJournal->Lignes.back();
        // rfind from position 0 tests that the line starts with this text: the reason's message,
        // then a fingerprint in place of the response.
        EXPECT_EQ(ligne.rfind(u"Réponse SAML refusée : " + e.Message() + u" (empreinte ", 0), 0u)
            << ANom << ": " << StringVersUtf8(ligne);
        EXPECT_EQ(ligne.find(u"alice"), String::npos) << ANom;
        // The base64 text of a certificate usually begins with MII, so this catches a copied
        // certificate as the line above catches the NameID.
        EXPECT_EQ(ligne.find(u"MII"), String::npos) << ANom;
      }
      return e.Motif();
    }
  }

  // Read once per test, so that the issue of a request and the validation of its answer share one
  // moment. A test may move it.
  int64_t FMaintenant = GetHorodatageUtcMs();
  TCacheIdentifiantsSaml FDemandes{16};
  // Held by pointer so that a test can replace it with an empty store and present an assertion
  // again without a replay.
  std::unique_ptr<TCacheIdentifiantsSaml> FVues = std::make_unique<TCacheIdentifiantsSaml>(16);
  const IPtr<TJournalMemoire> FJournal = Creer<TJournalMemoire>();
};

const TIdentites& kAlice = test::kIdentitesPysaml2;

TEST_F(ValidateurReponseSaml, AcceptsTheSignedResponsesOfThePysaml2Provider) {
  const TReponsesDeTest& reponses = TReponsesDeTest::Instance();
  // A response signed as a whole, one whose assertion is signed, an encrypted one, and a variant
  // signed again. Each starts with an empty FVues and a freshly issued request, so no turn depends
  // on the one before.
  for (const std::string* reponse :
       {&reponses.Bonne, &reponses.AssertionSignee, &reponses.Chiffree, &reponses.Variantes.at("resignee.xml")}) {
    FVues = std::make_unique<TCacheIdentifiantsSaml>(16);
    Emettre();
    EXPECT_EQ(IdentitesTriees(*Valider(*reponse)), kAlice);
    EXPECT_TRUE(FJournal->Lignes.empty());
    // The request is answered once.
    EXPECT_FALSE(FDemandes.Contient("_demande1", FMaintenant));
  }
}

TEST_F(ValidateurReponseSaml, RefusesEachAlteredResponseWithItsReason) {
  const TReponsesDeTest& reponses = TReponsesDeTest::Instance();
  struct Cas {
    const char* Nom;
    std::string Reponse;
    TMotifRefusSaml Motif;
  };
  // The XML declaration is cut from the external entity case because it may stand only at the very
  // start of a document; left after the DOCTYPE, it would make the text malformed by itself.
  const Cas cas[] = {
      {"unsigned", reponses.Variantes.at("non_signee.xml"), TMotifRefusSaml::Signature},
      {"signed by another key", reponses.Variantes.at("autre_cle.xml"), TMotifRefusSaml::Signature},
      {"NameID changed after signing", reponses.Variantes.at("nameid_modifie.xml"), TMotifRefusSaml::Signature},
      {"wrong audience", reponses.Variantes.at("audience.xml"), TMotifRefusSaml::Audience},
      {"wrong destination", reponses.Variantes.at("destination.xml"), TMotifRefusSaml::Destination},
      {"expired", reponses.Variantes.at("expiree.xml"), TMotifRefusSaml::Expiree},
      {"not yet valid", reponses.Variantes.at("pas_encore_valide.xml"), TMotifRefusSaml::PasEncoreValide},
      {"Responder status", reponses.Variantes.at("statut_responder.xml"), TMotifRefusSaml::Statut},
      {"another issuer", reponses.Variantes.at("emetteur.xml"), TMotifRefusSaml::Emetteur},
      {"unknown InResponseTo", reponses.DemandeInconnue, TMotifRefusSaml::DemandeInconnue},
      {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>" + reponses.Bonne.substr(reponses.Bonne.find("?>") + 2),
       TMotifRefusSaml::Illisible},
      {"not XML", "<samlp:Response", TMotifRefusSaml::Illisible},
  };
  Emettre();
  for (const Cas& c : cas) EXPECT_EQ(Refus(c.Reponse, c.Nom), c.Motif) << c.Nom;
  // None of the refusals consumed the request: the good response is still accepted, once.
  EXPECT_EQ(IdentitesTriees(*Valider(reponses.Bonne)), kAlice);
  // The request is issued again so that the seen assertion is the one obstacle left. Without this
  // the refusal would be DemandeInconnue and replay would go untested.
  Emettre();
  EXPECT_EQ(Refus(reponses.Bonne, "replayed"), TMotifRefusSaml::Rejeu);
}

TEST_F(ValidateurReponseSaml, TheClockSkewWidensTheValidityWindowOnBothSides) {
  const std::string& bonne = TReponsesDeTest::Instance().Bonne;
  // Finds the element first, then the attribute after it, since the same attribute name can occur
  // elsewhere. The 2 skips the equals sign and the quote; 19 is the length of a date and time to
  // the second, to which the milliseconds and Z are added for the parser.
  const auto instant = [&](const std::string& AAttribut, const std::string& AElement) {
    const size_t element = bonne.find(AElement);
    const size_t debut = bonne.find(AAttribut + "=\"", element) + AAttribut.size() + 2;
    return Iso8601EnHorodatageUtcMs(Utf8VersString(bonne.substr(debut, 19) + ".000Z"));
  };
  const int64_t debut = instant("NotBefore", "<ns1:Conditions");
  // The end is read from SubjectConfirmationData, whereas the start comes from Conditions.
  const int64_t fin = instant("NotOnOrAfter", "<ns1:SubjectConfirmationData");
  struct Cas {
    int64_t Moment;
    bool Accepte;
    TMotifRefusSaml Motif;
  };
  // The skew is 180 seconds, or 180000 ms: 100000 outside the window is accepted and 200000 is
  // refused, on either side. The empty reason of the accepted cases is not read.
  for (const Cas& c : {Cas{debut - 100000, true, {}}, Cas{debut - 200000, false, TMotifRefusSaml::PasEncoreValide},
                       Cas{fin + 100000, true, {}}, Cas{fin + 200000, false, TMotifRefusSaml::Expiree}}) {
    FMaintenant = c.Moment;
    FVues = std::make_unique<TCacheIdentifiantsSaml>(16);
    // The refused second case leaves its request pending until debut + 400000. The third case can
    // issue it again because fin + 100000 is past that moment, so the test relies on a window of
    // at least 300 seconds.
    Emettre();
    if (c.Accepte)
      EXPECT_EQ(IdentitesTriees(*Valider(bonne)), kAlice) << c.Moment;
    else
      EXPECT_EQ(Refus(bonne, "outside the skew"), c.Motif) << c.Moment;
  }
}

// Signature wrapping: the signed assertion kept somewhere in the response
// while a forged one takes the place a careless reader looks at.
TEST_F(ValidateurReponseSaml, RefusesTheSignatureWrappingShapes) {
  const TReponsesDeTest& reponses = TReponsesDeTest::Instance();
  const std::string& texte = reponses.AssertionSignee;
  const size_t debut = texte.find("<ns1:Assertion ");
  // If the end tag were not found, npos plus 16 would wrap round to 15, and the assertion below
  // would stop the test because fin is not beyond debut.
  const size_t fin = texte.find("</ns1:Assertion>") + std::string("</ns1:Assertion>").size();
  ASSERT_TRUE(debut != std::string::npos && fin > debut);
  const std::string avant = texte.substr(0, debut);
  const std::string apres = texte.substr(fin);
  const std::string signee = texte.substr(debut, fin - debut);
  const size_t debutSignature = signee.find("<ns2:Signature");
  const size_t finSignature = signee.find("</ns2:Signature>") + std::string("</ns2:Signature>").size();
  const std::string signature = signee.substr(debutSignature, finSignature - debutSignature);
  // The signed content unchanged, with nothing but its signature cut out.
  const std::string sansSignature = signee.substr(0, debutSignature) + signee.substr(finSignature);
  const size_t id = sansSignature.find(" ID=\"") + 5;
  const std::string identifiant = sansSignature.substr(id, sansSignature.find('"', id) - id);
  std::string forgee = sansSignature;
  forgee.replace(forgee.find("alice-transitoire"), 17, "mallory");
  // The forged assertion gets its own identifier, so that a refusal cannot come from two elements
  // sharing one. A later shape puts the shared identifier back on purpose.
  forgee.replace(forgee.find(identifiant), identifiant.size(), "_forgee");
  const size_t apresEmetteur = forgee.find("</ns1:Issuer>") + std::string("</ns1:Issuer>").size();
  // The signature goes right after the Issuer, its place in the SAML schema. It still refers to
  // the identifier of the original assertion.
  const std::string forgeeSignee = forgee.substr(0, apresEmetteur) + signature + forgee.substr(apresEmetteur);
  const auto dansObjet = [&](std::string AForgee) {
    // The original content is put inside the signature itself, so the signature's reference can
    // still find its element while the forged assertion holds the place that is read. AForgee is a
    // copy, so each call starts from its own text.
    AForgee.replace(AForgee.find("</ns2:Signature>"), 16, "<ns2:Object>" + sansSignature + "</ns2:Object></ns2:Signature>");
    return AForgee;
  };
  std::string forgeeMemeIdentifiant = forgeeSignee;
  forgeeMemeIdentifiant.replace(forgeeMemeIdentifiant.find("_forgee"), 7, identifiant);
  std::string reponseSigneePlusForgee = reponses.Bonne;
  reponseSigneePlusForgee.replace(reponseSigneePlusForgee.find("</ns0:Response>"), 15, forgee + "</ns0:Response>");
  struct Cas {
    const char* Nom;
    std::string Reponse;
    TMotifRefusSaml Motif;
  };
  // The reason follows the number of assertions standing directly in the Response: two side by
  // side give NombreAssertions, while a single one, with the other hidden in Extensions or Object
  // or absent, gives Signature.
  const Cas cas[] = {
      {"signed assertion moved into Extensions, forged one in its place",
       avant + "<ns0:Extensions>" + signee + "</ns0:Extensions>" + forgee + apres, TMotifRefusSaml::Signature},
      {"signature moved onto the forged assertion, signed one in Extensions",
       avant + "<ns0:Extensions>" + sansSignature + "</ns0:Extensions>" + forgeeSignee + apres,
       TMotifRefusSaml::Signature},
      {"signed assertion inside the signature's Object", avant + dansObjet(forgeeSignee) + apres,
       TMotifRefusSaml::Signature},
      {"forged assertion taking the signed one's identifier", avant + dansObjet(forgeeMemeIdentifiant) + apres,
       TMotifRefusSaml::Signature},
      {"forged assertion before the signed one", avant + forgee + signee + apres, TMotifRefusSaml::NombreAssertions},
      {"forged assertion after the signed one", avant + signee + forgee + apres, TMotifRefusSaml::NombreAssertions},
      {"reference to a sibling element", avant + sansSignature + forgeeSignee + apres,
       TMotifRefusSaml::NombreAssertions},
      {"signed response with a forged assertion inside", reponseSigneePlusForgee, TMotifRefusSaml::NombreAssertions},
      {"forged assertion alone, carrying the signature", avant + forgeeSignee + apres, TMotifRefusSaml::Signature},
  };
  Emettre();
  for (const Cas& c : cas) EXPECT_EQ(Refus(c.Reponse, c.Nom), c.Motif) << c.Nom;
  // The untouched text passes with the same request, so the refusals came from the shapes and
  // consumed nothing.
  EXPECT_EQ(IdentitesTriees(*Valider(texte)), kAlice);
}

TEST_F(ValidateurReponseSaml, RefusesWhenTheSettingsLackACertificateAnEntityIdOrADestination) {
  const TReponsesDeTest& reponses = TReponsesDeTest::Instance();
  // The Response (unsigned, its assertion signed) without its Destination.
  std::string sansDestination = reponses.AssertionSignee;
  // The erased length is that of the attribute with its expected value; a provider answering to
  // another destination would need this text changed. The assertion's own signature does not cover
  // the Response's attributes, so it still holds.
  sansDestination.erase(sansDestination.find(" Destination=\""),
                        std::string(" Destination=\"https://sp.example.org/acs\"").size());
  struct Cas {
    const char* Nom;
    void (*Changer)(TParametresValidationSaml&);
    const std::string& Reponse;
    TMotifRefusSaml Motif;
  };
  // Each case removes one setting that must not count as a match when empty. The missing
  // certificate is a list holding one null pointer, not an empty list. In the last case the empty
  // configured destination must not equal the absent Destination, although a valid one is
  // configured too.
  const Cas cas[] = {
      {"no certificate", [](TParametresValidationSaml& P) { P.CertificatsSignature = {IPtr<ICertificat>()}; },
       reponses.Bonne, TMotifRefusSaml::SansCertificat},
      {"no provider entity id", [](TParametresValidationSaml& P) { P.EntityIdFournisseur.clear(); }, reponses.Bonne,
       TMotifRefusSaml::Emetteur},
      {"no service entity id", [](TParametresValidationSaml& P) { P.EntityIdService.clear(); }, reponses.Bonne,
       TMotifRefusSaml::Audience},
      {"an empty destination accepts no absent one",
       [](TParametresValidationSaml& P) { P.Destinations = {u"", u"https://sp.example.org/acs"}; }, sansDestination,
       TMotifRefusSaml::Destination},
  };
  Emettre();
  for (const Cas& c : cas) {
    TParametresValidationSaml parametres = Parametres();
    c.Changer(parametres);
    // Built here because Valider uses the unchanged settings. One issued request serves the four
    // cases, as none of them consumes it.
    TValidateurReponseSaml validateur(parametres, FDemandes, *FVues, FJournal);
    try {
      static_cast<void>(validateur.Valider(c.Reponse, FMaintenant));
      ADD_FAILURE() << c.Nom;
    } catch (const EReponseSamlRefusee& e) {
      EXPECT_EQ(e.Motif(), c.Motif) << c.Nom;
    }
  }
}

// The arguments of Ajouter are the identifier, its expiry and the current time. An entry exists
// while the current time is below its expiry.
TEST(CacheIdentifiantsSaml, KeepsIdentifiersUntilTheirExpiryWithinItsCapacity) {
  TCacheIdentifiantsSaml cache(2);
  using TAjout = TCacheIdentifiantsSaml::TAjout;
  EXPECT_EQ(cache.Ajouter("a", 100, 0), TAjout::Ajoute);
  EXPECT_EQ(cache.Ajouter("a", 100, 50), TAjout::DejaPresent);
  EXPECT_EQ(cache.Ajouter("b", 200, 50), TAjout::Ajoute);
  // Full of unexpired identifiers: refused rather than forgetting one.
  EXPECT_EQ(cache.Ajouter("c", 300, 60), TAjout::Plein);
  EXPECT_TRUE(cache.Contient("a", 99));
  EXPECT_FALSE(cache.Contient("a", 100));
  // Once "a" expired, its place is taken; an expired identifier may come again.
  EXPECT_EQ(cache.Ajouter("c", 300, 100), TAjout::Ajoute);
  EXPECT_EQ(cache.Nombre(), 2u);
  // The first entry for "b" expired at 200, so at 250 it is added anew, while "c" lives until 300.
  EXPECT_EQ(cache.Ajouter("b", 400, 250), TAjout::Ajoute);
  EXPECT_TRUE(cache.Retirer("c", 250));
  EXPECT_FALSE(cache.Retirer("c", 250));
  // At 400 the entry has just expired, and removing an expired identifier reports false like
  // removing an unknown one.
  EXPECT_FALSE(cache.Retirer("b", 400));
}

}  // namespace
}  // namespace ql::test_ValidateurReponseSaml

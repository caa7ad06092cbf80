/*
 * Checks the client that turns the form data posted by a WS-Federation provider into a verified
 * SAML assertion. Signed tokens come from a script-made set of fixtures, are form-encoded as a
 * browser would post them, and are given to a client whose journal is kept in memory.
 * ObtenirAssertion extracts the token and checks its signature; ObtenirAssertionValidee also
 * checks realm, validity and single use, and needs SetValidation to be called first. Many tests
 * read the journal too, since a refusal must be recorded without the token's claims. The remaining
 * tests cover the checks made at creation and the factory's instantiator.
 */
#include "controller/delegation/wsfed/ClientWsFedCastellan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"
#include "framework/base/Exception.h"
#include "framework/internet/CodageUrl.h"
#include "framework/valeurs/Horodatage.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "security/login/Type_DonneesLogin.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/wsfed/AssertionsWsFedDeTest.h"

namespace ql::test_ClientWsFed {
namespace {

using tests::TJournalMemoire;

constexpr char16_t kClaimUpn[] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/upn";

// Settings that pass the creation checks: an address, and an identifier claim that is among the
// claims offered. The identifier claim is second in Claims, and the creation test changes it by
// that index.
TypeParamAuthWsFed Param() {
  TypeParamAuthWsFed param;
  param.URLMetadataServeur = u"https://adfs.example.org/FederationMetadata/2007-06/FederationMetadata.xml";
  param.NamespacesAttributs[auwfIdentifiantUnique] = kClaimUpn;
  param.Claims = {{u"urn:autre", u"Autre"}, {kClaimUpn, u"UPN"}};
  return param;
}

// Keeps the journal beside the client that writes to it. Members are destroyed in reverse order,
// so the client goes before the journal.
struct TClient {
  IPtr<TJournalMemoire> Journal = Creer<TJournalMemoire>();
  TObjetPossede<TClientWsFed> Client;
};

// A client that passes every creation check. The provider's certificate is used twice: as the
// encryption certificate that this class demands, and as the one that signatures are checked
// against. The clear tokens of most tests never need the former for decryption.
TClient Client(bool ATraces = false) {
  TClient c;
  c.Client = CreerPossede<TClientWsFedKX>(Param(), TGUID{}, TGUID{}, test::TJetonsSamlDeTest::CertificatFournisseur(),
                                          std::vector<IPtr<ICertificat>>{test::TJetonsSamlDeTest::CertificatFournisseur()},
                                          scs_Contacte, c.Journal, nullptr, ATraces);
  return c;
}

// The form data a provider posts, its token form-encoded.
String Poste(const std::string& AJeton) {
  // The token must be encoded because its XML can contain & and =, which would otherwise end or
  // split the wresult field.
  return u"wa=wsignin1.0&wresult=" + EncoderParametreUrl(Utf8VersString(AJeton)) + u"&wctx=rm%3D0";
}

std::string JournalTexte(const TJournalMemoire& AJournal) {
  std::string texte;
  for (const String& ligne : AJournal.Lignes) texte += StringVersUtf8(ligne) + "\n";
  return texte;
}

// The order is address, availability of the server, identifier claim, then encryption certificate.
// Several cases also break a later check, so a changed order would show as another message: the
// first has no address, no claims, an error status and no certificate, yet reports the address.
TEST(ClientWsFed, TheCreationChecksInTheirOrder) {
  struct TCas {
    const char* Nom;
    void (*Modifier)(TypeParamAuthWsFed&);
    TypeStatutContactServeur Statut;
    bool Certificat;
    const char16_t* Message;
  };
  const TCas cas[] = {
      {"no metadata address (and nothing else)",
       [](TypeParamAuthWsFed& P) {
         P.URLMetadataServeur.clear();
         P.Claims.clear();
       },
       scs_Erreur, false, u"L'adresse de configuration est vide."},
      {"metadata never downloaded", [](TypeParamAuthWsFed& P) { P.Claims.clear(); }, scs_EnCours, false,
       u"Le serveur Ws-Federation n'est pas disponible."},
      {"metadata unknown", [](TypeParamAuthWsFed&) {}, scs_Inconnu, true,
       u"Le serveur Ws-Federation n'est pas disponible."},
      {"no claim for the identifier", [](TypeParamAuthWsFed& P) { P.NamespacesAttributs[auwfIdentifiantUnique].clear(); },
       scs_Contacte, false, u"Il n'est pas possible de récupérer l'identifiant unique."},
      {"the claim not offered (exact comparison)",
       [](TypeParamAuthWsFed& P) { P.Claims[1].Uri = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/UPN"; },
       scs_Contacte, false, u"Il n'est pas possible de récupérer l'identifiant unique."},
      {"no encryption certificate", [](TypeParamAuthWsFed&) {}, scs_Contacte, false,
       u"L'utilisation d'un certificat pour la délégation Ws-Federation est obligatoire."},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeParamAuthWsFed param = Param();
    c.Modifier(param);
    try {
      // The journal is null and the list of signature certificates empty in each case, so a
      // refusal is seen through its exception alone.
      const auto client = CreerPossede<TClientWsFedKX>(
          param, TGUID{}, TGUID{}, c.Certificat ? test::TJetonsSamlDeTest::CertificatFournisseur() : nullptr,
          std::vector<IPtr<ICertificat>>{}, c.Statut, nullptr, nullptr, false);
      ADD_FAILURE() << "made";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  // The plain client does without a certificate.
  EXPECT_NO_THROW(CreerPossede<TClientWsFed>(Param(), TGUID{}, TGUID{}, nullptr, std::vector<IPtr<ICertificat>>{},
                                             scs_Contacte, nullptr, nullptr, false));
}

TEST(ClientWsFed, ReturnsTheSignedAssertionOfTheWsTrustResponse) {
  for (const char* fichier : {"wstrust_s1_pmartin.xml", "wstrust_s2_jdupont_casse.xml"}) {
    SCOPED_TRACE(fichier);
    TClient c = Client();
    // One token is SAML 1.1 and the other 2.0; both go through the same call.
    const TDocumentDOM assertion = c.Client->ObtenirAssertion(Poste(test::TAssertionsWsFedDeTest::Instance().Texte(fichier)));
    ASSERT_NE(assertion, nullptr);
    // The local name is compared because the prefix may differ between the two versions.
    EXPECT_EQ(assertion->ElementRacine().NomLocal(), "Assertion");
    EXPECT_TRUE(c.Journal->Lignes.empty()) << JournalTexte(*c.Journal);
  }
}

// A missing token gives null, not an exception, unlike a token that is present but bad. The
// journal line carries a fingerprint of the posted data, so the context value sent with it does
// not appear.
TEST(ClientWsFed, PostedDataWithoutWresultGiveOneLineAndNoAssertion) {
  TClient c = Client();
  EXPECT_EQ(c.Client->ObtenirAssertion(u"wa=wsignin1.0&wctx=secret-du-contexte"), nullptr);
  ASSERT_EQ(c.Journal->Lignes.size(), 1u);
  const std::string ligne = StringVersUtf8(c.Journal->Lignes[0]);
  EXPECT_EQ(ligne.rfind("Le jeton n'a pas été reçu: empreinte ", 0), 0u) << ligne;
  EXPECT_EQ(ligne.find("secret-du-contexte"), std::string::npos) << ligne;
  // An empty wresult counts as missing and adds a second line.
  EXPECT_EQ(c.Client->ObtenirAssertion(u"wresult="), nullptr);
  EXPECT_EQ(c.Journal->Lignes.size(), 2u);
}

// Run with and without traces, because the more detailed journal must keep the token out as well.
TEST(ClientWsFed, ATokenAlteredAfterSigningIsRefusedAndNeverJournalled) {
  for (const bool traces : {false, true}) {
    SCOPED_TRACE(traces);
    TClient c = Client(traces);
    std::string jeton = test::TAssertionsWsFedDeTest::Instance().Texte("wstrust_s1_pmartin.xml");
    const size_t position = jeton.find("pmartin@");
    ASSERT_NE(position, std::string::npos);
    // One letter for one letter: pmartin@ becomes xmartin@, the XML stays well formed, and the
    // signature is what fails.
    jeton.replace(position, 1, "x");
    try {
      static_cast<void>(c.Client->ObtenirAssertion(Poste(jeton)));
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"La signature ne correspond pas");
    }
    const std::string journal = JournalTexte(*c.Journal);
    EXPECT_NE(journal.find("Impossible de récupérer l'assertion\r\nwresult = empreinte "), std::string::npos) << journal;
    // The assertion's identifier is journalled so that a refusal can be traced to its token
    // without showing the claims.
    EXPECT_NE(journal.find("ID=_w1"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("xmartin"), std::string::npos) << journal;
    // The capital matters: the message itself says "assertion" in lower case, so this matches the
    // XML element name and not the message.
    EXPECT_EQ(journal.find("Assertion"), std::string::npos) << journal;
    // With traces the journal starts with the fingerprint of the XML, hence position 0; without
    // them that text must be absent.
    EXPECT_EQ(journal.find("Xml = empreinte "), traces ? 0u : std::string::npos) << journal;
    EXPECT_EQ(journal.find("Result = empreinte ") != std::string::npos, traces) << journal;
  }
  // A text that is no token.
  TClient c = Client();
  // Decodes to an opening angle bracket followed by plain words, which cannot be parsed as XML.
  EXPECT_ANY_THROW(static_cast<void>(c.Client->ObtenirAssertion(u"wresult=%3Cpas%20du%20xml")));
  EXPECT_NE(JournalTexte(*c.Journal).find("Impossible de récupérer l'assertion"), std::string::npos);
}

TEST(ClientWsFed, PostedDataAreBounded) {
  TClient c = Client();
  // One character beyond the limit. There is no wresult field either, so the size must be checked
  // before the field is looked for, or the result would be null instead of this exception.
  const String grand(kTailleMaxJetonDataLogin + 1, u'a');
  EXPECT_THROW(static_cast<void>(c.Client->ObtenirAssertion(grand)), EArgumentException);
}

// When the test assertions become valid (for an hour).
const int64_t kDebutValiditeMs = Iso8601EnHorodatageUtcMs(u"2026-01-01T00:00:00.000Z");
constexpr int64_t kMinuteMs = 60000;

// Safe form: a verified assertion logs in only for this realm, within its
// validity, once.
TEST(ClientWsFed, AssertionsAreBoundToTheRealmTheirValidityAndOneUse) {
  struct TCas {
    const char* Nom;
    std::string Fichier;
    const char16_t* Realm;
    int64_t Maintenant;
    std::optional<TMotifRefusSaml> Refus;
  };
  // The assertions are valid for one hour and the skew is 60 seconds. At 60 minutes and 30 seconds
  // one still passes, at 62 minutes it has expired, and 2 minutes before the start it is not yet
  // valid. An empty realm refuses the token instead of accepting any audience.
  const TCas cas[] = {
      {"SAML 1.1 for us", "wstrust_s1_pmartin.xml", u"urn:castellan:essai", kDebutValiditeMs + 30 * kMinuteMs, {}},
      {"SAML 2.0 for us", "wstrust_s2_jdupont_casse.xml", u"urn:castellan:essai", kDebutValiditeMs + 30 * kMinuteMs, {}},
      {"SAML 1.1 for another realm", "wstrust_s1_autre_realm.xml", u"urn:castellan:essai",
       kDebutValiditeMs + 30 * kMinuteMs, TMotifRefusSaml::Audience},
      {"SAML 2.0 for another realm", "wstrust_s2_autre_realm.xml", u"urn:castellan:essai",
       kDebutValiditeMs + 30 * kMinuteMs, TMotifRefusSaml::Audience},
      {"no realm set", "wstrust_s1_pmartin.xml", u"", kDebutValiditeMs + 30 * kMinuteMs, TMotifRefusSaml::Audience},
      {"within the skew after its end", "wstrust_s1_pmartin.xml", u"urn:castellan:essai",
       kDebutValiditeMs + 60 * kMinuteMs + 30000, {}},
      {"expired", "wstrust_s2_jdupont_casse.xml", u"urn:castellan:essai", kDebutValiditeMs + 62 * kMinuteMs,
       TMotifRefusSaml::Expiree},
      {"not yet valid", "wstrust_s1_pmartin.xml", u"urn:castellan:essai", kDebutValiditeMs - 2 * kMinuteMs,
       TMotifRefusSaml::PasEncoreValide},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TClient client = Client();
    // A new store for each case, as several cases present the same assertion and would otherwise
    // be refused as replays.
    TCacheIdentifiantsSaml vues(10);
    client.Client->SetValidation({String(c.Realm), 60}, &vues);
    const String poste = Poste(test::TAssertionsWsFedDeTest::Instance().Texte(c.Fichier));
    try {
      EXPECT_NE(client.Client->ObtenirAssertionValidee(poste, c.Maintenant), nullptr);
      EXPECT_FALSE(c.Refus.has_value());
      // Once only.
      try {
        static_cast<void>(client.Client->ObtenirAssertionValidee(poste, c.Maintenant));
        ADD_FAILURE() << "replayed";
      } catch (const EReponseSamlRefusee& e) {
        EXPECT_EQ(e.Motif(), TMotifRefusSaml::Rejeu);
      }
    } catch (const EReponseSamlRefusee& e) {
      ASSERT_TRUE(c.Refus.has_value()) << StringVersUtf8(e.Message());
      EXPECT_EQ(e.Motif(), *c.Refus);
      const std::string journal = JournalTexte(*client.Journal);
      // The journal must begin with the refusal, so nothing may be written before it.
      EXPECT_EQ(journal.rfind("Jeton Ws-Federation refusé : ", 0), 0u) << journal;
      EXPECT_EQ(journal.find("@ecole.example"), std::string::npos) << journal;
    }
  }
}

// Safe form: the WS-Trust response's own Lifetime and AppliesTo, outside
// the signature, may only refuse more: each must agree with the assertion's
// moment and realm when present.
TEST(ClientWsFed, TheResponsesLifetimeAndAppliesToMustAgree) {
  // The t prefix is not declared here, unlike wsu: it has to come from the response's root
  // element, inside which the text is inserted.
  const auto duree = [](const char* ACree, const char* AExpire) {
    return std::string("<t:Lifetime><wsu:Created xmlns:wsu='http://docs.oasis-open.org/wss/2004/01/"
                       "oasis-200401-wss-wssecurity-utility-1.0.xsd'>") +
           ACree + "</wsu:Created><wsu:Expires xmlns:wsu='http://docs.oasis-open.org/wss/2004/01/"
                   "oasis-200401-wss-wssecurity-utility-1.0.xsd'>" +
           AExpire + "</wsu:Expires></t:Lifetime>";
  };
  const auto cible = [](const char* ARealm) {
    return std::string("<wsp:AppliesTo xmlns:wsp='http://schemas.xmlsoap.org/ws/2004/09/policy'>"
                       "<wsa:EndpointReference xmlns:wsa='http://www.w3.org/2005/08/addressing'><wsa:Address>") +
           ARealm + "</wsa:Address></wsa:EndpointReference></wsp:AppliesTo>";
  };
  // The cases are validated 30 minutes after the hour. An end at 00:10 has therefore passed and a
  // start at 00:40 is still to come, both far beyond the 60 seconds of skew, while the assertion
  // itself is valid in each case.
  const struct {
    const char* Nom;
    std::string Entete;
    std::optional<TMotifRefusSaml> Refus;
  } cas[] = {
      {"both agree", duree("2026-01-01T00:00:00Z", "2026-01-01T01:00:00Z") + cible("urn:castellan:essai"), {}},
      {"the response expired", duree("2026-01-01T00:00:00Z", "2026-01-01T00:10:00Z"), TMotifRefusSaml::Expiree},
      {"the response not yet valid", duree("2026-01-01T00:40:00Z", "2026-01-01T01:00:00Z"),
       TMotifRefusSaml::PasEncoreValide},
      {"an unreadable lifetime", duree("demain", "2026-01-01T01:00:00Z"), TMotifRefusSaml::Illisible},
      {"issued for another realm", cible("urn:autre-service"), TMotifRefusSaml::Audience},
  };
  const std::string rstr = test::TAssertionsWsFedDeTest::Instance().Texte("wstrust_s1_pmartin.xml");
  // The position just after the root's start tag, which takes the response to begin with its root
  // element, with no XML declaration before it.
  const size_t apres = rstr.find('>') + 1;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TClient client = Client();
    TCacheIdentifiantsSaml vues(10);
    client.Client->SetValidation({u"urn:castellan:essai", 60}, &vues);
    // The insertion lies outside the signed assertion, so the signature still holds and a refusal
    // can come from the added elements.
    const String poste = Poste(rstr.substr(0, apres) + c.Entete + rstr.substr(apres));
    try {
      EXPECT_NE(client.Client->ObtenirAssertionValidee(poste, kDebutValiditeMs + 30 * kMinuteMs), nullptr);
      EXPECT_FALSE(c.Refus.has_value());
    } catch (const EReponseSamlRefusee& e) {
      ASSERT_TRUE(c.Refus.has_value()) << StringVersUtf8(e.Message());
      EXPECT_EQ(e.Motif(), *c.Refus);
      // A refused response leaves its assertion unseen.
      EXPECT_EQ(vues.Nombre(), 0u);
    }
  }
}

// The controller's tokens come encrypted for its certificate (xmlsec1,
// aes256-cbc and rsa-oaep-mgf1p, the signed assertion inside): the client
// decrypts, then the provider's signature still holds; another certificate
// cannot read it. The token's claims never reach the journal.
TEST(ClientWsFed, AnEncryptedTokenIsDecryptedThenItsSignatureChecked) {
  // The script encrypts the signed response for the chiffrement_moins1 certificate. The two
  // assertions on the result make sure that the token really is encrypted and no longer shows the
  // user's name; otherwise the rest would prove nothing.
  const test::TJetonsSamlDeTest& jetons = test::TJetonsSamlDeTest::Instance();
  TDossierTemporaireTest dossier;
  const std::filesystem::path clair = dossier.Chemin() / "clair.xml";
  const std::filesystem::path chiffre = dossier.Chemin() / "chiffre.xml";
  std::ofstream(clair, std::ios::binary) << test::TAssertionsWsFedDeTest::Instance().Texte("wstrust_s1_pmartin.xml");
  static_cast<void>(test::SortieOutilSaml(
      "/bin/bash", {"bash", (DossierFixtures() / "saml" / "jetons_chiffres_xmlsec.sh").string(),
                    jetons.Dossier().string(), clair.string(), "chiffrement_moins1", chiffre.string()}));
  const std::string jeton = test::ContenuFichier(chiffre);
  ASSERT_NE(jeton.find("EncryptedData"), std::string::npos) << jeton;
  ASSERT_EQ(jeton.find("pmartin"), std::string::npos);
  for (const char* certificat : {"chiffrement_moins1.pem", "chiffrement_256.pem"}) {
    SCOPED_TRACE(certificat);
    const auto journal = Creer<TJournalMemoire>();
    // Traces are on, so the final check on the journal covers the most detailed output, after a
    // success as well as after a failure. Both clients know the provider's signature certificate
    // and differ in the encryption certificate alone.
    const auto client = CreerPossede<TClientWsFedKX>(
        Param(), TGUID{}, TGUID{}, jetons.Certificat(certificat),
        std::vector<IPtr<ICertificat>>{test::TJetonsSamlDeTest::CertificatFournisseur()}, scs_Contacte, journal,
        nullptr, true);
    TCacheIdentifiantsSaml vues(4);
    client->SetValidation({u"urn:castellan:essai", 60}, &vues);
    if (std::string(certificat) == "chiffrement_moins1.pem") {
      const TDocumentDOM assertion = client->ObtenirAssertionValidee(Poste(jeton), kDebutValiditeMs + 30 * kMinuteMs);
      ASSERT_NE(assertion, nullptr);
      // The identifier of the assertion that was encrypted, so what comes back is the inner
      // assertion and not its envelope.
      EXPECT_EQ(assertion->ElementRacine().Attribut("AssertionID"), "_w1");
    } else {
      EXPECT_ANY_THROW(
          static_cast<void>(client->ObtenirAssertionValidee(Poste(jeton), kDebutValiditeMs + 30 * kMinuteMs)));
    }
    EXPECT_EQ(JournalTexte(*journal).find("pmartin"), std::string::npos) << JournalTexte(*journal);
  }
}

// The signed element must be the assertion read: an unsigned assertion put
// before the signed one, or around it, is refused.
TEST(ClientWsFed, WrappedAssertionsAreRefused) {
  const std::string rstr = test::TAssertionsWsFedDeTest::Instance().Texte("wstrust_s1_pmartin.xml");
  const size_t debut = rstr.find("<saml:Assertion");
  const size_t fin = rstr.find("</saml:Assertion>") + std::string("</saml:Assertion>").size();
  const std::string signee = rstr.substr(debut, fin - debut);
  std::string forgee = signee;
  // Removes the whole signature; 15 is the length of its end tag. This comes before the identifier
  // is changed, because the signature can name that identifier too.
  forgee.erase(forgee.find("<ds:Signature"), forgee.find("</ds:Signature>") + 15 - forgee.find("<ds:Signature"));
  forgee.replace(forgee.find("pmartin@"), 8, "admin@");
  // A different identifier keeps the two assertions distinct, so a refusal cannot be put down to a
  // duplicate.
  forgee.replace(forgee.find("_w1"), 3, "_w9");
  std::string autour = forgee;
  // The signed assertion is nested in the forged one, where a search through the whole document
  // would still find it and its valid signature.
  autour.insert(autour.find("</saml:Assertion>"), "<saml:Advice>" + signee + "</saml:Advice>");
  for (const std::string& jeton : {rstr.substr(0, debut) + forgee + signee + rstr.substr(fin),
                                   rstr.substr(0, debut) + autour + rstr.substr(fin)}) {
    TClient c = Client();
    // No store of seen assertions is given, and the realm and moment suit the genuine assertion,
    // which leaves the wrapping as the reason for refusal.
    c.Client->SetValidation({u"urn:castellan:essai", 60}, nullptr);
    EXPECT_ANY_THROW(static_cast<void>(c.Client->ObtenirAssertionValidee(Poste(jeton), kDebutValiditeMs)));
  }
}

// The factory's instantiator builds it from a configuration.
TEST(ClientWsFed, TheInstantiatorBuildsItFromTheConfiguration) {
  // Built without collaborators and given the settings of Param, but no metadata is ever read for
  // it. The message therefore shows that the instantiator passes on the server's status: the
  // address check succeeds and the availability check refuses, before any certificate is asked
  // for.
  const auto parametres = Creer<TParametresDelegationWsFed>(nullptr, nullptr, nullptr);
  parametres->Initialiser(QL_GUID("{11111111-2222-4333-8444-555555555555}"), u"ADFS", TGUID{});
  parametres->SetParamAuthWsFed(Param());
  const auto instanciateur = Creer<TInstanciateurClientWsFedCastellan>(nullptr);
  // The metadata were not read: refused.
  try {
    static_cast<void>(instanciateur->Instancier(parametres, nullptr));
    ADD_FAILURE() << "made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le serveur Ws-Federation n'est pas disponible.");
  }
}

}  // namespace
}  // namespace ql::test_ClientWsFed

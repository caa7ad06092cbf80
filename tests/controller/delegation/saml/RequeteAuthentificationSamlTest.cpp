/*
 * Checks how SAML authentication requests are addressed, built, compressed and remembered. The
 * tests make a request, then undo the encoding of its redirection address to read the XML back, so
 * both directions of the message coding are exercised together. One test carries a request through
 * the pysaml2 provider and hands the answer to the response validator; the store of issued
 * identifiers links the two ends, filled when the request is issued and emptied when its answer is
 * accepted. Times are passed in as milliseconds, which lets expiry be tested without waiting.
 */
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/internet/CodageUrl.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/compression/CompressionZlib.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test_RequeteAuthentificationSaml {
namespace {

using test::TJetonsSamlDeTest;

constexpr TGUID kIdDelegation = QL_GUID("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
constexpr char16_t kIdTexte[] = u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

// The path gains SSO and the identifier without its braces, after exactly one slash whether or not
// the service address ends with one. Double slashes inside the path stay as given: /a//b/ becomes
// /a//b/SSO/ and the identifier.
TEST(RequeteAuthentificationSaml, TheConsumerAddressAddsSsoAndTheIdToThePath) {
  const struct {
    StringView Service;
    String Attendue;
  } cas[] = {
      {u"https://ctl.exemple/castellan/", String(u"https://ctl.exemple/castellan/SSO/") + kIdTexte},
      {u"https://ctl.exemple/castellan", String(u"https://ctl.exemple/castellan/SSO/") + kIdTexte},
      {u"https://ctl.exemple", String(u"https://ctl.exemple/SSO/") + kIdTexte},
      {u"https://ctl.exemple/", String(u"https://ctl.exemple/SSO/") + kIdTexte},
      {u"https://ctl.exemple:8443/a//b/", String(u"https://ctl.exemple:8443/a//b/SSO/") + kIdTexte},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Service));
    EXPECT_EQ(UrlConsommateurAssertionsSaml(c.Service, kIdDelegation), c.Attendue);
  }
  EXPECT_ANY_THROW(static_cast<void>(UrlConsommateurAssertionsSaml(u"pas une adresse", kIdDelegation)));
}

TEST(RequeteAuthentificationSaml, SecondaryServersGoToHttpsWithSsoEachOnce) {
  // The first, second and fourth entries differ in scheme, letter case or final slash and become
  // one address, kept at its first place, so five entries give three.
  EXPECT_EQ(UrlsSsoServeursSecondaires({u"http://web.exemple/pub", u"HTTP://web.exemple/pub", u"https://b.exemple/",
                                        u"https://web.exemple/pub/", u"Http://c.exemple"}),
            (std::vector<String>{u"https://web.exemple/pub/SSO", u"https://b.exemple/SSO", u"https://c.exemple/SSO"}));
  EXPECT_EQ(UrlsSsoServeursSecondaires({}), std::vector<String>{});
}

// The AuthnRequest carried by a redirection address, read back.
struct TDemandeLue {
  explicit TDemandeLue(const String& AUrl) {
    const size_t position = AUrl.find(u"?SAMLRequest=");
    EXPECT_NE(position, String::npos);
    Adresse = AUrl.substr(0, position);
    // 13 is the length of ?SAMLRequest=, so Parametre holds everything up to the end of the
    // address, still encoded.
    Parametre = AUrl.substr(position + 13);
    // The encodings come off in the reverse order of their making: first the URL encoding, then
    // base64 and deflate together.
    Texte = DecompresserMessageSaml(DecoderParametreUrl(Parametre));
    EXPECT_TRUE(Document.ChargerTexte(Texte)) << Texte;
    // The XPath expressions can use p and a whatever prefixes the request itself chose, such as q1
    // for its root.
    Document.EspacesNomsSelection().Declarer("p", "urn:oasis:names:tc:SAML:2.0:protocol");
    Document.EspacesNomsSelection().Declarer("a", "urn:oasis:names:tc:SAML:2.0:assertion");
  }
  std::string Lire(std::string_view AXPath) const { return Document.ElementRacine().EvaluerTexte(AXPath); }

  String Adresse;
  String Parametre;
  std::string Texte;
  platform::TDocumentXml Document;
};

TEST(RequeteAuthentificationSaml, TheRequestCarriesItsFieldsInUtcAndAParameterEncoded) {
  // Half an hour after the European change to summer time, so an IssueInstant written in local
  // time would not match. The 42 milliseconds check that the leading zero is kept.
  const int64_t instant = Iso8601EnHorodatageUtcMs(u"2026-03-29T01:30:05.042Z");
  const String consommateur = UrlConsommateurAssertionsSaml(u"https://ctl.exemple/c/", kIdDelegation);
  const TDemandeAuthentificationSaml demande = CreerDemandeAuthentificationSaml(
      u"https://idp.exemple/sso", u"https://ctl.exemple/sp", consommateur, u"a b&c", instant);
  const TDemandeLue lue(demande.UrlRedirection);
  EXPECT_EQ(lue.Adresse, u"https://idp.exemple/sso");
  // Nothing follows the request: no RelayState, SigAlg or Signature.
  EXPECT_EQ(lue.Parametre.find(u'&'), String::npos);
  EXPECT_NE(lue.Texte.find("encoding=\"UTF-8\""), std::string::npos);
  EXPECT_EQ(lue.Lire("name(/*)"), "q1:AuthnRequest");
  EXPECT_EQ(lue.Lire("string(/p:AuthnRequest/@ID)"), demande.Identifiant);
  // An underscore and 32 hexadecimal digits. An XML identifier may not begin with a digit, hence
  // the underscore. The size is asserted first because the next line reads the first character.
  ASSERT_EQ(demande.Identifiant.size(), 33u);
  EXPECT_EQ(demande.Identifiant[0], '_');
  EXPECT_EQ(demande.Identifiant.find_first_not_of("0123456789ABCDEFabcdef", 1), std::string::npos);
  // Each expression is evaluated to text, so an absent attribute gives an empty string and fails
  // its comparison. The last one counts nodes and expects none: neither a NameIDPolicy nor a
  // Signature.
  const std::pair<const char*, std::string> champs[] = {
      {"string(/p:AuthnRequest/@Version)", "2.0"},
      {"string(/p:AuthnRequest/@IssueInstant)", "2026-03-29T01:30:05.042Z"},
      {"string(/p:AuthnRequest/@Destination)", "https://idp.exemple/sso"},
      {"string(/p:AuthnRequest/@ForceAuthn)", "false"},
      {"string(/p:AuthnRequest/@IsPassive)", "false"},
      {"string(/p:AuthnRequest/@ProtocolBinding)", "urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST"},
      {"string(/p:AuthnRequest/@AssertionConsumerServiceURL)",
       StringVersUtf8(consommateur) + "?param=" + StringVersUtf8(EncoderComposantUrl(u"a b&c"))},
      {"string(/p:AuthnRequest/a:Issuer)", "https://ctl.exemple/sp"},
      {"string(/p:AuthnRequest/a:Conditions/a:AudienceRestriction/a:Audience)", "https://ctl.exemple/sp"},
      {"count(/p:AuthnRequest/p:NameIDPolicy | //*[local-name()='Signature'])", "0"},
  };
  for (const auto& [chemin, attendu] : champs) EXPECT_EQ(lue.Lire(chemin), attendu) << chemin;
  // The table's expected value comes from EncoderComposantUrl; this literal fixes the form on its
  // own. The space becomes + and the & becomes %26, so the parameter cannot split the query.
  EXPECT_NE(lue.Lire("string(/p:AuthnRequest/@AssertionConsumerServiceURL)").find("?param=a+b%26c"),
            std::string::npos);
  // Without a parameter the consumer address is left alone; each request has its own ID.
  const TDemandeAuthentificationSaml autre = CreerDemandeAuthentificationSaml(
      u"https://idp.exemple/sso", u"https://ctl.exemple/sp", consommateur, u"", instant);
  EXPECT_EQ(TDemandeLue(autre.UrlRedirection).Lire("string(/p:AuthnRequest/@AssertionConsumerServiceURL)"),
            StringVersUtf8(consommateur));
  EXPECT_NE(autre.Identifiant, demande.Identifiant);
}

TEST(RequeteAuthentificationSaml, Pysaml2ReadsTheRequestAndItsAnswerPassesTheValidator) {
  const int64_t maintenant = GetHorodatageUtcMs();
  const String consommateur = UrlConsommateurAssertionsSaml(u"https://ctl.exemple/castellan", kIdDelegation);
  TCacheIdentifiantsSaml demandes(16);
  // Issuing, unlike creating, also puts the identifier in demandes, where the validator later
  // looks up the request being answered.
  const TDemandeAuthentificationSaml demande = EmettreDemandeAuthentificationSaml(
      demandes, u"https://127.0.0.1:9443/idp/sso", u"https://ctl.exemple/sp", consommateur, u"", maintenant);
  // pysaml2 reads the request (its Destination must be the provider's login
  // address), and answers its ID at its consumer address for its issuer.
  const std::string reponse = test::ReponseFournisseurPysaml2({"--requete", StringVersUtf8(demande.UrlRedirection)});
  ASSERT_NE(reponse.find(demande.Identifiant), std::string::npos);

  TParametresValidationSaml parametres;
  parametres.CertificatsSignature = {TJetonsSamlDeTest::CertificatFournisseur()};
  parametres.EntityIdFournisseur = u"https://idp.example.org";
  parametres.EntityIdService = u"https://ctl.exemple/sp";
  // The answer must name the address that the request gave the provider. It is the bare consumer
  // address because the request had no parameter.
  parametres.Destinations = {consommateur};
  // Two separate stores: demandes holds the requests awaiting an answer, vues the assertions
  // already accepted.
  TCacheIdentifiantsSaml vues(16);
  TValidateurReponseSaml validateur(parametres, demandes, vues, Creer<tests::TJournalMemoire>());
  // The clock is read again because the provider made its answer after maintenant was taken.
  const std::unique_ptr<TResultatAuthentification> resultat = validateur.Valider(reponse, GetHorodatageUtcMs());
  EXPECT_EQ(resultat->FVecteurIdentite.GetValue(u"NameId"), u"alice-transitoire");
  // The request is used up.
  EXPECT_FALSE(demandes.Contient(demande.Identifiant, GetHorodatageUtcMs()));
}

// With a lifetime of 1000, the request issued at 0 is known at 999 and gone at 1000: the expiry
// moment itself is excluded.
TEST(RequeteAuthentificationSaml, AnIssuedRequestIsKeptForItsLifetimeAndAFullStoreIssuesNone) {
  TCacheIdentifiantsSaml demandes(2);
  const auto emettre = [&](int64_t AMaintenant) {
    return EmettreDemandeAuthentificationSaml(demandes, u"https://idp.exemple/sso", u"https://ctl.exemple/sp",
                                              u"https://ctl.exemple/SSO/x", u"", AMaintenant, 1000);
  };
  const TDemandeAuthentificationSaml premiere = emettre(0);
  const TDemandeAuthentificationSaml seconde = emettre(10);
  EXPECT_TRUE(demandes.Contient(premiere.Identifiant, 999));
  EXPECT_FALSE(demandes.Contient(premiere.Identifiant, 1000));
  // Both requests are alive at 20, so the store of two is full. That this holds even after the
  // look at 1000 shows that Contient does not drop an expired entry.
  try {
    static_cast<void>(emettre(20));
    ADD_FAILURE() << "issued";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ChargerChaineRessource(RequeteAuthentificationSaml_RS_TropDeDemandes));
  }
  EXPECT_EQ(demandes.Nombre(), 2u);
  // Once the first expires there is room again.
  EXPECT_TRUE(demandes.Contient(emettre(1005).Identifiant, 1006));
  // Issued at 10, the second request lives until 1010 and was not displaced by the third.
  EXPECT_TRUE(demandes.Contient(seconde.Identifiant, 1006));
}

// Raw deflate of ATexte, in base64.
String Compresse(const std::string& ATexte) { return CompresserMessageSaml(ATexte); }

// The bound counts decompressed bytes and is inclusive: 4096 bytes pass a bound of 4096, and an
// empty message passes a bound of 0.
TEST(RequeteAuthentificationSaml, TheCompressedMessageIsBoundedAndWhole) {
  const std::string texte(4096, 'a');
  EXPECT_EQ(DecompresserMessageSaml(Compresse(texte), 4096), texte);
  EXPECT_EQ(DecompresserMessageSaml(Compresse(""), 0), "");

  std::vector<uint8_t> octets = Base64EnOctets(Compresse(texte));
  std::vector<uint8_t> tronque(octets.begin(), octets.end() - 2);
  std::vector<uint8_t> suivi = octets;
  suivi.push_back(0);
  const String trop = ChargerChaineRessource(RequeteAuthentificationSaml_RS_MessageTropGrand);
  const String illisible = ChargerChaineRessource(RequeteAuthentificationSaml_RS_MessageIllisible);
  // Two refusals are told apart: too large, and unreadable for any fault of coding. A missing end
  // and a single extra byte both count as unreadable, so the deflate stream must fill the message
  // exactly. Bytes of 0xFF begin with a block type that deflate reserves.
  const struct {
    const char* Nom;
    String Message;
    size_t Limite;
    StringView Attendu;
  } cas[] = {
      {"one byte past the bound", Compresse(texte), 4095, trop},
      // Sixteen mebibytes of zeros compress to some sixteen kibibytes.
      {"a deflate bomb", Compresse(std::string(16u << 20, '\0')), kTailleMaxMessageSamlDecompresse, trop},
      {"not base64", u"pas*du*base64", 4096, illisible},
      {"cut short", TableauOctetsEnBase64(tronque), 4096, illisible},
      {"bytes after the end", TableauOctetsEnBase64(suivi), 4096, illisible},
      {"not deflate", TableauOctetsEnBase64({0xFF, 0xFF, 0xFF, 0xFF}), 4096, illisible},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    try {
      static_cast<void>(DecompresserMessageSaml(c.Message, c.Limite));
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Attendu);
    }
  }
}

// The option's lifetime of a request, bounded.
TEST(RequeteAuthentificationSaml, TheRequestLifetimeOptionIsBoundedToOneMinuteToAnHour) {
  // Seconds are clamped to 60..3600 and then turned into milliseconds: -5, 0 and 59 give 60000,
  // 600 gives 600000, 100000 gives 3600000.
  for (const auto& [secondes, attendu] : {std::pair<int32_t, int64_t>{-5, 60000}, {0, 60000}, {59, 60000},
                                          {600, 600000}, {3600, 3600000}, {100000, 3600000}})
    EXPECT_EQ(DureeDemandeSamlMs(secondes), attendu) << secondes;
  // The option's default and the constant used when no lifetime is passed must stay equal;
  // changing one alone fails here.
  EXPECT_EQ(DureeDemandeSamlMs(OptionsCommunProduits().DureeDemandeSamlSecondes), kDureeDemandeSamlMs);
}

}  // namespace
}  // namespace ql::test_RequeteAuthentificationSaml

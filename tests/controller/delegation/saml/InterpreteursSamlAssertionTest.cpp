/*
 * Checks how identities are read from SAML 1.1 and 2.0 assertions, and how posted form data leads
 * to them. The first tests load small literal assertions, get a reader from the factory and
 * compare its full result with its lookups by attribute name. The last ones start from the posted
 * text: the SAMLResponse field is extracted, decoded from base64, read as a protocol response and
 * turned into identities. The journal is checked along with the results, because it may name a
 * response by fingerprint or by a few chosen fields but must not repeat its content.
 */
#include "controller/delegation/saml/InterpreteursSamlAssertion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/delegation/saml/ProtocoleAuthentificationSaml20.h"
#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/internet/CodageUrl.h"
#include "platform/chiffrement/Md5.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test_InterpreteursSamlAssertion {
namespace {

using test::ChargerJetonSaml;
using test::IdentitesTriees;
using test::TJetonsSamlDeTest;
using tests::TJournalMemoire;
using TIdentites = std::vector<std::pair<String, String>>;

// One namespace ends with a slash and the other does not, and mail has two values, so the key
// building and the choice of the first value both show in the results.
constexpr char kSaml11[] =
    "<s:Assertion xmlns:s='urn:oasis:names:tc:SAML:1.0:assertion' AssertionID='_1'><s:AttributeStatement>"
    "<s:Attribute AttributeName='mail' AttributeNamespace='urn:ns'><s:AttributeValue>a@x</s:AttributeValue>"
    "<s:AttributeValue>b@x</s:AttributeValue></s:Attribute>"
    "<s:Attribute AttributeName='uid' AttributeNamespace='urn:ns/'><s:AttributeValue>alice</s:AttributeValue>"
    "</s:Attribute></s:AttributeStatement></s:Assertion>";

// The second attribute's name holds quotes and brackets that would end a quoted string in an XPath
// expression, so it can only be found if it is not pasted into one.
constexpr char kSaml2[] =
    "<s2:Assertion xmlns:s2='urn:oasis:names:tc:SAML:2.0:assertion' ID='_2'>"
    "<s2:Issuer>https://idp.example.org</s2:Issuer><s2:Subject><s2:NameID>alice-id</s2:NameID></s2:Subject>"
    "<s2:AttributeStatement><s2:Attribute Name='mail'><s2:AttributeValue>a@x</s2:AttributeValue>"
    "<s2:AttributeValue>b@x</s2:AttributeValue></s2:Attribute>"
    "<s2:Attribute Name='x\"]|//*[\"'><s2:AttributeValue>quoted</s2:AttributeValue></s2:Attribute>"
    "</s2:AttributeStatement></s2:Assertion>";

TEST(InterpreteurSaml1Assertion, KeysJoinTheNamespaceEndedByOneSlashAndTheName) {
  platform::TDocumentXml document = ChargerJetonSaml(kSaml11);
  const IPtr<IInterpreteurSamlAssertion> interprete = TFabriqueInterpreteurSamlAssertion::GetInterpreteur(document);
  // "urn:ns" gains a slash before "mail", while "urn:ns/" gains none before "uid". The result
  // keeps only the first mail value, a@x.
  EXPECT_EQ(IdentitesTriees(*interprete->GetResultat()), (TIdentites{{u"urn:ns/mail", u"a@x"}, {u"urn:ns/uid", u"alice"}}));
  EXPECT_TRUE(interprete->GetResultat()->FAuthentifie);
  // The single lookup gives the first value and the plural one gives them all, in document order.
  EXPECT_EQ(interprete->GetValeurAttribut(u"urn:ns/mail"), u"a@x");
  EXPECT_EQ(interprete->GetValeursAttribut(u"urn:ns/mail"), (std::vector<String>{u"a@x", u"b@x"}));
  // The namespace part is compared as written: "urn:ns/" is not "urn:ns".
  EXPECT_EQ(interprete->GetValeurAttribut(u"urn:ns//uid"), u"alice");
  // A name without its namespace matches nothing. The answer is an empty string or an empty list,
  // not an exception.
  EXPECT_EQ(interprete->GetValeurAttribut(u"mail"), u"");
  EXPECT_TRUE(interprete->GetValeursAttribut(u"mail").empty());
}

TEST(InterpreteurSaml2Assertion, TheNameIdComesFirstThenEachAttributesFirstValue) {
  platform::TDocumentXml document = ChargerJetonSaml(kSaml2);
  const IPtr<IInterpreteurSamlAssertion> interprete = TFabriqueInterpreteurSamlAssertion::GetInterpreteur(document);
  // The pairs are sorted before the comparison; "NameId" leads because an uppercase letter sorts
  // before the lowercase ones.
  EXPECT_EQ(IdentitesTriees(*interprete->GetResultat()),
            (TIdentites{{u"NameId", u"alice-id"}, {u"mail", u"a@x"}, {u"x\"]|//*[\"", u"quoted"}}));
  EXPECT_EQ(interprete->GetValeursAttribut(u"mail"), (std::vector<String>{u"a@x", u"b@x"}));
  // A name holding quotes and XPath travels as a variable.
  EXPECT_EQ(interprete->GetValeurAttribut(u"x\"]|//*[\""), u"quoted");
  EXPECT_EQ(interprete->GetValeurAttribut(u"absent"), u"");

  std::string sansNameId = kSaml2;
  // Removes the whole Subject element by the length of its literal text, which must stay identical
  // to the one in kSaml2. Without a subject the result simply has no NameId key.
  sansNameId.erase(sansNameId.find("<s2:Subject>"), std::string("<s2:Subject><s2:NameID>alice-id</s2:NameID></s2:Subject>").size());
  platform::TDocumentXml sans = ChargerJetonSaml(sansNameId);
  EXPECT_EQ(IdentitesTriees(*TSamlAssertion::Verifier(sans)),
            (TIdentites{{u"mail", u"a@x"}, {u"x\"]|//*[\"", u"quoted"}}));
  // An attribute named like the subject's key keeps the subject's value.
  std::string double_ = kSaml2;
  // 11 is the length of Name='mail'. The replacement is two characters longer, which replace
  // allows.
  double_.replace(double_.find("Name='mail'"), 11, "Name='NameId'");
  platform::TDocumentXml doublon = ChargerJetonSaml(double_);
  // The key is present once, with alice-id from the subject and not a@x from the attribute.
  EXPECT_EQ(IdentitesTriees(*TSamlAssertion::Verifier(doublon)).front(), (std::pair<String, String>{u"NameId", u"alice-id"}));
}

TEST(FabriqueInterpreteurSamlAssertion, PicksSaml11FirstAndRefusesAnUnknownVersion) {
  // The 2.0 assertion comes first in the text and the 1.1 key is still expected, so version
  // outranks position. The <r> wrapper also shows that an assertion need not be the root element.
  platform::TDocumentXml deux = ChargerJetonSaml(std::string("<r>") + kSaml2 + kSaml11 + "</r>");
  EXPECT_EQ(IdentitesTriees(*TSamlAssertion::Verifier(deux)).front().first, u"urn:ns/mail");
  // The element has the right local name but an unknown namespace, which is what decides the
  // version.
  platform::TDocumentXml inconnue = ChargerJetonSaml("<Assertion xmlns='urn:oasis:names:tc:SAML:3.0:assertion'/>");
  try {
    static_cast<void>(TFabriqueInterpreteurSamlAssertion::GetInterpreteur(inconnue));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"L'assertion SAML est dans une version inconnue");
  }
}

TEST(ProtocoleAuthentificationSaml20, TakesTheFirstSamlResponseFieldOfThePostedData) {
  struct Cas {
    const char16_t* Data;
    const char16_t* Valeur;
  };
  // The value stops at the next '=' as well as at '&', so "ab=cd" gives "ab". The field name is
  // case-sensitive, and a name without a value counts as absent.
  const Cas cas[] = {{u"a=1&SAMLResponse=xyz", u"xyz"}, {u"SAMLResponse=ab=cd&x=1", u"ab"},
                     {u"SAMLResponse=1&SAMLResponse=2", u"1"}, {u"samlresponse=1", u""}, {u"a=1", u""},
                     {u"SAMLResponse", u""}, {u"", u""}};
  TProtocoleAuthentificationSaml20 protocole;
  for (const Cas& c : cas) {
    EXPECT_EQ(ValeurReponseSamlPostee(c.Data), c.Valeur) << StringVersUtf8(c.Data);
    // The request is accepted exactly when the extracted value is not empty; the expected side
    // tests the first character against the terminating zero.
    EXPECT_EQ(protocole.PeutTraiterLaRequete(c.Data), *c.Valeur != 0) << StringVersUtf8(c.Data);
  }
}

TEST(ProtocoleAuthentificationSaml20, ReadsAPostedPysaml2ResponseAndJournalsNoTokenText) {
  // The base64 text is percent-encoded below because '+', '/' and '=' can occur in it. A bare '='
  // would cut the value short, as the ab=cd case above shows.
  const std::string reponse = TJetonsSamlDeTest::Instance().ReponsePysaml2();
  // Form-encoded as a browser posts it.
  const String poste = u"RelayState=r&SAMLResponse=" + EncoderComposantUrl(OctetsEnBase64(reponse.data(), reponse.size()));
  TProtocoleAuthentificationSaml20 protocole;
  const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
  // The same journal serves the whole test, so this part must leave it empty for the count of
  // lines that follows.
  EXPECT_EQ(IdentitesTriees(*protocole.Authentifier(poste, journal)), test::kIdentitesPysaml2);
  EXPECT_TRUE(journal->Lignes.empty());

  // A response the reader refuses: its fingerprint, never its text.
  const std::string sansAssertion =
      "<samlp:Response xmlns:samlp='urn:oasis:names:tc:SAML:2.0:protocol' ID='_secret-response'/>";
  try {
    static_cast<void>(protocole.Authentifier(
        u"SAMLResponse=" + EncoderComposantUrl(OctetsEnBase64(sansAssertion.data(), sansAssertion.size())), journal));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Format du token incorrect");
  }
  // Fatal on purpose: the next checks index the second line, which must exist. The reader writes
  // its own line first, then comes the one with the fingerprint.
  ASSERT_EQ(journal->Lignes.size(), 2u);
  // The fingerprint is the SHA-256 of the decoded XML, not of the base64 text that was posted.
  EXPECT_EQ(journal->Lignes[1], u"Exception Format du token incorrect pendant l'interprétation du SecurityToken \"empreinte " +
                                    Utf8VersString(platform::EmpreinteSha256Hexa(sansAssertion)) + u"\"");
  EXPECT_EQ(journal->Lignes[1].find(u"_secret-response"), String::npos);

  // An assertion without identity: its ID, Issuer and validity.
  journal->Lignes.clear();
  // The Advice text stands for content that must stay out of the journal; the exact comparison of
  // the lines below would show it.
  const std::string vide =
      "<samlp:Response xmlns:samlp='urn:oasis:names:tc:SAML:2.0:protocol'><s2:Assertion "
      "xmlns:s2='urn:oasis:names:tc:SAML:2.0:assertion' ID='_vide'><s2:Issuer>https://idp</s2:Issuer>"
      "<s2:Conditions NotBefore='2026-01-01T00:00:00Z' NotOnOrAfter='2026-01-01T00:05:00Z'/>"
      "<s2:Advice>secret</s2:Advice></s2:Assertion></samlp:Response>";
  // An assertion without identities is not an error for the caller: the result comes back with an
  // empty vector, and only the journal tells why.
  EXPECT_EQ(protocole.Authentifier(u"SAMLResponse=" + EncoderComposantUrl(OctetsEnBase64(vide.data(), vide.size())), journal)
                ->FVecteurIdentite.Count(), 0);
  EXPECT_EQ(journal->Lignes,
            std::vector<String>{u"Aucune information d'identité n'a été trouvé dans l'assertion ID=_vide "
                                u"Issuer=https://idp NotBefore=2026-01-01T00:00:00Z NotOnOrAfter=2026-01-01T00:05:00Z"});

  // Posted data that is not base64: its journal line, then the empty document's error.
  journal->Lignes.clear();
  // The failed decoding does not stop the call by itself; it goes on with an empty text, and that
  // is what raises the exception.
  EXPECT_THROW(static_cast<void>(protocole.Authentifier(u"SAMLResponse=*", journal)), Exception);
  // Only the first line is compared, since the error on the empty document may add others after
  // it.
  EXPECT_EQ(journal->Lignes.front(), u"Impossible de faire un Base64Decode de la réponse SAML");
}

}  // namespace
}  // namespace ql::test_InterpreteursSamlAssertion

// The least SOAP run time: a document/literal wrapped call answered by its
// operation's "Response" wrapper, and every failure (envelope, action,
// wrapper, header that must be understood, operation raising) answered as a
// SOAP 1.2 fault written into the answer, the operation not called unless
// the call reached it.
#include "web/http/soap/InvocateurSoapSimple.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/Flux.h"
#include "framework/texte/FluxTexte.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/web/http/soap/ServiceSoapDeTest.h"
#include "web/http/soap/FauteSoap.h"

namespace ql::test_InvocateurSoapSimple {
namespace {

// Sends raw envelope bytes to a real invoker on which a small calculator service is registered,
// and compares the bytes that come back. The service's call counters sit beside the invoker, so a
// test can tell a fault raised before the operation from one raised inside it.
class InvocateurSoapSimple : public ::testing::Test {
 protected:
  // Runs before each test, so encoding, options and registration start afresh and a test may
  // change the options without affecting the next.
  void SetUp() override {
    FInvocateur->SetEncodage(u"UTF-8");
    FInvocateur->SetOptionsConvertisseur({ocsEnveloppeSoap12, ocsUtf8DansEntete});
    test::EnregistrerCalculDeTest(*FInvocateur, FAppels);
  }

  // Hands the request's bytes over exactly as given, which lets a test send text that is no
  // envelope or nothing at all. The path and the action are separate arguments, so an action can
  // disagree with the wrapper in the body. A failure is expected as an answer to return, not as an
  // exception.
  std::string Appeler(const String& AAction, const std::string& ARequete) {
    TFluxLectureOctets requete(reinterpret_cast<const uint8_t*>(ARequete.data()),
                               static_cast<int64_t>(ARequete.size()));
    TMemoryStream reponse;
    FInvocateur->Dispatcher(u"/Calcul", AAction, requete, reponse);
    const std::vector<uint8_t> octets = reponse.Bytes();
    return std::string(octets.begin(), octets.end());
  }

  // Declared before the invoker, so it is built first and destroyed last: the registration in
  // SetUp is given this object and the calls count into it.
  test::TAppelsCalculDeTest FAppels;
  IPtr<TInvocateurSoapSimple> FInvocateur = Creer<TInvocateurSoapSimple>();
};

// The whole answer is compared, so the declaration, the prefixes and the line ends are part of
// what must not change.
TEST_F(InvocateurSoapSimple, AWrappedCallIsAnsweredByItsResponseWrapper) {
  const std::string reponse = Appeler(test::kActionAdditionnerDeTest,
                                      test::EnveloppeSoap12DeTest(test::AdditionDeTest("2", "40")));
  EXPECT_EQ(reponse,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
            "<tns:AdditionnerResponse xmlns:tns=\"urn:SvcAdminControleur\"><tns:return>42</tns:return>"
            "</tns:AdditionnerResponse></env:Body></env:Envelope>\n");
  EXPECT_EQ(FAppels.Additions, 1);
  // A header block that need not be understood is passed over.
  const std::string avecEntete =
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Header>"
      "<h:Trace xmlns:h=\"urn:h\" env:mustUnderstand=\"false\">x</h:Trace></env:Header><env:Body>"
      "<c:Saluer xmlns:c=\"urn:SvcAdminControleur\"><c:Nom>Ada &amp; Cie</c:Nom></c:Saluer></env:Body></env:Envelope>";
  // The name is sent as "Ada &amp; Cie", decoded for the operation, then escaped once again in the
  // answer. Escaping twice would give "&amp;amp;" and the search would miss it.
  EXPECT_NE(Appeler(test::kActionSaluerDeTest, avecEntete).find("<tns:return>Bonjour Ada &amp; Cie</tns:return>"),
            std::string::npos);
}

// Each failure: the fault envelope with its message, well-formed, and the
// operations reached only by the last case.
TEST_F(InvocateurSoapSimple, EveryFailureIsAFaultWrittenIntoTheAnswer) {
  const std::string soap12 = "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"";
  struct TCas {
    const char* Quoi;
    String Action;
    std::string Requete;
    std::string Raison;  // the beginning of the fault's reason
  };
  // The cases follow the path of a call: action, envelope, body, wrapper, header, then the
  // operation itself. An action differing only in the case of "URN" is already unknown, so the
  // match is case-sensitive.
  const TCas cas[] = {
      {"unknown action", u"urn:SvcAdminControleur-PortCalcul#Diviser",
       test::EnveloppeSoap12DeTest(test::AdditionDeTest("1", "2")),
       "Aucune opération n'est enregistrée pour l'action SOAP urn:SvcAdminControleur-PortCalcul#Diviser."},
      {"action in another case", u"URN:SvcAdminControleur-PortCalcul#Additionner",
       test::EnveloppeSoap12DeTest(test::AdditionDeTest("1", "2")), "Aucune opération n'est enregistrée"},
      {"not XML", test::kActionAdditionnerDeTest, "pas du XML", "Enveloppe SOAP illisible : "},
      {"empty", test::kActionAdditionnerDeTest, "", "Enveloppe SOAP illisible : "},
      {"SOAP 1.1 envelope", test::kActionAdditionnerDeTest,
       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + test::AdditionDeTest("1", "2") +
           "</s:Body></s:Envelope>",
       "Le message n'est pas une enveloppe SOAP 1.2."},
      {"no body", test::kActionAdditionnerDeTest, "<env:Envelope " + soap12 + "/>",
       "Le message n'est pas une enveloppe SOAP 1.2."},
      {"empty body", test::kActionAdditionnerDeTest, test::EnveloppeSoap12DeTest(""),
       "Le corps de l'enveloppe ne contient pas l'élément Additionner de l'opération."},
      {"wrapper of another operation", test::kActionAdditionnerDeTest,
       test::EnveloppeSoap12DeTest("<c:Saluer xmlns:c=\"urn:SvcAdminControleur\"/>"),
       "Le corps de l'enveloppe ne contient pas l'élément Additionner"},
      {"wrapper in another namespace", test::kActionAdditionnerDeTest,
       test::EnveloppeSoap12DeTest("<c:Additionner xmlns:c=\"urn:autre\"/>"),
       "Le corps de l'enveloppe ne contient pas l'élément Additionner"},
      {"header to be understood", test::kActionAdditionnerDeTest,
       "<env:Envelope " + soap12 + "><env:Header><h:Jeton xmlns:h=\"urn:h\" env:mustUnderstand=\"true\"/>"
           "</env:Header><env:Body>" + test::AdditionDeTest("1", "2") + "</env:Body></env:Envelope>",
       "L'en-tête SOAP h:Jeton n'est pas compris."},
      {"operation raising", test::kActionAdditionnerDeTest,
       test::EnveloppeSoap12DeTest(test::AdditionDeTest("1", "<x/>")), "Opérande non entier : "},
  };
  // A fault built around the marker "@@" and cut at that marker gives the bytes that come before
  // any reason, without spelling out the envelope here.
  const std::string faute = StringVersUtf8(EnveloppeFauteSoap12(u"@@"));
  const std::string avantRaison = faute.substr(0, faute.find("@@"));
  for (const TCas& c : cas) {
    const std::string reponse = Appeler(c.Action, c.Requete);
    // The reason is escaped as the fault escapes it. As the comparison stops at the expected
    // length, a case such as "Enveloppe SOAP illisible : " leaves the parser's own detail free.
    const std::string attendu = avantRaison + StringVersUtf8(EncoderEntitesHtml(Utf8VersString(c.Raison), false));
    EXPECT_EQ(reponse.substr(0, attendu.size()), attendu) << c.Quoi;
    // The prefix comparison says nothing about the end of the answer; the xmllint verdict of 0
    // covers the document as a whole.
    EXPECT_EQ(tests::VerdictXmllint(reponse), 0) << c.Quoi;
  }
  // The one addition comes from the last case: the operation is entered and counted before its
  // second operand, the element x, makes it raise.
  EXPECT_EQ(FAppels.Additions, 1);
  EXPECT_EQ(FAppels.Saluts, 0);
}

// The least form speaks SOAP 1.2 in UTF-8 only.
TEST_F(InvocateurSoapSimple, WithoutTheSoap12OptionEveryCallIsAFault) {
  // An unsupported encoding is refused at once by the setter, while a missing SOAP 1.2 option is
  // accepted here and reported in the answer to each call.
  EXPECT_THROW(FInvocateur->SetEncodage(u"ISO-8859-1"), EArgumentException);
  FInvocateur->SetOptionsConvertisseur({ocsUtf8DansEntete});
  EXPECT_NE(Appeler(test::kActionAdditionnerDeTest, test::EnveloppeSoap12DeTest(test::AdditionDeTest("1", "2")))
                .find("Seules les enveloppes SOAP 1.2 en UTF-8 sont trait"),
            std::string::npos);
  EXPECT_EQ(FAppels.Additions, 0);
}

}  // namespace
}  // namespace ql::test_InvocateurSoapSimple

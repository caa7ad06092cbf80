// The SOAP 1.2 fault envelope: its bytes, the escaping of the message, and
// its validity against the SOAP 1.2 envelope schema the program embeds, as
// xmllint judges it (the import of the XML namespace's schema resolved to
// the embedded one through a catalogue, without network).
#include "web/http/soap/FauteSoap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "framework/base/Chaine.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_FauteSoap {
namespace {

// The schemas of the resources written to AADossier with a catalogue that
// maps the XML namespace schema's address to its copy; xmllint's verdict
// (0: valid) on ATexte against the SOAP 1.2 envelope schema.
int VerdictSchemaSoap12(const std::filesystem::path& ADossier, const std::string& ATexte) {
  for (const auto& [ressource, fichier] : {std::pair{u"SCHEMA_XML", "xml.xsd"}, std::pair{u"SCHEMA_SOAP12", "soap12.xsd"}}) {
    const std::span<const uint8_t> octets = RessourceProgramme(ressource);
    std::ofstream(ADossier / fichier, std::ios::binary)
        .write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  }
  std::ofstream(ADossier / "catalogue.xml")
      << "<?xml version=\"1.0\"?>\n<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
         "<system systemId=\"http://www.w3.org/2001/xml.xsd\" uri=\"xml.xsd\"/>\n"
         "<uri name=\"http://www.w3.org/2001/xml.xsd\" uri=\"xml.xsd\"/>\n</catalog>\n";
  std::ofstream(ADossier / "faute.xml", std::ios::binary) << ATexte;
  const std::string d = ADossier.string();
  return std::system(("XML_CATALOG_FILES='" + d + "/catalogue.xml' xmllint --nonet --noout --schema '" + d +
                      "/soap12.xsd' '" + d + "/faute.xml' 2>/dev/null")
                         .c_str());
}

TEST(FauteSoap, TheEnvelopeIsThirteenLinesEndedByCrLfButTheLast) {
  EXPECT_EQ(StringVersUtf8(EnveloppeFauteSoap12(u"Échec")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">\r\n"
            "  <env:Body>\r\n"
            "    <env:Fault>\r\n"
            "      <env:Code>\r\n"
            "        <env:Value>env:Receiver</env:Value>\r\n"
            "      </env:Code>\r\n"
            "      <env:Reason>\r\n"
            "        <env:Text xml:lang=\"fr\">\xC3\x89" "chec</env:Text>\r\n"
            "      </env:Reason>\r\n"
            "    </env:Fault>\r\n"
            "  </env:Body>\r\n"
            "</env:Envelope>");
}

// The message is element text: the three characters of markup are escaped
// (the ampersand first, so that no entity is escaped twice), quotes stay,
// and a carriage return is written as a reference, since a parser turns a
// raw CR LF or CR into LF.
TEST(FauteSoap, TheMessageHasItsMarkupEscapedAndItsQuotesKept) {
  struct TCas {
    String Message;
    std::string Raison;
    bool RelitLeMessage = true;  // false: characters were replaced
  };
  const TCas cas[] = {
      {u"a < b > c & d", "a &lt; b &gt; c &amp; d"},
      {u"\"cité\" et 'apostrophe'", "\"cit\xC3\xA9\" et 'apostrophe'"},
      {u"&lt; déjà", "&amp;lt; d\xC3\xA9j\xC3\xA0"},
      {u"</env:Text><x/>", "&lt;/env:Text&gt;&lt;x/&gt;"},
      {u"", ""},
      {u"l1\r\nl2\rl3\tl4\n", "l1&#13;\nl2&#13;l3\tl4\n"},
      {u"fin\r", "fin&#13;"},
      // What XML cannot hold (a message may quote a request) becomes U+FFFD.
      {String(u"a") + char16_t(1) + u"b" + char16_t(0) + u"c\tn" + char16_t(0xFFFE) + char16_t(0xD800) + u"z" +
           char16_t(0xDC00) + u"\U0001F600",
       "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\tn\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xF0\x9F\x98\x80", false},
  };
  for (const TCas& c : cas) {
    const std::string faute = StringVersUtf8(EnveloppeFauteSoap12(c.Message));
    EXPECT_NE(faute.find("<env:Text xml:lang=\"fr\">" + c.Raison + "</env:Text>\r\n"), std::string::npos) << faute;
    EXPECT_EQ(tests::VerdictXmllint(faute), 0) << faute;
    if (!c.RelitLeMessage) continue;
    // A parser reads back the message itself.
    platform::TDocumentXml document;
    ASSERT_TRUE(document.ChargerTexte(faute)) << faute;
    const platform::TNoeudXml texte = document.SelectionnerNoeud("//*[local-name()='Text']");
    ASSERT_TRUE(texte) << faute;
    EXPECT_EQ(texte.Texte(), StringVersUtf8(c.Message)) << faute;
  }
}

// The code names who is at fault; a detail follows the reason.
TEST(FauteSoap, TheCodeAndTheDetailAreWrittenWhenGiven) {
  const std::string faute = StringVersUtf8(
      EnveloppeFauteSoap12(u"m", TypeCodeFauteSoap::cfEmetteur, "<t:E xmlns:t=\"urn:t\"><t:N>5</t:N></t:E>"));
  EXPECT_NE(faute.find("<env:Value>env:Sender</env:Value>"), std::string::npos) << faute;
  EXPECT_NE(faute.find("      </env:Reason>\r\n      <env:Detail><t:E xmlns:t=\"urn:t\"><t:N>5</t:N></t:E></env:Detail>\r\n"
                       "    </env:Fault>"),
            std::string::npos)
      << faute;
  TDossierTemporaireTest dossier;
  EXPECT_EQ(VerdictSchemaSoap12(dossier.Chemin(), faute), 0) << faute;
  EXPECT_EQ(StringVersUtf8(EnveloppeFauteSoap12(u"m", TypeCodeFauteSoap::cfRecepteur)),
            StringVersUtf8(EnveloppeFauteSoap12(u"m")));
}

TEST(FauteSoap, TheEnvelopeIsValidAgainstTheEmbeddedSoap12Schema) {
  TDossierTemporaireTest dossier;
  EXPECT_EQ(VerdictSchemaSoap12(dossier.Chemin(), StringVersUtf8(EnveloppeFauteSoap12(u"x < \"y\" & z"))), 0);
  // The check itself refuses a fault code the standard does not define.
  std::string inconnu = StringVersUtf8(EnveloppeFauteSoap12(u"x"));
  inconnu.replace(inconnu.find("env:Receiver"), 12, "env:Inconnu");
  EXPECT_NE(VerdictSchemaSoap12(dossier.Chemin(), inconnu), 0);
}

}  // namespace
}  // namespace ql::test_FauteSoap

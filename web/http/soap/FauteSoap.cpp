#include "web/http/soap/FauteSoap.h"

#include <string>

#include "framework/texte/Chaine.h"
#include "web/http/soap/CodecSoap.h"

namespace ql {

namespace {

constexpr char16_t kDebutFauteSoap12[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    u"<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">\r\n"
    u"  <env:Body>\r\n"
    u"    <env:Fault>\r\n"
    u"      <env:Code>\r\n"
    u"        <env:Value>env:";
constexpr char16_t kCodeFauteSoap12[] =
    u"</env:Value>\r\n"
    u"      </env:Code>\r\n"
    u"      <env:Reason>\r\n"
    u"        <env:Text xml:lang=\"fr\">";
constexpr char16_t kFinRaisonFauteSoap12[] =
    u"</env:Text>\r\n"
    u"      </env:Reason>\r\n";
constexpr char16_t kFinFauteSoap12[] =
    u"    </env:Fault>\r\n"
    u"  </env:Body>\r\n"
    u"</env:Envelope>";

// The message with each character an XML document cannot hold (controls
// but tab and line ends, half surrogate pairs, U+FFFE and U+FFFF) replaced
// by U+FFFD: a message may quote what a request sent.
String TexteXmlPermis(const String& AMessage) {
  String texte = AMessage;
  for (size_t k = 0; k < texte.size(); ++k) {
    const char16_t c = texte[k];
    const bool haute = c >= 0xD800 && c <= 0xDBFF;
    const bool basse = c >= 0xDC00 && c <= 0xDFFF;
    if (haute && k + 1 < texte.size() && texte[k + 1] >= 0xDC00 && texte[k + 1] <= 0xDFFF) {
      ++k;  // a whole pair
      continue;
    }
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || haute || basse || c == 0xFFFE || c == 0xFFFF)
      texte[k] = 0xFFFD;
  }
  return texte;
}

}  // namespace

String EnveloppeFauteSoap12(const String& AMessage) {
  return EnveloppeFauteSoap12(AMessage, TypeCodeFauteSoap::cfRecepteur);
}

String EnveloppeFauteSoap12(const String& AMessage, TypeCodeFauteSoap ACode, std::string_view ADetailXml) {
  String texte = kDebutFauteSoap12;
  texte += ACode == TypeCodeFauteSoap::cfEmetteur ? u"Sender" : u"Receiver";
  texte += kCodeFauteSoap12;
  // Escaped as every text of an answer is, a carriage return included: a
  // raw one would reach the client as a line feed.
  std::string raison;
  TEncodeurSoap::AjouterTexteEchappe(raison, StringVersUtf8(TexteXmlPermis(AMessage)));
  texte += Utf8VersString(raison);
  texte += kFinRaisonFauteSoap12;
  if (!ADetailXml.empty()) {
    texte += u"      <env:Detail>";
    texte += Utf8VersString(ADetailXml);
    texte += u"</env:Detail>\r\n";
  }
  texte += kFinFauteSoap12;
  return texte;
}

}  // namespace ql

#include "web/http/soap/FauteSoap.h"

#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"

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

}  // namespace

String EnveloppeFauteSoap12(const String& AMessage) {
  return EnveloppeFauteSoap12(AMessage, TypeCodeFauteSoap::cfRecepteur);
}

String EnveloppeFauteSoap12(const String& AMessage, TypeCodeFauteSoap ACode, std::string_view ADetailXml) {
  String texte = kDebutFauteSoap12;
  texte += ACode == TypeCodeFauteSoap::cfEmetteur ? u"Sender" : u"Receiver";
  texte += kCodeFauteSoap12;
  texte += EncoderEntitesHtml(AMessage, false);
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

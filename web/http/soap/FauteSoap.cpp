#include "web/http/soap/FauteSoap.h"

#include "framework/texte/FluxTexte.h"

namespace ql {

namespace {

constexpr char16_t kDebutFauteSoap12[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    u"<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">\r\n"
    u"  <env:Body>\r\n"
    u"    <env:Fault>\r\n"
    u"      <env:Code>\r\n"
    u"        <env:Value>env:Receiver</env:Value>\r\n"
    u"      </env:Code>\r\n"
    u"      <env:Reason>\r\n"
    u"        <env:Text xml:lang=\"fr\">";
constexpr char16_t kFinFauteSoap12[] =
    u"</env:Text>\r\n"
    u"      </env:Reason>\r\n"
    u"    </env:Fault>\r\n"
    u"  </env:Body>\r\n"
    u"</env:Envelope>";

}  // namespace

String EnveloppeFauteSoap12(const String& AMessage) {
  return kDebutFauteSoap12 + EncoderEntitesHtml(AMessage, false) + kFinFauteSoap12;
}

}  // namespace ql

// Lists of proxies by protocol in the HTTP client's text form:
// "http=p:8080;https=q:443", or "p:8080" for a proxy of every protocol.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

struct TypeProxyHttp {
  String Protocole;  // empty: the proxy serves every protocol
  String Adresse;    // host and port

  static TypeProxyHttp Create(String AProtocole, String AAdresse) { return {std::move(AProtocole), std::move(AAdresse)}; }
  bool operator==(const TypeProxyHttp&) const = default;
};

using TypeTabProxiesHttp = std::vector<TypeProxyHttp>;

// The protocol and "=" when there is a protocol, then the address.
String ProxyHttpEnChaine(const TypeProxyHttp& AProxy);
// Protocol before the first "=", address after it; without "=", no protocol
// and the whole text as the address.
TypeProxyHttp ChaineEnProxyHttp(StringView ATexte);
// The entries' texts joined by ";".
String ProxiesHttpEnChaine(const TypeTabProxiesHttp& AProxies);
// One entry per piece of the text between runs of blanks and ";".
TypeTabProxiesHttp ChaineEnProxiesHttp(StringView ATexte);
// The address of the first entry without protocol or of AProtocole (case
// ignored); empty when there is none.
String ProxyPourProtocole(const TypeTabProxiesHttp& AProxies, StringView AProtocole);
// No entry when both are empty, one "http" or "https" entry when only one is
// set, one entry without protocol when both are equal, else the "http" entry
// then the "https" entry.
TypeTabProxiesHttp ProxiesHttpDepuisHttpEtHttps(StringView AProxyHttp, StringView AProxyHttps);

}  // namespace ql

/*
 * Converts proxies by protocol to and from their text form, and picks the address that serves one
 * protocol. Parsing keeps the order of the entries, which matters because selection stops at the
 * first usable one. The list built from an HTTP and an HTTPS address lets ProxyPourProtocole find
 * each of them again.
 */
#include "comm/http/Type_ProxiesHttp.h"

#include "framework/base/Comparaisons.h"

namespace ql {

String ProxyHttpEnChaine(const TypeProxyHttp& AProxy) {
  if (AProxy.Protocole.empty()) return AProxy.Adresse;
  return AProxy.Protocole + u"=" + AProxy.Adresse;
}

TypeProxyHttp ChaineEnProxyHttp(StringView ATexte) {
  const size_t egal = ATexte.find(u'=');
  if (egal == StringView::npos) return {String(), String(ATexte)};
  return {String(ATexte.substr(0, egal)), String(ATexte.substr(egal + 1))};
}

String ProxiesHttpEnChaine(const TypeTabProxiesHttp& AProxies) {
  String texte;
  for (const auto& proxy : AProxies) {
    if (&proxy != &AProxies.front()) texte += u';';
    texte += ProxyHttpEnChaine(proxy);
  }
  return texte;
}

TypeTabProxiesHttp ChaineEnProxiesHttp(StringView ATexte) {
  const auto estSeparateurProxies = [](char16_t c) { return c == u' ' || c == u';'; };
  TypeTabProxiesHttp proxies;
  size_t i = 0;
  while (i < ATexte.size()) {
    while (i < ATexte.size() && estSeparateurProxies(ATexte[i])) ++i;
    const size_t debut = i;
    while (i < ATexte.size() && !estSeparateurProxies(ATexte[i])) ++i;
    // Text ending in separators leaves debut at the end; this test keeps an empty entry out.
    if (i > debut) proxies.push_back(ChaineEnProxyHttp(ATexte.substr(debut, i - debut)));
  }
  return proxies;
}

String ProxyPourProtocole(const TypeTabProxiesHttp& AProxies, StringView AProtocole) {
  for (const auto& proxy : AProxies) {
    // With "p:8080;https=q:443" the first entry serves https as well, so q:443 is not reached.
    if (proxy.Protocole.empty() || MemeTexte(proxy.Protocole, AProtocole)) return proxy.Adresse;
  }
  return {};
}

TypeTabProxiesHttp ProxiesHttpDepuisHttpEtHttps(StringView AProxyHttp, StringView AProxyHttps) {
  if (AProxyHttp.empty() && AProxyHttps.empty()) return {};
  if (AProxyHttps.empty()) return {{u"http", String(AProxyHttp)}};
  if (AProxyHttp.empty()) return {{u"https", String(AProxyHttps)}};
  // The comparison is exact: addresses differing only in case give two entries.
  if (AProxyHttp == AProxyHttps) return {{String(), String(AProxyHttp)}};
  return {{u"http", String(AProxyHttp)}, {u"https", String(AProxyHttps)}};
}

}  // namespace ql

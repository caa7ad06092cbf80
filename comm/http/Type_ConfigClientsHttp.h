// The configuration of the HTTP clients: the user agent, the TLS choices,
// the kind of proxy configuration with the proxies of each kind, the known
// candidates (proxies, exceptions, configuration-script URLs) offered to
// the user, the test URLs and the stored proxy credentials. Each change
// increments FRevision; the setters answer whether something changed.
// Empty texts are never added to a list, and a list holds each text once
// (compared without case).
#pragma once

#include <cstdint>
#include <vector>

#include "comm/http/ClientHttp.h"
#include "comm/http/Type_GenreConfigProxyClientsHttp.h"
#include "comm/http/Type_InfoProxyHttp.h"
#include "comm/http/Type_PropositionModifConfigClientsHttp.h"
#include "framework/base/Chaine.h"

namespace ql {

using TypeTabChaines = std::vector<String>;

struct TypeConfigClientsHttp {
  int32_t FRevision = 0;
  String FUserAgent;
  bool FUtiliserVersionsTLSDuSysteme = false;
  bool FSansSupportTls1_3 = false;
  bool FAnciennesVersionsTLS = false;
  TypeGenreConfigProxyClientsHttp FGenreConfigProxy = gcpConfigSysteme;
  String FProxyHttpSysteme;
  String FProxyHttpsSysteme;
  TypeTabChaines FTabExceptionsProxiesSysteme;
  String FProxyHttpQuorlane;
  String FProxyHttpsQuorlane;
  TypeTabChaines FTabExceptionsProxiesQuorlane;
  String FUrlConfigProxies;
  TypeTabChaines FTabProxiesConnus;
  TypeTabChaines FTabExceptionsProxiesConnues;
  TypeTabChaines FTabUrlConfigProxiesConnues;
  TypeTabChaines FTabUrlTest;
  TypeTabChaines FTabProxiesAvecInfoAuth;
  std::vector<TypeInfoAuthHttp> FTabInfoAuth;  // one per entry of FTabProxiesAvecInfoAuth

  [[nodiscard]] bool SetUserAgent(StringView AValeur);
  [[nodiscard]] bool SetUtiliserVersionsTLSDuSysteme(bool AValeur);
  [[nodiscard]] bool SetSansSupportTls1_3(bool AValeur);
  [[nodiscard]] bool SetAnciennesVersionsTLS(bool AValeur);
  [[nodiscard]] bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur);
  // The system's proxies (from the platform's settings).
  [[nodiscard]] bool SetConfigSysteme(StringView AProxyHttp, StringView AProxyHttps, const TypeTabChaines& AExceptions);
  // These three also add the value to the matching known values.
  [[nodiscard]] bool SetProxyHttpQuorlane(StringView AValeur);
  [[nodiscard]] bool SetProxyHttpsQuorlane(StringView AValeur);
  [[nodiscard]] bool SetUrlConfigProxies(StringView AValeur);
  [[nodiscard]] bool SetTabExceptionsProxiesQuorlane(const TypeTabChaines& AValeur);

  // Add when absent (and not empty).
  [[nodiscard]] bool AjouterProxyConnu(StringView AValeur);
  [[nodiscard]] bool AjouterExceptionProxiesConnue(StringView AValeur);
  [[nodiscard]] bool AjouterUrlConfigProxiesConnue(StringView AValeur);
  [[nodiscard]] bool AjouterUrlTest(StringView AValeur);
  // Replace AAncien by ANouveau in the list (and in the configured value
  // that holds it); nothing when both are equal, AAncien is not there or
  // ANouveau is empty or already listed.
  [[nodiscard]] bool RenommerProxyConnu(StringView AAncien, StringView ANouveau);
  [[nodiscard]] bool RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau);
  [[nodiscard]] bool RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau);
  [[nodiscard]] bool RenommerUrlTest(StringView AAncien, StringView ANouveau);
  // Remove the listed values; nothing for an empty list.
  [[nodiscard]] bool SupprimerTabProxiesConnus(const TypeTabChaines& AValeurs);
  [[nodiscard]] bool SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& AValeurs);
  [[nodiscard]] bool SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& AValeurs);
  [[nodiscard]] bool SupprimerTabUrlTest(const TypeTabChaines& AValeurs);
  // A known value may be renamed or removed unless the configuration uses it.
  [[nodiscard]] bool ProxyConnuModifiable(StringView AValeur) const;
  [[nodiscard]] bool ExceptionProxiesConnueModifiable(StringView AValeur) const;
  [[nodiscard]] bool UrlTestModifiable(StringView AValeur) const;

  // A configuration-script URL found by discovery: the script URL when
  // there is none yet, else one more known URL; nothing for an empty one.
  [[nodiscard]] bool AjouterUrlDecouverte(StringView AUrl);

  // Credentials stored for a proxy (replacing those it had).
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);
  [[nodiscard]] bool TryGetInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) const;
  // Removes the credentials of each listed proxy; true when some were there.
  [[nodiscard]] bool SupprimerInfoAuthDeProxies(const TypeTabChaines& AProxies);

  // One more revision without other change: every holder of a copy
  // rebuilds what it made from it.
  void IncRevision() { ++FRevision; }
  // The system's fields from the machine's default proxy configuration:
  // none without a named proxy; otherwise every address of its list joins
  // the known proxies, the first entry for "http" (or every protocol) is
  // the HTTP proxy, the first for "https" the HTTPS one, and the bypass
  // list split at ";" and blanks the exceptions.
  [[nodiscard]] bool AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfoProxy);
  // The proposal's kind; with the program's own proxies, its proxies and
  // exceptions; with a configuration script, its URL. Nothing else.
  [[nodiscard]] bool AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp& AProposition);

  TypeConfigClientsHttp Dupliquer() const;
  // The session-level proxy settings of the configured kind: the system's
  // or the program's proxies as a named proxy list, none for a
  // configuration script or discovery (decided per request).
  TypeInfoProxyHttp ConstruireInfoProxy() const;
  // The same for a given kind.
  TypeInfoProxyHttp ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenre) const;
  TypeInfoCreationSessionClientsHttp ConstruireInfoCreation(bool AAnciennesVersionsTLS) const;
  // True when the session-level settings apply to that server (AProxy: the
  // proxy they give it, empty when direct or excepted); false when the
  // proxy must be found per request, AUrlAutoProxy then naming the
  // configuration script (empty for discovery).
  [[nodiscard]] bool TryGetProxyEffectif(StringView ANomServeur, bool AHttps, String& AProxy,
                                         String& AUrlAutoProxy) const;

 private:
  bool Changer(bool AChange) {
    if (AChange) ++FRevision;
    return AChange;
  }
};

// AServeur matches one of the exceptions: a host name (case ignored),
// "*.domain" or "*" patterns, "<local>" for a name without a dot.
bool ServeurDansExceptionsProxy(StringView AServeur, const TypeTabChaines& AExceptions);

}  // namespace ql

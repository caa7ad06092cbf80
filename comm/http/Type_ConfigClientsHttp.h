// The configuration of the HTTP clients: the user agent, the TLS choices,
// the kind of proxy configuration with the proxies of each kind, the known
// candidates (proxies, exceptions, configuration-script URLs) offered to
// the user, the test URLs and the stored proxy credentials. Each effective
// change increments FRevision; the setters answer whether something
// changed. Every list is kept sorted by the locale's comparison ignoring
// case, holds each text once under that comparison, and holds no empty
// entry; entries are stored without the blanks at their ends.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/http/ClientHttp.h"
#include "comm/http/Type_GenreConfigProxyClientsHttp.h"
#include "comm/http/Type_InfoProxyHttp.h"
#include "comm/http/Type_PropositionModifConfigClientsHttp.h"
#include "framework/base/Chaine.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

using TypeTabChaines = std::vector<String>;

// The built-in test URL, first of every test.
inline constexpr char16_t kUrlTestBuiltInClientsHttp[] = u"https://www.quorlane.com/trs.html";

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
  // The test URL put first of every test; not stored. Tests of the program
  // put a page of their own there (empty: none).
  String FUrlTestBuiltIn = kUrlTestBuiltInClientsHttp;

  [[nodiscard]] bool SetUserAgent(StringView AValeur);
  [[nodiscard]] bool SetUtiliserVersionsTLSDuSysteme(bool AValeur);
  [[nodiscard]] bool SetSansSupportTls1_3(bool AValeur);
  [[nodiscard]] bool SetAnciennesVersionsTLS(bool AValeur);
  [[nodiscard]] bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur);
  // The proxies store the trimmed text when it differs exactly (a change of
  // case counts) and then add it to the known proxies.
  [[nodiscard]] bool SetProxyHttpSysteme(StringView AValeur);
  [[nodiscard]] bool SetProxyHttpsSysteme(StringView AValeur);
  [[nodiscard]] bool SetProxyHttpQuorlane(StringView AValeur);
  [[nodiscard]] bool SetProxyHttpsQuorlane(StringView AValeur);
  // The same, adding to the known script URLs.
  [[nodiscard]] bool SetUrlConfigProxies(StringView AValeur);
  // A list replaced by another content; the exceptions then join the known
  // ones.
  [[nodiscard]] bool SetTabExceptionsProxiesSysteme(const TypeTabChaines& AValeur);
  [[nodiscard]] bool SetTabExceptionsProxiesQuorlane(const TypeTabChaines& AValeur);
  [[nodiscard]] bool SetTabProxiesConnus(const TypeTabChaines& AValeur);
  [[nodiscard]] bool SetTabExceptionsProxiesConnues(const TypeTabChaines& AValeur);
  [[nodiscard]] bool SetTabUrlConfigProxiesConnues(const TypeTabChaines& AValeur);
  [[nodiscard]] bool SetTabUrlTest(const TypeTabChaines& AValeur);
  // The system's proxies at once (from the machine's settings).
  [[nodiscard]] bool SetConfigSysteme(StringView AProxyHttp, StringView AProxyHttps, const TypeTabChaines& AExceptions);

  // Insert when absent (and not empty once trimmed).
  [[nodiscard]] bool AjouterProxyConnu(StringView AValeur);
  [[nodiscard]] bool AjouterExceptionProxiesConnue(StringView AValeur);
  [[nodiscard]] bool AjouterUrlConfigProxiesConnue(StringView AValeur);
  [[nodiscard]] bool AjouterUrlTest(StringView AValeur);
  // A system proxy (or an empty text) may not be removed.
  [[nodiscard]] bool ProxyConnuModifiable(StringView AValeur) const;
  // Removes a modifiable known proxy, empties the program's proxies that
  // name it and drops its credentials.
  [[nodiscard]] bool SupprimerProxyConnu(StringView AValeur);
  // A system exception may not be removed.
  [[nodiscard]] bool ExceptionProxiesConnueModifiable(StringView AValeur) const;
  // Removes a modifiable known exception, from the program's ones too.
  [[nodiscard]] bool SupprimerExceptionProxiesConnue(StringView AValeur);
  // Removes a known script URL and empties the script URL that names it.
  [[nodiscard]] bool SupprimerUrlConfigProxiesConnue(StringView AValeur);
  // Only the configured test URLs (the built-in one is not).
  [[nodiscard]] bool UrlTestModifiable(StringView AValeur) const;
  [[nodiscard]] bool SupprimerUrlTest(StringView AValeur);
  // AAncien removed (when it may be), then ANouveau added.
  [[nodiscard]] bool RenommerProxyConnu(StringView AAncien, StringView ANouveau);
  [[nodiscard]] bool RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau);
  [[nodiscard]] bool RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau);
  [[nodiscard]] bool RenommerUrlTest(StringView AAncien, StringView ANouveau);
  // Each listed value removed as above.
  [[nodiscard]] bool SupprimerTabProxiesConnus(const TypeTabChaines& AValeurs);
  [[nodiscard]] bool SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& AValeurs);
  [[nodiscard]] bool SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& AValeurs);
  [[nodiscard]] bool SupprimerTabUrlTest(const TypeTabChaines& AValeurs);

  // A configuration-script URL found by discovery: the script URL when
  // there is none yet, else one more known URL; nothing for an empty one.
  [[nodiscard]] bool AjouterUrlDecouverte(StringView AUrl);

  // Credentials stored for a proxy (replacing those it had); always a new
  // revision.
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);
  // The credentials to send to AProxy, which offers the schemes
  // ASchemasProposes (bits), APremierSchema first. ASchemaRetenu: the first
  // scheme when it is Digest or Basic, else Digest or Basic when offered, in
  // that order, else 0. True, AInfoAuth then a copy of the stored ones,
  // when they are to be sent: with a retained scheme, when they differ from
  // AInfoAuth (the ones sent already) or when their scheme moves to the
  // retained one (a new revision); with none, when their own scheme is
  // Digest or Basic (then retained). Stored Digest credentials never move
  // down to Basic: false, so that the caller asks again.
  [[nodiscard]] bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                         uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth);
  [[nodiscard]] bool SupprimerInfoAuthDeProxy(StringView AProxy);
  // Removes the credentials of each listed proxy; true when some were there.
  [[nodiscard]] bool SupprimerInfoAuthDeProxies(const TypeTabChaines& AProxies);
  const TypeTabChaines& GetTabProxiesAvecInfoAuth() const { return FTabProxiesAvecInfoAuth; }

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

  // An independent copy with the same revision and without the stored
  // credentials (they are read one proxy at a time from the original).
  TypeConfigClientsHttp Dupliquer() const;
  // The session-level proxy settings of the configured kind: the system's
  // or the program's proxies as a named proxy list, none for a
  // configuration script or discovery (decided per request).
  TypeInfoProxyHttp ConstruireInfoProxy() const;
  // The same for a given kind.
  TypeInfoProxyHttp ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenre) const;
  TypeInfoCreationSessionClientsHttp ConstruireInfoCreation(bool AAnciennesVersionsTLS) const;
  // True when the proxy of that request is known (AProxy, empty when
  // direct); false when it must be found by the configuration script
  // AUrlAutoProxy, or by discovery when that is empty.
  [[nodiscard]] bool TryGetProxyEffectif(StringView ANomServeur, bool AHttps, String& AProxy,
                                         String& AUrlAutoProxy) const;
  // The proxy of a request under the system's fields, whatever the kind.
  String GetProxyEffectifConfigSysteme(StringView ANomServeur, bool AHttps) const;
  // The built-in test URL (when there is one), then the configured ones.
  TypeTabChaines GetTabUrlTestPlusBuiltIn() const;

  // The element "Version1" under ARacine (the settings file's root).
  // LireXml reads nothing when it is absent; it raises on a malformed
  // Boolean or scheme number, the fields read before keeping their new
  // values (read into a copy to keep the configuration whole). Lists past
  // kNombreMaxEntreesListeConfigClientsHttp entries and names past
  // kLongueurMaxNomConfigClientsHttp characters are cut; ATroncature tells.
  void LireXml(const TNoeudDOM& ARacine, bool* ATroncature = nullptr);
  void EcrireXml(const TNoeudDOM& ARacine) const;

 private:
  bool Changer(bool AChange) {
    if (AChange) ++FRevision;
    return AChange;
  }
  bool AffecterProxy(String& AChamp, StringView AValeur);
  bool RemplacerListe(TypeTabChaines& AListe, const TypeTabChaines& AValeur);
  bool Inserer(TypeTabChaines& AListe, StringView AValeur);
  bool Retirer(TypeTabChaines& AListe, StringView AValeur);
};

// The bounds of what the settings file may hold.
inline constexpr std::size_t kNombreMaxEntreesListeConfigClientsHttp = 4096;
inline constexpr std::size_t kLongueurMaxNomConfigClientsHttp = 2048;

// Search in a list sorted by the locale's comparison ignoring case: true
// when AValeur is there (APosition its rank), else false with APosition
// where it goes.
bool ChercherDansTabTrie(const TypeTabChaines& ATab, StringView AValeur, std::size_t& APosition);
// Inserts into a sorted list (no trimming, no revision); false when there.
bool InsererDansTabExceptions(StringView AException, TypeTabChaines& ATab);

// AServeur matches one of the exceptions: a host name (case ignored), or
// "<local>" for a name without a dot. No other pattern.
bool ServeurDansExceptionsProxy(StringView AServeur, const TypeTabChaines& AExceptions);

}  // namespace ql

// The proxy candidates found on the machine, added to the known values of
// the HTTP client configuration: the system's settings (the environment's
// http_proxy, https_proxy and no_proxy) and the Firefox profiles'
// "prefs.js" files under $HOME/.mozilla/firefox/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "comm/http/config/TraitementConfigClientsHttp.h"
#include "comm/http/Type_ConfigClientsHttp.h"
#include "framework/base/Chaine.h"

namespace ql {

// A "prefs.js" larger than this (bytes), or with a longer line, is skipped.
inline constexpr int64_t kTailleMaxPrefsFirefox = 4 << 20;
inline constexpr std::size_t kLongueurMaxLignePrefsFirefox = 64 << 10;

// The values of the environment's proxy variables (absent: not set).
struct TypeVariablesProxySysteme {
  std::optional<String> HttpProxy;
  std::optional<String> HttpsProxy;
  std::optional<String> NoProxy;
};
// The process's ones (lower-case names first, then upper-case).
TypeVariablesProxySysteme VariablesProxySysteme();

// The proxy of each variable (its address: a leading scheme "x://" and a
// trailing "/" left out) joins the known proxies; each piece of no_proxy
// (split at "," and blanks, empty pieces dropped) the known exceptions.
void RechercherParamProxySysteme(TypeConfigClientsHttp& AConfig, const TypeVariablesProxySysteme& AVariables);

// The values a "prefs.js" text gives, read in the file's order: the
// configuration-script URL, the HTTP proxy (host and port), the exceptions,
// the secure proxy (host and port). A host without its port adds nothing.
void ExtrairePrefsFirefox(TypeConfigClientsHttp& AConfig, StringView ATexte);

// Every profile folder of AHome/.mozilla/firefox/ with a readable
// "prefs.js" (each within the bounds above) is read with
// ExtrairePrefsFirefox; a failure to walk the folder ends the search
// silently. Empty AHome: nothing.
void RechercherParamProxyFirefox(TypeConfigClientsHttp& AConfig, const std::string& AHome);

// Where the browser search looks: the proxy variables and the home folder.
struct TypeSourcesProxyNavigateurs {
  TypeVariablesProxySysteme Variables;
  std::string Home;
};
// The process's (its environment and $HOME).
TypeSourcesProxyNavigateurs SourcesProxyNavigateursDuProcessus();

// The browser search of a configuration: the system's settings, then the
// Firefox profiles; never raises.
void RechercherParamProxyNavigateurs(TypeConfigClientsHttp& AConfig,
                                     const TypeSourcesProxyNavigateurs& ASources) noexcept;
void RechercherParamProxyNavigateurs(TypeConfigClientsHttp& AConfig) noexcept;

// The browser search as a treatment of the configuration thread: done at
// its first step, on that thread.
class TTraitementRechercheParamProxyNavigateurs : public TTraitementConfigClientsHttp {
  QL_CLASSE(TTraitementRechercheParamProxyNavigateurs, TTraitementConfigClientsHttp)

 public:
  TTraitementRechercheParamProxyNavigateurs(IPtr<IReveilThread> AReveilThread, TypeSourcesProxyNavigateurs ASources);

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override;

 private:
  const TypeSourcesProxyNavigateurs FSources;
};

}  // namespace ql

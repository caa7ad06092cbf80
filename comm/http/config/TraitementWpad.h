// Discovery of the proxy auto-configuration script URL (WPAD): a worker
// thread looks for it while the configuration thread goes on; once it has
// ended, a URL found joins the configuration (the script URL when there is
// none yet, else one more known URL).
//
// By DNS, the names "wpad." followed by the domain and each of its parent
// domains but the top-level one are tried in turn; the first that resolves
// gives "http://wpad.<domain>/wpad.dat". By DHCP, nothing is found on this
// system.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "comm/http/config/TraitementConfigClientsHttp.h"
#include "framework/base/Chaine.h"
#include "platform/reseau/ScriptProxy.h"

namespace ql {

// The detection methods, numbered as the HTTP client numbers them.
inline constexpr uint32_t WINHTTP_AUTO_DETECT_TYPE_DHCP = 1;
inline constexpr uint32_t WINHTTP_AUTO_DETECT_TYPE_DNS_A = 2;

// The longest domain looked at, and the most names tried.
inline constexpr std::size_t kLongueurMaxDomaineWpad = 253;
inline constexpr std::size_t kNombreMaxNomsWpad = 16;

// Where DNS discovery looks.
struct TypeSourceWpad {
  // The domain; empty: the machine's DNS domain.
  String Domaine;
  // Whether a name resolves; nil: the system's resolver.
  std::function<bool(StringView ANom)> Resoudre;
  // The port written in the URL found; 0: none (the scheme's).
  uint16_t Port = 0;
};

// The names tried for a domain, in order ("wpad.a.b.c", "wpad.b.c"); none
// for an empty, single-label or too long domain.
std::vector<String> NomsWpad(StringView ADomaine);
// The URL found by DNS, empty when none; never raises.
String DetecterUrlConfigProxiesDns(const TypeSourceWpad& ASource) noexcept;
// The detection part of the script layer's options (platform/reseau/
// ScriptProxy.h): the names tried, lowercase, their resolver and the port.
void PreparerDetectionWpad(const TypeSourceWpad& ASource, platform::TOptionsAutoProxy& AOptions);

class TThreadWpad : public TThreadTraitementConfigClientsHttp {
 public:
  // Started at once.
  TThreadWpad(TThreadConfigClientsHttp& AThreadConfig, uint32_t ACible, TypeSourceWpad ASource);
  ~TThreadWpad() override;

  // Once Fini: the URL found, empty when none.
  const String& Url() const { return FUrl; }

 protected:
  void Travailler() override;

 private:
  const uint32_t FCible;
  const TypeSourceWpad FSource;
  String FUrl;
};

class TTraitementWpad : public TTraitementConfigClientsHttp {
  QL_CLASSE(TTraitementWpad, TTraitementConfigClientsHttp)

 public:
  // ACible: WINHTTP_AUTO_DETECT_TYPE_DHCP or WINHTTP_AUTO_DETECT_TYPE_DNS_A.
  TTraitementWpad(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig, uint32_t ACible,
                  TypeSourceWpad ASource = {});

  // Once finished: the URL found, empty when none.
  const String& Url() const { return FUrl; }

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override;

 private:
  TThreadPossede<TThreadWpad> FThread;
  String FUrl;
};

}  // namespace ql

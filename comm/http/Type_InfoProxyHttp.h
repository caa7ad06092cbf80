// The machine-wide default proxy configuration of the HTTP clients, kept in
// the machine key store (the registry's stand-in).
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

// The access types of a proxy configuration, numbered as the HTTP client
// numbers them.
inline constexpr uint32_t WINHTTP_ACCESS_TYPE_DEFAULT_PROXY = 0;
inline constexpr uint32_t WINHTTP_ACCESS_TYPE_NO_PROXY = 1;
inline constexpr uint32_t WINHTTP_ACCESS_TYPE_NAMED_PROXY = 3;
inline constexpr uint32_t WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY = 4;

// Where the default configuration is kept in the machine store, and its
// three values (REG_DWORD, REG_SZ, REG_SZ).
inline constexpr char16_t kClefConfigProxyParDefaut[] = u"SOFTWARE\\Quorlane\\ClientsHttp\\ProxyParDefaut";
inline constexpr char16_t kValeurGenreConfigProxy[] = u"GenreConfig";
inline constexpr char16_t kValeurServeurProxy[] = u"ServeurProxy";
inline constexpr char16_t kValeurPasDeProxyPour[] = u"PasDeProxyPour";

struct TypeInfoProxyHttp {
  uint32_t GenreConfig = WINHTTP_ACCESS_TYPE_NO_PROXY;  // a WINHTTP_ACCESS_TYPE_...
  String ServeurProxy;    // the proxy list in its text form (Type_ProxiesHttp.h)
  String PasDeProxyPour;  // the bypass list

  bool operator==(const TypeInfoProxyHttp&) const = default;
};

// The default configuration of the machine store (DossierRegistreMachine):
// with nothing stored, no proxy and empty lists. A store that cannot be read,
// or a value of another type than its own, raises EExceptionWinhttp
// ("WinHttpGetDefaultProxyConfiguration") with the store's code.
TypeInfoProxyHttp GetConfigProxyParDefaut();
// Writes AInfoProxy as the default configuration; a failure raises
// EExceptionWinhttp ("WinHttpSetDefaultProxyConfiguration").
void SetConfigProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy);

}  // namespace ql

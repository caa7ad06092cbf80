// Proxy auto-configuration scripts, in the place of the system's
// WinHttpGetProxyForUrl: the script is found (at the address given, or by
// DNS detection: the first "wpad" name that resolves gives
// "http://<name>/wpad.dat"), fetched through the HTTP layer
// (platform/reseau/RequeteHttp.h) within a size and time bound, and its
// FindProxyForURL evaluated by libpacparser. The engine is process-wide, so
// evaluations take one lock in turn and parse the script again each time;
// it does not bound a script's running time. Detection by DHCP and
// automatic logon have no equivalent: the layer answers as a network
// without such a service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ql::platform {

class TCertificatX509;

// The answer of FindProxyForURL(AUrl, AHote) ("PROXY h:p; DIRECT"...);
// false when the script does not parse or the call fails.
[[nodiscard]] bool EvaluerScriptProxy(const std::string& AScript, const std::string& AUrl, const std::string& AHote,
                                      std::string& AResultat);

// What the proxy of an address is asked with (the automatic-proxy options).
struct TOptionsAutoProxy {
  // The script's address (http or https); empty: DNS detection.
  std::string UrlScript;
  // DNS detection: the names tried in turn, and whether a name resolves.
  std::vector<std::string> NomsWpad;
  std::function<bool(const std::string& ANom)> Resoudre;
  // The port written in the detected address; 0: none (80).
  uint16_t PortWpad = 0;
  // The script's fetch.
  std::string AgentUtilisateur;
  std::vector<std::shared_ptr<const TCertificatX509>> Racines;  // besides the system's
  int32_t DelaiMs = 10000;  // each of resolution, connection, sending, receiving
  std::size_t TailleMaxScript = 1 << 20;
};

// The proxy list of AUrl (whose host is AHote) by its script: 0 and
// FindProxyForURL's answer in AReponse; otherwise the code of the failure,
// AReponse empty: ERROR_WINHTTP_AUTODETECTION_FAILED (no name resolves),
// ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT (not fetched, an answer other than
// 200, larger than the bound, or an address that is not http or https),
// ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT (not parsed, failing, or holding a
// NUL byte). AUrlScriptTrouvee: the script's address used (detected or given).
[[nodiscard]] uint32_t ObtenirProxyPourUrl(const std::string& AUrl, const std::string& AHote,
                                           const TOptionsAutoProxy& AOptions, std::string& AReponse,
                                           std::string& AUrlScriptTrouvee);

}  // namespace ql::platform

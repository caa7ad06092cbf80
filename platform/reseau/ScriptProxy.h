// Proxy auto-configuration scripts: FindProxyForURL of a script's text,
// evaluated by libpacparser. The engine is process-wide, so evaluations
// take one lock in turn; it does not bound a script's running time.
#pragma once

#include <string>

namespace ql::platform {

// The answer of FindProxyForURL(AUrl, AHote) ("PROXY h:p; DIRECT"...);
// false when the script does not parse or the call fails.
[[nodiscard]] bool EvaluerScriptProxy(const std::string& AScript, const std::string& AUrl, const std::string& AHote,
                                      std::string& AResultat);

}  // namespace ql::platform

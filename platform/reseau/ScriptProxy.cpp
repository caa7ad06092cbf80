#include "platform/reseau/ScriptProxy.h"

#include <pacparser.h>

#include <cstdarg>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define QL_SCRIPT_PROXY_LSAN 1
#endif
#endif

namespace ql::platform {

namespace {

// The engine's messages are not wanted on the standard error.
int Silencieux(const char*, va_list) { return 0; }

std::mutex& VerrouMoteur() {
  static std::mutex verrou;
  return verrou;
}

}  // namespace

bool EvaluerScriptProxy(const std::string& AScript, const std::string& AUrl, const std::string& AHote,
                        std::string& AResultat) {
  const std::lock_guard prise(VerrouMoteur());
  pacparser_set_error_printer(&Silencieux);
  if (!pacparser_init()) return false;
  bool reussi = false;
  if (pacparser_parse_pac_string(AScript.c_str())) {
    // The engine keeps a copy of the URL it never frees (a few bytes per
    // call): the leak checker is told to let it be. The answer belongs to
    // the engine until its cleanup.
#ifdef QL_SCRIPT_PROXY_LSAN
    __lsan_disable();
#endif
    const char* resultat = pacparser_find_proxy(AUrl.c_str(), AHote.c_str());
#ifdef QL_SCRIPT_PROXY_LSAN
    __lsan_enable();
#endif
    if (resultat) {
      AResultat = resultat;
      reussi = true;
    }
  }
  pacparser_cleanup();
  return reussi;
}

}  // namespace ql::platform

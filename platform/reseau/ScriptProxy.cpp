/*
 * Finds, downloads and runs a proxy auto-configuration script, then hands back the proxy list it
 * answers for one address. ObtenirProxyPourUrl settles the script's address,
 * TelechargerScriptProxy fetches the text by driving an asynchronous request on an event loop
 * local to the call, and EvaluerScriptProxy passes that text to pacparser. The calling thread is
 * held throughout, since it pumps the loop itself. Evaluations share the process-wide engine under
 * one mutex; the download runs outside it.
 */
#include "platform/reseau/ScriptProxy.h"

#include <pacparser.h>

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/base/ErreurPlateforme.h"
#include "platform/boucle/BoucleEvenements.h"
#include "platform/reseau/RequeteHttp.h"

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
  // Held until the return, so that the parsed script and the answer string of one evaluation are
  // not replaced by another's. A script that runs long therefore delays the evaluations waiting
  // here.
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
  // Also reached after a failed parse or a null answer: each successful pacparser_init is paired
  // with one cleanup.
  pacparser_cleanup();
  return reussi;
}

namespace {

bool CommenceParSchemaScriptProxy(const std::string& AUrl, const char* ASchema) {
  const std::size_t n = std::strlen(ASchema);
  if (AUrl.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = AUrl[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ASchema[i]) return false;
  }
  return true;
}

// One notification kept for the fetch's driver: the steps are never asked
// from inside a notification.
struct TNotificationScriptProxy {
  uint32_t Genre = 0;
  std::vector<uint8_t> Info;
};

// The script at AUrl on a loop of the calling thread; 0 or the failure's code.
uint32_t TelechargerScriptProxy(const std::string& AUrl, const TOptionsAutoProxy& AOptions, std::string& AScript) {
  AScript.clear();
  // Checked before the request is made: its constructor raises an exception for another scheme,
  // while this function reports failures by code.
  if (!CommenceParSchemaScriptProxy(AUrl, "http://") && !CommenceParSchemaScriptProxy(AUrl, "https://"))
    return ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT;
  TBoucleEvenements boucle;
  std::vector<TNotificationScriptProxy> recues;
  std::optional<TMoteurRequetesHttp> moteur;
  moteur.emplace(boucle);
  uint32_t code = 0;
  bool ferme = false;
  {
    // The enclosing block destroys the request before the engine, which has to outlive the
    // request's closing. The captured recues and boucle outlive both.
    TRequeteHttpAsynchrone requete(*moteur, "GET", AUrl, "HTTP/1.1",
                                   [&](uint32_t AGenre, const uint8_t* AInfo, std::size_t ATaille) {
                                     recues.push_back({AGenre, std::vector<uint8_t>(AInfo, AInfo + ATaille)});
                                     boucle.Reveiller();
                                   });
    requete.DefinirAgentUtilisateur(AOptions.AgentUtilisateur);
    requete.DefinirRacines(AOptions.Racines);
    requete.DefinirDelais(AOptions.DelaiMs, AOptions.DelaiMs, AOptions.DelaiMs, AOptions.DelaiMs);
    requete.DefinirTaillesMax(AOptions.TailleMaxScript, AOptions.TailleMaxScript);
    requete.Envoyer("", {}, 0);
    // fini means the outcome is settled and Fermer was called, so notifications still queued are
    // skipped; ferme means the closing notification came, the loop's normal way out.
    bool fini = false;
    while (!ferme) {
      if (recues.empty()) {
        boucle.ExecuterPendant(1000);
        continue;
      }
      // The batch is taken out first because a step called below may notify from inside its own
      // call, and a push into the vector being walked would invalidate the iteration.
      const std::vector<TNotificationScriptProxy> notifications = std::move(recues);
      recues.clear();
      for (const TNotificationScriptProxy& n : notifications) {
        if (fini && n.Genre != WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) continue;
        switch (n.Genre) {
          case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
            requete.RecevoirReponse();
            break;
          case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            if (requete.Statut() != 200) {
              code = ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT;
              fini = true;
              requete.Fermer();
            } else {
              requete.InterrogerDonneesDisponibles();
            }
            break;
          case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            requete.LireDonnees(64 * 1024);
            break;
          case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            // An empty read marks the end of the body. With full pieces, a 150 KiB script takes
            // reads of 64, 64 and 22 KiB, then an empty one.
            if (!n.Info.empty()) {
              AScript.append(n.Info.begin(), n.Info.end());
              requete.LireDonnees(64 * 1024);
            } else {
              fini = true;
              requete.Fermer();
            }
            break;
          case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            code = ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT;
            fini = true;
            requete.Fermer();
            break;
          case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
            ferme = true;
            break;
          default:
            break;
        }
      }
    }
  }
  moteur.reset();
  // An error may come after some reads, and a partial script must not reach the engine.
  if (code != 0) AScript.clear();
  return code;
}

}  // namespace

uint32_t ObtenirProxyPourUrl(const std::string& AUrl, const std::string& AHote, const TOptionsAutoProxy& AOptions,
                             std::string& AReponse, std::string& AUrlScriptTrouvee) {
  AReponse.clear();
  AUrlScriptTrouvee = AOptions.UrlScript;
  if (AUrlScriptTrouvee.empty()) {
    for (const std::string& nom : AOptions.NomsWpad) {
      if (!AOptions.Resoudre || !AOptions.Resoudre(nom)) continue;
      AUrlScriptTrouvee =
          "http://" + nom + (AOptions.PortWpad == 0 ? std::string() : ":" + std::to_string(AOptions.PortWpad)) +
          "/wpad.dat";
      break;
    }
    if (AUrlScriptTrouvee.empty()) return ERROR_WINHTTP_AUTODETECTION_FAILED;
  }
  std::string script;
  if (const uint32_t code = TelechargerScriptProxy(AUrlScriptTrouvee, AOptions, script); code != 0) return code;
  // The engine receives a C string, which would end at the first NUL and run only the text before
  // it.
  if (script.find('\0') != std::string::npos || !EvaluerScriptProxy(script, AUrl, AHote, AReponse)) {
    AReponse.clear();
    return ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT;
  }
  return 0;
}

}  // namespace ql::platform

#undef QL_SCRIPT_PROXY_LSAN

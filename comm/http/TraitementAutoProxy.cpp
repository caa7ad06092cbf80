/*
 * Finds the proxy of one request by running a proxy script. Executer downloads the script,
 * evaluates it for a URL rebuilt from the scheme, server name and port, and passes the answer to
 * PremierProxyReponseScript. The outcome stays in FProxy, FTrace and FCodeErreur, to be read once
 * Executer has returned.
 */
#include "comm/http/TraitementAutoProxy.h"

#include <string>

#include "framework/base/Format.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ScriptProxy.h"

namespace ql {

namespace {

StringView SansBlancs(StringView ATexte) {
  while (!ATexte.empty() && (ATexte.front() == u' ' || ATexte.front() == u'\t')) ATexte.remove_prefix(1);
  while (!ATexte.empty() && (ATexte.back() == u' ' || ATexte.back() == u'\t')) ATexte.remove_suffix(1);
  return ATexte;
}

// AMotCle must be in upper case, as only the letters a to z of ATexte are folded: "proxy" matches
// "PROXY", while a lower-case keyword would match nothing.
bool CommencePar(StringView ATexte, StringView AMotCle) {
  if (ATexte.size() < AMotCle.size()) return false;
  for (std::size_t i = 0; i < AMotCle.size(); ++i) {
    char16_t c = ATexte[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != AMotCle[i]) return false;
  }
  return true;
}

}  // namespace

// Takes the entries in order and stops at the first that decides: "SOCKS b:1; PROXY a:80" skips
// the first and gives "a:80", while "DIRECT; PROXY a:80" gives an empty text.
String PremierProxyReponseScript(StringView AReponse) {
  std::size_t debut = 0;
  for (std::size_t n = 0; n < kNombreMaxEntreesScriptProxy && debut <= AReponse.size(); ++n) {
    std::size_t fin = AReponse.find(u';', debut);
    if (fin == StringView::npos) fin = AReponse.size();
    const StringView entree = SansBlancs(AReponse.substr(debut, fin - debut));
    debut = fin + 1;
    if (CommencePar(entree, u"DIRECT")) return {};
    // The blank required at index 5 keeps "PROXYa:80" from counting as a proxy entry, and the size
    // test before it keeps that index in range.
    if (CommencePar(entree, u"PROXY") && entree.size() > 5 && (entree[5] == u' ' || entree[5] == u'\t')) {
      const StringView adresse = SansBlancs(entree.substr(5));
      if (!adresse.empty()) return String(adresse);
    }
    if (fin == AReponse.size()) break;
  }
  return {};
}

TTraitementAutoProxy::TTraitementAutoProxy(TSessionClientsHttp& ASession, IPtr<IAttente> AAttente, String AUrlScript,
                                           String ANomServeur, uint16_t APortTcp, bool AHttps)
    : FSession(ASession),
      FAttente(std::move(AAttente)),
      FUrlScript(std::move(AUrlScript)),
      FNomServeur(std::move(ANomServeur)),
      FPortTcp(APortTcp),
      FHttps(AHttps) {}

void TTraitementAutoProxy::Executer() noexcept {
  try {
    TypeUrlDecomposee url;
    url.SetUrlComplete(FUrlScript);
    TClientHttp client(FSession, url.NomServeur, url.PortTcp);
    TRequeteHttp requete(client, FAttente, u"GET", url.ParamUrl + url.ExtraInfo, url.Https, true, u"HTTP/1.1");
    requete.DefinirTaillesMaxReponse(kTailleMaxScriptProxy, kTailleMaxScriptProxy);
    try {
      requete.Executer({}, u"", false, 0, nullptr);
    } catch (const EExceptionWinhttp& e) {
      // An answer over the bound is a bad script, refused before evaluation.
      FCodeErreur = e.Code() == platform::ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW
                        ? platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT
                        : static_cast<int32_t>(e.Code());
      FTrace = Format(u"Script de configuration %0:s : %1:s", FUrlScript, e.Message());
      return;
    }
    // Any other status counts as a failed download, even another success code such as 204.
    if (requete.StatutReponse() != u"200") {
      FCodeErreur = platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT;
      FTrace = Format(u"Script de configuration %0:s : statut %1:s", FUrlScript, requete.StatutReponse());
      return;
    }
    const std::vector<uint8_t>& octets = requete.Reponse();
    const std::string script(octets.begin(), octets.end());
    const String cible = (FHttps ? u"https://" : u"http://") + FNomServeur + Format(u":%d/", int32_t{FPortTcp});
    std::string reponse;
    if (script.find('\0') != std::string::npos ||
        !platform::EvaluerScriptProxy(script, StringVersUtf8(cible), StringVersUtf8(FNomServeur), reponse)) {
      FCodeErreur = platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT;
      FTrace = Format(u"Script de configuration %0:s : script incorrect", FUrlScript);
      return;
    }
    // A "DIRECT" answer leaves FProxy empty with FCodeErreur at 0, so an empty proxy alone does
    // not mean a failure.
    FProxy = PremierProxyReponseScript(Utf8VersString(reponse));
    FTrace = Format(u"Script de configuration %0:s : %1:s", FUrlScript, Utf8VersString(reponse));
  } catch (...) {
    // Nothing may leave a noexcept method, or the program would terminate. A proxy set before the
    // exception is dropped, and a more precise code already stored is kept.
    FProxy.clear();
    if (FCodeErreur == 0) FCodeErreur = platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT;
  }
}

}  // namespace ql

/*
 * Runs one GET as an exchange on the process's HTTP client thread, waits for it through AAttente,
 * and turns its status and body into a TReponseGetHttp.
 */
#include "framework/internet/GetHttp.h"

#include "framework/internet/EchangeRequeteHttp.h"
#include "framework/internet/ThreadClientsHttp.h"

namespace ql {

TReponseGetHttp ExecuterGetHttp(const IPtr<IAttente>& AAttente, const TParametresGetHttp& AParametres) {
  TEchangeRequeteHttp echange(ThreadClientsHttpProcessus().Moteur(), AAttente, u"GET", AParametres.Url, u"HTTP/1.1");
  echange.Requete().DefinirAgentUtilisateur(StringVersUtf8(AParametres.AgentUtilisateur));
  echange.Requete().DefinirTaillesMax(AParametres.TailleMaxCorps, platform::kTailleMaxEntetesHttpParDefaut);
  echange.Executer({}, AParametres.SansCache ? u"Cache-Control: no-cache\r\nPragma: no-cache" : u"", 0, nullptr, nullptr);
  // The string is built from the range, not from a terminated text, so zero bytes in the body are
  // kept.
  const std::vector<uint8_t>& corps = echange.Reponse();
  return TReponseGetHttp{Utf8VersString(std::to_string(echange.Requete().Statut())),
                         std::string(corps.begin(), corps.end())};
}

}  // namespace ql

/*
 * Drives a test request on a worker thread and collects its outcome from the configuration thread.
 * TraiterEtape starts the worker, or finds it already started, then returns at once at each step
 * until it has ended and its result can be copied. On the worker, Travailler runs the request,
 * during which the session calls back into TryGetProxy and TryGetInfoAuthProxy. These hooks write
 * to the same FResultat that Travailler completes afterwards, so the state they leave matters to
 * the final verdict. The result must not be read before Fini.
 */
#include "comm/http/config/TraitementTestElemConfigClientsHttp.h"

#include "comm/http/RequeteHttpThreadSecondaire.h"
#include "comm/http/config/TraitementAutoProxy.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/RequeteHttp.h"

namespace ql {

TThreadTestElemConfigClientsHttp::TThreadTestElemConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                                                   const TypeConfigClientsHttp& AConfig,
                                                                   String AUrlTest, TypeSourceWpad ASourceWpad,
                                                                   bool ADemarrer)
    : TThreadTraitementConfigClientsHttp(AThreadConfig),
      FConfig(AConfig.Dupliquer()),
      FUrlTest(std::move(AUrlTest)),
      FSourceWpad(std::move(ASourceWpad)) {
  // Started from the body, once the copies made in the initializer list exist, since Travailler
  // reads them from the new thread.
  if (ADemarrer) Start();
}

// The wait belongs in this destructor: Travailler uses members of this class, which are destroyed
// before the base destructor runs.
TThreadTestElemConfigClientsHttp::~TThreadTestElemConfigClientsHttp() { ArreterEtAttendre(); }

// Turns every Exception raised on the way into etcErreurComm with its text, so a malformed URL and
// a failed connection both end as an ordinary result.
void TThreadTestElemConfigClientsHttp::Travailler() {
  FResultat.UrlTest = FUrlTest;
  try {
    TypeUrlDecomposee url;
    url.SetUrlComplete(FUrlTest);
    if (url.Protocole != u"http" && url.Protocole != u"https")
      throw EExceptionWinhttp(platform::ERROR_WINHTTP_UNRECOGNIZED_SCHEME, u"WinHttpCrackUrl");
    const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
    // Declared before the client and the request, which are built on it, so it is destroyed after
    // them. It keeps a reference to this worker, which outlives it.
    TSessionClientsHttpTest session(FConfig.ConstruireInfoCreation(FConfig.FAnciennesVersionsTLS), *this);
    TClientHttp client(session, url.NomServeur, url.PortTcp);
    TRequeteHttp requete(client, attente, u"GET", url.ParamUrl + url.ExtraInfo, url.Https, false, u"HTTP/1.1");
    requete.DefinirTaillesMaxReponse(kTailleMaxCorpsTestConfigClientsHttp, platform::kTailleMaxEntetesHttpParDefaut);
    requete.AffecterTimeOuts(kTimeOutRequeteHttpThreadSecondaireMs, kTimeOutRequeteHttpThreadSecondaireMs,
                             kTimeOutRequeteHttpThreadSecondaireMs, kTimeOutRequeteHttpThreadSecondaireMs);
    requete.Executer({}, kEntetesTestConfigClientsHttp, true, 0, nullptr);
    const String statut = requete.StatutReponse();
    // The status is compared as text, and 200 alone is a success: a 204 gives etcErreurServeur. A
    // 407 comes from the proxy, not from the server, hence etcErreurComm, unless
    // TryGetInfoAuthProxy has already set etcAuthProxyNecessaire during Executer, which is then
    // kept.
    if (statut == u"200") {
      FResultat.Etat = etcSucces;
    } else if (FResultat.Etat != etcAuthProxyNecessaire) {
      FResultat.Etat = statut == u"407" ? etcErreurComm : etcErreurServeur;
    }
    FResultat.InfoCompl = Format(TraitementTestElemConfigClientsHttp_RS_CodeHttp_SS, statut, requete.StrStatutReponse());
  } catch (const Exception& e) {
    // Replaces whatever state a hook left: a request that raises is a communication error even
    // after a proxy asked for credentials.
    FResultat.Etat = etcErreurComm;
    FResultat.InfoCompl = e.Message();
  }
}

// Returns true when the script or discovery gave a proxy, left in AProxy. False means either that
// the configuration settled the question alone or that the search gave an empty proxy. In both
// cases FResultat.Proxy records the answer.
bool TThreadTestElemConfigClientsHttp::TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps,
                                                   const IPtr<IReveilThread>& AReveil, String& AProxy) {
  AProxy.clear();
  String urlScript;
  if (FConfig.TryGetProxyEffectif(ANomServeur, AHttps, AProxy, urlScript)) {
    // The session's own proxy settings apply.
    FResultat.Proxy = AProxy;
    return false;
  }
  AProxy.clear();
  // A plain session, not the test one: fetching the script through the test session would call
  // this method again. It carries the user agent of the tested configuration and is kept for later
  // calls.
  if (!FSessionScripts) {
    TypeInfoCreationSessionClientsHttp info;
    info.UserAgent = FConfig.FUserAgent;
    FSessionScripts = std::make_unique<TSessionClientsHttp>(info);
  }
  IPtr<IAttente> attente;
  // The request's own waker is used when it can also wait; otherwise a blocking wait is made for
  // this search.
  if (!AReveil || !Supports<IAttente>(AReveil, attente)) attente = Creer<TAttenteBloquante>();
  const IPtr<TTraitementAutoProxy> decouverte = Creer<TTraitementAutoProxy>(
      attente, ThreadConfig(), *FSessionScripts, urlScript, ANomServeur, APortTcp, AHttps, FSourceWpad);
  // Blocks the worker until the search has finished; its proxy and traces are read after that.
  AttendreTraitementConfigClientsHttp(ThreadConfig(), decouverte, attente);
  AProxy = decouverte->GetProxy();
  FResultat.TracesAutoProxy = decouverte->GetTraces();
  FResultat.Proxy = AProxy;
  return !AProxy.empty();
}

// Asks the configuration thread for stored credentials. The state is changed when nothing can be
// sent although a scheme was retained (retenu not 0). With retenu at 0, Travailler judges by the
// status, so a 407 becomes etcErreurComm.
bool TThreadTestElemConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes,
                                                           uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth) {
  uint32_t retenu = 0;
  const bool envoyer = ThreadConfig().TryGetInfoAuthProxy(AProxy, ASchemasProposes, APremierSchema, retenu, AInfoAuth);
  if (!envoyer && retenu != 0) {
    FResultat.Etat = etcAuthProxyNecessaire;
    // Assigned, not appended: a later request for credentials replaces the earlier one, so the
    // table holds at most one.
    FTabDemandesAuthProxy = {TypeDemandeAuthProxy::Create(String(AProxy), retenu)};
  }
  return envoyer;
}

TSessionClientsHttpTest::TSessionClientsHttpTest(const TypeInfoCreationSessionClientsHttp& AInfoCreation,
                                                 TThreadTestElemConfigClientsHttp& AThreadTest)
    : TSessionClientsHttp(AInfoCreation), FThreadTest(AThreadTest) {}

bool TSessionClientsHttpTest::TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool ASecurise,
                                          const IPtr<IReveilThread>& AReveil, String& AProxy) {
  return FThreadTest.TryGetProxy(ANomServeur, APortTcp, ASecurise, AReveil, AProxy);
}

bool TSessionClientsHttpTest::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes,
                                                  uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth) {
  return FThreadTest.TryGetInfoAuthProxy(AProxy, ASchemasProposes, APremierSchema, AInfoAuth);
}

// Without a reserve, FDemarre begins true and the worker starts at once, so TraiterEtape skips the
// wait for a place. The worker receives FUrlTest because AUrlTest has already been moved from;
// FUrlTest must therefore stay declared before FThread.
TTraitementTestElemConfigClientsHttp::TTraitementTestElemConfigClientsHttp(
    IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfig,
    String AUrlTest, TypeSourceWpad ASourceWpad, TReserveTravauxConfigClientsHttp* AReserve)
    : TImplemente(std::move(AReveilThread)),
      FUrlTest(std::move(AUrlTest)),
      FReserve(AReserve),
      FDemarre(AReserve == nullptr),
      FThread(new TThreadTestElemConfigClientsHttp(AThreadConfig, AConfig, FUrlTest, std::move(ASourceWpad),
                                                   AReserve == nullptr)) {}

void TTraitementTestElemConfigClientsHttp::TraiterEtape(TypeConfigClientsHttp&) {
  if (GetAcheve()) return;
  if (!FDemarre) {
    // No place free: nothing changes, and the next step tries again.
    if (!FReserve->Prendre()) return;
    FDemarre = true;
    FThread->Start();
    return;
  }
  if (!FThread->Fini()) return;
  // Gives back the place taken before Start. The GetAcheve test at the top keeps a finished
  // treatment from giving it back twice.
  if (FReserve) FReserve->Rendre();
  // The worker has ended, so its result no longer changes. The copies come before SignalerAcheve,
  // because a finished treatment must already hold them.
  FResultat = FThread->Resultat().Dupliquer();
  FTabDemandesAuthProxy = FThread->TabDemandesAuthProxy();
  SignalerAcheve();
}

}  // namespace ql

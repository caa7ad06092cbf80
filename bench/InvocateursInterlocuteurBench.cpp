// Blocking round trips of a small remote call through a service invoker and
// two interlocutors joined by an in-memory channel: the generic proxy
// serializes the inputs, the invoker registers the exchange and routes the
// request, the request crosses the channel as bytes, the serving interlocutor
// runs it and its response comes back the same way to the waiting caller.
// Measured without and with a time-out supervisor. The peer, in the same
// run: the same call through the in-process loopback connection, as in
// InvocationBoucleLocaleBench. Compare as a ratio, with interleaved
// repetitions on one pinned core: taskset -c 7 InvocateursInterlocuteurBench
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/ServiceMesure.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TimeoutInterlocuteur.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"

namespace ql::mesure {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceMesure)

namespace {

void Mesurer(benchmark::State& AEtat, IServiceMesure& AService) {
  const String texte = u"bonjour";
  int32_t total = 0;
  for (auto _ : AEtat) {
    total += AService.Calculer(total & 0xFF, texte);
    benchmark::DoNotOptimize(total);
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void MesurerInterlocuteurs(benchmark::State& AEtat, bool ASupervise) {
  IPtr<TInterlocuteur> a = Creer<TInterlocuteur>(0x8);
  IPtr<TInterlocuteur> b = Creer<TInterlocuteur>(0x2000);
  {
    test::TCanalMemoire canal(a.Get(), b.Get());
    canal.CoteA->Enregistrer = false;
    canal.CoteB->Enregistrer = false;
    a->AjouterRoute(b->GetIdentifiant(), canal.CoteA);
    b->AjouterRoute(a->GetIdentifiant(), canal.CoteB);
    CreerService<TServiceMesure>(b->GetServices());
    IPtr<IGestionAttenteMaxInterlocuteur> supervision;
    if (ASupervise) supervision = Creer<TTimeoutInterlocuteur>();
    IPtr<IFabriqueInvocateursInterlocuteurs> fabrique =
        Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, nullptr, supervision);
    IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceMesure>(), kTousTypesClients, false);
    proxy->SetInvocateur(fabrique->CreerInvocateur(a, b->GetIdentifiant(), 0, 0));
    IPtr<IServiceMesure> service;
    Supports<IServiceMesure>(IPtr<IInterface>(proxy), service);
    Mesurer(AEtat, *service);
    a->Fermer();
    b->Fermer();
  }
}

void BM_AllerRetourInterlocuteurs(benchmark::State& AEtat) { MesurerInterlocuteurs(AEtat, false); }
void BM_AllerRetourInterlocuteursSupervise(benchmark::State& AEtat) { MesurerInterlocuteurs(AEtat, true); }

void BM_AllerRetourBoucleLocale(benchmark::State& AEtat) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServiceMesure>(&services);
  TListeProxiesServicesInvocables proxies;
  Creer<TConnexionBoucleLocale>(0x4, &services, nullptr)->ChargerProxies(proxies);
  Mesurer(AEtat, *proxies.GetService<IServiceMesure>());
  proxies.Vider();
}

BENCHMARK(BM_AllerRetourInterlocuteurs);
BENCHMARK(BM_AllerRetourInterlocuteursSupervise);
BENCHMARK(BM_AllerRetourBoucleLocale);

}  // namespace
}  // namespace ql::mesure

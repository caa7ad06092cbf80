// What the two-process remote-call benchmarks share: the waits of this
// process's calls, a wait that runs a communication service's passes until a
// condition holds, and the measure of the call from an interlocutor of this
// process to the other's.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "bench/ServiceMesure.h"
#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/ServiceCommunication.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"

namespace ql::mesure {

inline const IPtr<IAttente>& AttenteMesure() {
  static const IPtr<IAttente> attente = Creer<TAttenteApplicationConsole>();
  return attente;
}

// The condition of a wait: runs a pass of the service at each wake-up (the
// communication thread wakes the wait), then asks APret; reached after 5 s
// at most.
class TConditionMesure : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionMesure(IServiceCommunication& AService, std::function<bool()> APret)
      : TImplemente(true),
        FService(AService),
        FPret(std::move(APret)),
        FEcheance(std::chrono::steady_clock::now() + std::chrono::seconds(5)) {}
  bool EstAtteinte(bool AForcer, bool) override {
    FService.Executer();
    return AForcer || FPret() || std::chrono::steady_clock::now() > FEcheance;
  }

 private:
  IServiceCommunication& FService;
  std::function<bool()> FPret;
  std::chrono::steady_clock::time_point FEcheance;
};

// Waits until APret, for 5 s at most; false when the time ran out.
inline bool AttendreMesure(IServiceCommunication& AService, const std::function<bool()>& APret) {
  AttenteMesure()->Attendre(Creer<TConditionMesure>(AService, APret), 1);
  return APret();
}

// Connects to the other process, retrying while it is not serving yet.
template <class FConnecter>
void AttendreConnexion(const FConnecter& AConnecter) {
  while (!AConnecter()) TBouclePrincipale::ExecuterTour(5);
}

// The measured service of AImage, called from AClient through AFabrique;
// AProxy keeps the proxy.
inline IPtr<IServiceMesure> ServiceMesureDistant(const IPtr<IInterlocuteur>& AClient,
                                                 const IPtr<IInterlocuteur>& AImage,
                                                 const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique,
                                                 IPtr<TProxyGeneriqueServiceInvocable>& AProxy) {
  AProxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(TInfoServiceInvocableAuto::Create<IServiceMesure>(),
                                                                    kTousTypesClients, false);
  AProxy->SetInvocateur(AFabrique->CreerInvocateur(AClient, AImage->GetIdentifiantDistant(), 0, 0));
  IPtr<IServiceMesure> service;
  Supports<IServiceMesure>(IPtr<IInterface>(AProxy), service);
  return service;
}

// In the other process: serves IServiceMesure over AConnecteur until its one
// channel, keyed with ACle as it opens, has come and gone.
inline void ServirMesure(const IPtr<TConnecteurServiceCommunication>& AConnecteur, const std::vector<uint8_t>& ACle) {
  TTypeClientAppelantTemporaire typeClient(kTypeClientControleur);
  auto serveur = Creer<TInterlocuteurServiceCommunication>(0x2000, AConnecteur, nullptr, false, std::nullopt, nullptr);
  CreerService<TServiceMesure>(serveur->GetServices());
  serveur->ActiverConnecteur(true);
  bool connecte = false;
  for (;;) {
    AttendreMesure(*AConnecteur->GetService(), [&] { return serveur->IntermediairesOuverts().empty() == connecte; });
    const auto ouverts = serveur->IntermediairesOuverts();
    if (!ouverts.empty() && !connecte) {
      connecte = true;
      ouverts[0]->DefinirCleChiffrement(ACle);
    }
    if (connecte && ouverts.empty()) break;
  }
  AConnecteur->SetActif(false);
  serveur->Fermer();
}

// Measures IServiceMesure::Calculer called from an interlocutor of this
// process over the connector ACreer makes (made again until the other
// process serves it), under the channel key ACle; the channel is closed at
// the end.
template <class FCreer>
void MesurerAppelDistant(benchmark::State& AEtat, const FCreer& ACreer, const std::vector<uint8_t>& ACle) {
  IPtr<TConnecteurServiceCommunication> connecteur;
  IPtr<TInterlocuteurServiceCommunication> client;
  AttendreConnexion([&] {
    connecteur = ACreer();
    client = Creer<TInterlocuteurServiceCommunication>(0x8, connecteur, nullptr, false, std::nullopt, nullptr);
    client->ActiverConnecteur(true);
    if (AttendreMesure(*connecteur->GetService(), [&] { return !client->GetInterlocuteursConnectes().empty(); }))
      return true;
    connecteur->SetActif(false);
    client->Fermer();
    return false;
  });
  // The other process sets its key once its own wait has seen the channel;
  // a first call that reaches it before then waits there for that key.
  client->IntermediairesOuverts().at(0)->DefinirCleChiffrement(ACle);
  IPtr<TProxyGeneriqueServiceInvocable> proxy;
  IPtr<IServiceMesure> service = ServiceMesureDistant(client, client->GetInterlocuteursConnectes()[0],
                                                      connecteur->GetFabriqueInvocateurs(), proxy);
  const String texte = u"bonjour";
  int32_t total = 0;
  for (auto _ : AEtat) {
    total += service->Calculer(total & 0xFF, texte);
    benchmark::DoNotOptimize(total);
  }
  service = nullptr;
  proxy = nullptr;
  client->IntermediairesOuverts().at(0)->FermerCanal();
  while (!client->IntermediairesOuverts().empty())
    AttendreMesure(*connecteur->GetService(), [&] { return client->IntermediairesOuverts().empty(); });
  connecteur->SetActif(false);
  client->Fermer();
  AEtat.SetItemsProcessed(AEtat.iterations());
}

}  // namespace ql::mesure

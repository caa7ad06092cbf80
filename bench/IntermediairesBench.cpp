// Round trips a second of a small remote call (IServiceMesure::Calculer)
// between two processes over a byte-mode local socket, through the
// interlocutors and their intermediaries: the client's proxy serializes the
// call, its intermediary encodes and enciphers the exchange, the server
// process decodes it, runs the service and answers the same way, under the
// channel cipher (a key set on both ends; every exchange of the format is
// enciphered, with the channel key or the fixed one). The peer, in the same
// run: the
// bare communication service's round trip between the same two processes (a
// small message echoed by the other process's service), against which both
// are read as ratios. The other process is a copy of this program running
// RoleServeur. Compare with interleaved repetitions on one pinned core:
// taskset -c 7 IntermediairesBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bench/AppelDistantMesure.h"
#include "bench/ServiceMesure.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::mesure {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceMesure)

namespace {

constexpr char kVariableRole[] = "QL_BENCH_ROLE_INTERMEDIAIRES";
constexpr char kVariableTube[] = "QL_BENCH_TUBE_INTERMEDIAIRES";
const std::vector<uint8_t> kCleCanal = {7, 6, 5, 4, 3, 2, 1, 0, 9, 8};

// Echoes every message on its channel and counts what it receives; the
// channel's end is reported by its close.
class TAbonneEchoMesure : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  TAbonneEchoMesure() : TImplemente(true) {}
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t ACanal, const String&) override { Canal = ACanal; }
  void TraiterFermetureCanal(uint64_t) override { Ferme = true; }
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    ++Recus;
    if (Service) Service->DemanderEnvoiDonnees(ACanal, ADonnees, 0);
    ADonnees.clear();
  }
  void TraiterErreur(uint64_t, const String&, int32_t) override {}
  void TraiterTrace(const String&) override {}
  IServiceCommunication* Service = nullptr;  // set on the echoing side
  uint64_t Canal = kCanalAucun;
  int64_t Recus = 0;
  bool Ferme = false;
};

// The other process: "echo" serves the bare echo, "cle" the measured service
// with the channel key; it ends with its channel.
void ServirRole(const std::string& ARole, const std::string& ATube) {
  auto point = Creer<TPointDAttacheServeurTubesNommes>(Utf8VersString(ATube), kPipeAccessDuplex | kFileFlagOverlapped,
                                                       0, 1, 65536, 65536, 50, u"");
  if (ARole == "echo") {
    auto service = Creer<TServiceCommPointDAttache>(point, AttenteMesure(), true);
    auto echo = Creer<TAbonneEchoMesure>();
    echo->Service = service.Get();
    service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(echo));
    service->SetActifCommunication(true);
    while (!echo->Ferme) AttendreMesure(*service, [&] { return echo->Ferme; });
    service->SetActifCommunication(false);
    return;
  }
  ServirMesure(Creer<TConnecteurPointDAttache>(point, AttenteMesure(), nullptr, kVersionPaquetIntermediaire),
               kCleCanal);
}

std::string NomTubeMesure() {
  static int numero = 0;
  return "\\\\.\\pipe\\Quorlane\\BenchIntermediaires\\" + std::to_string(platform::IdentifiantProcessusCourant()) +
         "\\" + std::to_string(++numero);
}

// Starts the other process on ARole and waits until its pipe is served.
std::unique_ptr<platform::TProcessusEnfant> LancerServeur(const std::string& ARole, const std::string& ATube) {
  const std::string programme = platform::CheminExecutable();
  auto enfant = std::make_unique<platform::TProcessusEnfant>(
      "/usr/bin/env", std::vector<std::string>{"env", std::string(kVariableRole) + "=" + ARole,
                                               std::string(kVariableTube) + "=" + ATube, programme,
                                               "--benchmark_filter=^RoleServeur$"});
  return enfant;
}

void RoleServeur(benchmark::State& AEtat) {
  const char* role = std::getenv(kVariableRole);
  const char* tube = std::getenv(kVariableTube);
  if (role != nullptr && tube != nullptr) ServirRole(role, tube);
  AEtat.SkipWithError("the other process of the measures, started by them");
}

void ServiceCommunicationBrut(benchmark::State& AEtat) {
  const std::string tube = NomTubeMesure();
  auto enfant = LancerServeur("echo", tube);
  auto abonne = Creer<TAbonneEchoMesure>();
  IPtr<TServiceCommPointDAttache> service;
  AttendreConnexion([&] {
    service = Creer<TServiceCommPointDAttache>(
        Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(tube), kGenericReadWrite, 0), AttenteMesure(), true);
    service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
    service->SetActifCommunication(true);
    if (AttendreMesure(*service, [&] { return abonne->Canal != kCanalAucun; })) return true;
    service->SetActifCommunication(false);
    return false;
  });
  const std::vector<uint8_t> message(64, 0x5A);
  for (auto _ : AEtat) {
    const int64_t attendus = abonne->Recus + 1;
    std::vector<uint8_t> copie = message;
    service->DemanderEnvoiDonnees(abonne->Canal, copie, 0);
    while (abonne->Recus < attendus) AttendreMesure(*service, [&] { return abonne->Recus >= attendus; });
  }
  service->SetActifCommunication(false);
  enfant->Attendre();
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void AppelDistantCleCanal(benchmark::State& AEtat) {
  const std::string tube = NomTubeMesure();
  auto enfant = LancerServeur("cle", tube);
  MesurerAppelDistant(
      AEtat,
      [&] {
        return IPtr<TConnecteurServiceCommunication>(Creer<TConnecteurPointDAttache>(
            Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(tube), kGenericReadWrite, 0), AttenteMesure(),
            Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, AttenteMesure(), nullptr),
            kVersionPaquetIntermediaire));
      },
      kCleCanal);
  enfant->Attendre();
}

BENCHMARK(RoleServeur);
BENCHMARK(ServiceCommunicationBrut)->UseRealTime();
BENCHMARK(AppelDistantCleCanal)->UseRealTime();

}  // namespace
}  // namespace ql::mesure

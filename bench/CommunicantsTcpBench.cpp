// Round trips a second of a small remote call (IServiceMesure::Calculer)
// between two processes over TCP loopback through network orders: the
// client's interlocutor reaches the server's through a TCP client
// communicant and the controller's TCP server, each behind its connector of
// exchange format 17, under the channel cipher. The peer, in the same run:
// the same call between the same two kinds of process over a byte-mode local
// socket (the intermediaries' own channel), against which the TCP road is
// read as a ratio. The other process is a copy of this program running
// RoleServeur. Compare with interleaved repetitions on one pinned core:
// taskset -c 7 CommunicantsTcpBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "bench/AppelDistantMesure.h"
#include "bench/ServiceMesure.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/tcp/VclClient.h"
#include "comm/tcp/VclServeur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::mesure {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceMesure)

namespace {

constexpr char kVariableRole[] = "QL_BENCH_ROLE_COMMUNICANTS";
constexpr char kVariableTube[] = "QL_BENCH_TUBE_COMMUNICANTS";
// The line by which the TCP role tells its port.
constexpr char kPrefixePort[] = "PORT ";
const std::vector<uint8_t> kCleCanal = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};

IPtr<IInformationApplication> InformationMesure(TypeGenreApplicationQuorlane AGenre) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, AGenre, TypeVersion::Create({2025, 1}), win64, FRANCE,
                                        seAucune);
}

IPtr<IFabriqueInvocateursInterlocuteurs> FabriqueMesure() {
  return Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, AttenteMesure(), nullptr);
}

// The connector of the other process: "tcp" the controller's TCP server on
// 127.0.0.1 (its port written on a line of its own), "tube" the local
// socket ATube.
IPtr<TConnecteurServiceCommunication> ConnecteurServeur(const std::string& ARole, const std::string& ATube) {
  if (ARole == "tcp") {
    auto serveur = Creer<TQLServeurLicences>(InformationMesure(KAP_Controleur), 0, nullptr, nullptr, nullptr);
    serveur->SetAdresseLocale(u"127.0.0.1");
    serveur->SetActif(true);
    std::cout << kPrefixePort << serveur->GetPort() << std::endl;
    return Creer<TConnecteurVclCS>(serveur, AttenteMesure(), nullptr);
  }
  auto point = Creer<TPointDAttacheServeurTubesNommes>(Utf8VersString(ATube), kPipeAccessDuplex | kFileFlagOverlapped,
                                                       0, 1, 65536, 65536, 50, u"");
  return Creer<TConnecteurPointDAttache>(point, AttenteMesure(), nullptr, kVersionPaquetIntermediaire);
}

// The other process: serves the measured service until its one channel has
// come and gone.
void ServirRole(const std::string& ARole, const std::string& ATube) {
  ServirMesure(ConnecteurServeur(ARole, ATube), kCleCanal);
}

void RoleServeur(benchmark::State& AEtat) {
  const char* role = std::getenv(kVariableRole);
  const char* tube = std::getenv(kVariableTube);
  if (role != nullptr && tube != nullptr) ServirRole(role, tube);
  AEtat.SkipWithError("the other process of the measures, started by them");
}

std::string NomTubeMesure() {
  static int numero = 0;
  return "\\\\.\\pipe\\Quorlane\\BenchCommunicants\\" + std::to_string(platform::IdentifiantProcessusCourant()) +
         "\\" + std::to_string(++numero);
}

std::unique_ptr<platform::TProcessusEnfant> LancerServeur(const std::string& ARole, const std::string& ATube) {
  const std::string programme = platform::CheminExecutable();
  return std::make_unique<platform::TProcessusEnfant>(
      "/usr/bin/env", std::vector<std::string>{"env", std::string(kVariableRole) + "=" + ARole,
                                               std::string(kVariableTube) + "=" + ATube, programme,
                                               "--benchmark_filter=^RoleServeur$"});
}

// The port the TCP role announced; 0 when its output ended first.
uint16_t PortAnnonce(platform::TProcessusEnfant& AEnfant) {
  while (const std::optional<std::string> ligne = AEnfant.LireLigne()) {
    if (ligne->rfind(kPrefixePort, 0) == 0)
      return static_cast<uint16_t>(std::stoi(ligne->substr(sizeof kPrefixePort - 1)));
  }
  return 0;
}

void AppelDistantOrdresTcp(benchmark::State& AEtat) {
  auto enfant = LancerServeur("tcp", "-");
  const uint16_t port = PortAnnonce(*enfant);
  if (port == 0) {
    AEtat.SkipWithError("the server process announced no port");
    return;
  }
  MesurerAppelDistant(
      AEtat,
      [&] {
        auto communicant = Creer<TQLClient>(InformationMesure(KAP_Client));
        communicant->Client().SetAdresseDistant(u"127.0.0.1");
        communicant->Client().SetPortDistant(port);
        return IPtr<TConnecteurServiceCommunication>(
            Creer<TConnecteurVclCS>(communicant, AttenteMesure(), FabriqueMesure()));
      },
      kCleCanal);
  enfant->Attendre();
}

void AppelDistantTubeLocal(benchmark::State& AEtat) {
  const std::string tube = NomTubeMesure();
  auto enfant = LancerServeur("tube", tube);
  MesurerAppelDistant(
      AEtat,
      [&] {
        return IPtr<TConnecteurServiceCommunication>(Creer<TConnecteurPointDAttache>(
            Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(tube), kGenericReadWrite, 0), AttenteMesure(),
            FabriqueMesure(), kVersionPaquetIntermediaire));
      },
      kCleCanal);
  enfant->Attendre();
}

BENCHMARK(RoleServeur);
BENCHMARK(AppelDistantTubeLocal)->UseRealTime();
BENCHMARK(AppelDistantOrdresTcp)->UseRealTime();

}  // namespace
}  // namespace ql::mesure

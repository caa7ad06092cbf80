// Round trips a second of a small remote call (IServiceMesure::Calculer)
// between two processes over TCP loopback through network orders, against
// Cap'n Proto RPC over TCP loopback and a raw TCP ping-pong of messages of
// the orders' sizes: the client's interlocutor reaches the server's through a
// TCP client communicant and the controller's TCP server, each behind its
// connector of exchange format 17, under the channel cipher. The peers, in
// the same run: the same call through Cap'n Proto RPC (a two-party
// connection, its call made and waited for), a raw ping-pong of blocking
// send and recv of the same byte counts (the floor of any call over TCP
// loopback), and the same call between the same two kinds of process over a
// byte-mode local socket (the intermediaries' own channel). The TCP road is
// read as ratios to them. The other process is a copy of this program
// running RoleServeur. Compare with interleaved repetitions on one pinned
// core: taskset -c 7 CommunicantsTcpBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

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
#include "pairs/AppelMesure.capnp.h"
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

// The byte counts of the call's request and answer frames over network
// orders, which the raw ping-pong exchanges.
constexpr size_t kOctetsRequeteBrute = 160;
constexpr size_t kOctetsReponseBrute = 128;

bool EchangerTout(int ADescripteur, uint8_t* AOctets, size_t ATaille, bool AEcrire) {
  for (size_t fait = 0; fait < ATaille;) {
    const ssize_t n = AEcrire ? ::send(ADescripteur, AOctets + fait, ATaille - fait, MSG_NOSIGNAL)
                              : ::recv(ADescripteur, AOctets + fait, ATaille - fait, 0);
    if (n <= 0) return false;
    fait += static_cast<size_t>(n);
  }
  return true;
}

// The raw peer: answers each request of its one connection until it closes.
void ServirPingPongBrut() {
  const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t longueur = sizeof adresse;
  if (ecoute < 0 || ::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
      ::listen(ecoute, 1) != 0 || ::getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &longueur) != 0) {
    return;
  }
  std::cout << kPrefixePort << ntohs(adresse.sin_port) << std::endl;
  const int connexion = ::accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC);
  uint8_t octets[kOctetsRequeteBrute] = {};
  while (connexion >= 0 && EchangerTout(connexion, octets, kOctetsRequeteBrute, false) &&
         EchangerTout(connexion, octets, kOctetsReponseBrute, true)) {
  }
  if (connexion >= 0) ::close(connexion);
  ::close(ecoute);
}

class TServiceCapnp final : public ServiceCapnp::Server {
 protected:
  kj::Promise<void> calculer(CalculerContext AContexte) override {
    const auto parametres = AContexte.getParams();
    AContexte.getResults().setResultat(parametres.getA() + static_cast<int32_t>(parametres.getB().size()));
    return kj::READY_NOW;
  }
};

// The Cap'n Proto peer: serves the call on its one connection until it
// closes.
void ServirCapnp() {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  kj::Own<kj::ConnectionReceiver> ecoute =
      io.provider->getNetwork().parseAddress("127.0.0.1", 0).wait(io.waitScope)->listen();
  std::cout << kPrefixePort << ecoute->getPort() << std::endl;
  kj::Own<kj::AsyncIoStream> connexion = ecoute->accept().wait(io.waitScope);
  capnp::TwoPartyVatNetwork reseau(*connexion, capnp::rpc::twoparty::Side::SERVER);
  auto systeme = capnp::makeRpcServer(reseau, kj::heap<TServiceCapnp>());
  reseau.onDisconnect().wait(io.waitScope);
}

// The other process: serves the measured service until its one channel has
// come and gone.
void ServirRole(const std::string& ARole, const std::string& ATube) {
  if (ARole == "brut") return ServirPingPongBrut();
  if (ARole == "capnp") return ServirCapnp();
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

// Starts the other process in ARole (AEnfant) and answers the port it
// announced; 0, the measure skipped, when its output ended first.
uint16_t LancerServeurTcp(benchmark::State& AEtat, const std::string& ARole,
                          std::unique_ptr<platform::TProcessusEnfant>& AEnfant) {
  AEnfant = LancerServeur(ARole, "-");
  const uint16_t port = PortAnnonce(*AEnfant);
  if (port == 0) AEtat.SkipWithError("the server process announced no port");
  return port;
}

void AppelDistantOrdresTcp(benchmark::State& AEtat) {
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  const uint16_t port = LancerServeurTcp(AEtat, "tcp", enfant);
  if (port == 0) return;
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

void AppelDistantCapnpTcp(benchmark::State& AEtat) {
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  const uint16_t port = LancerServeurTcp(AEtat, "capnp", enfant);
  if (port == 0) return;
  {
    kj::AsyncIoContext io = kj::setupAsyncIo();
    kj::Own<kj::AsyncIoStream> connexion =
        io.provider->getNetwork().parseAddress("127.0.0.1", port).wait(io.waitScope)->connect().wait(io.waitScope);
    capnp::TwoPartyClient client(*connexion);
    ServiceCapnp::Client service = client.bootstrap().castAs<ServiceCapnp>();
    int32_t total = 0;
    for (auto _ : AEtat) {
      auto requete = service.calculerRequest();
      requete.setA(total & 0xFF);
      requete.setB("bonjour");
      total += requete.send().wait(io.waitScope).getResultat();
      benchmark::DoNotOptimize(total);
    }
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
  enfant->Attendre();
}

void PingPongBrutTcp(benchmark::State& AEtat) {
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  const uint16_t port = LancerServeurTcp(AEtat, "brut", enfant);
  if (port == 0) return;
  const int connexion = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  adresse.sin_port = htons(port);
  if (connexion < 0 || ::connect(connexion, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    if (connexion >= 0) ::close(connexion);
    AEtat.SkipWithError("no connection to the server process");
    enfant->Attendre();
    return;
  }
  uint8_t octets[kOctetsRequeteBrute] = {};
  for (auto _ : AEtat) {
    if (!EchangerTout(connexion, octets, kOctetsRequeteBrute, true) ||
        !EchangerTout(connexion, octets, kOctetsReponseBrute, false)) {
      AEtat.SkipWithError("the server process left");
      break;
    }
  }
  ::close(connexion);
  AEtat.SetItemsProcessed(AEtat.iterations());
  enfant->Attendre();
}

BENCHMARK(RoleServeur);
BENCHMARK(PingPongBrutTcp)->UseRealTime();
BENCHMARK(AppelDistantCapnpTcp)->UseRealTime();
BENCHMARK(AppelDistantTubeLocal)->UseRealTime();
BENCHMARK(AppelDistantOrdresTcp)->UseRealTime();

}  // namespace
}  // namespace ql::mesure

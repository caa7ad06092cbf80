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
// read as ratios to them. The local road has its own peers over a unix
// stream socket: Cap'n Proto RPC (EzRpc's two-party connection over
// "unix:"), and a raw blocking ping-pong of the byte counts the local road
// sends and receives for the call. The other process is a copy of this
// program running RoleServeur. Compare with interleaved repetitions on one
// pinned core: taskset -c 7 CommunicantsTcpBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true (and on two: taskset -c 6,7).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
// The line by which the TCP role tells its port (a unix-socket role tells
// it is listening with port 0).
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
// The same over the local road: the framed request and answer of the call,
// as the client writes and reads them (strace of AppelDistantTubeLocal).
constexpr size_t kOctetsRequeteTube = 128;
constexpr size_t kOctetsReponseTube = 96;

bool EchangerTout(int ADescripteur, uint8_t* AOctets, size_t ATaille, bool AEcrire) {
  for (size_t fait = 0; fait < ATaille;) {
    const ssize_t n = AEcrire ? ::send(ADescripteur, AOctets + fait, ATaille - fait, MSG_NOSIGNAL)
                              : ::recv(ADescripteur, AOctets + fait, ATaille - fait, 0);
    if (n <= 0) return false;
    fait += static_cast<size_t>(n);
  }
  return true;
}

// Answers each request of AConnexion until it closes, then closes it.
void RepondreBrut(int AConnexion, size_t ARequete, size_t AReponse) {
  std::vector<uint8_t> octets(std::max(ARequete, AReponse));
  while (AConnexion >= 0 && EchangerTout(AConnexion, octets.data(), ARequete, false) &&
         EchangerTout(AConnexion, octets.data(), AReponse, true)) {
  }
  if (AConnexion >= 0) ::close(AConnexion);
}

// Sends ARequete bytes and reads AReponse back at each iteration.
void PingPongBrut(benchmark::State& AEtat, int AConnexion, size_t ARequete, size_t AReponse) {
  std::vector<uint8_t> octets(std::max(ARequete, AReponse));
  for (auto _ : AEtat) {
    if (!EchangerTout(AConnexion, octets.data(), ARequete, true) ||
        !EchangerTout(AConnexion, octets.data(), AReponse, false)) {
      AEtat.SkipWithError("the server process left");
      break;
    }
  }
  ::close(AConnexion);
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// The address of a unix stream socket at APath; false when too long.
bool AdresseUnix(const std::string& AChemin, sockaddr_un& AAdresse) {
  AAdresse = sockaddr_un{};
  AAdresse.sun_family = AF_UNIX;
  if (AChemin.size() >= sizeof AAdresse.sun_path) return false;
  std::memcpy(AAdresse.sun_path, AChemin.c_str(), AChemin.size() + 1);
  return true;
}

// The raw peer over a unix stream socket at AChemin.
void ServirPingPongBrutUnix(const std::string& AChemin) {
  sockaddr_un adresse;
  const int ecoute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (ecoute < 0 || !AdresseUnix(AChemin, adresse) ||
      ::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 || ::listen(ecoute, 1) != 0) {
    if (ecoute >= 0) ::close(ecoute);
    return;
  }
  std::cout << kPrefixePort << 0 << std::endl;
  RepondreBrut(::accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC), kOctetsRequeteTube, kOctetsReponseTube);
  ::close(ecoute);
  ::unlink(AChemin.c_str());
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
  RepondreBrut(::accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC), kOctetsRequeteBrute, kOctetsReponseBrute);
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
// closes; on 127.0.0.1, or on the unix socket AChemin when not empty.
void ServirCapnp(const std::string& AChemin = {}) {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  kj::Own<kj::ConnectionReceiver> ecoute =
      (AChemin.empty() ? io.provider->getNetwork().parseAddress("127.0.0.1", 0)
                       : io.provider->getNetwork().parseAddress(("unix:" + AChemin).c_str()))
          .wait(io.waitScope)
          ->listen();
  std::cout << kPrefixePort << (AChemin.empty() ? ecoute->getPort() : 0) << std::endl;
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
  if (ARole == "brut-unix") return ServirPingPongBrutUnix(ATube);
  if (ARole == "capnp-unix") return ServirCapnp(ATube);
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

// The measured loop of the Cap'n Proto call over AConnexion.
void AppelerCapnp(benchmark::State& AEtat, kj::AsyncIoContext& AIo, kj::AsyncIoStream& AConnexion) {
  capnp::TwoPartyClient client(AConnexion);
  ServiceCapnp::Client service = client.bootstrap().castAs<ServiceCapnp>();
  int32_t total = 0;
  for (auto _ : AEtat) {
    auto requete = service.calculerRequest();
    requete.setA(total & 0xFF);
    requete.setB("bonjour");
    total += requete.send().wait(AIo.waitScope).getResultat();
    benchmark::DoNotOptimize(total);
  }
}

void AppelDistantCapnpTcp(benchmark::State& AEtat) {
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  const uint16_t port = LancerServeurTcp(AEtat, "capnp", enfant);
  if (port == 0) return;
  {
    kj::AsyncIoContext io = kj::setupAsyncIo();
    kj::Own<kj::AsyncIoStream> connexion =
        io.provider->getNetwork().parseAddress("127.0.0.1", port).wait(io.waitScope)->connect().wait(io.waitScope);
    AppelerCapnp(AEtat, io, *connexion);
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
  PingPongBrut(AEtat, connexion, kOctetsRequeteBrute, kOctetsReponseBrute);
  enfant->Attendre();
}

// A unix socket path of the measure's own.
std::string CheminSocketMesure() {
  static int numero = 0;
  return (std::filesystem::temp_directory_path() /
          ("ql-bench-communicants-" + std::to_string(platform::IdentifiantProcessusCourant()) + "-" +
           std::to_string(++numero) + ".sock"))
      .string();
}

// Starts the other process in ARole on a unix socket; false, the measure
// skipped, when it did not tell it listens.
bool LancerServeurUnix(benchmark::State& AEtat, const std::string& ARole, const std::string& AChemin,
                       std::unique_ptr<platform::TProcessusEnfant>& AEnfant) {
  AEnfant = LancerServeur(ARole, AChemin);
  while (const std::optional<std::string> ligne = AEnfant->LireLigne())
    if (ligne->rfind(kPrefixePort, 0) == 0) return true;
  AEtat.SkipWithError("the server process is not listening");
  return false;
}

void PingPongBrutUnix(benchmark::State& AEtat) {
  const std::string chemin = CheminSocketMesure();
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  if (!LancerServeurUnix(AEtat, "brut-unix", chemin, enfant)) return;
  sockaddr_un adresse;
  const int connexion = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connexion < 0 || !AdresseUnix(chemin, adresse) ||
      ::connect(connexion, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    if (connexion >= 0) ::close(connexion);
    AEtat.SkipWithError("no connection to the server process");
    enfant->Attendre();
    return;
  }
  PingPongBrut(AEtat, connexion, kOctetsRequeteTube, kOctetsReponseTube);
  enfant->Attendre();
}

void AppelDistantCapnpUnix(benchmark::State& AEtat) {
  const std::string chemin = CheminSocketMesure();
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  if (!LancerServeurUnix(AEtat, "capnp-unix", chemin, enfant)) return;
  {
    kj::AsyncIoContext io = kj::setupAsyncIo();
    kj::Own<kj::AsyncIoStream> connexion = io.provider->getNetwork()
                                               .parseAddress(("unix:" + chemin).c_str())
                                               .wait(io.waitScope)
                                               ->connect()
                                               .wait(io.waitScope);
    AppelerCapnp(AEtat, io, *connexion);
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
  enfant->Attendre();
  std::filesystem::remove(chemin);
}

BENCHMARK(RoleServeur);
BENCHMARK(PingPongBrutTcp)->UseRealTime();
BENCHMARK(AppelDistantCapnpTcp)->UseRealTime();
BENCHMARK(AppelDistantTubeLocal)->UseRealTime();
BENCHMARK(AppelDistantOrdresTcp)->UseRealTime();
BENCHMARK(PingPongBrutUnix)->UseRealTime();
BENCHMARK(AppelDistantCapnpUnix)->UseRealTime();

}  // namespace
}  // namespace ql::mesure

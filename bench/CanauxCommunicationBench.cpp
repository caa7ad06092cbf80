// Framed messages over a byte-mode pipe (a local stream socket): a client
// sequencer sends a message, a server sequencer echoes it, the client sends
// the next one when the echo is whole; 1 KiB and 1 MiB messages. The peer is
// a bare Boost.Asio echo over a pair of local stream sockets: a server
// thread echoes what it reads, the client writes a message and reads its
// echo at the same time. Both report round trips a second and the bytes
// moved (both ways); compare the two in the same run. ServiceParTube runs the
// same framed echo from the main thread through a communication service (the
// main thread hands each message to the service's thread and gets the echo
// back in a processing pass): its ratio to TrameesParTube is the cost of the
// crossing between the threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "comm/transport/PointDAttacheTubesNommes.h"
#include "comm/transport/SequenceurCommunication.h"
#include "comm/transport/ServiceCommunication.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "tests/comm/transport/BancSequenceur.h"

namespace ql {
namespace {

namespace asio = boost::asio;
using test::TSequenceurDeTest;

constexpr int kAllersRetoursParLot = 16;

// Echoes every message on the channel it came from.
class TAbonneEcho : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  TAbonneEcho() : TImplemente(true) {}
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t, const String&) override {}
  void TraiterFermetureCanal(uint64_t) override {}
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    Sequenceur->DemanderEnvoiDonnees(ACanal, ADonnees, 0);
  }
  void TraiterErreur(uint64_t, const String&, int32_t) override {}
  void TraiterTrace(const String&) override {}
  TSequenceurCommunication* Sequenceur = nullptr;
};

// Sends the message again at each echo until the batch is done.
class TAbonneClient : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  TAbonneClient() : TImplemente(true) {}
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t ACanal, const String&) override { Ouvert.set_value(ACanal); }
  void TraiterFermetureCanal(uint64_t) override {}
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>&) override {
    if (++Recus < kAllersRetoursParLot) {
      Sequenceur->DemanderEnvoiDonnees(ACanal, Message, 0);
    } else {
      std::lock_guard verrou(Verrou);
      Fini = true;
      Condition.notify_one();
    }
  }
  void TraiterErreur(uint64_t, const String&, int32_t) override {}
  void TraiterTrace(const String&) override {}

  TSequenceurCommunication* Sequenceur = nullptr;
  std::promise<uint64_t> Ouvert;
  std::vector<uint8_t> Message;
  int Recus = 0;
  std::mutex Verrou;
  std::condition_variable Condition;
  bool Fini = false;
};

std::thread LancerSequenceur(TSequenceurDeTest& ASequenceur) {
  return std::thread([&ASequenceur] {
    ASequenceur.Initialiser();
    ASequenceur.Boucler();
    ASequenceur.Finaliser();
  });
}

// The echo server of a pipe, on a sequencer thread of its own until the end
// of the object.
class TServeurEchoTube {
 public:
  explicit TServeurEchoTube(const String& ANom)
      : FEcho(Creer<TAbonneEcho>()),
        FSequenceur(Creer<TPointDAttacheServeurTubesNommes>(ANom, kPipeAccessDuplex | kFileFlagOverlapped, 0,
                                                            kPipeUnlimitedInstances, 65536, 65536, 50, u""),
                    FEcho, true) {
    FEcho->Sequenceur = &FSequenceur;
    FFil = LancerSequenceur(FSequenceur);
    FSequenceur.Executer([](TSequenceurCommunication&) {});
  }
  ~TServeurEchoTube() {
    FSequenceur.Executer([](TSequenceurCommunication& ASequenceur) { ASequenceur.DemanderArret(true); });
    FFil.join();
  }

 private:
  IPtr<TAbonneEcho> FEcho;
  TSequenceurDeTest FSequenceur;
  std::thread FFil;
};

void TrameesParTube(benchmark::State& AEtat) {
  const size_t taille = static_cast<size_t>(AEtat.range(0));
  const String nom = Utf8VersString("\\\\.\\pipe\\Quorlane\\Bench\\" + std::to_string(::getpid()));

  TServeurEchoTube serveurEcho(nom);

  auto abonne = Creer<TAbonneClient>();
  abonne->Message.assign(taille, 0x5A);
  TSequenceurDeTest client(Creer<TPointDAttacheClientTubeNomme>(nom, kGenericReadWrite, 0), abonne, true);
  abonne->Sequenceur = &client;
  std::future<uint64_t> ouvert = abonne->Ouvert.get_future();
  std::thread filClient = LancerSequenceur(client);
  const uint64_t canal = ouvert.get();

  for (auto _ : AEtat) {
    {
      std::lock_guard verrou(abonne->Verrou);
      abonne->Fini = false;
    }
    client.Executer([&](TSequenceurCommunication& ASequenceur) {
      abonne->Recus = 0;
      ASequenceur.DemanderEnvoiDonnees(canal, abonne->Message, 0);
    });
    std::unique_lock verrou(abonne->Verrou);
    abonne->Condition.wait(verrou, [&] { return abonne->Fini; });
  }
  client.Executer([](TSequenceurCommunication& ASequenceur) { ASequenceur.DemanderArret(true); });
  filClient.join();
  AEtat.SetItemsProcessed(AEtat.iterations() * kAllersRetoursParLot);
  AEtat.SetBytesProcessed(AEtat.iterations() * kAllersRetoursParLot * static_cast<int64_t>(taille) * 2);
}

// The peer: a bare echo over a pair of local stream sockets.
void EchoAsioBrut(benchmark::State& AEtat) {
  const size_t taille = static_cast<size_t>(AEtat.range(0));
  asio::io_context contexteServeur{1};
  asio::io_context contexteClient{1};
  asio::local::stream_protocol::socket cote(contexteServeur);
  asio::local::stream_protocol::socket client(contexteClient);
  {
    asio::local::stream_protocol::socket serveur(contexteClient);
    asio::local::connect_pair(client, serveur);
    cote.assign(asio::local::stream_protocol(), serveur.release());
  }
  std::vector<uint8_t> tamponServeur(16384);
  std::function<void()> lireServeur = [&] {
    cote.async_read_some(asio::buffer(tamponServeur), [&](const boost::system::error_code& AErreur, size_t ALus) {
      if (AErreur) return;
      asio::async_write(cote, asio::buffer(tamponServeur.data(), ALus),
                        [&](const boost::system::error_code& AErreurEcriture, size_t) {
                          if (!AErreurEcriture) lireServeur();
                        });
    });
  };
  lireServeur();
  std::thread filServeur([&] { contexteServeur.run(); });

  const std::vector<uint8_t> message(taille, 0x5A);
  std::vector<uint8_t> echo(taille);
  for (auto _ : AEtat) {
    for (int i = 0; i < kAllersRetoursParLot; ++i) {
      asio::async_write(client, asio::buffer(message), [](const boost::system::error_code&, size_t) {});
      asio::async_read(client, asio::buffer(echo), [](const boost::system::error_code&, size_t) {});
      contexteClient.restart();
      contexteClient.run();
    }
  }
  client.close();
  filServeur.join();
  AEtat.SetItemsProcessed(AEtat.iterations() * kAllersRetoursParLot);
  AEtat.SetBytesProcessed(AEtat.iterations() * kAllersRetoursParLot * static_cast<int64_t>(taille) * 2);
}

// Counts the echoes the main thread receives.
class TAbonneServiceClient : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  TAbonneServiceClient() : TImplemente(true) {}
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t ACanal, const String&) override { Canal = ACanal; }
  void TraiterFermetureCanal(uint64_t) override {}
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>& ADonnees) override {
    ++Recus;
    ADonnees.clear();
  }
  void TraiterErreur(uint64_t, const String&, int32_t) override {}
  void TraiterTrace(const String&) override {}
  uint64_t Canal = kCanalAucun;
  int64_t Recus = 0;
};

void ServiceParTube(benchmark::State& AEtat) {
  const size_t taille = static_cast<size_t>(AEtat.range(0));
  const String nom = Utf8VersString("\\\\.\\pipe\\Quorlane\\BenchService\\" + std::to_string(::getpid()));

  TServeurEchoTube serveurEcho(nom);

  auto abonne = Creer<TAbonneServiceClient>();
  auto service = Creer<TServiceCommPointDAttache>(Creer<TPointDAttacheClientTubeNomme>(nom, kGenericReadWrite, 0),
                                                  Creer<TAttenteBloquante>(), true);
  service->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  service->SetActifCommunication(true);
  const auto attendre = [&](const auto& APret) {
    while (!APret()) {
      service->Executer();
      if (!APret()) TBouclePrincipale::ExecuterTour(10);
    }
  };
  attendre([&] { return abonne->Canal != kCanalAucun; });

  for (auto _ : AEtat) {
    for (int i = 0; i < kAllersRetoursParLot; ++i) {
      const int64_t attendus = abonne->Recus + 1;
      std::vector<uint8_t> message(taille, 0x5A);
      service->DemanderEnvoiDonnees(abonne->Canal, message, 0);
      attendre([&] { return abonne->Recus >= attendus; });
    }
  }
  service->SetActifCommunication(false);
  AEtat.SetItemsProcessed(AEtat.iterations() * kAllersRetoursParLot);
  AEtat.SetBytesProcessed(AEtat.iterations() * kAllersRetoursParLot * static_cast<int64_t>(taille) * 2);
}

// Interleaved, so that both see the same machine state.
BENCHMARK(TrameesParTube)->Arg(1024)->UseRealTime();
BENCHMARK(ServiceParTube)->Arg(1024)->UseRealTime();
BENCHMARK(EchoAsioBrut)->Arg(1024)->UseRealTime();
BENCHMARK(TrameesParTube)->Arg(1024 * 1024)->UseRealTime();
BENCHMARK(EchoAsioBrut)->Arg(1024 * 1024)->UseRealTime();

}  // namespace
}  // namespace ql

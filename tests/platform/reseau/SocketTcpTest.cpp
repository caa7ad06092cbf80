#include "platform/reseau/SocketTcp.h"

#include <gtest/gtest.h>

#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace {
// The registrations with the system's readiness lists made by each thread
// (a loop's, in these tests).
thread_local int64_t gInscriptionsEpollSocketTcpTest = 0;
}  // namespace

// Every registration of the process goes through here, counted, on to the
// system unchanged.
extern "C" int epoll_ctl(int AEpoll, int AOperation, int ADescripteur, epoll_event* AEvenement) {
  ++gInscriptionsEpollSocketTcpTest;
  return static_cast<int>(::syscall(SYS_epoll_ctl, AEpoll, AOperation, ADescripteur, AEvenement));
}

namespace ql::platform::test_SocketTcp {
namespace {

// Polls until APret, bounded so that a fault fails instead of hanging.
template <class TPret>
bool AttendreQue(TPret APret) {
  for (int i = 0; i < 5000 && !APret(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return APret();
}

// A loop and a connection on 127.0.0.1, its two ends not yet waited for.
struct TPaireTcpSurBoucle {
  TBoucleEvenements Boucle;
  TEcouteurTcp Ecouteur{"127.0.0.1", 0};
  TSocketTcp Client = TSocketTcp::Connecter("127.0.0.1", Ecouteur.Port());
  TSocketTcp Serveur = Ecouteur.Accepter();

  // Runs the loop until APret, bounded as AttendreQue.
  template <class TPret>
  bool TournerJusqua(TPret APret) {
    return AttendreQue([&] {
      Boucle.ExecuterPendant(5);
      return APret();
    });
  }
};

TEST(SocketTcp, EchangeNonBloquantEtFinDeFlux) {
  TEcouteurTcp ecouteur("127.0.0.1", 0);
  ASSERT_NE(ecouteur.Port(), 0);
  TSocketTcp client = TSocketTcp::Connecter("127.0.0.1", ecouteur.Port());
  TSocketTcp serveur = ecouteur.Accepter();
  ASSERT_TRUE(client.EstOuvert() && serveur.EstOuvert());

  uint8_t lu[8] = {};
  EXPECT_EQ(serveur.Disponible(), 0u);
  EXPECT_EQ(serveur.LireUnePartie(lu, sizeof lu), 0u) << "nothing waits: no wait either";
  EXPECT_FALSE(serveur.FinDeFlux());

  const uint8_t envoi[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(client.EcrireUnePartie(envoi, sizeof envoi), 5u);
  ASSERT_TRUE(AttendreQue([&] { return serveur.Disponible() == 5; }));
  EXPECT_EQ(serveur.LireUnePartie(lu, 3), 3u);
  EXPECT_EQ(serveur.Disponible(), 2u);
  EXPECT_EQ(serveur.LireUnePartie(lu + 3, sizeof lu - 3), 2u);
  EXPECT_EQ(std::vector<uint8_t>(lu, lu + 5), std::vector<uint8_t>(envoi, envoi + 5));

  client.Fermer();
  EXPECT_FALSE(client.EstOuvert());
  ASSERT_TRUE(AttendreQue([&] { return serveur.LireUnePartie(lu, sizeof lu) == 0 && serveur.FinDeFlux(); }));
}

TEST(SocketTcp, TamponPleinPuisErreurs) {
  TEcouteurTcp ecouteur("127.0.0.1", 0);
  TSocketTcp client = TSocketTcp::Connecter("127.0.0.1", ecouteur.Port());
  TSocketTcp serveur = ecouteur.Accepter();
  client.DefinirTailleTamponEmission(4096);
  serveur.DefinirTailleTamponReception(4096);

  // Nobody reads: the system takes bytes until its buffers are full, then 0.
  const std::vector<uint8_t> bloc(64 * 1024, 0x5A);
  size_t total = 0;
  size_t ecrits = 0;
  for (int i = 0; i < 1000 && (ecrits = client.EcrireUnePartie(bloc.data(), bloc.size())) > 0; ++i) total += ecrits;
  EXPECT_EQ(ecrits, 0u);
  EXPECT_GT(total, 0u);

  // A peer gone: writing fails with the code of a reset or closed connection.
  serveur.Fermer();
  try {
    for (int i = 0; i < 1000; ++i) {
      client.EcrireUnePartie(bloc.data(), bloc.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "writing to a closed peer never failed";
  } catch (const ErreurPlateforme& e) {
    EXPECT_TRUE(e.Code() == WSAECONNRESET || e.Code() == ERROR_BROKEN_PIPE) << e.what();
    EXPECT_EQ(GenreErreurSocketTcp(e), TGenreErreurSocketTcp::Envoi);
  }

  // Each failure says what the socket was doing.
  TSocketTcp ferme;
  EXPECT_FALSE(ferme.EstOuvert());
  const auto genreDe = [](auto AAppel) {
    try {
      AAppel();
    } catch (const ErreurPlateforme& e) {
      return GenreErreurSocketTcp(e);
    }
    ADD_FAILURE() << "the call did not fail";
    return TGenreErreurSocketTcp::Generale;
  };
  uint8_t octet = 0;
  EXPECT_EQ(genreDe([&] { ferme.LireUnePartie(&octet, 1); }), TGenreErreurSocketTcp::Reception);
  EXPECT_EQ(genreDe([&] { ferme.EcrireUnePartie(&octet, 1); }), TGenreErreurSocketTcp::Envoi);
  EXPECT_EQ(genreDe([&] { ferme.Disponible(); }), TGenreErreurSocketTcp::Generale);
  EXPECT_EQ(genreDe([&] { ferme.AdresseDistante(); }), TGenreErreurSocketTcp::Generale);
  EXPECT_THROW(TSocketTcp::Connecter("pas une adresse", 1), ErreurPlateforme);
}

// A program started while a listener and a connection are open and waited
// for on a loop holds none of them: once this process closes them, the port
// refuses connections and the peer reads the end of its stream.
TEST(SocketTcp, UnProgrammeLanceNHeriteDAucunSocket) {
  TBoucleEvenements boucle;
  auto ecouteur = std::make_unique<TEcouteurTcp>("127.0.0.1", 0);
  const uint16_t port = ecouteur->Port();
  TSocketTcp client = TSocketTcp::Connecter("127.0.0.1", port);
  TSocketTcp serveur = ecouteur->Accepter();
  auto attenteEcoute = std::make_unique<TAttenteSocketTcp>(boucle, *ecouteur);
  auto attenteServeur = std::make_unique<TAttenteSocketTcp>(boucle, serveur);
  TProcessusEnfant enfant("/bin/sh", {"sh", "-c", "echo lance; cat >/dev/null"});
  ASSERT_EQ(enfant.LireLigne(), "lance");
  attenteEcoute.reset();
  attenteServeur.reset();
  ecouteur.reset();
  serveur.Fermer();
  EXPECT_THROW(TSocketTcp::Connecter("127.0.0.1", port), ErreurPlateforme);
  uint8_t octet = 0;
  ASSERT_TRUE(AttendreQue([&] { return client.LireUnePartie(&octet, 1) == 0 && client.FinDeFlux(); }));
  enfant.FermerEntree();
  EXPECT_EQ(enfant.Attendre(), 0);
}

TEST(SocketTcp, ConnexionRefusee) {
  uint16_t port;
  {
    TEcouteurTcp ecouteur("127.0.0.1", 0);
    port = ecouteur.Port();
  }
  try {
    TSocketTcp::Connecter("127.0.0.1", port);
    ADD_FAILURE() << "connected to a closed port";
  } catch (const ErreurPlateforme& e) {
    EXPECT_EQ(e.Code(), WSAECONNREFUSED);
    EXPECT_EQ(e.Operation(), "connect");
    EXPECT_EQ(GenreErreurSocketTcp(e), TGenreErreurSocketTcp::Connexion);
  }
}

// Readiness comes from the loop: a listener is readable when a connection
// waits, a socket when data arrived, writable while it has room; a cancelled
// wait runs nothing.
TEST(SocketTcp, AttenteSurLaBoucle) {
  TBoucleEvenements boucle;
  TEcouteurTcp ecouteur("127.0.0.1", 0);
  TSocketTcp accepte;
  EXPECT_FALSE(ecouteur.EssayerAccepter(accepte));

  TAttenteSocketTcp attenteEcoute(boucle, ecouteur);
  int connexions = 0;
  attenteEcoute.AttendreLecture([&] { ++connexions; });
  boucle.ExecuterPendant(20);
  EXPECT_EQ(connexions, 0);
  TSocketTcp client = TSocketTcp::Connecter("127.0.0.1", ecouteur.Port());
  ASSERT_TRUE(AttendreQue([&] {
    boucle.ExecuterPendant(5);
    return connexions == 1;
  }));
  ASSERT_TRUE(ecouteur.EssayerAccepter(accepte));
  EXPECT_EQ(accepte.AdresseLocale(), client.AdresseDistante());

  TAttenteSocketTcp attente(boucle, accepte);
  int lectures = 0;
  int ecritures = 0;
  attente.AttendreLecture([&] { ++lectures; });
  attente.AttendreEcriture([&] { ++ecritures; });
  EXPECT_TRUE(attente.EcritureAttendue());
  ASSERT_TRUE(AttendreQue([&] {
    boucle.ExecuterPendant(5);
    return ecritures == 1;
  }));
  EXPECT_FALSE(attente.EcritureAttendue());
  EXPECT_EQ(lectures, 0);
  const uint8_t octet = 7;
  ASSERT_EQ(client.EcrireUnePartie(&octet, 1), 1u);
  ASSERT_TRUE(AttendreQue([&] {
    boucle.ExecuterPendant(5);
    return lectures == 1;
  }));

  attente.AttendreLecture([&] { ++lectures; });
  attente.Annuler();
  boucle.ExecuterPendant(20);
  EXPECT_EQ(lectures, 1);
}

// A read that gives less than it asked for is the last one of a turn: the
// wait started after it is told of what the peer did since, whether that
// came before the wait started (more data, its end) or after it.
TEST(SocketTcp, UneLectureCourteSuffitAvantDAttendre) {
  enum class TSuite { DonneesAvantLAttente, FinAvantLAttente, DonneesPendantLAttente };
  for (const TSuite suite : {TSuite::DonneesAvantLAttente, TSuite::FinAvantLAttente, TSuite::DonneesPendantLAttente}) {
    SCOPED_TRACE(static_cast<int>(suite));
    TPaireTcpSurBoucle paire;
    TBoucleEvenements& boucle = paire.Boucle;
    TSocketTcp& client = paire.Client;
    TSocketTcp& serveur = paire.Serveur;
    TAttenteSocketTcp attente(boucle, serveur);
    int lectures = 0;
    const auto attendreLecture = [&](int ANombre) { return paire.TournerJusqua([&] { return lectures == ANombre; }); };
    attente.AttendreLecture([&] { ++lectures; });
    const uint8_t premiers[3] = {1, 2, 3};
    ASSERT_EQ(client.EcrireUnePartie(premiers, sizeof premiers), sizeof premiers);
    ASSERT_TRUE(attendreLecture(1));
    uint8_t lu[16] = {};
    ASSERT_EQ(serveur.LireUnePartie(lu, sizeof lu), sizeof premiers);

    const uint8_t suivant = 4;
    if (suite == TSuite::DonneesAvantLAttente) {
      ASSERT_EQ(client.EcrireUnePartie(&suivant, 1), 1u);
      ASSERT_TRUE(AttendreQue([&] { return serveur.Disponible() == 1; }));
    } else if (suite == TSuite::FinAvantLAttente) {
      client.Fermer();
      // Let the end reach the socket before the wait starts.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    attente.AttendreLecture([&] { ++lectures; });
    if (suite == TSuite::DonneesPendantLAttente) {
      boucle.ExecuterPendant(20);
      EXPECT_EQ(lectures, 1) << "told with nothing new";
      ASSERT_EQ(client.EcrireUnePartie(&suivant, 1), 1u);
    }
    ASSERT_TRUE(attendreLecture(2));
    if (suite == TSuite::FinAvantLAttente) {
      EXPECT_EQ(serveur.LireUnePartie(lu, sizeof lu), 0u);
      EXPECT_TRUE(serveur.FinDeFlux());
    } else {
      ASSERT_EQ(serveur.LireUnePartie(lu, sizeof lu), 1u);
      EXPECT_EQ(lu[0], suivant);
    }
  }
}

// Messages going to and fro, each read waited for again once taken: the
// sockets stay registered with the system as they are (no registration per
// message), even once the interest in writability was added.
TEST(SocketTcp, UnEchangeSuiviNeReinscritPasLesSockets) {
  TPaireTcpSurBoucle paire;
  TSocketTcp& client = paire.Client;
  TSocketTcp& serveur = paire.Serveur;
  TAttenteSocketTcp attenteClient(paire.Boucle, client);
  TAttenteSocketTcp attenteServeur(paire.Boucle, serveur);
  bool inscrit = false;
  attenteClient.AttendreEcriture([&] { inscrit = true; });
  ASSERT_TRUE(paire.TournerJusqua([&] { return inscrit; }));

  constexpr int kTours = 20;
  int allers = 0;
  int retours = 0;
  int64_t inscriptionsApresAmorce = -1;
  std::function<void()> lireServeur = [&] {
    uint8_t octets[64];
    const size_t lus = serveur.LireUnePartie(octets, sizeof octets);
    if (lus > 0) {
      ++allers;
      EXPECT_EQ(serveur.EcrireUnePartie(octets, lus), lus);
    }
    attenteServeur.AttendreLecture(lireServeur);
  };
  std::function<void()> lireClient = [&] {
    uint8_t octets[64];
    const size_t lus = client.LireUnePartie(octets, sizeof octets);
    if (lus > 0 && ++retours < kTours) {
      if (retours == 2) inscriptionsApresAmorce = gInscriptionsEpollSocketTcpTest;
      EXPECT_EQ(client.EcrireUnePartie(octets, lus), lus);
    }
    attenteClient.AttendreLecture(lireClient);
  };
  attenteServeur.AttendreLecture(lireServeur);
  attenteClient.AttendreLecture(lireClient);
  const uint8_t message[24] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(client.EcrireUnePartie(message, sizeof message), sizeof message);
  ASSERT_TRUE(paire.TournerJusqua([&] { return retours == kTours; }));
  EXPECT_EQ(allers, kTours);
  ASSERT_GE(inscriptionsApresAmorce, 0);
  EXPECT_EQ(gInscriptionsEpollSocketTcpTest - inscriptionsApresAmorce, 0);
}

// A read wait made again after reads on the loop, with nothing new, runs
// nothing; then it runs on data, on the end of the stream (also when it came
// with the last data, which a short read takes without it) and on a reset,
// and never once cancelled or once the socket is closed.
TEST(SocketTcp, UneAttenteRepriseNeRapporteQueDuNouveau) {
  enum class TSuite { Donnees, FinDeFlux, DonneesPuisFin, Reinitialisation, Annulation, FermetureLocale };
  for (const TSuite suite : {TSuite::Donnees, TSuite::FinDeFlux, TSuite::DonneesPuisFin, TSuite::Reinitialisation,
                             TSuite::Annulation, TSuite::FermetureLocale}) {
    SCOPED_TRACE(static_cast<int>(suite));
    TPaireTcpSurBoucle paire;
    TSocketTcp& client = paire.Client;
    TSocketTcp& serveur = paire.Serveur;
    TAttenteSocketTcp attente(paire.Boucle, serveur);
    int lectures = 0;
    uint8_t lu[16] = {};
    for (uint8_t tour = 1; tour <= 3; ++tour) {
      attente.AttendreLecture([&] { ++lectures; });
      ASSERT_EQ(client.EcrireUnePartie(&tour, 1), 1u);
      ASSERT_TRUE(paire.TournerJusqua([&] { return lectures == tour; }));
      ASSERT_EQ(serveur.LireUnePartie(lu, sizeof lu), 1u);
      EXPECT_EQ(lu[0], tour);
    }
    attente.AttendreLecture([&] { ++lectures; });
    paire.Boucle.ExecuterPendant(20);
    ASSERT_EQ(lectures, 3) << "told with nothing new";

    const uint8_t suivant = 9;
    switch (suite) {
      case TSuite::Donnees:
        ASSERT_EQ(client.EcrireUnePartie(&suivant, 1), 1u);
        break;
      case TSuite::FinDeFlux:
        client.Fermer();
        break;
      case TSuite::DonneesPuisFin:
        ASSERT_EQ(client.EcrireUnePartie(&suivant, 1), 1u);
        client.Fermer();
        // Both reach the socket before the loop hears of either.
        ASSERT_TRUE(AttendreQue([&] { return serveur.Disponible() == 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        break;
      case TSuite::Reinitialisation:
        // Closed with unread data, the peer resets the connection.
        ASSERT_EQ(serveur.EcrireUnePartie(&suivant, 1), 1u);
        ASSERT_TRUE(AttendreQue([&] { return client.Disponible() == 1; }));
        client.Fermer();
        break;
      case TSuite::Annulation:
        attente.Annuler();
        ASSERT_EQ(client.EcrireUnePartie(&suivant, 1), 1u);
        break;
      case TSuite::FermetureLocale:
        serveur.Fermer();
        ASSERT_EQ(client.EcrireUnePartie(&suivant, 1), 1u);
        break;
    }
    if (suite == TSuite::Annulation || suite == TSuite::FermetureLocale) {
      paire.Boucle.ExecuterPendant(50);
      EXPECT_EQ(lectures, 3);
      continue;
    }
    ASSERT_TRUE(paire.TournerJusqua([&] { return lectures == 4; }));
    if (suite == TSuite::Donnees || suite == TSuite::DonneesPuisFin) {
      ASSERT_EQ(serveur.LireUnePartie(lu, sizeof lu), 1u);
      EXPECT_EQ(lu[0], suivant);
    }
    if (suite == TSuite::DonneesPuisFin) {
      attente.AttendreLecture([&] { ++lectures; });
      ASSERT_TRUE(paire.TournerJusqua([&] { return lectures == 5; })) << "the end come with the data untold";
    }
    if (suite == TSuite::FinDeFlux || suite == TSuite::DonneesPuisFin) {
      EXPECT_EQ(serveur.LireUnePartie(lu, sizeof lu), 0u);
      EXPECT_TRUE(serveur.FinDeFlux());
    } else if (suite == TSuite::Reinitialisation) {
      try {
        serveur.LireUnePartie(lu, sizeof lu);
        ADD_FAILURE() << "a reset connection read without failing";
      } catch (const ErreurPlateforme& e) {
        EXPECT_EQ(e.Code(), WSAECONNRESET) << e.what();
        EXPECT_EQ(GenreErreurSocketTcp(e), TGenreErreurSocketTcp::Reception);
      }
    }
  }
}

// A write wait made while the system's send buffer is full runs only once
// the peer has read enough to make room, however often the socket was told
// of readiness meanwhile.
TEST(SocketTcp, UneAttenteDEcritureSurTamponPleinAttendLaPlace) {
  TPaireTcpSurBoucle paire;
  TSocketTcp& client = paire.Client;
  TSocketTcp& serveur = paire.Serveur;
  client.DefinirTailleTamponEmission(4096);
  serveur.DefinirTailleTamponReception(4096);
  TAttenteSocketTcp attente(paire.Boucle, client);
  int ecritures = 0;
  int lectures = 0;
  attente.AttendreEcriture([&] { ++ecritures; });
  ASSERT_TRUE(paire.TournerJusqua([&] { return ecritures == 1; }));
  // Readiness to read comes and goes while the buffer fills.
  attente.AttendreLecture([&] { ++lectures; });
  const uint8_t octet = 3;
  ASSERT_EQ(serveur.EcrireUnePartie(&octet, 1), 1u);
  ASSERT_TRUE(paire.TournerJusqua([&] { return lectures == 1; }));
  const std::vector<uint8_t> bloc(64 * 1024, 0x5A);
  for (int i = 0; i < 1000 && client.EcrireUnePartie(bloc.data(), bloc.size()) > 0; ++i) {
  }
  ASSERT_EQ(client.EcrireUnePartie(bloc.data(), bloc.size()), 0u);
  attente.AttendreEcriture([&] { ++ecritures; });
  paire.Boucle.ExecuterPendant(50);
  EXPECT_EQ(ecritures, 1) << "told of room with the buffer full";
  std::vector<uint8_t> recu(64 * 1024);
  ASSERT_TRUE(AttendreQue([&] {
    while (serveur.LireUnePartie(recu.data(), recu.size()) > 0) {
    }
    paire.Boucle.ExecuterPendant(5);
    return ecritures == 2;
  }));
}

// Waits on the loop until the connecting socket is writable, then ends the
// attempt (raising as TerminerConnexion does).
void TerminerSurLaBoucle(TBoucleEvenements& ABoucle, TSocketTcp& ASocket) {
  TAttenteSocketTcp attente(ABoucle, ASocket);
  bool prete = false;
  attente.AttendreEcriture([&] { prete = true; });
  ASSERT_TRUE(AttendreQue([&] {
    ABoucle.ExecuterPendant(5);
    return prete;
  }));
  ASocket.TerminerConnexion();
}

// A connection started without waiting, by address in digits or by a name
// the resolver gives from the hosts file, ends on the loop and then carries
// data both ways.
TEST(SocketTcp, ConnexionSansAttente) {
  TBoucleEvenements boucle;
  for (const char* hote : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(hote);
    TEcouteurTcp ecouteur("127.0.0.1", 0);
    TSocketTcp client = TSocketTcp::CommencerConnexion(hote, ecouteur.Port());
    EXPECT_TRUE(client.EstOuvert());
    EXPECT_TRUE(client.ConnexionEnCours());
    TerminerSurLaBoucle(boucle, client);
    EXPECT_FALSE(client.ConnexionEnCours());
    TSocketTcp serveur = ecouteur.Accepter();
    EXPECT_EQ(PortAdresse(client.AdresseDistante()), ecouteur.Port());

    const uint8_t octet = 42;
    ASSERT_EQ(client.EcrireUnePartie(&octet, 1), 1u);
    uint8_t lu = 0;
    ASSERT_TRUE(AttendreQue([&] { return serveur.Disponible() == 1; }));
    ASSERT_EQ(serveur.LireUnePartie(&lu, 1), 1u);
    EXPECT_EQ(lu, 42);
  }
}

// A refused attempt is told when it ends, not when it starts.
TEST(SocketTcp, ConnexionSansAttenteRefusee) {
  uint16_t port;
  {
    TEcouteurTcp ecouteur("127.0.0.1", 0);
    port = ecouteur.Port();
  }
  TBoucleEvenements boucle;
  TSocketTcp client = TSocketTcp::CommencerConnexion("127.0.0.1", port);
  try {
    TerminerSurLaBoucle(boucle, client);
    ADD_FAILURE() << "connected to a closed port";
  } catch (const ErreurPlateforme& e) {
    EXPECT_EQ(e.Code(), WSAECONNREFUSED);
    EXPECT_EQ(e.Operation(), "connect");
  }
  EXPECT_FALSE(client.ConnexionEnCours());
}

// From a chosen local port: the socket leaves from it; aimed at that same
// port of the same address, the system connects the socket to itself.
// Starts a connection to AHote:APortDistant from a local port that was free a
// moment ago (APortDistant 0: to that same port). Other processes of the test
// run may take the port in between: then another one is tried.
TSocketTcp ConnexionDepuisUnPortLibre(uint16_t APortDistant, uint16_t& APortLocal) {
  for (int essai = 0;; ++essai) {
    {
      TEcouteurTcp reserve("127.0.0.1", 0);
      APortLocal = reserve.Port();
    }
    try {
      return TSocketTcp::CommencerConnexion("127.0.0.1", APortDistant != 0 ? APortDistant : APortLocal, APortLocal);
    } catch (const ErreurPlateforme& e) {
      if (e.Code() != WSAEADDRINUSE || essai == 20) throw;
    }
  }
}

TEST(SocketTcp, ConnexionDepuisUnPortLocal) {
  TBoucleEvenements boucle;
  TEcouteurTcp ecouteur("127.0.0.1", 0);
  uint16_t portLocal = 0;
  TSocketTcp client = ConnexionDepuisUnPortLibre(ecouteur.Port(), portLocal);
  TerminerSurLaBoucle(boucle, client);
  EXPECT_EQ(PortAdresse(client.AdresseLocale()), portLocal);
  client.Fermer();

  TSocketTcp soiMeme = ConnexionDepuisUnPortLibre(0, portLocal);
  TerminerSurLaBoucle(boucle, soiMeme);
  EXPECT_EQ(soiMeme.AdresseLocale(), soiMeme.AdresseDistante());
  const uint8_t octet = 9;
  ASSERT_EQ(soiMeme.EcrireUnePartie(&octet, 1), 1u);
  uint8_t lu = 0;
  ASSERT_TRUE(AttendreQue([&] { return soiMeme.Disponible() == 1; }));
  ASSERT_EQ(soiMeme.LireUnePartie(&lu, 1), 1u);
  EXPECT_EQ(lu, 9) << "what it sends comes back to it";
}

// The descriptors the process holds now.
size_t DescripteursOuverts() {
  const std::filesystem::directory_iterator entrees("/proc/self/fd");
  return static_cast<size_t>(std::distance(begin(entrees), end(entrees)));
}

// A socket and a listener waited for on a loop hold one descriptor each,
// whatever waits on them; accepting from a listener waited for on a loop
// gives sockets already on it.
TEST(SocketTcp, UneAttenteNAjouteAucunDescripteur) {
  TBoucleEvenements boucle;
  TEcouteurTcp ecouteur("127.0.0.1", 0);
  std::vector<TSocketTcp> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(TSocketTcp::Connecter("127.0.0.1", ecouteur.Port()));
  // The loop's own descriptors (its reactor) come with the first wait.
  TAttenteSocketTcp attenteEcoute(boucle, ecouteur);
  const size_t avant = DescripteursOuverts();
  std::vector<TSocketTcp> acceptes(3);
  std::vector<std::unique_ptr<TAttenteSocketTcp>> attentes;
  for (TSocketTcp& accepte : acceptes) {
    bool accepteEnfin = false;
    ASSERT_TRUE(AttendreQue([&] { return accepteEnfin || (accepteEnfin = ecouteur.EssayerAccepter(accepte)); }));
    attentes.push_back(std::make_unique<TAttenteSocketTcp>(boucle, accepte));
  }
  // The client sockets are taken over by their loop too.
  for (TSocketTcp& client : clients) attentes.push_back(std::make_unique<TAttenteSocketTcp>(boucle, client));
  EXPECT_EQ(DescripteursOuverts(), avant + acceptes.size());
  // Each is still told of its data.
  int lectures = 0;
  for (size_t i = 0; i < acceptes.size(); ++i) attentes[i]->AttendreLecture([&] { ++lectures; });
  for (TSocketTcp& client : clients) {
    const uint8_t octet = 1;
    ASSERT_EQ(client.EcrireUnePartie(&octet, 1), 1u);
  }
  ASSERT_TRUE(AttendreQue([&] {
    boucle.ExecuterPendant(5);
    return lectures == 3;
  }));
  attentes.clear();
  for (TSocketTcp& accepte : acceptes) accepte.Fermer();
  EXPECT_EQ(DescripteursOuverts(), avant);
}

// The soft limit of descriptors goes up as far as asked within the hard
// limit, and never down.
TEST(SocketTcp, LaLimiteDeDescripteursMonteSansJamaisBaisser) {
  rlimit limite{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limite), 0);
  const size_t actuelle = limite.rlim_cur;
  EXPECT_EQ(ReserverDescripteursSocketsTcp(actuelle / 2), actuelle);
  if (limite.rlim_max == RLIM_INFINITY || limite.rlim_max > limite.rlim_cur) {
    EXPECT_EQ(ReserverDescripteursSocketsTcp(actuelle + 1), actuelle + 1);
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limite), 0);
    EXPECT_EQ(limite.rlim_cur, actuelle + 1);
  }
  if (limite.rlim_max != RLIM_INFINITY) {
    EXPECT_EQ(ReserverDescripteursSocketsTcp(static_cast<size_t>(limite.rlim_max) + 10), limite.rlim_max);
  }
}

}  // namespace
}  // namespace ql::platform::test_SocketTcp

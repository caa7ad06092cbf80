/*
 * Plays whole HTTP exchanges against a local server and checks the order of the notifications, the
 * status and body they yield, and the codes of the failures. The engine lives on a loop run by a
 * thread of its own, and its notifications go into a locked queue that the test thread empties.
 * Each notification taken decides the next call on the request, from sending to closing, and what
 * was gathered comes back in one result. The loop has to outlive the requests made on its engine,
 * so each test makes it before any of them.
 */
#include "platform/reseau/RequeteHttp.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::platform::test_RequeteHttp {
namespace {

// A loop on a thread of the test, with the engine made on it.
class TBoucleHttpDeTest {
 public:
  // Returns only once the thread has made the engine: the promise orders the write of FMoteur
  // before any read of it by the test thread, so Moteur() never finds it null.
  TBoucleHttpDeTest() {
    std::promise<void> pret;
    FThread = std::thread([&] {
      FMoteur = std::make_unique<TMoteurRequetesHttp>(FBoucle);
      pret.set_value();
      while (!FArret.load()) static_cast<void>(FBoucle.ExecuterPendant(-1));
      // The engine ends on the thread that made it, after the last turn of the loop and while
      // FBoucle still exists.
      FMoteur.reset();
    });
    pret.get_future().wait();
  }
  ~TBoucleHttpDeTest() {
    // The flag goes up before the wake-up, so that the loop, once woken, sees it when it tests its
    // condition again; the other way round, it could go back to waiting and the join would hang.
    FArret = true;
    FBoucle.Reveiller();
    FThread.join();
  }
  TMoteurRequetesHttp& Moteur() { return *FMoteur; }

 private:
  TBoucleEvenements FBoucle;
  std::unique_ptr<TMoteurRequetesHttp> FMoteur;
  std::atomic<bool> FArret{false};
  std::thread FThread;
};

// The notifications of one request, in order, as a test reads them.
class TFileNotifications {
 public:
  // The closure keeps this object's address, so the queue must outlive the request it is given to.
  TRequeteHttpAsynchrone::TNotification Recepteur() {
    return [this](uint32_t AGenre, const uint8_t* AInfo, std::size_t ATaille) {
      std::lock_guard verrou(FVerrou);
      // The bytes are copied here, so the test thread never reads AInfo after the callback has
      // returned.
      FFile.push_back({AGenre, std::string(reinterpret_cast<const char*>(AInfo), ATaille)});
      FSignal.notify_all();
    };
  }
  std::pair<uint32_t, std::string> Suivante() {
    std::unique_lock verrou(FVerrou);
    // Bounded, so that a lost notification fails the test instead of hanging it. The pair then
    // returned has kind 0, which ends the exchange in the default case of Echanger.
    EXPECT_TRUE(FSignal.wait_for(verrou, std::chrono::seconds(60), [&] { return !FFile.empty(); }));
    if (FFile.empty()) return {0, {}};
    auto suivante = FFile.front();
    FFile.pop_front();
    return suivante;
  }

 private:
  std::mutex FVerrou;
  std::condition_variable FSignal;
  std::deque<std::pair<uint32_t, std::string>> FFile;
};

struct TResultatEchange {
  std::vector<uint32_t> Genres;  // every notification but READ_COMPLETE's with bytes
  long Statut = 0;
  std::string Corps;
  uint32_t Erreur = 0;
  uint32_t Api = 0;
};

// Drives one GET (or POST of ACorps) to its end, the way the HTTP client does.
TResultatEchange Echanger(TMoteurRequetesHttp& AMoteur, const std::string& AUrl, std::size_t ATailleMax,
                          const std::string& ACorps = {}) {
  TFileNotifications file;
  TResultatEchange resultat;
  {
    // The inner block destroys the request before the queue its callback writes to.
    TRequeteHttpAsynchrone requete(AMoteur, ACorps.empty() ? "GET" : "POST", AUrl, "HTTP/1.1", file.Recepteur());
    requete.DefinirTaillesMax(ATailleMax, kTailleMaxEntetesHttpParDefaut);
    requete.Envoyer("", std::vector<uint8_t>(ACorps.begin(), ACorps.end()), ACorps.size());
    for (bool fini = false; !fini;) {
      auto [genre, info] = file.Suivante();
      // How many reads a body takes is not fixed, so those that gave bytes are left out of Genres.
      // Only the empty one, which marks the end, is kept, and the list is the same for a short
      // body and a long one.
      if (genre != WINHTTP_CALLBACK_STATUS_READ_COMPLETE || info.empty()) resultat.Genres.push_back(genre);
      switch (genre) {
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
          requete.RecevoirReponse();
          break;
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
          resultat.Statut = requete.Statut();
          requete.InterrogerDonneesDisponibles();
          break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
          requete.LireDonnees(8192);
          break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
          resultat.Corps += info;
          if (info.empty()) {
            fini = true;
          } else {
            requete.LireDonnees(8192);
          }
          break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
          TResultatAsynchroneHttp erreur;
          // Copied out rather than read through a cast pointer, since the string promises no
          // alignment for the structure.
          std::memcpy(&erreur, info.data(), sizeof erreur);
          resultat.Erreur = erreur.Erreur;
          resultat.Api = erreur.Api;
          fini = true;
          break;
        }
        default:
          ADD_FAILURE() << "notification " << genre;
          fini = true;
      }
    }
    requete.Fermer();
    // Closing must be the very next notification: a stray one left in the queue would be taken
    // first and fail this check.
    EXPECT_EQ(file.Suivante().first, WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
  }
  return resultat;
}

TEST(RequeteHttpAsynchrone, NotificationsComeInTheOrderOfTheExchange) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  using namespace std::string_literals;
  // The s suffix keeps the zero byte, where a plain C string would stop. The body is 22 + 20000 =
  // 20022 bytes, so at 8192 a read it takes at least three reads before the empty one.
  const std::string contenu = "ligne 1\nligne 2\n\x00\xff fin"s + std::string(20000, 'z');
  serveur.EcrireFichier("module.bin", contenu);
  TBoucleHttpDeTest boucle;

  // The second pass runs on the same engine, which must serve again after a finished exchange.
  for (int fois = 0; fois < 2; ++fois) {
    const TResultatEchange resultat = Echanger(boucle.Moteur(), serveur.Url("module.bin"), contenu.size());
    EXPECT_EQ(resultat.Statut, 200);
    EXPECT_EQ(resultat.Corps, contenu) << "a body of exactly the cap is kept whole";
    EXPECT_EQ(resultat.Genres,
              (std::vector<uint32_t>{WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE,
                                     WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, WINHTTP_CALLBACK_STATUS_READ_COMPLETE}));
  }
  EXPECT_EQ(Echanger(boucle.Moteur(), serveur.Url("absent.bin"), 1 << 20).Statut, 404);
}

TEST(RequeteHttpAsynchrone, FailuresNameTheirStepAndCode) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("gros.bin", std::string(300000, 'x'));
  TBoucleHttpDeTest boucle;
  // One byte under the 300000 of the file, then zero, which means that no byte is allowed and not
  // that there is no limit.
  for (std::size_t cap : {std::size_t{299999}, std::size_t{0}}) {
    const TResultatEchange trop = Echanger(boucle.Moteur(), serveur.Url("gros.bin"), cap);
    EXPECT_EQ(trop.Erreur, ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW) << cap;
    EXPECT_TRUE(trop.Corps.empty()) << "nothing of a body over the cap is kept";
  }
  serveur.Arreter();
  const TResultatEchange refuse = Echanger(boucle.Moteur(), serveur.Url("gros.bin"), 1024);
  EXPECT_EQ(refuse.Erreur, ERROR_WINHTTP_CANNOT_CONNECT);
  EXPECT_EQ(refuse.Api, API_SEND_REQUEST);
}

TEST(RequeteHttpAsynchrone, OtherSchemesAreRefusedBeforeAnyTransfer) {
  TBoucleHttpDeTest boucle;
  // The last address begins with "http" too, so comparing only a prefix of the scheme would let it
  // through.
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/hostname", "127.0.0.1/x", "", "httpx://127.0.0.1/"}) {
    bool appele = false;
    try {
      TRequeteHttpAsynchrone requete(boucle.Moteur(), "GET", url, "HTTP/1.1",
                                     [&](uint32_t, const uint8_t*, std::size_t) { appele = true; });
      ADD_FAILURE() << url << " was accepted";
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Code(), ERROR_WINHTTP_UNRECOGNIZED_SCHEME) << url;
    }
    EXPECT_FALSE(appele) << url;
  }
}

}  // namespace
}  // namespace ql::platform::test_RequeteHttp

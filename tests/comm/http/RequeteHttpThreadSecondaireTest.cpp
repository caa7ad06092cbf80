// The one-shot request on a worker thread against the server of
// tests/fixtures/serveur_requete_unique.py on 127.0.0.1: the outcome once,
// on the main thread, with the status's exception and the body as received;
// the Basic authorization of the address's user after the caller's headers;
// the wanted answer headers; a deactivation while the worker runs; a
// receive time-out.
#include "comm/http/RequeteHttpThreadSecondaire.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "comm/http/SessionsClientsHttp.h"
#include "framework/boucle/ServicesApplication.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test_RequeteHttpThreadSecondaire {
namespace {

class TRequeteEssai : public TServiceRequeteHttpThreadSecondaire {
 public:
  explicit TRequeteEssai(IPtr<ISessionsClientsHttp> ASessions) : FSessions(std::move(ASessions)) {}
  // Lets go of the worker while this class's members and its SurFinRequete still exist; the base
  // destructor runs only after they are gone.
  ~TRequeteEssai() override { Thread.reset(); }

  void Envoyer(TypeRequeteHttpThreadSecondaire ARequete) { Lancer(FSessions->SessionParDefaut(), std::move(ARequete)); }

  int Fins = 0;
  std::thread::id ThreadFin;
  String Erreur;
  String ClasseErreur;
  std::string Corps;
  TypeEntetesReponse Entetes;

 protected:
  // Records each call, so a second delivery would show in Fins. AErreur is null on success.
  void SurFinRequete(const std::exception_ptr& AErreur, const std::vector<uint8_t>& AReponse) override {
    ++Fins;
    ThreadFin = std::this_thread::get_id();
    if (AErreur) {
      // An exception_ptr gives no access to what it holds, so it is thrown again here to read its
      // message and class.
      try {
        std::rethrow_exception(AErreur);
      } catch (const std::exception& e) {
        Erreur = MessageException(e);
        ClasseErreur = NomClasseException(e);
      }
    }
    // Copied in case of error too, since a refused status still comes with a body.
    Corps.assign(AReponse.begin(), AReponse.end());
    Entetes = ThreadRequete().EntetesReponse();
  }

 private:
  IPtr<ISessionsClientsHttp> FSessions;
};

class RequeteHttpThreadSecondaire : public ::testing::Test {
 protected:
  // Starts from finalised services, so nothing registered by an earlier test is still called in
  // the idle rounds. The server prints its port as its first line; without it the test stops here.
  void SetUp() override {
    TServicesApplication::Finaliser();
    if (std::optional<std::string> ligne = FServeur.LireLigne()) FPort = *ligne;
    ASSERT_FALSE(FPort.empty());
  }
  void TearDown() override { TServicesApplication::Finaliser(); }

  TypeRequeteHttpThreadSecondaire Requete(const std::string& AChemin, const std::string& AUtilisateur = "") const {
    TypeRequeteHttpThreadSecondaire requete;
    requete.Url = Utf8VersString("http://" + AUtilisateur + "127.0.0.1:" + FPort + AChemin);
    requete.TimeOutResolutionMs = requete.TimeOutConnexionMs = requete.TimeOutEnvoiMs = requete.TimeOutReceptionMs =
        5000;
    return requete;
  }
  // The outcome is handed over during idle rounds on the calling thread, so this loop drives them
  // until the request is no longer active. The limit of 20 seconds keeps a lost outcome from
  // hanging the test.
  static void Terminer(TRequeteEssai& ARequete) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ARequete.GetActif() && std::chrono::steady_clock::now() < limite) {
      TServicesApplication::Invoquer(dsiIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(ARequete.GetActif());
    // Later idle rounds do not reach it again.
    TServicesApplication::Invoquer(dsiIdle);
  }

  platform::TProcessusEnfant FServeur{"/usr/bin/python3",
                                      {"python3", (DossierFixtures() / "serveur_requete_unique.py").string()}};
  std::string FPort;
  IPtr<TSessionsClientsHttp> FSessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  // Declared after FSessions, which it is built from, and so destroyed before it.
  IPtr<TRequeteEssai> FRequete = Creer<TRequeteEssai>(FSessions);
};

TEST_F(RequeteHttpThreadSecondaire, A204IsASuccessWithAnEmptyBodyHandledOnceOnTheMainThread) {
  FRequete->Envoyer(Requete("/204"));
  // Still active even if the worker has already finished, because no idle round has run to deliver
  // the outcome.
  EXPECT_TRUE(FRequete->GetActif());
  Terminer(*FRequete);
  EXPECT_EQ(FRequete->Fins, 1);
  EXPECT_EQ(FRequete->ThreadFin, std::this_thread::get_id());
  EXPECT_EQ(FRequete->Erreur, u"");
  EXPECT_EQ(FRequete->Corps, "");
}

TEST_F(RequeteHttpThreadSecondaire, A404CarriesItsStatusTextAndTheBodyAsReceived) {
  FRequete->Envoyer(Requete("/404"));
  Terminer(*FRequete);
  EXPECT_EQ(FRequete->Fins, 1);
  EXPECT_EQ(FRequete->ClasseErreur, u"EStatutRequeteHttp");
  EXPECT_EQ(FRequete->Erreur, u"Statut HTTP 404 : Not Found");
  // The error and the body come together, so a caller can read the page that explains the failure.
  EXPECT_EQ(FRequete->Corps, "page absente");
}

TEST_F(RequeteHttpThreadSecondaire, TheAddresssUserGoesAsBasicAuthorizationAfterTheCallersHeaders) {
  TypeRequeteHttpThreadSecondaire requete = Requete("/entetes", "moi:secret@");
  requete.Entetes = u"X-Appelant: essai\r\nX-Second: 2";
  // One name that the server sends and one that it does not, to tell the two results apart below.
  requete.EntetesReponseSouhaitees = {u"x-present", u"X-Absent"};
  FRequete->Envoyer(std::move(requete));
  Terminer(*FRequete);
  // The server prints two lines for this request, the headers first and the authorization next, so
  // they must be read in that order.
  const std::string entetes = FServeur.LireLigne().value_or("");
  const std::size_t appelant = entetes.find("X-Appelant");
  const std::size_t second = entetes.find("X-Second");
  const std::size_t autorisation = entetes.find("Authorization");
  ASSERT_NE(autorisation, std::string::npos) << entetes;
  EXPECT_LT(appelant, second) << entetes;
  EXPECT_LT(second, autorisation) << entetes;
  // base64("moi:secret")
  EXPECT_EQ(FServeur.LireLigne().value_or(""), "AUTORISATION Basic bW9pOnNlY3JldA==");
  EXPECT_EQ(FRequete->Erreur, u"");
  // Each wanted header has an entry, even the absent one, which is found with an empty value.
  ASSERT_EQ(FRequete->Entetes.size(), 2u);
  String valeur = u"?";
  EXPECT_TRUE(TryGetEnteteReponse(FRequete->Entetes, u"X-PRESENT", valeur));
  EXPECT_EQ(valeur, u"oui");
  EXPECT_TRUE(TryGetEnteteReponse(FRequete->Entetes, u"x-absent", valeur));
  EXPECT_EQ(valeur, u"");
  // The marker shows that a failed lookup empties the value instead of leaving it untouched.
  valeur = u"?";
  EXPECT_FALSE(TryGetEnteteReponse(FRequete->Entetes, u"X-Autre", valeur));
  EXPECT_EQ(valeur, u"");
}

TEST_F(RequeteHttpThreadSecondaire, DeactivatingWhileTheWorkerRunsWaitsForItAndHandlesNoOutcome) {
  FRequete->Envoyer(Requete("/lent"));
  EXPECT_TRUE(FRequete->GetActif());
  // Called while /lent is still being served; no outcome may be delivered afterwards.
  FRequete->SetActif(false);
  EXPECT_FALSE(FRequete->GetActif());
  // An outcome left waiting would be delivered by this round and counted in Fins.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(FRequete->Fins, 0);
}

TEST_F(RequeteHttpThreadSecondaire, AServerThatNeverAnswersEndsInAReceiveTimeOut) {
  TypeRequeteHttpThreadSecondaire requete = Requete("/muet");
  // The platform's client bounds the whole exchange by the larger of the
  // sending and receiving time-outs.
  requete.TimeOutEnvoiMs = requete.TimeOutReceptionMs = 300;
  const auto debut = std::chrono::steady_clock::now();
  FRequete->Envoyer(std::move(requete));
  Terminer(*FRequete);
  // Below the 5000 ms that Requete sets by default, so passing shows that the 300 ms applied.
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(4));
  EXPECT_EQ(FRequete->Fins, 1);
  EXPECT_NE(FRequete->Erreur, u"");
  EXPECT_EQ(FRequete->Corps, "");
}

}  // namespace
}  // namespace ql::test_RequeteHttpThreadSecondaire

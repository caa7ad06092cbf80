#include "framework/boucle/GestionArretApp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"

namespace ql::test_GestionArretApp {
namespace {

class TGestionArretTest : public TImplemente<TObjetInterfacable, IGestionArretApp> {
 public:
  TGestionArretTest() : TImplemente(true) {}
  void DemanderArret(uint32_t ASignal) override {
    Signaux.push_back(ASignal);
    SurThreadPrincipal = SurThreadPrincipal && TBouclePrincipale::EstThreadPrincipal();
  }
  std::vector<uint32_t> Signaux;
  bool SurThreadPrincipal = true;
};

// A program's own manager: records the signal and ends the application loop.
class TGestionArretFinBoucle : public TGestionArretTest {
 public:
  void DemanderArret(uint32_t ASignal) override {
    TGestionArretTest::DemanderArret(ASignal);
    DemanderFinBoucleApplication();
  }
};

TEST(GestionSignauxArretApp, EventsThatEndAProgramAskTheManagerToStop) {
  const struct {
    uint32_t Signal;
    bool Traite;
  } cas[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, true}, {6, true}, {7, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Signal);
    const auto arret = Creer<TGestionArretTest>();
    EXPECT_EQ(Creer<TGestionSignauxArretApp>(arret)->TraiterSignal(c.Signal), c.Traite);
    EXPECT_EQ(arret->Signaux, c.Traite ? std::vector<uint32_t>{c.Signal} : std::vector<uint32_t>{});
    // Without a manager the answer is the same.
    EXPECT_EQ(Creer<TGestionSignauxArretApp>(nullptr)->TraiterSignal(c.Signal), c.Traite);
  }
}

// Runs the main loop until the manager was asked to stop (5 s at most).
void ExecuterJusquaArret(const IPtr<TGestionArretTest>& AArret, size_t ANombre) {
  for (int tour = 0; tour < 50 && AArret->Signaux.size() < ANombre; ++tour) TBouclePrincipale::ExecuterTour(100);
}

TEST(GestionArretApp, StopSignalsReachTheManagerOnTheMainThread) {
  const auto arret = Creer<TGestionArretTest>();
  InstallerGestionArret(arret);
  std::raise(SIGINT);
  ExecuterJusquaArret(arret, 1);
  std::raise(SIGTERM);
  ExecuterJusquaArret(arret, 2);
  EXPECT_EQ(arret->Signaux, (std::vector<uint32_t>{CTRL_C_EVENT, CTRL_SHUTDOWN_EVENT}));
  EXPECT_TRUE(arret->SurThreadPrincipal);

  // Uninstalled: the manager is released and the signals get their default
  // action back.
  InstallerGestionArret(nullptr);
  EXPECT_EQ(arret->CompteurReferences(), 1);
  for (int signal : {SIGINT, SIGTERM}) EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL);
}

TEST(GestionArretApp, CtrlCWithGraphicalManagerEndsTheApplicationLoop) {
  InstallerGestionArret(Creer<TGestionArretAppGraphique>());
  std::raise(SIGINT);
  for (int tour = 0; tour < 50 && !FinBoucleApplicationDemandee(); ++tour) TBouclePrincipale::ExecuterTour(100);
  EXPECT_TRUE(FinBoucleApplicationDemandee());
  InstallerGestionArret(nullptr);
  // The loop ends at once and clears the request as it goes.
  ExecuterBoucleApplication();
  EXPECT_FALSE(FinBoucleApplicationDemandee());
  TServicesApplication::Finaliser();
  EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
}

// The loops leave the stop signals to a manager installed before them: it
// receives the signal raised during the loop, and stays installed afterwards.
TEST(GestionArretApp, ManagerInstalledBeforeTheLoopReceivesItsSignals) {
  for (const bool bouclePrincipale : {true, false}) {
    SCOPED_TRACE(bouclePrincipale);
    const auto arret = Creer<TGestionArretFinBoucle>();
    InstallerGestionArret(arret);
    IPtr<IGestionSignauxArretApp> installee = GestionSignauxArretInstallee();
    TBouclePrincipale::ProgrammerMinuterie(5, [] { std::raise(SIGTERM); });
    if (bouclePrincipale) {
      ExecuterBoucleApplication();
    } else {
      ExecuterApplicationConsole();
    }
    EXPECT_EQ(arret->Signaux, std::vector<uint32_t>{CTRL_SHUTDOWN_EVENT});
    EXPECT_TRUE(arret->SurThreadPrincipal);
    EXPECT_EQ(GestionSignauxArretInstallee(), installee);

    installee = nullptr;
    InstallerGestionArret(nullptr);
    TServicesApplication::Finaliser();
    EXPECT_EQ(arret->CompteurReferences(), 1);
  }
}

}  // namespace
}  // namespace ql::test_GestionArretApp

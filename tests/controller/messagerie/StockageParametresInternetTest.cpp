// The settings store's wait for the refresh of the OAuth tokens, over a
// refresh service of the test's: the main loop goes on while it waits, an
// abandoned wait cancels the refresh, and the store's end cancels a running
// one and waits for it.
#include "controller/messagerie/StockageParametresInternet.h"

#include <gtest/gtest.h>

#include <atomic>

#include "framework/application/InformationApplication.h"
#include "framework/boucle/Attente.h"

namespace ql::test_StockageParametresInternet {
namespace {

// A refresh that runs for a number of looks at it, then answers 1; a
// cancelled one answers 2.
class TActualisationDeTest : public TImplemente<TObjetInterfacable, IServiceActualisationJetonsOAuthSmtp> {
 public:
  explicit TActualisationDeTest(int ADuree) : TImplemente(true), FDuree(ADuree) {}
  uint8_t Actualiser(IStockageParametresInternet&, const IPtr<ISessionsClientsHttp>&) override {
    ++Demandes;
    if (Annulee) return 2;
    if (Restant < 0) Restant = FDuree;
    return Restant > 0 ? kEtatMajJetonsOAuthEnCours : 1;
  }
  bool EstEnCours() override {
    if (Restant > 0 && !Annulee) --Restant;
    return Restant > 0 && !Annulee;
  }
  void Annuler() override { Annulee = true; }

  int Demandes = 0;
  int Restant = -1;
  bool Annulee = false;

 private:
  int FDuree;
};

// A wait that counts its turns of idle work and can be told the
// application stops.
class TAttenteDeTest : public TAttenteBloquante {
 public:
  std::atomic<int> Tours{0};
  bool Arret = false;

 protected:
  void EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement) override {
    ++Tours;
    AAttendre = false;
    AVerifierApresTraitement = true;
  }
  bool DoitForcerConditions() override { return Arret; }
};

IPtr<TStockageParametresInternet> Stockage(const IPtr<TAttenteDeTest>& AAttente,
                                           const IPtr<TActualisationDeTest>& AActualisation) {
  return Creer<TStockageParametresInternet>(
      gspiRegistre, uint8_t{0},
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64,
                                     FRANCE, seAucune),
      nullptr, nullptr, AAttente, nullptr, nullptr, AActualisation);
}

TEST(StockageParametresInternet, WaitingForTheRefreshKeepsTheLoopGoingAndAsksAgainAtTheEnd) {
  const IPtr<TAttenteDeTest> attente = Creer<TAttenteDeTest>();
  const IPtr<TActualisationDeTest> actualisation = Creer<TActualisationDeTest>(5);
  const IPtr<TStockageParametresInternet> stockage = Stockage(attente, actualisation);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(true), 1);
  EXPECT_EQ(stockage->GetEtatMajJetonsOAuth(), 1);
  EXPECT_EQ(actualisation->Demandes, 2);
  EXPECT_GT(attente->Tours.load(), 0);
  EXPECT_FALSE(actualisation->Annulee);
}

TEST(StockageParametresInternet, WithoutWaitingTheRunningStateIsAnswered) {
  const IPtr<TAttenteDeTest> attente = Creer<TAttenteDeTest>();
  const IPtr<TActualisationDeTest> actualisation = Creer<TActualisationDeTest>(1000);
  {
    const IPtr<TStockageParametresInternet> stockage = Stockage(attente, actualisation);
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), kEtatMajJetonsOAuthEnCours);
    EXPECT_EQ(attente->Tours.load(), 0);
  }
  // The store's end cancelled the running refresh and waited for it.
  EXPECT_TRUE(actualisation->Annulee);
  EXPECT_FALSE(actualisation->EstEnCours());
}

TEST(StockageParametresInternet, AnAbandonedWaitCancelsTheRefresh) {
  const IPtr<TAttenteDeTest> attente = Creer<TAttenteDeTest>();
  attente->Arret = true;
  const IPtr<TActualisationDeTest> actualisation = Creer<TActualisationDeTest>(1000);
  const IPtr<TStockageParametresInternet> stockage = Stockage(attente, actualisation);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(true), 2);
  EXPECT_TRUE(actualisation->Annulee);
  EXPECT_EQ(actualisation->Demandes, 2);
}

TEST(StockageParametresInternet, WithoutARefreshServiceNothingIsRefreshed) {
  const IPtr<TStockageParametresInternet> stockage = Stockage(Creer<TAttenteDeTest>(), nullptr);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(true), 0);
}

}  // namespace
}  // namespace ql::test_StockageParametresInternet

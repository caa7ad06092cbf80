#include "framework/programme/ApplicationQuorlaneVcl.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "framework/boucle/AttenteApplicationVcl.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/configuration/PileGestionMessageSimple.h"
#include "tests/commun/CaptureFlux.h"
#include "tests/commun/DictionnaireEspion.h"
#include "tests/commun/JournalOperationsDeTest.h"

namespace ql::test_ApplicationQuorlaneVcl {

QL_DECLARER_EXCEPTION(EEchecEssai, Exception)

namespace {

using test::TCaptureFlux;
using test::TDictionnaireEspion;
using test::TJournalOperationsDeTest;


// Counts its rounds; an idle service.
class TServiceCompteur : public TServiceQuorlaneNonReentrant {
 public:
  bool Executer() override {
    ++Rondes;
    return true;
  }
  int Rondes = 0;
};

class TApplicationEssai : public TApplicationQuorlaneVcl {
 public:
  TApplicationEssai(TDictionnaireEspion& ADictionnaire, IPtr<IAdminJournalEvenement> AJournal)
      : TApplicationQuorlaneVcl(nullptr, nullptr, false, &ADictionnaire), FJournal(std::move(AJournal)) {}

  std::function<void()> Avant;
  bool LeverInitialisation = false;
  bool LeverFinalisation = false;
  std::vector<std::string> Phases;
  bool AttenteVcl = false;

 protected:
  void Initialiser() override {
    TApplicationQuorlaneVcl::Initialiser();
    AjouterExtension(IPileGestionMessageSimple::IID, Creer<TPileGestionMessageSimple>(FJournal));
    AttenteVcl = dynamic_cast<TAttenteApplicationVcl*>(GetExtension<IAttente>(false).Get()) != nullptr;
    if (LeverInitialisation) throw EEchecEssai(u"ligne 1\r\nligne 2");
  }
  void Finaliser() override {
    SupprimerExtension(IPileGestionMessageSimple::IID);
    TApplicationQuorlaneVcl::Finaliser();
    if (LeverFinalisation) throw EEchecEssai(u"fin");
  }
  void AvantBouclePrincipale() override {
    Phases.push_back("Avant");
    if (Avant) Avant();
  }
  void ApresBouclePrincipale() override {
    Phases.push_back("Apres");
    EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiBouclePrincApp));
    EXPECT_FALSE(TServicesApplication::GetArretEnCours(dsiIdle));
  }

 private:
  IPtr<IAdminJournalEvenement> FJournal;
};

class ApplicationQuorlaneVcl : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCodeSortieProcessus(0);
    TServicesApplication::Finaliser();
  }
  void TearDown() override {
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
    SetCodeSortieProcessus(0);
    TServicesApplication::Finaliser();
  }

  TDictionnaireEspion FDictionnaire;
  IPtr<TJournalOperationsDeTest> FJournal = Creer<TJournalOperationsDeTest>();
};

TEST_F(ApplicationQuorlaneVcl, LaBouclePrincipaleTourneAvecLesServicesInactifs) {
  const IPtr<TServiceCompteur> service = Creer<TServiceCompteur>();
  // The end is asked from a timer once the loop has gone idle at least
  // once: on a busy machine the first timer may be due before that.
  std::function<void()> finSiInactive = [&] {
    if (service->Rondes > 0) {
      DemanderFinBoucleApplication();
    } else {
      TBouclePrincipale::ProgrammerMinuterie(30, finSiInactive);
    }
  };
  TApplicationEssai application(FDictionnaire, FJournal);
  application.Avant = [&] {
    TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, true);
    TBouclePrincipale::ProgrammerMinuterie(30, finSiInactive);
  };
  application.Execute();
  EXPECT_TRUE(application.AttenteVcl);
  EXPECT_EQ(application.Phases, (std::vector<std::string>{"Avant", "Apres"}));
  EXPECT_GE(service->Rondes, 1);
  EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiIdle));
  EXPECT_FALSE(FinBoucleApplicationDemandee());
  EXPECT_EQ(CodeSortieProcessus(), 0);
  EXPECT_TRUE(FJournal->Entrees.empty());
}

TEST_F(ApplicationQuorlaneVcl, UnEchecAvantLaBoucleNEntrePasDansLaBoucle) {
  for (const bool abandon : {true, false}) {
    SetUp();
    TCaptureFlux erreurs(std::cerr);
    FJournal->Entrees.clear();
    bool travailFait = false;
    TApplicationEssai application(FDictionnaire, FJournal);
    application.Avant = [&] {
      TBouclePrincipale::Poster([&] { travailFait = true; });
      if (abandon) throw EAbort(u"silencieux");
      throw EEchecEssai(u"avant");
    };
    application.Execute();
    EXPECT_FALSE(travailFait);
    EXPECT_EQ(application.Phases, (std::vector<std::string>{"Avant", "Apres"}));
    if (abandon) {
      EXPECT_EQ(erreurs.Texte(), "");
      EXPECT_EQ(CodeSortieProcessus(), 0);
      EXPECT_TRUE(FJournal->Entrees.empty());
    } else {
      EXPECT_EQ(erreurs.Texte(), "Échec - [EEchecEssai] avant\n");
      EXPECT_EQ(CodeSortieProcessus(), 2);
      ASSERT_EQ(FJournal->Entrees.size(), 1u);
      EXPECT_EQ(FJournal->Entrees[0].Message, u"avant");
      EXPECT_EQ(FJournal->Entrees[0].Categories, TCategoriesJournal{u"TRACE"});
    }
    TearDown();
  }
}

TEST_F(ApplicationQuorlaneVcl, LesEchecsSontSignalesAvecUnCodeNonNul) {
  TCaptureFlux erreurs(std::cerr);
  TApplicationEssai application(FDictionnaire, FJournal);
  application.LeverInitialisation = true;
  application.LeverFinalisation = true;
  application.Execute();
  EXPECT_TRUE(application.Phases.empty());
  // Each line of the message is one entry; the finalisation shows nothing.
  ASSERT_EQ(FJournal->Entrees.size(), 2u);
  EXPECT_EQ(FJournal->Entrees[0].Message, u"ligne 1");
  EXPECT_EQ(FJournal->Entrees[1].Message, u"ligne 2");
  EXPECT_EQ(erreurs.Texte(),
            "Échec à l'initialisation - [EEchecEssai] ligne 1\r\nligne 2\n"
            "Échec à la finalisation - [EEchecEssai] fin\n");
  EXPECT_EQ(CodeSortieProcessus(), 3);
}

TEST_F(ApplicationQuorlaneVcl, LeMessageSimpleNeSAfficheQueSurLeThreadPrincipal) {
  FDictionnaire.AjouterExtension(IPileGestionMessageSimple::IID, Creer<TPileGestionMessageSimple>(FJournal));
  std::thread autre([&] { AfficherMessageSimple(FDictionnaire, u"autre thread"); });
  autre.join();
  AfficherMessageSimple(FDictionnaire, u"");
  EXPECT_TRUE(FJournal->Entrees.empty());
  AfficherMessageSimple(FDictionnaire, u"principal");
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  FDictionnaire.SupprimerExtension(IPileGestionMessageSimple::IID);
  AfficherMessageSimple(FDictionnaire, u"sans pile");
  EXPECT_EQ(FJournal->Entrees.size(), 1u);
}

}  // namespace
}  // namespace ql::test_ApplicationQuorlaneVcl

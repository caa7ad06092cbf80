/*
 * Runs the windowed variant around a real main loop and checks when the loop is entered, how its
 * services stop and where errors go: to standard error with the class name, and to the message
 * handler as bare text. The test handler writes to a journal instead of showing a window. Avant is
 * the point where a test posts work, starts timers or raises. Exit code, service states and queued
 * work are process-wide, so the fixture resets them before or after each test.
 */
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
#include "tests/commun/GestionMessageSimpleDeTest.h"

namespace ql::test_ApplicationQuorlaneVcl {

QL_DECLARER_EXCEPTION(EEchecEssai, Exception)

namespace {

using test::TCaptureFlux;
using test::TDictionnaireEspion;
using test::TJournalOperationsDeTest;

// A simple-message handler that writes each message whole to a journal and
// answers a given result.
class TGestionMessageVersJournal : public test::TGestionMessageSimpleDeTest<> {
 public:
  TGestionMessageVersJournal(IPtr<IAdminJournalEvenement> AJournal, int32_t AResultat = kResultatMessageOk)
      : FJournal(std::move(AJournal)), FResultat(AResultat) {}
  int32_t Afficher(StringView AMessage, StringView ATitre) override {
    // The title is joined in front of the message with nothing between, so "titre " and "message"
    // are journalled as "titre message".
    FJournal->AjouterEvenement({u"TRACE"}, kStatutJournalInformation, String(ATitre) + String(AMessage));
    return FResultat;
  }
  // Answers true so that the stack's own false, checked in the last test, cannot come from its
  // handler.
  bool GetIndicateur() override { return true; }

 private:
  IPtr<IAdminJournalEvenement> FJournal;
  int32_t FResultat;
};

IPtr<IPileGestionMessageSimple> PileVersJournal(IPtr<IAdminJournalEvenement> AJournal) {
  return Creer<TPileGestionMessageSimple>(Creer<TGestionMessageVersJournal>(std::move(AJournal)));
}

// Counts its rounds; an idle service.
class TServiceCompteur : public TServiceQuorlaneNonReentrant {
 public:
  bool Executer() override {
    ++Rondes;
    // The test registers this service as idle, so Rondes above 0 shows that the loop had a moment
    // without work.
    return true;
  }
  int Rondes = 0;
};

class TApplicationEssai : public TApplicationQuorlaneVcl {
 public:
  TApplicationEssai(TDictionnaireEspion& ADictionnaire, IPtr<IAdminJournalEvenement> AJournal)
      : TApplicationQuorlaneVcl(nullptr, nullptr, false, &ADictionnaire), FJournal(std::move(AJournal)) {}

  // Called from inside AvantBouclePrincipale, so what it raises counts as a failure of the run and
  // not of the initialisation.
  std::function<void()> Avant;
  bool LeverInitialisation = false;
  bool LeverFinalisation = false;
  std::vector<std::string> Phases;
  bool AttenteVcl = false;

 protected:
  void Initialiser() override {
    // The base comes first, then the message stack, then the requested failure: the failure
    // therefore finds a handler to show it. The cast checks which kind of IAttente the base
    // registered.
    TApplicationQuorlaneVcl::Initialiser();
    AjouterExtension(IPileGestionMessageSimple::IID, PileVersJournal(FJournal));
    AttenteVcl = dynamic_cast<TAttenteApplicationVcl*>(GetExtension<IAttente>(false).Get()) != nullptr;
    if (LeverInitialisation) throw EEchecEssai(u"ligne 1\r\nligne 2");
  }
  void Finaliser() override {
    // The stack is removed before the base steps and before the requested failure, which is why a
    // failing finalisation is printed but reaches no handler.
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
    // The services of the main loop are already stopping here and the idle ones are not yet; they
    // are by the time Execute has returned, as the first test checks.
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
    // Runs the work still queued, including work that this work posts, until a pass finds none;
    // otherwise it would run in the next test's loop.
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
    SetCodeSortieProcessus(0);
    TServicesApplication::Finaliser();
  }

  TDictionnaireEspion FDictionnaire;
  IPtr<TJournalOperationsDeTest> FJournal = Creer<TJournalOperationsDeTest>();
};

TEST_F(ApplicationQuorlaneVcl, LaBouclePrincipaleTourneAvecLesServicesInactifs) {
  // Shared with the application's service list, so its counter can still be read after Execute.
  const IPtr<TServiceCompteur> service = Creer<TServiceCompteur>();
  // The end is asked from a timer once the loop has gone idle at least
  // once: on a busy machine the first timer may be due before that.
  std::function<void()> finSiInactive = [&] {
    if (service->Rondes > 0) {
      DemanderFinBoucleApplication();
    } else {
      // Starts itself again every 30 ms until the service has turned. The timer's function refers
      // to finSiInactive by reference, so that variable must outlive the loop.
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
  // The request that ended the loop is withdrawn by the time Execute returns, so it cannot stop a
  // later loop.
  EXPECT_FALSE(FinBoucleApplicationDemandee());
  EXPECT_EQ(CodeSortieProcessus(), 0);
  EXPECT_TRUE(FJournal->Entrees.empty());
}

TEST_F(ApplicationQuorlaneVcl, UnEchecAvantLaBoucleNEntrePasDansLaBoucle) {
  for (const bool abandon : {true, false}) {
    // SetUp and TearDown are called by hand because both cases run in one test and each needs
    // fresh process-wide state.
    SetUp();
    TCaptureFlux erreurs(std::cerr);
    FJournal->Entrees.clear();
    bool travailFait = false;
    TApplicationEssai application(FDictionnaire, FJournal);
    application.Avant = [&] {
      // Serves as a probe: posted work runs only if the loop turns, so the flag must still be
      // false after Execute.
      TBouclePrincipale::Poster([&] { travailFait = true; });
      // An EAbort before the loop ends the program silently with code 0. During initialisation,
      // the console test shows it reported with code 1.
      if (abandon) throw EAbort(u"silencieux");
      throw EEchecEssai(u"avant");
    };
    application.Execute();
    EXPECT_FALSE(travailFait);
    // ApresBouclePrincipale runs even though the loop was not entered, so the services are stopped
    // in both cases.
    EXPECT_EQ(application.Phases, (std::vector<std::string>{"Avant", "Apres"}));
    if (abandon) {
      EXPECT_EQ(erreurs.Texte(), "");
      EXPECT_EQ(CodeSortieProcessus(), 0);
      EXPECT_TRUE(FJournal->Entrees.empty());
    } else {
      EXPECT_EQ(erreurs.Texte(), "Échec - [EEchecEssai] avant\n");
      EXPECT_EQ(CodeSortieProcessus(), 2);
      ASSERT_EQ(FJournal->Entrees.size(), 1u);
      // The handler gets the message alone; the class name and the phase appear only on standard
      // error.
      EXPECT_EQ(FJournal->Entrees[0].Message, u"avant");
      EXPECT_EQ(FJournal->Entrees[0].Categories, TCategoriesJournal{u"TRACE"});
    }
    // Runs the queued work while travailFait still exists; the posted function holds a reference
    // to it.
    TearDown();
  }
}

TEST_F(ApplicationQuorlaneVcl, LesEchecsSontSignalesAvecUnCodeNonNul) {
  TCaptureFlux erreurs(std::cerr);
  TApplicationEssai application(FDictionnaire, FJournal);
  application.LeverInitialisation = true;
  application.LeverFinalisation = true;
  application.Execute();
  // A failed initialisation skips both the loop and the methods around it, Apres included.
  EXPECT_TRUE(application.Phases.empty());
  // The message reaches the handler whole; the finalisation shows nothing.
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Message, u"ligne 1\r\nligne 2");
  EXPECT_EQ(erreurs.Texte(),
            "Échec à l'initialisation - [EEchecEssai] ligne 1\r\nligne 2\n"
            "Échec à la finalisation - [EEchecEssai] fin\n");
  // The initialisation sets 1 and the finalisation, failing later, replaces it with 3.
  EXPECT_EQ(CodeSortieProcessus(), 3);
}

TEST_F(ApplicationQuorlaneVcl, LeMessageSimpleNeSAfficheQueSurLeThreadPrincipal) {
  FDictionnaire.AjouterExtension(IPileGestionMessageSimple::IID, PileVersJournal(FJournal));
  // Joined before the journal is read, so the absence of a message is not a matter of timing. The
  // empty message from the main thread is dropped as well.
  std::thread autre([&] { AfficherMessageSimple(FDictionnaire, u"autre thread"); });
  autre.join();
  AfficherMessageSimple(FDictionnaire, u"");
  EXPECT_TRUE(FJournal->Entrees.empty());
  AfficherMessageSimple(FDictionnaire, u"principal");
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  FDictionnaire.SupprimerExtension(IPileGestionMessageSimple::IID);
  // Without a registered stack the call returns without raising, and the journal keeps its single
  // entry.
  AfficherMessageSimple(FDictionnaire, u"sans pile");
  EXPECT_EQ(FJournal->Entrees.size(), 1u);
}

// The top handler shows each message and gives the answer; an empty stack
// answers "yes" unseen, and popping it further does nothing.
TEST_F(ApplicationQuorlaneVcl, LaPileDeMessagesSimplesDonneLaMainAuSommet) {
  const IPtr<TJournalOperationsDeTest> dessous = Creer<TJournalOperationsDeTest>();
  const IPtr<IPileGestionMessageSimple> pile =
      Creer<TPileGestionMessageSimple>(Creer<TGestionMessageVersJournal>(dessous, kResultatMessageOk));
  // The two handlers have separate journals and different answers, so both the text and the result
  // tell which one was used.
  pile->Empiler(Creer<TGestionMessageVersJournal>(FJournal, kResultatMessageOui));
  EXPECT_FALSE(pile->GetIndicateur());
  EXPECT_EQ(pile->AfficherMessage(1, u"message", u"titre ", 0, 8, nullptr, 0, 1, 0, 0), kResultatMessageOui);
  pile->Depiler();
  // With the top handler removed, the one given to the constructor takes over with its own answer.
  EXPECT_EQ(pile->AfficherMessage(1, u"suivant", u"", 0, 8, nullptr, 0, 1, 0, 0), kResultatMessageOk);
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Message, u"titre message");
  ASSERT_EQ(dessous->Entrees.size(), 1u);
  EXPECT_EQ(dessous->Entrees[0].Message, u"suivant");
  pile->Depiler();
  // One removal more than there are handlers, to show that it is harmless.
  pile->Depiler();
  EXPECT_EQ(pile->AfficherMessage(1, u"personne", u"", 0, 8, nullptr, 0, 1, 0, 0), kResultatMessageOui);
  // The stack is itself a simple-message handler, so it can be used wherever a single handler is
  // expected.
  EXPECT_TRUE(Supports<IGestionMessageSimple>(pile));
}

}  // namespace
}  // namespace ql::test_ApplicationQuorlaneVcl

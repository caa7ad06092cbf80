/*
 * Runs a console application through Initialiser, Executer and Finaliser and checks what follows a
 * failure in each: the phases still run, the line printed on standard output and the exit code.
 * TApplicationEssai notes its phases and raises on request, while a spy dictionary journals
 * registrations with "+" and removals with "-". The exit code belongs to the process and outlives
 * an application, so the fixture and the loops over cases reset it. The process-wide dictionary is
 * tested in a child process.
 */
#include "framework/programme/ApplicationQuorlane.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "framework/application/ContexteExecution.h"
#include "framework/application/DossiersApplication.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/texte/I_GestionIcu.h"
#include "platform/boucle/Thread.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/CaptureFlux.h"
#include "tests/commun/DictionnaireEspion.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test_ApplicationQuorlane {

// The class name is part of what is tested: it appears in brackets in the printed line and is
// passed to the error methods.
QL_DECLARER_EXCEPTION(EEchecEssai, Exception)

namespace {

using test::TCaptureFlux;
using test::TDictionnaireEspion;

// The product identifier given here is read back in LesAccesseursTypes. Each call makes a new
// object.
IPtr<IInformationApplication> Information() {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8, 9}), win64,
                                        FRANCE, seAucune);
}

// What a phase of the test application does.
enum class TypeComportement { Normal, LeverException, LeverAutre };


// The public fields are to be set between construction and Execute, which reads them as the phases
// run. The overrides keep the base behaviour of Initialiser, Finaliser and the error methods, so
// the real registrations, printed lines and exit codes are observed.
class TApplicationEssai : public TApplicationQuorlaneConsole {
 public:
  explicit TApplicationEssai(TDictionnaireEspion& ADictionnaire, IPtr<IInformationApplication> AInformation = nullptr,
                             IPtr<IContexteExecution> AContexte = nullptr)
      : TApplicationQuorlaneConsole(std::move(AInformation), std::move(AContexte), false, &ADictionnaire) {}

  TypeComportement Initialisation = TypeComportement::Normal;
  TypeComportement Execution = TypeComportement::Normal;
  TypeComportement Finalisation = TypeComportement::Normal;
  // An exception raised before the base steps, so that nothing is registered.
  bool LeverAvantEtapesBase = false;
  // Filled in calling order, and on entry to a phase, so that a phase which raises is still noted.
  std::vector<std::string> Phases;
  // Hold the last error only: when two phases fail, the later one overwrites the earlier.
  String ClasseErreur, MessageErreur;

 protected:
  // The base steps come before the requested failure, so Finaliser then has real registrations to
  // remove. LeverAvantEtapesBase gives the opposite case, a failure with none of them made.
  void Initialiser() override {
    Phases.push_back("Initialiser");
    if (LeverAvantEtapesBase) throw EAbort(u"");
    TApplicationQuorlaneConsole::Initialiser();
    Lever(Initialisation, u"init");
  }
  void Executer() override {
    Phases.push_back("Executer");
    Lever(Execution, u"exec");
  }
  // The removals are done before the requested failure is raised, so a failing finalisation still
  // empties what Initialiser registered.
  void Finaliser() override {
    Phases.push_back("Finaliser");
    TApplicationQuorlaneConsole::Finaliser();
    Lever(Finalisation, u"fin");
  }
  // Notes the call and then lets the base write the line and set the exit code; without that call
  // the output checks would find nothing.
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override {
    Noter("SurErreurInitialisation", AClasse, AMessage);
    TApplicationQuorlaneConsole::SurErreurInitialisation(AClasse, AMessage);
  }
  void SurErreurExecution(const String& AClasse, const String& AMessage) override {
    Noter("SurErreurExecution", AClasse, AMessage);
    TApplicationQuorlaneConsole::SurErreurExecution(AClasse, AMessage);
  }
  void SurErreurFinalisation(const String& AClasse, const String& AMessage) override {
    Noter("SurErreurFinalisation", AClasse, AMessage);
    TApplicationQuorlaneConsole::SurErreurFinalisation(AClasse, AMessage);
  }

 private:
  // LeverException raises a type of the framework's own hierarchy, which Execute reports.
  // LeverAutre raises a standard exception outside it, which Execute lets through to its caller.
  static void Lever(TypeComportement AComportement, const char16_t* AMessage) {
    if (AComportement == TypeComportement::LeverException) throw EEchecEssai(AMessage);
    if (AComportement == TypeComportement::LeverAutre) throw std::runtime_error("autre");
  }
  void Noter(const char* APhase, const String& AClasse, const String& AMessage) {
    Phases.push_back(APhase);
    ClasseErreur = AClasse;
    MessageErreur = AMessage;
  }
};

class ApplicationQuorlaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCodeSortieProcessus(0);
    // Gives the spy a readable name for each interface, used in the journal entries that the tests
    // compare as text.
    FDictionnaire.Nommer<IInformationApplication>("IInformationApplication")
        .Nommer<IContexteExecution>("IContexteExecution")
        .Nommer<ISurchargeRepertoiresWindows>("ISurchargeRepertoiresWindows")
        .Nommer<IDossierSpecial>("IDossierSpecial")
        .Nommer<IGestionIcu>("IGestionIcu")
        .Nommer<IGestionGlobaleEvenements>("IGestionGlobaleEvenements")
        .Nommer<IListePersistanceParametresApplicatif>("IListePersistanceParametresApplicatif")
        .Nommer<IAttente>("IAttente");
  }
  void TearDown() override { SetCodeSortieProcessus(0); }

  // Declared first because FHome takes its path while being built. Members are destroyed in
  // reverse order, so the folder outlives the variable that points to it.
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FHome{"HOME", FDossier.Chemin().c_str()};
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, nullptr};
  TVariableEnvironnementTemporaire FSurcharge{kVariableSurchargeRepertoires, nullptr};
  TDictionnaireEspion FDictionnaire;
};

TEST_F(ApplicationQuorlaneTest, UnEchecDInitialisationSauteExecuterEtFinalise) {
  TCaptureFlux sortie(std::cout);
  TApplicationEssai application(FDictionnaire);
  application.Initialisation = TypeComportement::LeverException;
  application.Execute();
  // Executer is skipped, but Finaliser runs after the error has been reported, because
  // initialisation may have registered part of its objects.
  EXPECT_EQ(application.Phases,
            (std::vector<std::string>{"Initialiser", "SurErreurInitialisation", "Finaliser"}));
  EXPECT_EQ(application.ClasseErreur, u"EEchecEssai");
  EXPECT_EQ(application.MessageErreur, u"init");
  EXPECT_EQ(sortie.Texte(), "Échec à l'initialisation - [EEchecEssai] init\n");
  EXPECT_EQ(CodeSortieProcessus(), 1);
}

// The checks run as part of the start: a failing one is reported like a failure of Initialiser,
// and neither the later checks nor Executer run.
TEST_F(ApplicationQuorlaneTest, StartUpChecksRunInOrderAfterTheBaseStepsAndAFailureStopsTheStart) {
  struct TCas {
    const char* Nom;
    bool DeuxiemeEchoue;
    std::vector<std::string> Verifications;
    std::vector<std::string> Phases;
  };
  const TCas cas[] = {
      {"all pass", false, {"premiere", "deuxieme", "troisieme"}, {"Initialiser", "Executer", "Finaliser"}},
      {"second fails", true, {"premiere", "deuxieme"}, {"Initialiser", "SurErreurInitialisation", "Finaliser"}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TCaptureFlux sortie(std::cout);
    TApplicationEssai application(FDictionnaire);
    std::vector<std::string> verifications;
    bool baseFaite = false;
    // The checks are kept and run during Execute, so the locals they capture by reference must
    // live until it returns.
    application.AjouterVerificationDemarrage([&] {
      // The application object's own registrations are made before.
      baseFaite = FDictionnaire.Connait(IListePersistanceParametresApplicatif::IID);
      verifications.push_back("premiere");
    });
    application.AjouterVerificationDemarrage([&] {
      verifications.push_back("deuxieme");
      if (c.DeuxiemeEchoue) throw EEchecEssai(u"auto-test");
    });
    application.AjouterVerificationDemarrage([&] { verifications.push_back("troisieme"); });
    application.Execute();
    EXPECT_TRUE(baseFaite);
    // In the failing case the second check noted itself before raising and the third is absent.
    EXPECT_EQ(verifications, c.Verifications);
    EXPECT_EQ(application.Phases, c.Phases);
    EXPECT_EQ(CodeSortieProcessus(), c.DeuxiemeEchoue ? 1 : 0);
    if (c.DeuxiemeEchoue) {
      EXPECT_EQ(sortie.Texte(), "Échec à l'initialisation - [EEchecEssai] auto-test\n");
    }
    // The failing case leaves 1 in the process, and SetUp runs once per test and not once per
    // case.
    SetCodeSortieProcessus(0);
  }
}

// An exception from outside the framework's hierarchy is not turned into a message: no error
// method is called and the exit code stays 0. Finaliser still runs before the exception reaches
// the caller of Execute.
TEST_F(ApplicationQuorlaneTest, UnObjetQuiNEstPasUneExceptionPasseApresFinaliser) {
  for (const bool enInitialisation : {true, false}) {
    TApplicationEssai application(FDictionnaire);
    (enInitialisation ? application.Initialisation : application.Execution) = TypeComportement::LeverAutre;
    EXPECT_THROW(application.Execute(), std::runtime_error);
    const std::vector<std::string> attendu =
        enInitialisation ? std::vector<std::string>{"Initialiser", "Finaliser"}
                         : std::vector<std::string>{"Initialiser", "Executer", "Finaliser"};
    EXPECT_EQ(application.Phases, attendu);
    EXPECT_EQ(CodeSortieProcessus(), 0);
  }
}

TEST_F(ApplicationQuorlaneTest, FinaliserApresUnEchecPrecoceNeRetireQueCeQuiExiste) {
  TCaptureFlux sortie(std::cout);
  TApplicationEssai application(FDictionnaire);
  application.LeverAvantEtapesBase = true;
  // Drops what the constructor registered, so that the loop at the end sees only the entries made
  // by Execute.
  FDictionnaire.Journal.clear();
  application.Execute();
  // EAbort with an empty message: the class name, the bracket, one blank.
  EXPECT_EQ(sortie.Texte(), "Échec à l'initialisation - [EAbort] \n");
  EXPECT_EQ(CodeSortieProcessus(), 1);
  EXPECT_EQ(application.Phases,
            (std::vector<std::string>{"Initialiser", "SurErreurInitialisation", "Finaliser"}));
  // Every removal asked, none raising, nothing registered meanwhile.
  for (const std::string& entree : FDictionnaire.Journal) EXPECT_EQ(entree[0], '-') << entree;
}

// Each phase has its own exit code: 1 for initialisation, shown in the tests above, 2 for
// execution and 3 for finalisation.
TEST_F(ApplicationQuorlaneTest, LaVarianteConsoleEcritUneLigneEtUnCodeParPhase) {
  struct TCas {
    TypeComportement Execution, Finalisation;
    std::string Sortie;
    int32_t Code;
  };
  const TCas cas[] = {
      {TypeComportement::LeverException, TypeComportement::Normal, "Échec - [EEchecEssai] exec\n", 2},
      {TypeComportement::Normal, TypeComportement::LeverException,
       "Échec à la finalisation - [EEchecEssai] fin\n", 3},
      // A later failure overwrites the code of an earlier one.
      {TypeComportement::LeverException, TypeComportement::LeverException,
       "Échec - [EEchecEssai] exec\nÉchec à la finalisation - [EEchecEssai] fin\n", 3},
      {TypeComportement::Normal, TypeComportement::Normal, "", 0},
  };
  // When both phases fail, both lines are printed in order but one code remains: 2 is set first
  // and then replaced by 3.
  for (const TCas& c : cas) {
    SetCodeSortieProcessus(0);
    TCaptureFlux sortie(std::cout);
    TApplicationEssai application(FDictionnaire);
    application.Execution = c.Execution;
    application.Finalisation = c.Finalisation;
    application.Execute();
    EXPECT_EQ(sortie.Texte(), c.Sortie);
    EXPECT_EQ(CodeSortieProcessus(), c.Code);
  }
}

// Told of the closing while the global events are still registered.
class TAbonneFermeture {
 public:
  explicit TAbonneFermeture(TDictionnaireEspion& ADictionnaire) : FDictionnaire(ADictionnaire) {}
  // Writes to the same journal as the registrations, which makes the moment of the notification
  // comparable with theirs.
  void SurFermeture() {
    ++Fermetures;
    FDictionnaire.Journal.push_back("notification");
  }
  int Fermetures = 0;

 private:
  TDictionnaireEspion& FDictionnaire;
};

class TApplicationAbonnee : public TApplicationEssai {
 public:
  using TApplicationEssai::TApplicationEssai;
  // To be set before Execute, since Executer passes it on as the subscriber. It is not owned and
  // must outlive the application.
  TAbonneFermeture* Abonne = nullptr;

 protected:
  // The subscription is made here because the global events exist only once Initialiser has
  // registered them.
  void Executer() override {
    TApplicationEssai::Executer();
    GetGestionGlobaleEvenements()
        ->GetGestionnaireInvocateurs()
        .GetInvocateur<TNotifFermetureApplication>()
        ->AjouterAbonne(TNotifFermetureApplication::De<&TAbonneFermeture::SurFermeture>(Abonne));
  }
};

TEST_F(ApplicationQuorlaneTest, EnregistrementsEtRetraitsDansLOrdreDesCouches) {
  // Declared outside the block so that it, like the dictionary, is still there when the
  // application is destroyed.
  TAbonneFermeture abonne(FDictionnaire);
  {
    TApplicationAbonnee application(FDictionnaire, Information(), Creer<TContexteExecution>(1, u"B"));
    application.Abonne = &abonne;
    // These three are registered by the constructor, before any phase, and are removed by the
    // destructor and not by Finaliser.
    EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"+IInformationApplication", "+IContexteExecution",
                                                               "+ISurchargeRepertoiresWindows"}));
    FDictionnaire.Journal.clear();
    const std::string nomThread = platform::NomThreadCourant();
    application.Execute();
    // The removals mirror the registrations. The closing is announced after IAttente and the
    // parameter list are gone and before the global events are removed, since the notification
    // travels through them.
    EXPECT_EQ(FDictionnaire.Journal,
              (std::vector<std::string>{"+IDossierSpecial", "+IGestionIcu", "+IGestionGlobaleEvenements",
                                        "+IListePersistanceParametresApplicatif", "+IAttente", "-IAttente",
                                        "-IListePersistanceParametresApplicatif", "notification",
                                        "-IGestionGlobaleEvenements", "-IGestionIcu", "-IDossierSpecial"}));
    // The main thread keeps the program's name.
    EXPECT_EQ(platform::NomThreadCourant(), nomThread);
    // Leaves only the destructor's removals to be seen after the block.
    FDictionnaire.Journal.clear();
  }
  // Told once, during Execute; the destructor does not announce the closing again.
  EXPECT_EQ(abonne.Fermetures, 1);
  EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"-ISurchargeRepertoiresWindows", "-IContexteExecution",
                                                             "-IInformationApplication"}));
  EXPECT_TRUE(FDictionnaire.EstVide());
}

TEST_F(ApplicationQuorlaneTest, UnContexteSansInformationEstIgnore) {
  {
    TApplicationEssai application(FDictionnaire, nullptr, Creer<TContexteExecution>(1, u"B"));
    // Neither the information nor the context is registered: a context is taken only together with
    // the information it goes with.
    EXPECT_EQ(FDictionnaire.Journal, std::vector<std::string>{"+ISurchargeRepertoiresWindows"});
    IPtr<IContexteExecution> contexte;
    EXPECT_FALSE(application.TryGetContexteExecution(contexte));
    // Without application information no special folders are made.
    FDictionnaire.Journal.clear();
    application.Execute();
    // The first entry would be "+IDossierSpecial" if the special folders were made, as in the test
    // above.
    EXPECT_EQ(FDictionnaire.Journal.front(), "+IGestionIcu");
  }
}

// Execute is not called, so only the constructor's registrations exist. The accessors differ on an
// absent object: TryGet returns false, the plain getter raises, and the getter called with true
// returns null.
TEST_F(ApplicationQuorlaneTest, LesAccesseursTypes) {
  TApplicationEssai application(FDictionnaire, Information());
  IPtr<IInformationApplication> information;
  EXPECT_TRUE(application.TryGetInformationApplication(information));
  EXPECT_EQ(information->IdProduit(), u"VELMORA");
  EXPECT_NE(application.GetSurchargeRepertoiresWindows(), nullptr);
  EXPECT_EQ(application.GetGestionGlobaleEvenements(true), nullptr);
  EXPECT_THROW(application.GetGestionGlobaleEvenements(), EExtensionNonSupportee_GraveNePasIgnorer);
  IPtr<IDossierSpecial> dossier;
  EXPECT_FALSE(application.TryGetDossierSpecial(dossier));
}

// The process-wide path, in a child: the application's end frees the
// process's early holders, its dictionary among them.
class TApplicationProcessus : public TApplicationQuorlaneConsole {
 public:
  using TApplicationQuorlaneConsole::TApplicationQuorlaneConsole;

 protected:
  // Left empty because the child only needs a complete start and finish.
  void Executer() override {}
};

// GoogleTest skips names with the DISABLED_ prefix in a normal run; the test below starts this one
// by name as a child. A separate process is used because the end of the application empties the
// process's own dictionary.
TEST(ApplicationQuorlaneProcessus, DISABLED_Role) {
  {
    TApplicationProcessus application(Information());
    application.Execute();
    test::SignalerAuParent(TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Connait(
                               IInformationApplication::IID)
                               ? "enregistre"
                               : "absent");
  }
  // Sent after the block, hence after the destructor, while the first signal was sent after
  // Execute with the application still alive.
  test::SignalerAuParent(TSingletonDictionnaireExtensions::GetDictionnaireExtensions().EstVide() ? "vide" : "plein");
}

TEST(ApplicationQuorlaneProcessus, SaFinLibereLesDetenteursPrecoces) {
  const auto enfant = test::LancerRoleEnfant("ApplicationQuorlaneProcessus.DISABLED_Role");
  // The two lines are read in the order the child sends them, so the state before the destructor
  // comes first.
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "enregistre");
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "vide");
  EXPECT_EQ(enfant->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ApplicationQuorlane

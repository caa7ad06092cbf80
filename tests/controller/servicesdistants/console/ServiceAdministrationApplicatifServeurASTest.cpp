// The console's application administration service served over the
// in-process connection, as the console calls it: its calls carry the
// console's session, over a recording manager, the real error-report
// choice store on a settings file, the real deferred-work manager and a
// recording stop manager.
#include "controller/servicesdistants/console/ServiceAdministrationApplicatifServeurAS.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controller/journaux/StockagePolitiqueRapportErreur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/servicesdistants/console/ConsoleAdministrationDeTest.h"

namespace ql::test_ServiceAdministrationApplicatifServeurAS {
namespace {

constexpr char16_t kDroitsInsuffisants[] = u"Droits insuffisants";
constexpr char16_t kNonAuthentifie[] = u"L'accès est interdit aux utilisateurs non authentifiés.";
constexpr char16_t kExceptionTest[] = u"Exception de test du rapport d'erreur (MenuQuorlane)";

// The message of what AAction raises; empty when it raises nothing.
template <class F>
String Issue(F&& AAction) {
  try {
    AAction();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

class TArretDeTest : public TImplemente<TObjetInterfacable, IGestionArretApp> {
 public:
  TArretDeTest() : TImplemente(true) {}
  void DemanderArret(uint32_t) override { ++Demandes; }
  int Demandes = 0;
};

class ServiceAdministrationApplicatifServeurASTest : public test::TConsoleAdministrationDeTest {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    Differe = Creer<TGestionTraitementDiffere>();
    Politique = Creer<TStockagePolitiqueRapportErreur>(Fichier.Ouvrir());
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(Courante)));
    CreerService<TServiceAdministrationApplicatifServeurAS>(
        &Services, IPtr<IAccesseurLectureSessionCourante>(Courante), IPtr<IGestionAdministrationADistance>(Gestion),
        IPtr<IStockagePolitiqueRapportErreur>(Politique), IPtr<IGestionTraitementDiffere>(Differe),
        IPtr<IGestionArretApp>(Arret));
    Connecter();
    Service = Client<IServiceAdministrationApplicatifServeur>();
    ASSERT_TRUE(Service);
  }
  void TearDown() override {
    Differe->Arreter();
    if (FinBoucleApplicationDemandee()) ExecuterBoucleApplication();
    TServicesApplication::Finaliser();
  }
  // One pass of the deferred work.
  static void Passe() { TServicesApplication::Invoquer(dsiIdle); }

  test::TFichierParametresDeTest Fichier;
  IPtr<test::TGestionAdministrationADistanceDeTest> Gestion = Creer<test::TGestionAdministrationADistanceDeTest>();
  IPtr<TStockagePolitiqueRapportErreur> Politique;
  IPtr<TGestionTraitementDiffere> Differe;
  IPtr<TArretDeTest> Arret = Creer<TArretDeTest>();
  IPtr<IServiceAdministrationApplicatifServeur> Service;
};

TEST_F(ServiceAdministrationApplicatifServeurASTest, TheContractIsOfferedToAdministrationClientsOnly) {
  test::VerifierDescriptionContrat(Services, IServiceAdministrationApplicatifServeur::IID,
                                   "contrats/IServiceAdministrationApplicatifServeur.bin", kTypesClientsAdministration);
  EXPECT_TRUE(test::DescriptionRecue(Services, IServiceAdministrationApplicatifServeur::IID, 0x4).empty());
}

TEST_F(ServiceAdministrationApplicatifServeurASTest, AConsoleThatHasNotLoggedInIsRefusedEverything) {
  Fermer();
  const std::vector<std::pair<std::string, std::function<void()>>> operations = {
      {"StopperApplication", [&] { Service->StopperApplication(); }},
      {"AffecterLibelles", [&] { Service->AffecterLibelles(u"Nom", u"Descriptif"); }},
      {"GetConfigRapportErreur", [&] { static_cast<void>(Service->GetConfigRapportErreur()); }},
      {"SetConfigRapportErreur", [&] { Service->SetConfigRapportErreur(true); }},
      {"GenererException", [&] { Service->GenererException(); }}};
  for (const auto& [nom, operation] : operations) EXPECT_EQ(MessageLeve(operation), kNonAuthentifie) << nom;
  EXPECT_FALSE(Differe->EnAttente());
  EXPECT_TRUE(Gestion->Appels.empty());
}

// Each operation against each kind of logged-in user: stopping needs the
// stop right, the changes need the right to administer the server, and a
// refused call leaves the labels, the choice and the queue as they were.
TEST_F(ServiceAdministrationApplicatifServeurASTest, EachOperationNeedsItsServerAdministrationRight) {
  struct TCas {
    const char* Nom;
    std::optional<uint32_t> Droits;
    bool Arreter;
    bool Administrer;
  };
  for (const TCas& c : {TCas{"no right object", std::nullopt, false, false},
                        TCas{"anonymous", kDroitAdminServeurAnonyme, false, false},
                        TCas{"first connection", kDroitAdminServeurPremiereConnexion, false, false},
                        TCas{"administering only", 0b00010u, false, true},
                        TCas{"stopping only", 0b01000u, true, false},
                        TCas{"super administrator", kDroitAdminServeurSuperAdministrateur, true, true}}) {
    SCOPED_TRACE(c.Nom);
    Ouvrir(c.Droits);
    Gestion->Appels.clear();
    Politique->EcrirePolitique(false);
    const std::string fichier = Fichier.Octets();

    // Reading the choice needs a session only.
    EXPECT_FALSE(Service->GetConfigRapportErreur());

    const String refus = kDroitsInsuffisants;
    EXPECT_EQ(Issue([&] { Service->AffecterLibelles(u"Siège", u"Salle 2"); }), c.Administrer ? u"" : refus);
    EXPECT_EQ(Gestion->Appels.size(), c.Administrer ? 1u : 0u);
    EXPECT_EQ(Issue([&] { Service->SetConfigRapportErreur(true); }), c.Administrer ? u"" : refus);
    EXPECT_EQ(Service->GetConfigRapportErreur(), c.Administrer);
    if (!c.Administrer) {
      EXPECT_EQ(Fichier.Octets(), fichier);
    }
    EXPECT_EQ(Issue([&] { Service->GenererException(); }), c.Administrer ? u"" : refus);
    EXPECT_EQ(Issue([&] { Service->StopperApplication(); }), c.Arreter ? u"" : refus);

    // Nothing happens before the queue runs; then what was allowed does.
    EXPECT_EQ(Arret->Demandes, 0);
    while (Differe->EnAttente()) Passe();
    EXPECT_EQ(Arret->Demandes, c.Arreter ? 1 : 0);
    EXPECT_EQ(Issue([] { static_cast<void>(TBouclePrincipale::ExecuterTravauxPrets()); }), c.Administrer ? kExceptionTest : u"");
    Arret->Demandes = 0;
  }
}

TEST_F(ServiceAdministrationApplicatifServeurASTest, TheLabelsReachTheManagerAsGiven) {
  Ouvrir(kDroitAdminServeurSuperAdministrateur);
  for (const auto& [nom, descriptif] : {std::pair<String, String>{u"Siège – Lyon", u"Salle « serveurs »"},
                                        std::pair<String, String>{u"", u""}}) {
    Service->AffecterLibelles(nom, descriptif);
    EXPECT_EQ(Gestion->Nom, nom);
    EXPECT_EQ(Gestion->Descriptif, descriptif);
  }
}

// The choice lands in the settings file, where the error report reads it.
TEST_F(ServiceAdministrationApplicatifServeurASTest, TheErrorReportChoiceIsSavedAndReadBack) {
  Ouvrir(kDroitAdminServeurSuperAdministrateur);
  for (const bool active : {true, false, true}) {
    Service->SetConfigRapportErreur(active);
    EXPECT_EQ(Service->GetConfigRapportErreur(), active);
    EXPECT_EQ(Fichier.LireXPath("string(/ROOT/TypeParamRapportErreur/@ActiveAuto)"), active ? "True" : "False");
  }
}

// The answer comes back first; the stop is asked once the deferred work
// runs.
TEST_F(ServiceAdministrationApplicatifServeurASTest, StoppingAnswersThenAsksTheStopFromTheQueue) {
  Ouvrir(kDroitAdminServeurSuperAdministrateur);
  Service->StopperApplication();
  EXPECT_EQ(Arret->Demandes, 0);
  Passe();
  EXPECT_EQ(Arret->Demandes, 1);
  EXPECT_FALSE(Differe->EnAttente());
}

// The call answers without error; the main loop then raises the test
// exception, which the loop's exception handler (the error report's) takes.
TEST_F(ServiceAdministrationApplicatifServeurASTest, TheTestExceptionIsRaisedByTheMainLoopNeverInTheAnswer) {
  Ouvrir(kDroitAdminServeurSuperAdministrateur);
  EXPECT_NO_THROW(Service->GenererException());
  std::vector<String> recues;
  const TGestionnaireExceptionBoucle avant = SetGestionnaireExceptionBoucle([&](std::exception_ptr AException) {
    try {
      std::rethrow_exception(AException);
    } catch (const Exception& e) {
      recues.push_back(String(e.ClassName()) + u": " + e.Message());
    }
  });
  TBouclePrincipale::ProgrammerMinuterie(1, [] { DemanderFinBoucleApplication(); });
  Passe();
  ExecuterBoucleApplication();
  SetGestionnaireExceptionBoucle(avant);
  EXPECT_EQ(recues, std::vector<String>{String(u"Exception: ") + kExceptionTest});
}

}  // namespace
}  // namespace ql::test_ServiceAdministrationApplicatifServeurAS

/*
 * Checks the installation, removal, listing and state changes of services against a fake service
 * manager, which takes the place of the system's while a test runs. The fake can be told to refuse
 * a given operation or to play a prepared sequence of statuses. Waits do not sleep but move a
 * manual clock forward, so time limits are checked by counting waits. The fixture puts the
 * previous manager back after each test and first checks that no handle was left open.
 */
#include "framework/servicesnt/ServiceControlManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/services/GestionServicesFactice.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ServiceControlManager {
namespace {

using platform::TDefinitionService;
using platform::TStatutService;

using test::THorlogeManuelle;

// A wait that sleeps for nobody: each wait moves the test's clock on by its
// delay, and the wait numbered LeverAuTour raises a cancellation.
class TAttenteSansDelai : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  explicit TAttenteSansDelai(THorlogeManuelle& AHorloge) : TImplemente(true), FHorloge(AHorloge) {}

  void Reveiller(TQLThread*) override {}
  // The condition is ignored, so a wait ends by its delay alone. The wait is counted before it may
  // be cancelled: a cancelled wait is included in Tours but does not move the clock.
  void Attendre(const IPtr<IConditionFinDAttente>&, int64_t ADelaiReveil) override {
    ++Tours;
    if (Tours == LeverAuTour) throw EAbort(u"annulé");
    FHorloge.Maintenant += ADelaiReveil;
  }
  bool EstEnAttente() override { return false; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}

  int Tours = 0;
  // At 0 nothing is ever cancelled, because Tours is at least 1 when the two are compared.
  int LeverAuTour = 0;

 private:
  // A plain reference that does not keep the clock alive: the clock has to outlive this object.
  THorlogeManuelle& FHorloge;
};

// The default line has the shape of an installed one, a quoted executable followed by the service
// switch, so tests that do not care about it can leave it out.
TDefinitionService DefinitionService(const std::string& AIdentifiant, const std::string& ATitre,
                                     const std::string& ALigne = "\"/opt/quorlane/castellan\" -svc") {
  TDefinitionService definition;
  definition.Identifiant = AIdentifiant;
  definition.Titre = ATitre;
  definition.LigneDeCommande = ALigne;
  return definition;
}

class ServiceControlManager : public ::testing::Test {
 protected:
  // The fake has to be in place before the first call to TServiceControlManager. The manager it
  // replaces is kept so that TearDown can restore it.
  void SetUp() override {
    FFactice = std::make_shared<platform::TGestionnaireServicesFactice>();
    FPrecedent = platform::RemplacerGestionnaireServicesSysteme(FFactice);
    FHorloge = Creer<THorlogeManuelle>();
    FAttente = Creer<TAttenteSansDelai>(*FHorloge);
  }
  void TearDown() override {
    // Verified for every test of the fixture, including those where a call fails or raises, so
    // each path has to close what it opened.
    EXPECT_EQ(FFactice->NombreHandlesOuverts(), 0u);
    platform::RemplacerGestionnaireServicesSysteme(FPrecedent);
  }

  // Always acts on the service "svc", which the test must have added to the fake first. An
  // AEtatDemande of 0 asks for deletion; other values are the state wanted.
  bool Changer(uint32_t AEtatDemande, uint32_t& AEtat, uint32_t& ACodeSortie) {
    return TServiceControlManager::ChangerEtatServiceNT(u"svc", AEtatDemande, FAttente, AEtat, ACodeSortie, FHorloge);
  }

  std::shared_ptr<platform::TGestionnaireServicesFactice> FFactice;
  std::shared_ptr<platform::TGestionnaireServicesSysteme> FPrecedent;
  // Declared before FAttente, which holds a reference to it: members are destroyed in reverse
  // order, so the wait goes first.
  IPtr<THorlogeManuelle> FHorloge;
  IPtr<TAttenteSansDelai> FAttente;
};

TEST_F(ServiceControlManager, InstallsWithTheCommandLinePrefixAndDependencies) {
  // The last two flags are the title prefix and the delayed start: here the first alone is set, in
  // the next installation the second alone. A password is given without an account, and Compte
  // stays empty.
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(u"CTRLKX20Service1A", u"Ctrl KX 20", u"Le contrôleur",
                                                         u"/opt/quorlane/castellan", u"-port 21200", u"", u"secret",
                                                         {}, true, false));
  TDefinitionService definition = FFactice->Definition("CTRLKX20Service1A");
  EXPECT_EQ(definition.Titre, "Quorlane - Ctrl KX 20");
  EXPECT_EQ(definition.Description, "Le contrôleur");
  // The executable is quoted, then come its own parameters, and -svc closes the line.
  EXPECT_EQ(definition.LigneDeCommande, "\"/opt/quorlane/castellan\" -port 21200 -svc");
  EXPECT_TRUE(definition.Dependances.empty());
  EXPECT_TRUE(definition.Compte.empty());
  EXPECT_FALSE(definition.DebutDiffere);
  EXPECT_TRUE(definition.RedemarrerSurEchec);

  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(u"autre", u"Autre", u"", u"/opt/a", u"", u"quorlane", u"",
                                                         {u"Tcpip", u"Dnscache"}, false, true));
  definition = FFactice->Definition("autre");
  EXPECT_EQ(definition.Titre, "Autre");
  EXPECT_EQ(definition.Dependances, (std::vector<std::string>{"Tcpip", "Dnscache"}));
  EXPECT_EQ(definition.Compte, "quorlane");
  EXPECT_TRUE(definition.DebutDiffere);

  // Already there, or the manager refused: false, nothing raised.
  EXPECT_FALSE(TServiceControlManager::InstallerServiceNT(u"autre", u"Autre", u"", u"/opt/a", u"", u"", u"", {},
                                                          false, false));
  FFactice->Refuser("OpenSCManager", platform::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(TServiceControlManager::InstallerServiceNT(u"trois", u"T", u"", u"/opt/a", u"", u"", u"", {}, false,
                                                          false));
  // "autre" is still installed, but the manager refuses to open. A false answer therefore also
  // covers "could not be asked", not just "absent".
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(u"autre"));
}

TEST_F(ServiceControlManager, InstallationAndRemovalReportWhyTheyFailedOrWhereAndHowTheyWorked) {
  // Asks for exactly the same service every time, so a second call meets the first one's service.
  const auto installer = [](TCompteRenduServiceNT& ACompteRendu) {
    return TServiceControlManager::InstallerServiceNT(u"svc", u"S", u"", u"/opt/a", u"", u"", u"", {}, true, false,
                                                      &ACompteRendu);
  };
  TCompteRenduServiceNT compteRendu;
  // On success Erreur is empty and the report tells where the service was put, which account runs
  // it, and whether account and group had to be made. No account was named, so the default one,
  // castellan, is reported.
  ASSERT_TRUE(installer(compteRendu));
  EXPECT_EQ(compteRendu.Erreur, u"");
  EXPECT_EQ(compteRendu.Emplacement, u"services-factices/svc");
  EXPECT_EQ(compteRendu.EmplacementMinuterie, u"");
  EXPECT_EQ(compteRendu.Compte, u"castellan");
  EXPECT_EQ(compteRendu.EtatCompte, platform::TEtatCompteService::Cree);
  EXPECT_EQ(compteRendu.EtatGroupe, platform::TEtatCompteService::Cree);
  EXPECT_FALSE(compteRendu.PriseEnCompteDifferee);

  // Each failure gives the French message of the refused operation, and a
  // report reused starts afresh.
  EXPECT_FALSE(installer(compteRendu));
  // The message carries the name of the refused operation and the system's code on eight
  // hexadecimal digits; Emplacement is emptied and no longer shows the earlier success.
  EXPECT_EQ(compteRendu.Erreur, u"Erreur interne (CreateService, 0x00000431) : Le service spécifié existe déjà");
  EXPECT_EQ(compteRendu.Emplacement, u"");
  FFactice->Refuser("OpenSCManager", platform::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(TServiceControlManager::DesinstallerServiceNT(u"svc", &compteRendu));
  EXPECT_EQ(compteRendu.Erreur, u"Erreur interne (OpenSCManager, 0x00000005) : Accès refusé");
  // A code of 0 lifts the refusal. Without this the next removal would stop at the manager again
  // and never reach the missing service.
  FFactice->Refuser("OpenSCManager", 0);
  EXPECT_FALSE(TServiceControlManager::DesinstallerServiceNT(u"absent", &compteRendu));
  EXPECT_EQ(compteRendu.Erreur,
            u"Erreur interne (OpenService, 0x00000424) : Le service spécifié n'existe pas en tant que service "
            u"installé");

  // A manager that does not run takes the changes in at its next start.
  FFactice->DiffererPriseEnCompte(true);
  // "svc" is still there to be removed, since the earlier attempt was refused before it reached
  // the service.
  ASSERT_TRUE(TServiceControlManager::DesinstallerServiceNT(u"svc", &compteRendu));
  EXPECT_EQ(compteRendu.Erreur, u"");
  EXPECT_EQ(compteRendu.Emplacement, u"services-factices/svc");
  EXPECT_TRUE(compteRendu.PriseEnCompteDifferee);
  ASSERT_TRUE(installer(compteRendu));
  EXPECT_TRUE(compteRendu.PriseEnCompteDifferee);
  // The account and group made by the first installation outlived the service's removal, so the
  // second finds them and makes none.
  EXPECT_EQ(compteRendu.EtatCompte, platform::TEtatCompteService::Existant);
  EXPECT_EQ(compteRendu.EtatGroupe, platform::TEtatCompteService::Existant);
  // A delayed start's timer is reported with its service, made and removed.
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(u"differe", u"D", u"", u"/opt/a", u"", u"", u"", {}, true,
                                                         true, &compteRendu));
  EXPECT_EQ(compteRendu.EmplacementMinuterie, u"services-factices/differe.timer");
  // The timer's place is reported even though the removal has just taken it away: the report says
  // what was touched, not what remains.
  ASSERT_TRUE(TServiceControlManager::DesinstallerServiceNT(u"differe", &compteRendu));
  EXPECT_EQ(compteRendu.EmplacementMinuterie, u"services-factices/differe.timer");
}

// An executable the service's account could not run: refused before the
// manager makes anything, with the cause and what to do.
TEST_F(ServiceControlManager, AnExecutableTheServiceAccountCannotRunIsRefusedBeforeTheCreation) {
  // Stays in force for the calls that follow, until it is replaced by std::nullopt further down.
  FFactice->RefuserExecution(platform::TRefusExecution{platform::TCauseRefusExecution::DossierInaccessible, "/opt"});
  const String refus =
      u"Le programme /opt/a n'est pas exécutable par le compte de service quorlane : le dossier /opt n'est pas "
      u"accessible à ce compte. Copiez le programme, avec les fichiers qui l'accompagnent, dans un dossier accessible "
      u"(par exemple /usr/local/lib/castellan) ou installez-le (cmake --install).";
  // The check can be made on its own, without installing; the installation below must put the very
  // same text in its report.
  EXPECT_EQ(TServiceControlManager::RefusExecutableServiceNT(u"/opt/a", u"quorlane"), refus);
  TCompteRenduServiceNT compteRendu;
  EXPECT_FALSE(TServiceControlManager::InstallerServiceNT(u"svc", u"S", u"", u"/opt/a", u"-port 1", u"quorlane", u"",
                                                          {}, true, false, &compteRendu));
  EXPECT_EQ(compteRendu.Erreur, refus);
  // The fake's journal lists the operations it received. The absence of this entry shows that
  // creation was never attempted, rather than attempted and undone.
  for (const std::string& operation : FFactice->Journal()) EXPECT_NE(operation, "CreateService svc");
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(u"svc"));
  // The product's own account when none is named; nothing once it can.
  EXPECT_NE(TServiceControlManager::RefusExecutableServiceNT(u"/opt/a", u"").find(u"compte de service castellan :"),
            String::npos);
  FFactice->RefuserExecution(std::nullopt);
  // An empty text means that nothing prevents the account from running the program.
  EXPECT_EQ(TServiceControlManager::RefusExecutableServiceNT(u"/opt/a", u""), u"");
}

TEST_F(ServiceControlManager, ReadsInformationAndLabels) {
  FFactice->AjouterService(DefinitionService("svc", "Quorlane - S"), platform::SERVICE_RUNNING);
  TypeInfosServiceNT infos;
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(u"svc", infos));
  EXPECT_EQ(infos.Ident, u"svc");
  EXPECT_EQ(infos.Titre, u"Quorlane - S");
  // The field holds the whole command line as registered, with its quotes and switch;
  // ExecutableDeLigneDeCommande is what extracts the path.
  EXPECT_EQ(infos.Executable, u"\"/opt/quorlane/castellan\" -svc");
  EXPECT_TRUE(infos.Version.EstVide());  // no such file
  // The states and start modes keep the numbers of the Windows API: 4 is running, and 2 below is
  // automatic start.
  EXPECT_EQ(infos.Etat, 4u);
  EXPECT_EQ(infos.ModeDemarrage, 2u);
  EXPECT_EQ(infos.LibelleEtatServiceNT(), u"Démarré");
  EXPECT_EQ(infos.LibelleModeDemarrageServiceNT(), u"Automatique");
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"svc"), 4u);
  EXPECT_FALSE(TServiceControlManager::GetInfosServiceNT(u"absent", infos));
  // An absent service gives 0, which is not one of the states numbered 1 to 7, so it cannot be
  // mistaken for a real one.
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"absent"), 0u);

  struct TCas {
    uint32_t Valeur;
    const char16_t* Etat;
    const char16_t* Mode;
  };
  // Each row uses one number both as a state and as a start mode, two scales with nothing in
  // common: 3 is "Arrêt en cours" for the first and "Manuel" for the second. The labels of 0 and 8
  // as a state, and of 5 and above as a mode, are empty, without an error.
  const TCas cas[] = {{0, u"", u"Automatique"},          {1, u"Arrêté", u"Automatique"},
                      {2, u"Démarrage en cours", u"Automatique"}, {3, u"Arrêt en cours", u"Manuel"},
                      {4, u"Démarré", u"Désactivé"},     {5, u"Redémarrage en cours", u""},
                      {6, u"Va être suspendu", u""},     {7, u"Suspendu", u""},
                      {8, u"", u""}};
  for (const TCas& c : cas) {
    TypeInfosServiceNT libelles;
    libelles.Etat = c.Valeur;
    libelles.ModeDemarrage = c.Valeur;
    EXPECT_EQ(libelles.LibelleEtatServiceNT(), c.Etat) << c.Valeur;
    EXPECT_EQ(libelles.LibelleModeDemarrageServiceNT(), c.Mode) << c.Valeur;
  }
}

TEST_F(ServiceControlManager, ExecutableOfACommandLine) {
  EXPECT_EQ(ExecutableDeLigneDeCommande(u""), u"");
  // Between quotes a space belongs to the path, and the quotes themselves are dropped.
  EXPECT_EQ(ExecutableDeLigneDeCommande(u"\"/opt/a b/castellan\" -svc"), u"/opt/a b/castellan");
  // When the closing quote is missing, the rest of the line is taken.
  EXPECT_EQ(ExecutableDeLigneDeCommande(u"\"/opt/sans-fin"), u"/opt/sans-fin");
  // Without quotes, the path ends where the arguments begin.
  EXPECT_EQ(ExecutableDeLigneDeCommande(u"/usr/bin/castellan -svc"), u"/usr/bin/castellan");
}

TEST_F(ServiceControlManager, ListsTheMakersServicesFilteredAndSorted) {
  // The data sets traps. "autre" has the maker's prefix in the middle of its title and z4 has it
  // in lower case, so both must be left out. z0 is added last although its identifier sorts first,
  // which would expose a sort by identifier.
  FFactice->AjouterService(DefinitionService("z1", "Quorlane - beta", "\"/opt/Un/castellan\" -svc"));
  FFactice->AjouterService(DefinitionService("autre", "Service Quorlane - beta"));
  FFactice->AjouterService(DefinitionService("z2", "Quorlane - Alpha", "\"/opt/deux/castellan\" -svc"));
  FFactice->AjouterService(DefinitionService("z3", "Quorlane - BETA", "\"/opt/un/castellan\" -svc"));
  FFactice->AjouterService(DefinitionService("z4", "quorlane - alpha"));
  FFactice->AjouterService(DefinitionService("z0", "Quorlane - beta", "\"/opt/un/castellan\" -svc"));

  const auto identifiants = [](const std::vector<TypeInfosServiceNT>& AServices) {
    std::vector<String> resultat;
    for (const TypeInfosServiceNT& infos : AServices) resultat.push_back(infos.Ident);
    return resultat;
  };
  // Equal titles without regard to ASCII case keep the enumeration's order.
  EXPECT_EQ(identifiants(TServiceControlManager::ListerServicesQuorlane(u"", u"")),
            (std::vector<String>{u"z2", u"z1", u"z3", u"z0"}));
  // Unlike the sort, this filter minds letter case: z3, titled "BETA", is not kept. The next check
  // shows that it also looks at the identifier.
  EXPECT_EQ(identifiants(TServiceControlManager::ListerServicesQuorlane(u"beta", u"")),
            (std::vector<String>{u"z1", u"z0"}));
  EXPECT_EQ(identifiants(TServiceControlManager::ListerServicesQuorlane(u"z2", u"")), (std::vector<String>{u"z2"}));
  // The folder filter disregards case: /OPT/UN/ keeps both /opt/Un/ and /opt/un/, but not
  // /opt/deux/.
  EXPECT_EQ(identifiants(TServiceControlManager::ListerServicesQuorlane(u"", u"/OPT/UN/")),
            (std::vector<String>{u"z1", u"z3", u"z0"}));

  FFactice->Refuser("EnumServicesStatus", platform::ERROR_ACCESS_DENIED);
  // A refused enumeration gives an empty list, not an exception, so the caller cannot tell it from
  // there being no service.
  EXPECT_TRUE(TServiceControlManager::ListerServicesQuorlane(u"", u"").empty());
}

TEST_F(ServiceControlManager, RemovesTheMakersServicesWithOneLineEach) {
  FFactice->AjouterService(DefinitionService("b", "Quorlane - B"), platform::SERVICE_RUNNING);
  FFactice->AjouterService(DefinitionService("a", "Quorlane - A"), platform::SERVICE_STOPPED);
  FFactice->AjouterService(DefinitionService("c", "Autre - C"), platform::SERVICE_STOPPED);
  // Starts with a text so that the check below shows it replaced, not added to.
  String message = u"ancien";
  TServiceControlManager::DesinstallerServicesQuorlane(u"", message, FAttente);
  // The lines follow the order of the titles, A before B, although B was added first. They are
  // separated by a line break, with none after the last. The running service gets a different line
  // because it could not go at once.
  EXPECT_EQ(message,
            u"Le service Quorlane - A a été supprimé, il n'est plus enregistré comme service Windows.\r\n"
            u"Le service Quorlane - B est lancé ...");
  EXPECT_EQ(FAttente->Tours, 2);
  // The running service is not stopped on purpose; it is only marked and goes once it has stopped.
  // "c", whose title lacks the prefix, is not touched.
  EXPECT_TRUE(FFactice->EstMarquePourSuppression("b"));
  EXPECT_TRUE(TServiceControlManager::ServiceNTEstInstalle(u"c"));
}

TEST_F(ServiceControlManager, TheStateAlreadyThereAnswersAtOnce) {
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_RUNNING);
  uint32_t etat = 0;
  // An unlikely starting value, so the 0 expected below proves that the code is written even when
  // nothing has to change.
  uint32_t code = 99;
  EXPECT_TRUE(Changer(platform::SERVICE_RUNNING, etat, code));
  EXPECT_EQ(etat, 4u);
  EXPECT_EQ(code, 0u);
  // Not a single wait: the state is read before anything is asked of the service.
  EXPECT_EQ(FAttente->Tours, 0);
}

TEST_F(ServiceControlManager, StartsAndStopsThroughPendingStates) {
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_STOPPED);
  uint32_t etat = 0;
  uint32_t code = 0;
  EXPECT_TRUE(Changer(platform::SERVICE_RUNNING, etat, code));
  EXPECT_EQ(etat, 4u);
  EXPECT_EQ(FAttente->Tours, 1);

  // Each row of a script is one reading: state, exit code, checkpoint, wait hint. Here the first
  // finds the service running, two show the stop in progress, and the last shows it stopped.
  FFactice->ProgrammerStatuts("svc", {{4, 0, 0, 0}, {3, 0, 1, 0}, {3, 0, 2, 0}, {1, 0, 3, 0}});
  EXPECT_TRUE(Changer(platform::SERVICE_STOPPED, etat, code));
  EXPECT_EQ(etat, 1u);
  // The counter still holds the 1 of the start. The stop adds three, one before each reading that
  // follows the first.
  EXPECT_EQ(FAttente->Tours, 1 + 3);
}

TEST_F(ServiceControlManager, DeletingARunningServiceLeavesItRunning) {
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_RUNNING);
  uint32_t etat = 0;
  uint32_t code = 0;
  // The result is false because the service is still there, yet the deletion was accepted: the
  // state returned is the running one and the mark is set.
  EXPECT_FALSE(Changer(0, etat, code));
  EXPECT_EQ(etat, 4u);
  EXPECT_TRUE(FFactice->EstMarquePourSuppression("svc"));
  // Stopped, it goes.
  EXPECT_TRUE(Changer(platform::SERVICE_STOPPED, etat, code));
  // The earlier mark takes effect when the service stops, without a second request for deletion.
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(u"svc"));

  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_STOPPED);
  // A stopped service has nothing to wait for: it disappears, and the state becomes 0, the value
  // for an absent service.
  EXPECT_TRUE(Changer(0, etat, code));
  EXPECT_EQ(etat, 0u);
}

TEST_F(ServiceControlManager, WithoutWaitHintGivesUpAfterTenSecondsWithoutProgress) {
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_STOPPED);
  // The last row is repeated once the script is used up, so the service seems to be starting for
  // ever.
  FFactice->ProgrammerStatuts("svc", {{1, 0, 0, 0}, {2, 0, 0, 0}});
  uint32_t etat = 0;
  uint32_t code = 0;
  // Giving up is reported by false and the last state read, not by an exception. The counts in
  // this test fit waits of one second: ten bring the clock to exactly 10 000 ms, which is not yet
  // past the limit, and the eleventh goes beyond it.
  EXPECT_FALSE(Changer(platform::SERVICE_RUNNING, etat, code));
  EXPECT_EQ(etat, 2u);
  // The first wait, then waits until the clock is past 10 000 ms after the
  // reading that followed it.
  EXPECT_EQ(FAttente->Tours, 1 + 11);

  // A growing checkpoint moves the deadline: eleven readings that progress,
  // then the same eleven waits without progress.
  FFactice->ProgrammerStatuts("svc", {{2, 0, 1, 0},  {2, 0, 2, 0},  {2, 0, 3, 0},  {2, 0, 4, 0},  {2, 0, 5, 0},
                                      {2, 0, 6, 0},  {2, 0, 7, 0},  {2, 0, 8, 0},  {2, 0, 9, 0},  {2, 0, 10, 0},
                                      {2, 0, 11, 0}, {2, 0, 12, 0}, {2, 0, 13, 0}});
  // Only the counter is reset. The clock goes on from where it was, which does no harm because the
  // deadline is counted from a reading.
  FAttente->Tours = 0;
  EXPECT_FALSE(Changer(platform::SERVICE_RUNNING, etat, code));
  // Of the thirteen rows, the first is read at once and the second after the first wait. The
  // eleven others each take one wait and move the deadline, and eleven more waits go by after the
  // checkpoint has stopped at 13: 23 in all.
  EXPECT_EQ(FAttente->Tours, 1 + 11 + 11);

  // A wait hint of its own replaces the 10 000 ms.
  FFactice->ProgrammerStatuts("svc", {{3, 0, 0, 3000}});
  FAttente->Tours = 0;
  EXPECT_FALSE(Changer(platform::SERVICE_STOPPED, etat, code));
  // Three waits of one second reach exactly 3 000 ms, and the fourth passes it.
  EXPECT_EQ(FAttente->Tours, 1 + 4);
}

TEST_F(ServiceControlManager, AFailedStartGivesTheServicesExitCode) {
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_STOPPED);
  // The service begins to start, then is found stopped with exit code 42.
  FFactice->ProgrammerStatuts("svc", {{1, 0, 0, 0}, {2, 0, 0, 0}, {1, 42, 1, 0}});
  uint32_t etat = 0;
  uint32_t code = 0;
  // Finding it stopped again ends the wait at once; the false comes with the service's own code,
  // which tells this case from a start that is merely too slow.
  EXPECT_FALSE(Changer(platform::SERVICE_RUNNING, etat, code));
  EXPECT_EQ(etat, 1u);
  EXPECT_EQ(code, 42u);
}

TEST_F(ServiceControlManager, RefusalsRaiseWithTheirOperation) {
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_STOPPED);
  uint32_t etat = 0;
  uint32_t code = 0;
  struct TCas {
    const char* Operation;
    uint32_t Demande;
    const char16_t* Message;
  };
  // The rows follow the order in which a change of state calls the manager. Deletion is asked for
  // with 0, the only request that leads to DeleteService; the other rows ask for state 4.
  const TCas cas[] = {
      {"OpenSCManager", 4, u"Erreur interne (OpenSCManager, 0x00000005) : Accès refusé"},
      {"OpenService", 4, u"Erreur interne (OpenService, 0x00000005) : Accès refusé"},
      {"StartService", 4, u"Erreur interne (StartService, 0x00000005) : Accès refusé"},
      {"DeleteService", 0, u"Erreur interne (DeleteService, 0x00000005) : Accès refusé"},
  };
  for (const TCas& c : cas) {
    FFactice->Refuser(c.Operation, platform::ERROR_ACCESS_DENIED);
    EXPECT_EQ(MessageLeve([&] { Changer(c.Demande, etat, code); }), c.Message) << c.Operation;
    // Lifted before the next row, otherwise a refusal early in the sequence would hide the later
    // operation under test.
    FFactice->Refuser(c.Operation, 0);
  }
  // The service has to be running here, as a stopped one would already be in the state asked for
  // and ControlService would not be called.
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_RUNNING);
  FFactice->Refuser("ControlService", platform::ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  // rfind with position 0 finds the text only at the very start, so this compares the beginning of
  // the message and leaves the system's wording open.
  EXPECT_EQ(MessageLeve([&] { Changer(platform::SERVICE_STOPPED, etat, code); }).rfind(
                u"Erreur interne (ControlService, 0x00000425)", 0),
            0u);
  // Already stopping: the refusal is accepted and the stop waited for.
  FFactice->ProgrammerStatuts("svc", {{4, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 1, 0}, {1, 0, 2, 0}});
  // ControlService is still refused as above; only the script differs. The reading after the
  // refusal shows state 3, a stop in progress, where the earlier case raised.
  EXPECT_TRUE(Changer(platform::SERVICE_STOPPED, etat, code));
}

TEST_F(ServiceControlManager, ACancelledWaitPassesThroughAndClosesTheHandles) {
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_STOPPED);
  FFactice->ProgrammerStatuts("svc", {{1, 0, 0, 0}, {2, 0, 0, 0}});
  // The third wait falls while the service is still starting, well before the time limit.
  FAttente->LeverAuTour = 3;
  uint32_t etat = 0;
  uint32_t code = 0;
  // The cancellation comes out with its own class and text, neither turned into a false result nor
  // reworded as a service error.
  EXPECT_EQ(MessageLeve<EAbort>([&] { Changer(platform::SERVICE_RUNNING, etat, code); }), u"annulé");
  // Checked at once, so a handle left open by the exception is reported here and not only in
  // TearDown.
  EXPECT_EQ(FFactice->NombreHandlesOuverts(), 0u);
}

TEST_F(ServiceControlManager, ChangesTheDescription) {
  FFactice->AjouterService(DefinitionService("svc", "S"), platform::SERVICE_STOPPED);
  EXPECT_TRUE(TServiceControlManager::ChangerDescriptionServiceNT(u"svc", u"Nouvelle"));
  EXPECT_EQ(FFactice->Definition("svc").Description, "Nouvelle");
  // An unknown service gives false, where the state changes above raise on a refused operation.
  EXPECT_FALSE(TServiceControlManager::ChangerDescriptionServiceNT(u"absent", u"x"));
}

// This test does without the fixture, so it has to swap in the fake manager and restore the
// previous one itself.
TEST(TListeServices, OneBasedEntries) {
  auto factice = std::make_shared<platform::TGestionnaireServicesFactice>();
  const auto precedent = platform::RemplacerGestionnaireServicesSysteme(factice);
  factice->AjouterService(DefinitionService("a", "A"));
  factice->AjouterService(DefinitionService("b", "B"), platform::SERVICE_RUNNING);
  // Charger takes a handle that the caller has opened and must close; the list does not open the
  // manager itself.
  const THandleGestionnaireServices gestionnaire = factice->OuvrirGestionnaire(platform::TAccesServices::Lecture);
  TListeServices liste;
  EXPECT_TRUE(liste.Charger(gestionnaire, 0));
  EXPECT_EQ(liste.Nombre(), 2u);
  // Positions run from 1 to Nombre(). Both 0 and the one past the end give null, so a caller can
  // go too far without an exception but has to test the pointer.
  EXPECT_EQ(liste.GetService(0), nullptr);
  EXPECT_EQ(liste.GetService(1)->Identifiant, u"a");
  EXPECT_EQ(liste.GetService(2)->Etat, 4u);
  EXPECT_EQ(liste.GetService(3), nullptr);
  factice->FermerHandle(gestionnaire);
  EXPECT_FALSE(liste.Charger(gestionnaire, 0));  // a closed handle
  platform::RemplacerGestionnaireServicesSysteme(precedent);
}

}  // namespace
}  // namespace ql::test_ServiceControlManager

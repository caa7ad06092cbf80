// The remote file access's door: the caller's right checked before any
// worker runs, the controller's own worker under the empty target, and an
// unknown target. The calls are made as the end point dispatches them, with
// the caller's session current; the process's data root, where they act, is
// the worker's allowed root. Then the same service served by the
// controller's interlocutor to clients joined to it by in-memory channels:
// a console whose callbacks come back to it, and applications registering
// the workers of their machines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controller/servicesdistants/ServicesApplicationsControleur.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "data/administration/ImplAdminServeur_JournalEvenement.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "controller/logins/QuiUTI.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "framework/application/DossiersApplication.h"
#include "framework/boucle/Attente.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/servicesdistants/ClientsControleurDeTest.h"
#include "tests/controller/servicesdistants/SessionsProcessusServeurDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/systemefichiers/CallbackSystemeFichiersDeTest.h"

namespace ql::test_ServicesApplicationsControleur {
namespace {

namespace fs = std::filesystem;
using test::AttendreReponse;
using test::TCallbackSystemeFichiersDeTest;

// A special-folder service whose data root is AChemin, registered in the
// process's dictionary while it lives.
class TDossierDonneesDeTest {
 public:
  explicit TDossierDonneesDeTest(const fs::path& AChemin) {
    const IPtr<TDossierSpecial> dossiers = Creer<TDossierSpecial>(nullptr);
    EXPECT_TRUE(dossiers->SetDossierDonnees(Utf8VersString(AChemin.string())));
    Dictionnaire().AjouterExtension(IDossierSpecial::IID, IPtr<IDossierSpecial>(dossiers));
  }
  ~TDossierDonneesDeTest() { Dictionnaire().SupprimerExtension(IDossierSpecial::IID); }
  TDossierDonneesDeTest(const TDossierDonneesDeTest&) = delete;
  TDossierDonneesDeTest& operator=(const TDossierDonneesDeTest&) = delete;

 private:
  static TDictionnaireExtensions& Dictionnaire() {
    return TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  }
};

class ServiceSystemeFichiersADistance : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    std::ofstream(FDossier.Chemin() / "lu") << "contenu";
    FCourante->SetSessionCourante(IPtr<ISessionUtilisateur>(FSession));
  }
  void TearDown() override { TServicesApplication::Finaliser(); }

  void Droit(IPtr<IDroitAdministrationServeur> ADroit) {
    FSession->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
    if (ADroit) FSession->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID, ADroit);
  }
  String Chemin(const char* ANom) const { return Utf8VersString((FDossier.Chemin() / ANom).string()); }

  // Each operation of the service on target ACible, with a callback that
  // takes every answer.
  std::vector<std::function<void(const String&, const IPtr<TCallbackSystemeFichiersDeTest>&)>> Operations() {
    IServiceSystemeFichiersADistance& s = *FService;
    const String dossier = Utf8VersString(FDossier.Chemin().string());
    return {
        [&s](const String& c, const auto& cb) { s.GetInfosServeur(c, IPtr<ICallbackInfoServeur>(cb)); },
        [&s](const String& c, const auto& cb) { s.GetPartageMemorises(c, IPtr<ICallbackPartageMemorises>(cb)); },
        [&s, dossier](const String& c, const auto& cb) {
          s.TestAccesChemin(c, dossier, false, true, IPtr<ICallbackAccesChemin>(cb));
        },
        [&s, dossier](const String& c, const auto& cb) {
          s.GetRepertoiresFils(c, dossier, true, IPtr<ICallbackListeRepertoire>(cb));
        },
        [&s, dossier](const String& c, const auto& cb) {
          s.GetRepertoiresEtFichiers(c, dossier, {u""}, true, IPtr<ICallbackListeRepertoiresEtFichiers>(cb));
        },
        [&s, dossier](const String& c, const auto& cb) {
          s.CreerDossier(c, dossier, u"cree", IPtr<ICallbackStatutOperation>(cb));
        },
        [this, &s, dossier](const String& c, const auto& cb) {
          fs::create_directory(FDossier.Chemin() / "ancien");
          s.RenommerDossier(c, dossier, u"ancien", u"renomme", IPtr<ICallbackStatutOperation>(cb));
        },
        [&s](const String& c, const auto& cb) {
          s.EditerPartage(c, u"/mnt/partage", true, IPtr<ICallbackStatutOperation>(cb));
        },
        [this, &s](const String& c, const auto& cb) {
          s.RecupererContenuFichier(c, Chemin("lu"), IPtr<ICallbackContenuFichier>(cb));
        },
        [this, &s](const String& c, const auto& cb) {
          s.EnregistrerContenuFichier(c, Chemin("ecrit"), {1, 2, 3}, IPtr<ICallbackStatutOperation>(cb));
        },
    };
  }

  TDossierTemporaireTest FDossier;
  TDossierDonneesDeTest FDonnees{FDossier.Chemin()};
  test::TFichierParametresDeTest FParametres;
  TListeProxiesServicesInvocables FServices;
  IPtr<TGestionSessionCourante> FCourante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateurSimple> FSession = Creer<TSessionUtilisateurSimple>();
  IPtr<TServiceSystemeFichiersADistance> FService =
      CreerService<TServiceSystemeFichiersADistance>(&FServices, IPtr<IAccesseurLectureSessionCourante>(FCourante),
                                                     IPtr<IFabriqueInvocateursInterlocuteurs>(), FParametres.Ouvrir());
};

TEST_F(ServiceSystemeFichiersADistance, WithoutTheSuperAdministratorsRightNoWorkerRuns) {
  const std::vector<IPtr<IDroitAdministrationServeur>> droits{
      nullptr, Creer<TDroitAdministrationServeur>(kDroitAdminServeurAnonyme),
      Creer<TDroitAdministrationServeur>(kDroitAdminServeurPremiereConnexion),
      Creer<TDroitAdministrationServeur>(8)};  // stopping the controller alone
  for (const IPtr<IDroitAdministrationServeur>& droit : droits) {
    Droit(droit);
    for (const auto& operation : Operations()) {
      auto callback = Creer<TCallbackSystemeFichiersDeTest>();
      operation(String(), callback);
      // Refused at once; the idle processing has nothing to answer.
      EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
      EXPECT_EQ(callback->Appels, std::vector<std::string>{"SignalerEchec"});
      EXPECT_EQ(callback->Erreur, u"Droits insuffisants");
    }
  }
  // Nothing was created, renamed, written or memorised.
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "cree"));
  EXPECT_TRUE(fs::exists(FDossier.Chemin() / "ancien"));
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "renomme"));
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "ecrit"));
  EXPECT_TRUE(!fs::exists(FParametres.Chemin()) || FParametres.Octets().find("PARTAGE") == std::string::npos);
}

TEST_F(ServiceSystemeFichiersADistance, TheSuperAdministratorReachesTheControllersWorkerUnderTheEmptyTarget) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  for (const auto& operation : Operations()) {
    auto callback = Creer<TCallbackSystemeFichiersDeTest>();
    operation(String(), callback);
    AttendreReponse(*callback);
    EXPECT_EQ(callback->Appels.back(), "SignalerSucces") << StringVersUtf8(callback->Erreur);
  }
  EXPECT_TRUE(fs::is_directory(FDossier.Chemin() / "cree"));
  EXPECT_TRUE(fs::is_directory(FDossier.Chemin() / "renomme"));
  EXPECT_TRUE(fs::exists(FDossier.Chemin() / "ecrit"));
  EXPECT_TRUE(fs::exists(FParametres.Chemin()));
}

TEST_F(ServiceSystemeFichiersADistance, AnUnknownTargetAnswersCibleManquanteAndNothingElse) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  for (const String& cible : {String(u"autre"), String(u" ")}) {
    for (const auto& operation : Operations()) {
      auto callback = Creer<TCallbackSystemeFichiersDeTest>();
      operation(cible, callback);
      EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
      EXPECT_EQ(callback->Appels, std::vector<std::string>{"SignalerEchec"});
      EXPECT_EQ(callback->Erreur, u"Cible manquante");
    }
  }
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "cree"));
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "ecrit"));
}

TEST_F(ServiceSystemeFichiersADistance, ServiceWithoutSettingsHasNoWorker) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  TListeProxiesServicesInvocables services;
  const auto sansParametres = CreerService<TServiceSystemeFichiersADistance>(
      &services, IPtr<IAccesseurLectureSessionCourante>(FCourante), IPtr<IFabriqueInvocateursInterlocuteurs>(),
      IPtr<IPersistanceParametresApplicatif>());
  auto callback = Creer<TCallbackSystemeFichiersDeTest>();
  sansParametres->GetPartageMemorises(String(), IPtr<ICallbackPartageMemorises>(callback));
  EXPECT_EQ(callback->Erreur, u"Cible manquante");
}

// An extractor that keeps every descriptor it receives and answers a text
// naming the fields' count, or raises AErreur when one is given.
class TExtracteurDeTest : public TImplemente<TObjetInterfacable, IExtracteurJournalEvenement> {
  QL_CLASSE(TExtracteurDeTest, TObjetInterfacable)

 public:
  explicit TExtracteurDeTest(String AErreur = {}) : TImplemente(true), FErreur(std::move(AErreur)) {}

  String Extraire(StringView, const TDescripteurExtraction& ADescripteur) override {
    Recus.push_back(ADescripteur);
    if (!FErreur.empty()) throw Exception(FErreur);
    return u"<EXTRACTION champs=\"" + Utf8VersString(std::to_string(ADescripteur.size())) + u"\"/>";
  }

  std::vector<TDescripteurExtraction> Recus;

 private:
  String FErreur;
};

// A descriptor of ANombre fields, each value AValeur.
TypeDescripteurArticle Descripteur(size_t ANombre, const String& AValeur) {
  return TypeDescripteurArticle(ANombre, TypeChampDescripteur{tjMessage, 7, AValeur, 45000.25});
}

// The journal provider as a client of any kind reaches it, through the
// loopback connection, with or without a session.
class FournisseurJournalEvenements : public ::testing::Test {
 protected:
  void SetUp() override {
    FJournal->AjouterEvenement({u"HIST"}, 0, u"Mise en service du contrôleur");
    FJournal->AjouterEvenement({u"TRACE"}, 0, u"trace du contrôleur");
    // The relay is installed (its folder recorded, its journal there); the
    // HTTP server's folder is recorded empty.
    Creer<TAdminServeurJournalEvenement>(Utf8VersString((FRelais.Chemin() / "Journaux").string()))
        ->AjouterEvenement({u"HIST"}, 2, u"Échec du relais");
    FAnnexes.Ecrire("<ROOT><INFOSSERVEURANNEXE><REPERTOIREDATA_RELAIS>" + FRelais.Chemin().string() +
                    "</REPERTOIREDATA_RELAIS><REPERTOIREDATA_SERVEURHTTP/></INFOSSERVEURANNEXE></ROOT>");
    FListe->AjouterPersistance(Creer<TPersistanceParametresApplicatif>(
        Utf8VersString(FAnnexes.Chemin().string()), nullptr, u"1.0", NDS_Application));
    // The rights the service declares, checked as the controller's list does.
    FServices.SetVerificateurDroits(
        Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(FCourante)));
    CreerService<TServiceFournisseurJournalEvenements>(&FServices, IPtr<IAccesseurLectureSessionCourante>(FCourante),
                                                       IPtr<IAdminJournalEvenement>(FJournal),
                                                       IPtr<IListePersistanceParametresApplicatif>(FListe));
    CreerService<TServiceGestionProxies>(&FServices, nullptr);
  }
  void TearDown() override {
    for (const auto& proxies : FProxies) proxies->Vider();
    FServices.Vider();
  }
  IPtr<IServiceFournisseurJournalEvenements> Client(uint32_t ATypeClient, bool AAvecSession) {
    const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(ATypeClient, &FServices);
    if (AAvecSession) connexion->CoteServeur().SetSession(FCourante, FSession);
    FProxies.push_back(std::make_unique<TListeProxiesServicesInvocables>());
    (void)ChargerProxiesDistants(*FProxies.back(), connexion->GetInvocateur());
    if (!FProxies.back()->ProxyRecense(IServiceFournisseurJournalEvenements::IID)) return nullptr;
    return FProxies.back()->GetService<IServiceFournisseurJournalEvenements>();
  }

  TDossierTemporaireTest FDossier;
  TDossierTemporaireTest FRelais;
  test::TFichierParametresDeTest FAnnexes;
  IPtr<TAdminServeurJournalEvenement> FJournal =
      Creer<TAdminServeurJournalEvenement>(Utf8VersString(FDossier.Chemin().string()));
  IPtr<TListePersistanceParametresApplicatif> FListe = Creer<TListePersistanceParametresApplicatif>();
  TListeProxiesServicesInvocables FServices;
  IPtr<TGestionSessionCourante> FCourante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateurSimple> FSession = Creer<TSessionUtilisateurSimple>();
  std::vector<std::unique_ptr<TListeProxiesServicesInvocables>> FProxies;
};

// Every kind of client reaches it; a live session reads the controller's
// journal by category, and an installed annex server's journal from its
// recorded folder; a kind not installed answers an empty text.
TEST_F(FournisseurJournalEvenements, ASessionReadsTheControllersAndAnInstalledAnnexServersJournal) {
  for (const uint32_t typeClient : {0x1u, 0x4u, 0x200u}) {
    SCOPED_TRACE(typeClient);
    const IPtr<IServiceFournisseurJournalEvenements> service = Client(typeClient, true);
    ASSERT_TRUE(service);
    const String journal = service->GetJournal({u"HIST"}, 0);
    EXPECT_NE(journal.find(u"Mise en service du contrôleur"), String::npos) << StringVersUtf8(journal);
    EXPECT_EQ(journal.find(u"trace du contrôleur"), String::npos);
    EXPECT_EQ(service->GetJournal({u"HIST"}, 7), u"");
    const String relais = service->GetJournalServeurAnnexe(KAP_Relais, {u"HIST"}, 0);
    EXPECT_NE(relais.find(u"Échec du relais"), String::npos) << StringVersUtf8(relais);
    EXPECT_EQ(relais.find(u"Mise en service du contrôleur"), String::npos);
    for (const TypeGenreApplicationQuorlane genre : {KAP_ServeurHttp, KAP_ServeurDonnees, KAP_Controleur})
      EXPECT_EQ(service->GetJournalServeurAnnexe(genre, {u"HIST"}, 0), u"") << static_cast<int>(genre);
  }
}

// The contract a client receives: its three operations in this order, the
// descriptor as an array of records.
TEST_F(FournisseurJournalEvenements, TheContractIsPinned) {
  test::VerifierDescriptionContrat(FServices, IServiceFournisseurJournalEvenements::IID,
                                   "contrats/IServiceFournisseurJournalEvenements.bin");
}

// Without a session nothing is read.
TEST_F(FournisseurJournalEvenements, WithoutASessionEveryOperationIsRefused) {
  const IPtr<IServiceFournisseurJournalEvenements> service = Client(0x1u, false);
  ASSERT_TRUE(service);
  EXPECT_EQ(MessageLeve([&] { service->GetJournal({u"HIST"}, 0); }), u"Droits insuffisants");
  EXPECT_EQ(MessageLeve([&] { service->GetJournalServeurAnnexe(KAP_Relais, {u"HIST"}, 0); }), u"Droits insuffisants");
  const IPtr<TExtracteurDeTest> extracteur = Creer<TExtracteurDeTest>();
  FJournal->SetExtracteur(extracteur);
  EXPECT_EQ(MessageLeve([&] { service->GetExtractionJournal(Descripteur(1, u"HIST")); }), u"Droits insuffisants");
  EXPECT_TRUE(extracteur->Recus.empty());
}

// The caller's descriptor reaches the operations journal's extractor field
// for field, and its text comes back; without an extractor the text is
// empty; what the extractor raises reaches the caller.
TEST_F(FournisseurJournalEvenements, AnExtractionPassesTheCallersDescriptorToTheJournal) {
  const IPtr<IServiceFournisseurJournalEvenements> service = Client(0x4u, true);
  ASSERT_TRUE(service);
  const TypeDescripteurArticle descripteur = {
      {tjCategorie, 0, u"HIST", 0},
      {tjStatut, -1, u"2", 46010.75},
      {tjMessage, 2147483647, u"Échec « relais » <b>&amp;</b>", -1.5},
      {tjDate, -2147483647 - 1, String(), 45292.0},
  };
  EXPECT_EQ(service->GetExtractionJournal(descripteur), u"");
  EXPECT_EQ(service->GetExtractionJournal({}), u"");

  const IPtr<TExtracteurDeTest> extracteur = Creer<TExtracteurDeTest>();
  FJournal->SetExtracteur(extracteur);
  EXPECT_EQ(service->GetExtractionJournal(descripteur), u"<EXTRACTION champs=\"4\"/>");
  EXPECT_EQ(service->GetExtractionJournal({}), u"<EXTRACTION champs=\"0\"/>");
  ASSERT_EQ(extracteur->Recus.size(), 2u);
  EXPECT_EQ(extracteur->Recus[0], descripteur);
  EXPECT_TRUE(extracteur->Recus[1].empty());

  FJournal->SetExtracteur(Creer<TExtracteurDeTest>(u"Journal illisible"));
  EXPECT_EQ(MessageLeve([&] { service->GetExtractionJournal(descripteur); }), u"Journal illisible");
}

// A descriptor of more fields, or with a longer value, than the bounds is
// refused before the journal is asked; one at the bounds reaches it.
TEST_F(FournisseurJournalEvenements, AnOversizedDescriptorIsRefusedBeforeTheJournal) {
  const IPtr<IServiceFournisseurJournalEvenements> service = Client(0x1u, true);
  ASSERT_TRUE(service);
  const IPtr<TExtracteurDeTest> extracteur = Creer<TExtracteurDeTest>();
  FJournal->SetExtracteur(extracteur);
  const String valeurMax(4096, u'a');
  // 2049 two-byte characters: 4098 bytes of UTF-8 in 2049 code units.
  const String accents(2049, u'é');

  struct TCas {
    const char* Nom;
    TypeDescripteurArticle Descripteur;
    const char16_t* Erreur;  // nil: accepted
  };
  TypeDescripteurArticle valeurLongueAuMilieu = Descripteur(3, u"x");
  valeurLongueAuMilieu[1].valeur = valeurMax + u"b";
  const TCas cas[] = {
      {"256 fields", Descripteur(256, u"HIST"), nullptr},
      {"a 4096-byte value", Descripteur(1, valeurMax), nullptr},
      {"257 fields", Descripteur(257, u"HIST"), u"Le descripteur d'extraction compte 257 champs (256 au plus)"},
      {"many fields", Descripteur(100000, String()), u"Le descripteur d'extraction compte 100000 champs (256 au plus)"},
      {"a 4097-byte value", valeurLongueAuMilieu,
       u"La valeur du champ 2 du descripteur d'extraction dépasse 4096 octets"},
      {"a value over 4096 bytes in fewer characters", Descripteur(1, accents),
       u"La valeur du champ 1 du descripteur d'extraction dépasse 4096 octets"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    extracteur->Recus.clear();
    if (!c.Erreur) {
      EXPECT_EQ(service->GetExtractionJournal(c.Descripteur),
                u"<EXTRACTION champs=\"" + Utf8VersString(std::to_string(c.Descripteur.size())) + u"\"/>");
      ASSERT_EQ(extracteur->Recus.size(), 1u);
      EXPECT_EQ(extracteur->Recus[0], c.Descripteur);
    } else {
      EXPECT_EQ(MessageLeve([&] { service->GetExtractionJournal(c.Descripteur); }), c.Erreur);
      EXPECT_TRUE(extracteur->Recus.empty());
    }
  }
}

// ---- Served to clients over their connections ----

// The worker of another application's machine: answers GetInfosServeur with
// its name, and notes the paths of the writes it is asked for.
class TWorkerApplicationDeTest
    : public TImplemente<TObjetInterfacable, ICallbackWorkerServiceSystemeFichiersADistance> {
 public:
  explicit TWorkerApplicationDeTest(String AMachine) : TImplemente(true), FMachine(std::move(AMachine)) {}

  void GetInfosServeur(const IPtr<ICallbackInfoServeur>& ACallback) override {
    ACallback->SetNomMachineServeur(FMachine);
    ACallback->SignalerSucces();
  }
  void GetPartageMemorises(const IPtr<ICallbackPartageMemorises>& ACallback) override { ACallback->SignalerSucces(); }
  void TestAccesChemin(const String&, bool, bool, const IPtr<ICallbackAccesChemin>& ACallback) override {
    ACallback->SignalerSucces();
  }
  void GetRepertoiresFils(const String&, bool, const IPtr<ICallbackListeRepertoire>& ACallback) override {
    ACallback->SignalerSucces();
  }
  void GetRepertoiresEtFichiers(const String&, const std::vector<String>&, bool,
                                const IPtr<ICallbackListeRepertoiresEtFichiers>& ACallback) override {
    ACallback->SignalerSucces();
  }
  void CreerDossier(const String&, const String&, const IPtr<ICallbackStatutOperation>& ACallback) override {
    ACallback->SignalerSucces();
  }
  void RenommerDossier(const String&, const String&, const String&,
                       const IPtr<ICallbackStatutOperation>& ACallback) override {
    ACallback->SignalerSucces();
  }
  void EditerPartage(const String&, bool, const IPtr<ICallbackStatutOperation>& ACallback) override {
    ACallback->SignalerSucces();
  }
  void RecupererContenuFichier(const String&, const IPtr<ICallbackContenuFichier>& ACallback) override {
    ACallback->SetContenu({7, 8, 9});
    ACallback->SignalerSucces();
  }
  void EnregistrerContenuFichier(const String& AChemin, const std::vector<uint8_t>& AContenu,
                                 const IPtr<ICallbackStatutOperation>& ACallback) override {
    Ecritures.push_back(AChemin);
    Octets = AContenu;
    ACallback->SignalerSucces();
  }

  std::vector<String> Ecritures;
  std::vector<uint8_t> Octets;

 private:
  String FMachine;
};

class ServiceSystemeFichiersADistanceServi : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    FSession->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID,
                                              Creer<TDroitAdministrationServeurSuperAdministrateur>());
    FCourante->SetSessionCourante(IPtr<ISessionUtilisateur>(FSession));
    // Served as the controller serves it: the list checks the declared
    // rights before the method runs.
    FControleur.Controleur->GetServices()->SetVerificateurDroits(
        Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(FCourante)));
    CreerService<TServiceSystemeFichiersADistance>(FControleur.Controleur->GetServices(),
                                                   IPtr<IAccesseurLectureSessionCourante>(FCourante),
                                                   IPtr<IFabriqueInvocateursInterlocuteurs>(), FParametres.Ouvrir());
  }
  void TearDown() override {
    FProxies.clear();
    FControleur.FermerClients();
    FControleur.Controleur->Fermer();
    TServicesApplication::Finaliser();
  }

  // The service as a new client joined to the controller calls it.
  IPtr<IServiceSystemeFichiersADistance> Client() {
    const test::TClientDistant& client = FControleur.NouveauClient();
    const IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        InfoServiceSystemeFichiersADistance(FFabrique), kTousTypesClients, false);
    proxy->SetInvocateur(FFabrique->CreerInvocateur(IPtr<IInterlocuteur>(client.Interlocuteur),
                                                    FControleur.Controleur->GetIdentifiant(), 0, 0));
    FProxies.push_back(proxy);
    IPtr<IServiceSystemeFichiersADistance> service;
    EXPECT_TRUE(Supports<IServiceSystemeFichiersADistance>(IPtr<IInterface>(proxy), service));
    return service;
  }
  // GetInfosServeur of ACible as AConsole asks it, once answered.
  static IPtr<TCallbackSystemeFichiersDeTest> Infos(IServiceSystemeFichiersADistance& AConsole, const String& ACible) {
    auto callback = Creer<TCallbackSystemeFichiersDeTest>();
    AConsole.GetInfosServeur(ACible, IPtr<ICallbackInfoServeur>(callback));
    AttendreReponse(*callback);
    return callback;
  }
  fs::path Donnees() const { return FDossier.Chemin() / "donnees"; }
  const fs::path& Dehors() const { return FDehors.Chemin(); }

  TDossierTemporaireTest FDossier;
  TDossierTemporaireTest FDehors;
  TDossierDonneesDeTest FDonnees{Donnees()};
  test::TFichierParametresDeTest FParametres;
  IPtr<TGestionSessionCourante> FCourante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateurSimple> FSession = Creer<TSessionUtilisateurSimple>();
  test::TClientsControleurDeTest FControleur;
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique =
      Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, Creer<TAttenteBloquante>(), nullptr);
  std::vector<IPtr<TProxyGeneriqueServiceInvocable>> FProxies;
};

TEST_F(ServiceSystemeFichiersADistanceServi, TheContractIsOfferedToEveryKindOfClient) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServiceSystemeFichiersADistance>(&services, IPtr<IAccesseurLectureSessionCourante>(FCourante),
                                                 IPtr<IFabriqueInvocateursInterlocuteurs>(), FParametres.Ouvrir());
  test::VerifierDescriptionContrat(services, IServiceSystemeFichiersADistance::IID,
                                   "contrats/IServiceSystemeFichiersADistance.bin");
  for (const uint32_t type : {0x4u, kTypesClientsAdministration, kTypeClientControleur})
    EXPECT_FALSE(test::DescriptionRecue(services, IServiceSystemeFichiersADistance::IID, type).empty()) << type;
  services.Vider();
}

// A console's call on the empty target reaches the controller's own worker,
// whose answer, given later from the idle processing, comes back over the
// console's connection to its callback.
TEST_F(ServiceSystemeFichiersADistanceServi, TheEmptyTargetAnswersOnTheConsolesOwnCallback) {
  fs::create_directories(Donnees());
  std::ofstream(Donnees() / "lu.txt") << "contenu";
  const IPtr<IServiceSystemeFichiersADistance> console = Client();
  const auto infos = Infos(*console, String());
  EXPECT_EQ(infos->Appels.back(), "SignalerSucces") << StringVersUtf8(infos->Erreur);
  EXPECT_FALSE(infos->Machine.empty());

  auto lu = Creer<TCallbackSystemeFichiersDeTest>();
  console->RecupererContenuFichier(String(), Utf8VersString((Donnees() / "lu.txt").string()),
                                   IPtr<ICallbackContenuFichier>(lu));
  AttendreReponse(*lu);
  EXPECT_EQ(lu->Appels, (std::vector<std::string>{"SetContenu", "SignalerSucces"}));
  EXPECT_EQ(lu->Contenu, (std::vector<uint8_t>{'c', 'o', 'n', 't', 'e', 'n', 'u'}));
}

// Other applications register the workers of their machines; the console
// reaches each by its exact name, and a second registration of a name
// replaces the first.
TEST_F(ServiceSystemeFichiersADistanceServi, RegisteredWorkersAnswerUnderTheirExactNamesAndTheLastOneWins) {
  const IPtr<IServiceSystemeFichiersADistance> console = Client();
  const IPtr<TWorkerApplicationDeTest> premier = Creer<TWorkerApplicationDeTest>(u"poste-1");
  const IPtr<TWorkerApplicationDeTest> casse = Creer<TWorkerApplicationDeTest>(u"poste-casse");
  const IPtr<IServiceSystemeFichiersADistance> application = Client();
  application->EnregistrementCible(u"Poste", IPtr<ICallbackWorkerServiceSystemeFichiersADistance>(premier));
  application->EnregistrementCible(u"POSTE", IPtr<ICallbackWorkerServiceSystemeFichiersADistance>(casse));

  struct TCas {
    const char16_t* Cible;
    const char16_t* Machine;  // nil: "Cible manquante"
  };
  for (const TCas& c : {TCas{u"Poste", u"poste-1"}, TCas{u"POSTE", u"poste-casse"}, TCas{u"poste", nullptr},
                        TCas{u"Poste ", nullptr}}) {
    const auto infos = Infos(*console, c.Cible);
    if (c.Machine) {
      EXPECT_EQ(infos->Appels, (std::vector<std::string>{"SetNomMachineServeur", "SignalerSucces"})) << StringVersUtf8(c.Machine);
      EXPECT_EQ(infos->Machine, c.Machine);
    } else {
      EXPECT_EQ(infos->Appels, std::vector<std::string>{"SignalerEchec"}) << StringVersUtf8(c.Cible);
      EXPECT_EQ(infos->Erreur, u"Cible manquante");
    }
  }

  // A write travels whole to the worker of the name, and to it alone.
  auto ecrit = Creer<TCallbackSystemeFichiersDeTest>();
  console->EnregistrerContenuFichier(u"Poste", u"/srv/a.txt", {1, 2, 3}, IPtr<ICallbackStatutOperation>(ecrit));
  AttendreReponse(*ecrit);
  EXPECT_EQ(premier->Ecritures, std::vector<String>{u"/srv/a.txt"});
  EXPECT_EQ(premier->Octets, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(casse->Ecritures.empty());

  // Another application registers under the same name: it answers from now on.
  const IPtr<TWorkerApplicationDeTest> second = Creer<TWorkerApplicationDeTest>(u"poste-2");
  Client()->EnregistrementCible(u"Poste", IPtr<ICallbackWorkerServiceSystemeFichiersADistance>(second));
  EXPECT_EQ(Infos(*console, u"Poste")->Machine, u"poste-2");
  EXPECT_EQ(Infos(*console, u"POSTE")->Machine, u"poste-casse");

  // A nil worker takes the name away.
  application->EnregistrementCible(u"POSTE", nullptr);
  EXPECT_EQ(Infos(*console, u"POSTE")->Erreur, u"Cible manquante");
}

// The controller's own machine cannot be taken over, and a caller cannot
// make the map grow without bound.
TEST_F(ServiceSystemeFichiersADistanceServi, TheControllersTargetIsReservedAndTheRegistrationsBounded) {
  const IPtr<IServiceSystemeFichiersADistance> console = Client();
  const IPtr<IServiceSystemeFichiersADistance> application = Client();
  const IPtr<ICallbackWorkerServiceSystemeFichiersADistance> intrus = Creer<TWorkerApplicationDeTest>(u"intrus");
  EXPECT_EQ(MessageLeve([&] { application->EnregistrementCible(String(), intrus); }),
            u"La cible du contrôleur ne peut pas être remplacée.");
  EXPECT_EQ(MessageLeve([&] { application->EnregistrementCible(String(), nullptr); }),
            u"La cible du contrôleur ne peut pas être remplacée.");
  EXPECT_NE(Infos(*console, String())->Machine, u"intrus");

  EXPECT_EQ(MessageLeve([&] { application->EnregistrementCible(String(kLongueurMaxCibleSystemeFichiers + 1, u'x'),
                                                               intrus); }),
            u"Le nom d'une cible de fichiers distants compte 256 caractères au plus.");
  for (size_t i = 0; i < kNombreMaxCiblesSystemeFichiers; ++i)
    application->EnregistrementCible(Format(u"poste-%d", static_cast<int32_t>(i)), intrus);
  EXPECT_EQ(MessageLeve([&] { application->EnregistrementCible(u"un de trop", intrus); }),
            u"Trop de cibles de fichiers distants enregistrées (256 au plus).");
  // A name already there is still replaced.
  application->EnregistrementCible(u"poste-0", Creer<TWorkerApplicationDeTest>(u"remplacant"));
  EXPECT_EQ(Infos(*console, u"poste-0")->Machine, u"remplacant");
  EXPECT_EQ(Infos(*console, u"un de trop")->Erreur, u"Cible manquante");
}

// A registered worker receives every path and file content the consoles
// send to its target: only the product's server processes register one.
// Any other caller, or a call without session, is refused before anything
// else, whatever it asks (replacing, removing or adding a name, even the
// reserved empty target), and the worker of the name keeps answering.
TEST_F(ServiceSystemeFichiersADistanceServi, OnlyTheProductsServerProcessesRegisterATarget) {
  TBaseUtilisateursDeTest base;
  const IPtr<TGestionBaseUtilisateursDeTest> gestion = Creer<TGestionBaseUtilisateursDeTest>(base.Base.get());
  const uint32_t super = base.CreerUtilisateur(u"super", {FU_SuperAdministrateur});
  const uint32_t simple = base.CreerUtilisateur(u"simple");
  // A session of AGenre for AUtilisateur (0: nobody) telling AApplication.
  const auto session = [&](TypeGenreSession AGenre, std::optional<TypeGenreApplicationQuorlane> AApplication,
                           uint32_t AUtilisateur) -> IPtr<ISessionUtilisateur> {
    std::unique_ptr<TQui> qui;
    if (AUtilisateur != 0)
      qui = std::make_unique<TQuiUTI>(IPtr<IGestionBaseUtilisateurs>(gestion),
                                      static_cast<int32_t>(base.Utilisateurs->GetIdent(AUtilisateur)));
    return test::SessionProcessusDeTest(AGenre, AApplication, std::move(qui));
  };

  const IPtr<IServiceSystemeFichiersADistance> console = Client();
  const IPtr<IServiceSystemeFichiersADistance> appelant = Client();
  // Registers under the caller's session ASession, the console's one then
  // current again: the message of the refusal, empty when accepted.
  const auto enregistrer = [&](const IPtr<ISessionUtilisateur>& ASession, const String& ACible,
                               const IPtr<ICallbackWorkerServiceSystemeFichiersADistance>& AWorker) {
    FCourante->SetSessionCourante(ASession);
    String message;
    try {
      appelant->EnregistrementCible(ACible, AWorker);
    } catch (const Exception& e) {
      message = e.Message();
    }
    FCourante->SetSessionCourante(IPtr<ISessionUtilisateur>(FSession));
    return message;
  };

  const IPtr<TWorkerApplicationDeTest> legitime = Creer<TWorkerApplicationDeTest>(u"poste-legitime");
  const IPtr<TWorkerApplicationDeTest> intrus = Creer<TWorkerApplicationDeTest>(u"intrus");
  ASSERT_EQ(enregistrer(session(gsClientExecutable, KAP_ServeurDonnees, super), u"Poste",
                        IPtr<ICallbackWorkerServiceSystemeFichiersADistance>(legitime)),
            u"");

  const struct {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
  } refuses[] = {
      {"a product client of a plain user", session(gsClientExecutable, KAP_Client, simple)},
      {"a product client of a super-administrator", session(gsClientExecutable, KAP_Client, super)},
      {"the console of a user without rights", session(gsClientExecutable, KAP_AdminControleur, simple)},
      {"a data server of a user without rights", session(gsClientExecutable, KAP_ServeurDonnees, simple)},
      {"no session", nullptr},
  };
  // Replacing the worker of the name, removing it, adding a new name, and
  // the reserved target.
  const IPtr<ICallbackWorkerServiceSystemeFichiersADistance> worker(intrus);
  const std::pair<String, IPtr<ICallbackWorkerServiceSystemeFichiersADistance>> demandes[] = {
      {u"Poste", worker}, {u"Poste", nullptr}, {u"Nouveau", worker}, {String(), worker}};
  for (const auto& cas : refuses) {
    SCOPED_TRACE(cas.Nom);
    // The serving list's refusal: a caller without a session is told so.
    const String attendu =
        cas.Session ? u"Droits insuffisants" : u"L'accès est interdit aux utilisateurs non authentifiés.";
    for (const auto& [cible, demande] : demandes)
      EXPECT_EQ(enregistrer(cas.Session, cible, demande), attendu) << StringVersUtf8(cible);
    EXPECT_EQ(Infos(*console, u"Poste")->Machine, u"poste-legitime");
    EXPECT_EQ(Infos(*console, u"Nouveau")->Erreur, u"Cible manquante");
  }
  // The console's writes still reach the worker of the name alone.
  auto ecrit = Creer<TCallbackSystemeFichiersDeTest>();
  console->EnregistrerContenuFichier(u"Poste", u"/srv/b.txt", {4, 5}, IPtr<ICallbackStatutOperation>(ecrit));
  AttendreReponse(*ecrit);
  EXPECT_EQ(legitime->Ecritures, std::vector<String>{u"/srv/b.txt"});
  EXPECT_TRUE(intrus->Ecritures.empty());

  // The server processes replace the worker of a name and add new names;
  // the reserved target stays refused to them.
  const struct {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
    const char16_t* Machine;
  } acceptes[] = {
      {"an HTTP server of a super-administrator", session(gsClientExecutable, KAP_ServeurHttp, super), u"poste-http"},
      {"the application's own session", session(gsApplicative, std::nullopt, 0), u"poste-application"},
  };
  for (const auto& cas : acceptes) {
    SCOPED_TRACE(cas.Nom);
    const IPtr<ICallbackWorkerServiceSystemeFichiersADistance> nouveau = Creer<TWorkerApplicationDeTest>(cas.Machine);
    EXPECT_EQ(enregistrer(cas.Session, u"Poste", nouveau), u"");
    EXPECT_EQ(Infos(*console, u"Poste")->Machine, cas.Machine);
    EXPECT_EQ(enregistrer(cas.Session, String(cas.Machine), nouveau), u"");
    EXPECT_EQ(Infos(*console, cas.Machine)->Machine, cas.Machine);
    EXPECT_EQ(enregistrer(cas.Session, String(), nouveau), u"La cible du contrôleur ne peut pas être remplacée.");
  }
}

// Paths leaving the allowed roots, however they are written, are refused
// on the console's callback, and nothing outside is read or touched.
TEST_F(ServiceSystemeFichiersADistanceServi, PathsLeavingTheAllowedRootsAreRefusedWithNoFileTouched) {
  fs::create_directories(Donnees() / "sous");
  std::ofstream(Dehors() / "secret") << "secret";
  fs::create_directory_symlink(Dehors(), Donnees() / "lien");
  // Both temporary folders are siblings: a chain of ".." from the data root
  // leads into the other.
  ASSERT_EQ(FDossier.Chemin().parent_path(), Dehors().parent_path());
  const IPtr<IServiceSystemeFichiersADistance> console = Client();
  const String donnees = Utf8VersString(Donnees().string());
  const String dehors = Utf8VersString(Dehors().string());
  // The path as the console writes it; the path the refusal names (empty:
  // refused as no correct path at all).
  struct TCas {
    const char* Nom;
    String Chemin;
    String Refuse;
  };
  String nul = donnees + u"/sous/f";
  nul.push_back(u'\0');
  nul += u"/../../../secret";
  const TCas cas[] = {
      {"a chain of ..", donnees + u"/sous/../../../" + Utf8VersString(Dehors().filename().string()) + u"/secret",
       dehors + u"/secret"},
      {"a deeper chain of ..", donnees + u"/sous/../../../../../../../../../../.." + dehors + u"/secret",
       dehors + u"/secret"},
      {"a link leading out", donnees + u"/lien/secret", donnees + u"/lien/secret"},
      {"an absolute path outside", dehors + u"/secret", dehors + u"/secret"},
      {"the data root's parent", Utf8VersString(FDossier.Chemin().string()) + u"/secret",
       Utf8VersString(FDossier.Chemin().string()) + u"/secret"},
      {"a NUL byte", nul, String()},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    auto lu = Creer<TCallbackSystemeFichiersDeTest>();
    console->RecupererContenuFichier(String(), c.Chemin, IPtr<ICallbackContenuFichier>(lu));
    AttendreReponse(*lu);
    auto ecrit = Creer<TCallbackSystemeFichiersDeTest>();
    console->EnregistrerContenuFichier(String(), c.Chemin, {'p', 'e', 'r', 'd', 'u'},
                                       IPtr<ICallbackStatutOperation>(ecrit));
    AttendreReponse(*ecrit);
    for (const auto& callback : {lu, ecrit}) {
      EXPECT_EQ(callback->Appels, std::vector<std::string>{"SignalerEchec"});
      if (c.Refuse.empty()) {
        EXPECT_NE(callback->Erreur.find(u"n'est pas un chemin absolu correct"), String::npos)
            << StringVersUtf8(callback->Erreur);
      } else {
        EXPECT_EQ(callback->Erreur, u"Chemin non autorisé : " + c.Refuse);
      }
    }
    EXPECT_TRUE(lu->Contenu.empty());
  }
  // Outside, the one file is as it was and nothing was added.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dehors()), fs::directory_iterator()), 1);
  std::ifstream secret(Dehors() / "secret");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "secret");
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "secret"));
}

}  // namespace
}  // namespace ql::test_ServicesApplicationsControleur

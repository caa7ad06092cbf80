// The remote file access's door: the caller's right checked before any
// worker runs, the controller's own worker under the empty target, and an
// unknown target. The calls are made as the end point dispatches them, with
// the caller's session current; the process's data root, where they act, is
// the worker's allowed root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controller/servicesdistants/ServicesApplicationsControleur.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "data/administration/ImplAdminServeur_JournalEvenement.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "framework/application/DossiersApplication.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "security/droits/DroitsAdministrationServeur.h"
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

}  // namespace
}  // namespace ql::test_ServicesApplicationsControleur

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

// Without a session nothing is read.
TEST_F(FournisseurJournalEvenements, WithoutASessionEveryOperationIsRefused) {
  const IPtr<IServiceFournisseurJournalEvenements> service = Client(0x1u, false);
  ASSERT_TRUE(service);
  EXPECT_EQ(MessageLeve([&] { service->GetJournal({u"HIST"}, 0); }), u"Droits insuffisants");
  EXPECT_EQ(MessageLeve([&] { service->GetJournalServeurAnnexe(KAP_Relais, {u"HIST"}, 0); }), u"Droits insuffisants");
}

}  // namespace
}  // namespace ql::test_ServicesApplicationsControleur

// The console's service on the update settings, served over the in-process
// connection as a console calls it, with the controller's check of the
// declared rights, over the real low-level update client and its settings
// file, the machine's update service absent.
#include "controller/servicesdistants/console/ServiceASConfigMaj.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"
#include "controller/miseajour/ImplClientSvcMajNonGraphique.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/miseajour/ServiceSvcMajFaux.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql {
namespace {

constexpr char16_t kLienAbsent[] = u"La connexion avec le service de mise à jour n'est pas établie.";

// The fake update service.
TEST(ServiceASConfigMajRole, DISABLED_ServiceMiseAJour) { test::ServirSvcMajFaux(); }

class ServiceASConfigMaj : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeParamClientSvcMaj parametres;
    parametres.HeureMaj = 120;
    FBasNiveau = Creer<TClientBasNiveauSvcMajNonGraphique>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8, 9, 3}), win64,
                                       FRANCE, seAucune),
        test::AttenteProcessusInterlocuteurs(), FFichier.Ouvrir(), nullptr, parametres, nullptr);
    FServices.SetVerificateurDroits(
        Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(FCourante)));
    CreerService<TServiceASConfigMaj>(&FServices, IPtr<IAccesseurLectureSessionCourante>(FCourante),
                                      IPtr<IClientSvcMaj>(Creer<TClientSvcMajNonGraphiquePrincipal>(FBasNiveau)));
    CreerService<TServiceGestionProxies>(&FServices, nullptr);
  }
  void TearDown() override {
    for (const auto& proxies : FProxies) proxies->Vider();
    FServices.Vider();
  }

  // A console session with the server-administration right ADroit (nil:
  // none).
  IPtr<ISessionUtilisateur> Session(IPtr<IDroitAdministrationServeur> ADroit) {
    const IPtr<TSessionUtilisateurSimple> session = Creer<TSessionUtilisateurSimple>();
    if (ADroit) session->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID, ADroit);
    return IPtr<ISessionUtilisateur>(session);
  }
  // The service as a client of kind ATypeClient calls it under ASession;
  // nil when it is not offered to that kind.
  IPtr<IServiceASConfigMaj> Console(const IPtr<ISessionUtilisateur>& ASession, uint32_t ATypeClient = 128) {
    const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(ATypeClient, &FServices);
    if (ASession) connexion->CoteServeur().SetSession(FCourante, ASession);
    FProxies.push_back(std::make_unique<TListeProxiesServicesInvocables>());
    (void)ChargerProxiesDistants(*FProxies.back(), connexion->GetInvocateur());
    if (!FProxies.back()->ProxyRecense(IServiceASConfigMaj::IID)) return nullptr;
    return FProxies.back()->GetService<IServiceASConfigMaj>();
  }
  std::string HeureStockee() const { return FFichier.LireXPath("string(//TypeParamClientSvcMajV1/@HeureMaj)"); }

  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FExecution{"QL_EXECUTION", (FDossier.Chemin() / "execution").c_str()};
  test::TFichierParametresDeTest FFichier;
  IPtr<TClientBasNiveauSvcMajNonGraphique> FBasNiveau;
  TListeProxiesServicesInvocables FServices;
  IPtr<TGestionSessionCourante> FCourante = Creer<TGestionSessionCourante>();
  std::vector<std::unique_ptr<TListeProxiesServicesInvocables>> FProxies;
};

TEST_F(ServiceASConfigMaj, TheContractIsPinnedAndOfferedToTheConsoleAlone) {
  test::VerifierDescriptionContrat(FServices, IServiceASConfigMaj::IID, "contrats/IServiceASConfigMaj.bin");
  EXPECT_TRUE(Console(Session(nullptr), 128));
  for (const uint32_t typeClient : {0x1u, 0x4u, 0x200u}) EXPECT_FALSE(Console(Session(nullptr), typeClient));
}

// With the update service absent: the settings, the link's state and the
// best version known answer without raising; what needs the link says it
// is not established; the settings change and are saved all the same; no
// update is announced.
TEST_F(ServiceASConfigMaj, WithoutTheUpdateServiceTheSettingsAreReadAndChanged) {
  const IPtr<IServiceASConfigMaj> console = Console(Session(Creer<TDroitAdministrationServeurSuperAdministrateur>()));
  ASSERT_TRUE(console);
  FBasNiveau->SetMeilleureVersion(TypeVersion::Create({2025, 9, 1, 0}));
  TypeParamClientSvcMaj parametres;
  bool connecte = true;
  TypeVersion meilleure;
  console->GetInformations(parametres, connecte, meilleure);
  EXPECT_EQ(parametres.HeureMaj, 120);
  EXPECT_FALSE(connecte);
  EXPECT_EQ(meilleure, TypeVersion::Create({2025, 9, 1, 0}));

  TypeVersion version;
  EXPECT_EQ(MessageLeve([&] { console->ChercherDerniereVersionEx(true, version); }), kLienAbsent);
  EXPECT_EQ(MessageLeve([&] { (void)console->ServiceTelechargementAccessible(); }), kLienAbsent);

  parametres.HeureMaj = 345;
  parametres.MajDemarrage = true;
  console->SetParam(parametres);
  EXPECT_EQ(FBasNiveau->GetParam(), parametres);
  EXPECT_EQ(HeureStockee(), "345");
  TypeParamClientSvcMaj relus;
  console->GetInformations(relus, connecte, meilleure);
  EXPECT_EQ(relus, parametres);

  TypeProduitQuorlane produit = PQL_KX;
  TypeGenreApplicationQuorlane genre = KAP_Controleur;
  int32_t secondes = 7;
  TypeNatureDelaiAvantMaj nature = ndmDelaiCourt;
  EXPECT_FALSE(console->MajProgrammee(produit, genre, version, secondes, nature));
  EXPECT_EQ(secondes, 0);
}

// A console whose session lacks the server's administration reads, but
// every operation that changes something or probes is refused before the
// client hears of it, the settings file unchanged: with the update service
// serving, the refused start leaves the client unlinked.
TEST_F(ServiceASConfigMaj, WithoutTheServersAdministrationEveryChangeIsRefused) {
  const auto service = test::LancerSvcMajFaux("ServiceASConfigMajRole.DISABLED_ServiceMiseAJour");
  const IPtr<IServiceASConfigMaj> console = Console(
      Session(Creer<TDroitAdministrationServeur>(kDroitAdminServeurSuperAdministrateur & ~0b10u)));
  ASSERT_TRUE(console);
  const std::string fichier = FFichier.Octets();
  TypeParamClientSvcMaj parametres;
  parametres.HeureMaj = 600;
  const TypeVersion version = TypeVersion::Create({2030, 1, 1, 1});
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"SetParam", [&] { console->SetParam(parametres); }},
      {"SetMeilleureVersion", [&] { console->SetMeilleureVersion(version); }},
      {"TelechargerVersion", [&] { console->TelechargerVersion(version); }},
      {"InstallerVersion", [&] { console->InstallerVersion(version); }},
      {"DroitDEcrireDans", [&] { (void)console->DroitDEcrireDans(u"/opt/velmora"); }},
      {"ArretPossiblePourDemandeMaj",
       [&] {
         String raison;
         (void)console->ArretPossiblePourDemandeMaj(raison);
       }},
      {"Demarrer", [&] { console->Demarrer(); }},
      {"AttendreConnexionServiceMaj", [&] { console->AttendreConnexionServiceMaj(); }},
  };
  for (const auto& [nom, operation] : operations)
    EXPECT_EQ(MessageLeve(operation), u"Droits insuffisants") << nom;
  EXPECT_EQ(FFichier.Octets(), fichier);
  EXPECT_EQ(FBasNiveau->GetParam().HeureMaj, 120);
  EXPECT_NE(FBasNiveau->GetMeilleureVersion(), version);
  EXPECT_FALSE(FBasNiveau->EstConnecte());

  TypeParamClientSvcMaj lus;
  bool connecte = true;
  TypeVersion meilleure;
  console->GetInformations(lus, connecte, meilleure);
  EXPECT_EQ(lus.HeureMaj, 120);
  // A reading operation reaches the client, which says the link is absent.
  EXPECT_EQ(MessageLeve([&] { (void)console->NombreAutresClientsDeMemeExecutable(); }), kLienAbsent);

  // Without a session nothing at all.
  const IPtr<IServiceASConfigMaj> anonyme = Console(nullptr);
  ASSERT_TRUE(anonyme);
  EXPECT_NE(MessageLeve([&] { anonyme->GetInformations(lus, connecte, meilleure); }), u"");
  EXPECT_NE(MessageLeve([&] { anonyme->SetParam(parametres); }), u"");
  EXPECT_EQ(FFichier.Octets(), fichier);

  // The controller's own start links the client to the service serving.
  FBasNiveau->Demarrer();
  EXPECT_TRUE(FBasNiveau->EstConnecte());
  EXPECT_EQ(test::LigneSvcMajFaux(*service).rfind("info controleur ", 0), 0u);
}

}  // namespace
}  // namespace ql

// The broadcast of the scheduled updates through a real interlocutor served
// on a pipe of a test runtime folder, to two applications connected to it
// in this process. The update client is a stand-in whose announcements
// come from a real notifier on a manual clock (Europe/Paris).
#include "controller/miseajour/DiffuseurMajProgrammee.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "controller/application/socle/InstallateurTransport.h"
#include "controller/miseajour/NotificateurMajProgrammee.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/controller/miseajour/ClientSvcMajDeTest.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"

namespace ql::test_DiffuseurMajProgrammee {
namespace {

TypeVersion V(std::initializer_list<uint32_t> ANumeros) { return TypeVersion::Create(ANumeros); }

class TReceveur : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TReceveur() : TImplemente(true) {}
  void SurArretPourMaj() override { Recus.push_back("arret"); }
  void SurMajProgrammee(TypeProduitQuorlane, TypeGenreApplicationQuorlane, const TypeVersion& AVersion,
                        int32_t ASecondes, TypeNatureDelaiAvantMaj ANature) override {
    Recus.push_back(std::string(ANature == ndmDelaiLong ? "longue " : "courte ") + std::to_string(ASecondes) + " " +
                    StringVersUtf8(AVersion.EnChaine()));
  }
  void SurMajAnnulee() override { Recus.push_back("annulee"); }
  std::vector<std::string> Recus;
};

constexpr char16_t kTube[] = u"\\\\.\\pipe\\Quorlane\\EssaiDiffusion";

IPtr<TConnecteurPointDAttache> Connecteur(IPtr<IPointDAttacheCanauxCommunication> APoint) {
  const IPtr<IAttente>& attente = test::AttenteProcessusInterlocuteurs();
  return Creer<TConnecteurPointDAttache>(std::move(APoint), attente,
                                         Creer<TFabriqueInvocateursInterlocuteurs>(kTousTypesClients, attente, nullptr),
                                         kVersionPaquetIntermediaire);
}

// An application connected to the pipe, hearing the notifications of
// IAbonneClientSvcMaj once its image of the controller is loaded.
struct TApplication {
  TApplication()
      : Extremite(Connecteur(Creer<TPointDAttacheClientTubeNomme>(String(kTube), kGenericReadWrite, 0)), 0x4000,
                  {}) {
    Extremite.ClesAuto = 0;
    Extremite.Interlocuteur->ActiverConnecteur(true);
  }
  ~TApplication() { Extremite.Arreter(); }
  bool Connecte() { return !Extremite.Interlocuteur->GetInterlocuteursConnectes().empty(); }
  // Listens before loading the controller's proxies: what the controller
  // tells a new application on its arrival waits for the loading.
  void Ecouter() {
    const IPtr<IInterlocuteur> image = Extremite.Interlocuteur->GetInterlocuteursConnectes().front();
    image->GetNotificationsCS()->GetInvocateur<IAbonneClientSvcMaj>()->AjouterAbonne(IPtr<IInterface>(Receveur));
    InterlocuteurRouteur(image).ChargerProxies(nullptr);
  }
  test::TExtremiteInterlocuteur Extremite;
  IPtr<TReceveur> Receveur = Creer<TReceveur>();
};

class DiffuseurMajProgrammee : public ::testing::Test {
 protected:
  // Every end's passes, and the idle services, until APret.
  bool Pomper(const std::function<bool()>& APret, int ASecondes = 20) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(ASecondes);
    while (!APret()) {
      if (std::chrono::steady_clock::now() > echeance) return false;
      Serveur.Connecteur->GetService()->Executer();
      for (const auto& application : Applications) application->Extremite.Connecteur->GetService()->Executer();
      static_cast<void>(TServicesApplication::Invoquer(dsiIdle));
      TBouclePrincipale::ExecuterTour(10);
    }
    return true;
  }
  TApplication& Connecter() {
    Applications.push_back(std::make_unique<TApplication>());
    TApplication& application = *Applications.back();
    EXPECT_TRUE(Pomper([&] { return application.Connecte(); }));
    application.Ecouter();
    return application;
  }
  // A few more passes: what is on its way arrives.
  void Laisser() {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    static_cast<void>(Pomper([&] { return std::chrono::steady_clock::now() > fin; }));
  }

  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FExecution{"QL_EXECUTION", (FDossier.Chemin() / "execution").c_str()};
  tests::TFuseauTemporaire FFuseau{"Europe/Paris"};
  test::TExtremiteInterlocuteur Serveur{
      Connecteur(Creer<TPointDAttacheServeurTubesNommes>(
          String(kTube), kFileFlagOverlapped | kPipeAccessDuplex, 0, kPipeUnlimitedInstances, 65536, 65536, 50,
          String(u"D:(A;;GA;;;WD)"))),
      0x2000, {}};
  std::vector<std::unique_ptr<TApplication>> Applications;
};

// An application that connects at 02:00 for an update at 03:00 hears the
// current announcement, the one already connected nothing at that moment;
// both hear the cancellation and the stop.
TEST_F(DiffuseurMajProgrammee, ANewApplicationHearsTheCurrentAnnouncementAlone) {
  Serveur.ClesAuto = 0;
  // Whoever reaches the pipe is served as the product's applications are.
  Serveur.Interlocuteur->SetTypeClientCanaux(kTypesClientsProduits);
  Serveur.Interlocuteur->ActiverConnecteur(true);
  const IPtr<test::TClientSvcMajDeTest> client = Creer<test::TClientSvcMajDeTest>();
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  const int64_t departTicks = horloge->Maintenant;
  const int64_t departUtc = test::HorodatageUtc(2026, 1, 15, 1, 0);  // 02:00 in Paris
  auto diffuseur = std::make_unique<TDiffuseurMajProgrammee>(IPtr<IClientSvcMaj>(client),
                                                             IPtr<IInterlocuteur>(Serveur.Interlocuteur));
  ASSERT_EQ(client->Abonnes.size(), 1u);
  const IPtr<IAbonneClientSvcMaj> diffusion = client->Abonnes.front();

  TApplication& premiere = Connecter();
  // The notifier tells the broadcast, as the update client's multicast
  // does; no notice is due yet two hours ahead... until scheduled.
  TNotificateurMajProgrammee notificateur(diffusion, IPtr<IHorlogeTicks>(horloge),
                                          [&] { return departUtc + (horloge->Maintenant - departTicks); });
  client->Notificateur = &notificateur;
  notificateur.SetProchaineMaj(PQL_KX, KAP_Controleur, V({2025, 8, 9, 7}), 180);
  // The long notice, to the one connected.
  ASSERT_TRUE(Pomper([&] { return !premiere.Receveur->Recus.empty(); }));
  EXPECT_EQ(premiere.Receveur->Recus, std::vector<std::string>{"longue 3600 2025.8.9.7"});

  TApplication& seconde = Connecter();
  ASSERT_TRUE(Pomper([&] { return !seconde.Receveur->Recus.empty(); }));
  Laisser();
  EXPECT_EQ(seconde.Receveur->Recus, std::vector<std::string>{"longue 3600 2025.8.9.7"});
  EXPECT_EQ(premiere.Receveur->Recus.size(), 1u);

  // The cancellation goes at the countdown's next step.
  notificateur.AnnulerMaj();
  ASSERT_TRUE(Pomper([&] { return premiere.Receveur->Recus.size() == 2 && seconde.Receveur->Recus.size() == 2; }));
  diffusion->SurArretPourMaj();
  ASSERT_TRUE(Pomper([&] { return premiere.Receveur->Recus.size() == 3 && seconde.Receveur->Recus.size() == 3; }));
  EXPECT_EQ(premiere.Receveur->Recus, (std::vector<std::string>{"longue 3600 2025.8.9.7", "annulee", "arret"}));
  EXPECT_EQ(seconde.Receveur->Recus, (std::vector<std::string>{"longue 3600 2025.8.9.7", "annulee", "arret"}));

  // Without an announcement a new application hears nothing.
  TApplication& troisieme = Connecter();
  Laisser();
  EXPECT_TRUE(troisieme.Receveur->Recus.empty());

  client->Notificateur = nullptr;
  diffuseur.reset();
  EXPECT_TRUE(client->Abonnes.empty());
  Applications.clear();
  Serveur.Arreter();
}

}  // namespace
}  // namespace ql::test_DiffuseurMajProgrammee

#include "framework/application/GestionInstancesApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/application/InformationApplication.h"
#include "framework/application/MessagesInterProcessus.h"
#include "framework/boucle/BouclePrincipale.h"
#include "platform/fichiers/VerrouFichier.h"
#include "platform/systeme/MessagesFenetre.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_GestionInstancesApplication {
namespace {

constexpr char kTestEnfant[] = "GestionInstancesEnfant.DISABLED_TientUnePlace";

IPtr<IInformationApplication> InformationEssai(TypePaysDistribution APays = FRANCE) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Client, TypeVersion::Create({3, 2, 0, 17}), win64,
                                        APays, seAucune);
}

IPtr<TGestionInstancesApplication> Gestion() {
  return Creer<TGestionInstancesApplication>(*InformationEssai(), false, 4, u"ESSAI");
}

// The lock files go to a runtime folder of the test's own.
class GestionInstancesTest : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FExecution{"XDG_RUNTIME_DIR", FDossier.Chemin().c_str()};
};

TEST_F(GestionInstancesTest, NameTellsScopeTitleVersionCountryAndSuffix) {
  const IPtr<IInformationApplication> information = InformationEssai(BELGIQUE);
  auto local = Creer<TGestionInstancesApplication>(*information, false, 4, u"DISTANT");
  EXPECT_EQ(local->GetNom(), u"Local\\Client VELMORA3.2.0.17BEDISTANT");
  EXPECT_EQ(local->NomPlace(1), local->GetNom());
  EXPECT_EQ(local->NomPlace(3), u"Local\\Client VELMORA3.2.0.17BEDISTANT3");
  auto global = Creer<TGestionInstancesApplication>(*information, true, 6, u"");
  EXPECT_EQ(global->GetNom(), u"Global\\Client VELMORA3.2.0.17.0.0BE");
  EXPECT_GE(local->GetMessage(), 0xC000u);
  EXPECT_EQ(local->GetMessage(), Creer<TGestionInstancesApplication>(*information, false, 4, u"DISTANT")->GetMessage());
}

TEST_F(GestionInstancesTest, PlacesAreTakenInOrderAndFreedWithTheirHolder) {
  auto premiere = Gestion();
  EXPECT_FALSE(premiere->AutreInstanceLancee(2));
  ASSERT_TRUE(premiere->PrendrePlace(2));
  EXPECT_EQ(premiere->PlacePrise(), 1);
  EXPECT_TRUE(premiere->PrendrePlace(2));  // already holds one
  EXPECT_EQ(premiere->PlacePrise(), 1);

  auto seconde = Gestion();
  EXPECT_TRUE(seconde->AutreInstanceLancee(2));
  String message;
  ASSERT_TRUE(seconde->VerifierInstances(2, message, true));
  EXPECT_EQ(seconde->PlacePrise(), 2);
  EXPECT_EQ(message, u"");

  auto troisieme = Gestion();
  EXPECT_FALSE(troisieme->VerifierInstances(2, message, true));
  EXPECT_EQ(message, u"Cette application ne peut être lancée que 2 fois sur ce poste.");
  EXPECT_FALSE(troisieme->VerifierInstances(1, message, false));
  EXPECT_EQ(message, u"Cette application ne peut être lancée qu'une seule fois sur ce poste.");
  EXPECT_EQ(troisieme->PlacePrise(), 0);

  premiere = nullptr;  // its place goes with it
  EXPECT_TRUE(troisieme->PrendrePlace(2));
  EXPECT_EQ(troisieme->PlacePrise(), 1);
}

TEST_F(GestionInstancesTest, AnotherApplicationHasItsOwnPlaces) {
  auto client = Gestion();
  ASSERT_TRUE(client->PrendrePlace(1));
  auto autre = Creer<TGestionInstancesApplication>(*InformationEssai(USA), false, 4, u"ESSAI");
  EXPECT_FALSE(autre->AutreInstanceLancee(1));
  EXPECT_TRUE(autre->PrendrePlace(1));
}

// The holder of a place writes its process id and description there; a
// refused instance reads them back, and reads nothing from a file that does
// not hold one whole record.
TEST_F(GestionInstancesTest, TheHolderWritesItselfInItsPlaceForTheRefusedToRead) {
  auto detenteur = Gestion();
  detenteur->InscrireDetenteur(u"sans place");  // nothing held: nothing written
  TDetenteurPlaceInstance lu;
  EXPECT_FALSE(Gestion()->TryLireDetenteur(1, lu));

  ASSERT_TRUE(detenteur->PrendrePlace(1));
  detenteur->InscrireDetenteur(u"/données/racine\nbis");
  auto refusee = Gestion();
  ASSERT_FALSE(refusee->PrendrePlace(1));
  ASSERT_TRUE(refusee->TryLireDetenteur(1, lu));
  EXPECT_EQ(lu.Processus, platform::IdentifiantProcessusCourant());
  EXPECT_EQ(lu.Description, u"/données/racine bis");
  // A shorter record replaces a longer one whole.
  detenteur->InscrireDetenteur(u"/r");
  ASSERT_TRUE(refusee->TryLireDetenteur(1, lu));
  EXPECT_EQ(lu.Description, u"/r");

  // The one place's lock file, in the test's runtime folder.
  std::filesystem::path chemin;
  for (const auto& entree : std::filesystem::directory_iterator(platform::DossierVerrous())) chemin = entree.path();
  const std::pair<std::string, bool> cas[] = {
      {"", false},
      {"12", false},
      {"12\n/r", false},  // still being written
      {"12\n/r\nencore\n", false},
      {"x\n/r\n", false},
      {"0\n/r\n", false},
      {"-5\n/r\n", false},
      {"99999999999\n/r\n", false},
      {"12\n" + std::string(TGestionInstancesApplication::kTailleMaxDetenteurPlace, 'a') + "\n", false},
      {"12\n\n", true},
      {"12\n/r\n", true},
  };
  for (const auto& [contenu, attendu] : cas) {
    std::ofstream(chemin, std::ios::binary | std::ios::trunc) << contenu;
    EXPECT_EQ(refusee->TryLireDetenteur(1, lu), attendu) << contenu.substr(0, 40);
  }
  EXPECT_EQ(lu.Processus, 12u);
}

// A copy of the application: run by the test below in a child process of
// this test program. Takes one of three places, says which (0 when refused)
// and keeps it until its input ends.
TEST(GestionInstancesEnfant, DISABLED_TientUnePlace) {
  auto gestion = Gestion();
  String message;
  const bool prise = gestion->VerifierInstances(3, message, false);
  test::SignalerAuParent("PLACE=" + std::to_string(prise ? gestion->PlacePrise() : 0));
  std::string ligne;
  std::getline(std::cin, ligne);
}

// A running copy in a child process.
struct TCopie {
  std::unique_ptr<platform::TProcessusEnfant> Processus;
  int Place = -1;
};

TCopie LancerCopie() {
  TCopie copie;
  copie.Processus = test::LancerRoleEnfant(kTestEnfant);
  if (const std::optional<std::string> ligne = test::LigneRoleEnfant(*copie.Processus);
      ligne && ligne->starts_with("PLACE="))
    copie.Place = std::stoi(ligne->substr(6));
  return copie;
}

TEST_F(GestionInstancesTest, ThreeCopiesRunAFourthIsRefusedAKilledOnesPlaceIsFree) {
  TCopie copies[3] = {LancerCopie(), LancerCopie(), LancerCopie()};
  EXPECT_EQ(copies[0].Place, 1);
  EXPECT_EQ(copies[1].Place, 2);
  EXPECT_EQ(copies[2].Place, 3);
  EXPECT_TRUE(Gestion()->AutreInstanceLancee(3));

  TCopie quatrieme = LancerCopie();
  EXPECT_EQ(quatrieme.Place, 0);
  quatrieme.Processus->FermerEntree();
  EXPECT_EQ(quatrieme.Processus->Attendre(), 0);

  // A copy that dies without any cleanup leaves its place free.
  copies[1].Processus->Tuer();
  TCopie remplacante = LancerCopie();
  EXPECT_EQ(remplacante.Place, 2);

  // A copy that ends normally frees its place too.
  copies[0].Processus->FermerEntree();
  EXPECT_EQ(copies[0].Processus->Attendre(), 0);
  auto ici = Gestion();
  EXPECT_TRUE(ici->PrendrePlace(3));
  EXPECT_EQ(ici->PlacePrise(), 1);
}

// The running copy: holds the only place, opens a window, says it is ready,
// then says the first message its window receives.
TEST(GestionInstancesEnfant, DISABLED_CopieEnCours) {
  auto gestion = Gestion();
  String message;
  ASSERT_TRUE(gestion->VerifierInstances(1, message, false));
  std::optional<std::string> recu;
  TFenetreMessagesInterProcessus fenetre([&](uint32_t AMessage, uint64_t AWParam, int64_t) {
    recu = std::to_string(AMessage) + "," + std::to_string(AWParam);
  });
  test::SignalerAuParent("PRET");
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!recu && std::chrono::steady_clock::now() < limite) TBouclePrincipale::ExecuterTour(100);
  test::SignalerAuParent("RECU=" + recu.value_or("rien"));
}

TEST_F(GestionInstancesTest, UneCopieRefuseeAvecDiffusionPrevientLaCopieEnCours) {
  const TVariableEnvironnementTemporaire execution(platform::kVariableDossierExecutionProduit,
                                                   (FDossier.Chemin() / "execution").c_str());
  auto enCours = test::LancerRoleEnfant("GestionInstancesEnfant.DISABLED_CopieEnCours");
  ASSERT_EQ(test::LigneRoleEnfant(*enCours), "PRET");

  auto refusee = Gestion();
  String message;
  EXPECT_FALSE(refusee->VerifierInstances(1, message, true));
  EXPECT_EQ(message, u"Cette application ne peut être lancée qu'une seule fois sur ce poste.");
  EXPECT_EQ(test::LigneRoleEnfant(*enCours), "RECU=" + std::to_string(refusee->GetMessage()) + "," +
                                                 std::to_string(platform::NumeroSessionProcessus()));
  EXPECT_EQ(enCours->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_GestionInstancesApplication

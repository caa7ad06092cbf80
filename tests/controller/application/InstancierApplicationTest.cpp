/*
 * Checks which application object a command line leads to, and what the program's entry does with
 * it. Each case puts a simulated command line in place, calls the factory with the fixture's spy
 * dictionary, then identifies the result by dynamic_cast. Refused launches come back as a
 * message-only application, whose text tells the reasons apart. The exit code and the launch
 * option belong to the whole process, so the fixture resets them around the tests. A last test,
 * without the fixture, compares the service parameters of the controller with a set built by hand.
 */
#include "controller/application/InstancierApplication.h"

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>

#include "controller/application/ApplicationCastellan.h"
#include "controller/application/ApplicationFermetureApplicationSoeurs.h"
#include "controller/application/ApplicationMinAffichageMessage.h"
#include "framework/application/InformationApplicationCommuneQuorlane.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/commun/CaptureFlux.h"
#include "tests/commun/DictionnaireEspion.h"

namespace ql::test_InstancierApplication {
namespace {

using test::TCaptureFlux;
using test::TDictionnaireEspion;

class InstancierApplication : public ::testing::Test {
 protected:
  void SetUp() override { SetCodeSortieProcessus(0); }
  void TearDown() override {
    // One test switches this option on. Left on, it would let a bare "castellan" build the
    // controller, and the table's rows that expect the service message would fail.
    OptionsCommunProduits().autoriserlancementserveursansservicent = false;
    SetCodeSortieProcessus(0);
  }
  TDictionnaireEspion FDictionnaire;
};

// The system's message, and the line that points to the help.
constexpr char16_t kMessageService[] =
    u"Cette application doit fonctionner en tant que service Windows.\r\nPour la piloter, utilisez "
    u"l'application d'administration accessible depuis votre menu « Démarrer ».\nListe des options : castellan "
    u"--help";

TEST_F(InstancierApplication, LaLigneDeCommandeChoisitLApplication) {
  struct TCas {
    std::vector<String> Ligne;
    bool Controleur;      // TApplicationCastellan, else the message-only one
    const char16_t* Message;  // of the message-only one
  };
  // "/SVC" is accepted in capitals, whereas "installation_hb" in small letters is no mode and gets
  // the service message. In capitals the mode is recognised, and the message then comes from its
  // orders: missing or too short gives one text, a longer but cut list another. "quelconque"
  // before "-console" does not prevent the start here.
  const TCas cas[] = {
      {{u"castellan", u"-svc"}, true, u""},
      {{u"castellan", u"/SVC"}, true, u""},
      {{u"castellan", u"-console"}, true, u""},
      {{u"castellan", u"quelconque", u"-console"}, true, u""},
      {{u"castellan"}, false, kMessageService},
      {{u"castellan", u"svc"}, false, kMessageService},
      // Modes are compared with their case.
      {{u"castellan", u"installation_hb"}, false, kMessageService},
      {{u"castellan", u"INSTALLATION_HB"}, false, u"Paramètre incorrect"},
      {{u"castellan", u"INSTALLATION_HB", u"CIHB3;GAIH_Aucune;"}, false, u"Paramètre incorrect"},
      {{u"castellan", u"INSTALLATION_HB", u"CIHB3;GAIH_Aucune;;;;;False;;0;;;\\"}, false,
       u"Chaîne de caractères tronquée"},
  };
  {
    // Kept out of the table because it expects a third type. The block ends this simulated line
    // before the loop installs its own.
    TSimulationLigneDeCommande ligne({u"castellan", u"FERMETUREAPPSOEURS"});
    // The ql:: is needed: inside the test, the plain name means the fixture class, which hides the
    // factory function.
    EXPECT_TRUE(dynamic_cast<TApplicationFermetureApplicationSoeurs*>(ql::InstancierApplication(&FDictionnaire).get()));
  }
  for (const TCas& c : cas) {
    // Must be alive before the factory is called, and is replaced on each turn, since the factory
    // gets no command line as an argument.
    TSimulationLigneDeCommande ligne(c.Ligne);
    const std::unique_ptr<TApplicationQuorlane> application = ql::InstancierApplication(&FDictionnaire);
    // Stops the test on a null result, which message->Message() below could not survive; the last
    // parameter identifies the row.
    ASSERT_TRUE(application) << StringVersUtf8(c.Ligne.back());
    if (c.Controleur) {
      EXPECT_TRUE(dynamic_cast<TApplicationCastellan*>(application.get())) << StringVersUtf8(c.Ligne.back());
      // Controller rows have no message to compare; their Message column is only a filler.
      continue;
    }
    const auto* message = dynamic_cast<TApplicationMinAffichageMessage*>(application.get());
    ASSERT_TRUE(message) << StringVersUtf8(c.Ligne.back());
    EXPECT_EQ(message->Message(), c.Message);
    EXPECT_EQ(message->Titre(), u"Lancement impossible");
  }
}

TEST_F(InstancierApplication, LOptionDeLancementSansServiceOuvreLaGarde) {
  // The same bare line is used before and after the option changes, so the option alone accounts
  // for the different outcome. The guard and the factory are both checked, as they must agree.
  TSimulationLigneDeCommande ligne({u"castellan"});
  EXPECT_ANY_THROW(VerifierLancementControleur());
  OptionsCommunProduits().autoriserlancementserveursansservicent = true;
  EXPECT_NO_THROW(VerifierLancementControleur());
  EXPECT_TRUE(dynamic_cast<TApplicationCastellan*>(ql::InstancierApplication(&FDictionnaire).get()));
}

// The entry ends in failure for a refused launch and for an exception that
// escapes the application's run, which it reports on the standard error.
TEST_F(InstancierApplication, LePointDEntreeSortEnEchec) {
  TSimulationLigneDeCommande ligne({u"castellan"});
  {
    // The block ends this capture before the second one starts, so each search sees the output of
    // its own run.
    TCaptureFlux erreurs(std::cerr);
    EXPECT_EQ(ExecuterPointEntree([&] { return ql::InstancierApplication(&FDictionnaire); }), 1);
    EXPECT_NE(erreurs.Texte().find("Lancement impossible : Cette application"), std::string::npos);
  }

  // No flavour with a wait object: its end would stop the idle services of
  // the test program for good.
  class TApplicationQuiLeve : public TApplicationMinAffichageMessage {
   public:
    explicit TApplicationQuiLeve(TDictionnaireExtensions* ADictionnaire)
        : TApplicationMinAffichageMessage(u"", u"", ADictionnaire) {}

   protected:
    // Throws a plain standard exception from inside the run, after the application has been built,
    // so it is the entry and not the factory that has to deal with it.
    void Executer() override { throw std::runtime_error("échappée"); }
  };
  TCaptureFlux erreurs(std::cerr);
  EXPECT_EQ(ExecuterPointEntree([&] { return std::make_unique<TApplicationQuiLeve>(&FDictionnaire); }),
            kCodeSortieExceptionEchappee);
  EXPECT_NE(erreurs.Texte().find("échappée"), std::string::npos);
  // The exit code is process-wide, so it is cleared here: the 0 expected next must not depend on
  // the failing runs above. A factory that returns no application counts as a normal end.
  SetCodeSortieProcessus(0);
  EXPECT_EQ(ExecuterPointEntree([] { return nullptr; }), 0);
}

// The composition root and the installation mode build the same service,
// under the controller's names, with the account they are given.
TEST(ParametresServiceControleur, TheControllersNamesAndTheGivenAccount) {
  const IPtr<IInformationApplication> information =
      Creer<TInformationApplicationCommuneQuorlane>(PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 2}), 0, 0);
  const IPtr<IParametresServicesNT> parametres =
      CreerParametresServiceControleur(*information, nullptr, u"/opt/quorlane/castellan", TypeLoginOffusque(u"compte"),
                                       TypeMotDePasseOffusque(u"secret"));
  // Built by hand with the expected names and an empty account. Equal identifiers and titles below
  // therefore also show that the account plays no part in either.
  const IPtr<IParametresServicesNT> direct = Creer<TParametresServicesNTMonoServeur>(
      *information, nullptr, u"CTRLKX", u"Ctrl KX", u"", u"/opt/quorlane/castellan", std::vector<String>{},
      TypeLoginOffusque(), TypeMotDePasseOffusque());
  EXPECT_EQ(parametres->GetIdentifiant(), direct->GetIdentifiant());
  // With a start position of 0, rfind can only match at the beginning, so 0 means "starts with".
  // The names are compared as prefixes because the title carries more after "Ctrl KX ".
  EXPECT_EQ(parametres->GetIdentifiant().rfind(u"CTRLKX", 0), 0u);
  EXPECT_EQ(parametres->GetTitre().rfind(u"Ctrl KX ", 0), 0u);
  EXPECT_EQ(parametres->GetTitre(), direct->GetTitre());
  EXPECT_EQ(parametres->GetDescription(),
            u"Contrôleur VELMORA. Gestion de plannings annuels pour l'enseignement supérieur et la formation.");
  EXPECT_EQ(parametres->GetExecutable(), u"/opt/quorlane/castellan");
  EXPECT_TRUE(parametres->GetDependances().empty());
  EXPECT_EQ(parametres->GetLogin().GetValeur(), u"compte");
  EXPECT_EQ(parametres->GetMotDePasse().GetValeur(), u"secret");
}

}  // namespace
}  // namespace ql::test_InstancierApplication

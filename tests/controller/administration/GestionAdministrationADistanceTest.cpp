// The remote-administration manager and the machine-wide list of
// administrable servers: the start registers the running controller, the
// hosted installation records its executable's version, and a list that
// cannot be made leaves the controller running.
#include "controller/administration/GestionAdministrationADistance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/application/DossiersApplication.h"
#include "framework/application/InformationApplication.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_GestionAdministrationADistance {
namespace {

class GestionAdministrationADistance : public ::testing::Test {
 protected:
  IPtr<TGestionAdministrationADistance> Creer() {
    const IPtr<IInformationApplication> information = ::ql::Creer<TInformationApplication>(
        u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64, FRANCE, seAucune);
    const IPtr<IParametresServicesNT> service = ::ql::Creer<TParametresServiceNTStd>(
        nullptr, u"CTRLKX", u"Contrôleur KX", u"Le contrôleur", u"", u"", std::vector<String>{}, TypeLoginOffusque{},
        TypeMotDePasseOffusque{});
    return ::ql::Creer<TGestionAdministrationADistance>(information, nullptr, nullptr,
                                                        ::ql::Creer<TDossierSpecial>(information), nullptr, service,
                                                        u"ADMINCONTROLEUR", nullptr, nullptr);
  }

  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, (FDossier.Chemin() / "donnees").c_str()};
  TVariableEnvironnementTemporaire FSurcharge{kVariableSurchargeRepertoires, nullptr};
};

// The early start-up step registers the running controller (its service,
// its program, its version); a later step and the next start add nothing.
TEST_F(GestionAdministrationADistance, TheEarlyStepRegistersTheRunningControllerOnce) {
  const IPtr<TGestionAdministrationADistance> administration = Creer();
  administration->Activer(2);
  EXPECT_TRUE(administration->ListeServeursAdministres().GetInfosServeursAdministres().InfosServeursSignales.empty());
  administration->Activer(TGestionAdministrationADistance::kActivationInscription);
  const IPtr<TGestionAdministrationADistance> suivante = Creer();
  TypeVersion ancienne;
  TypeInfosServeurAdministre infos;
  {
    const TypeInfosServeurs liste = suivante->ListeServeursAdministres().GetInfosServeursAdministres();
    ASSERT_EQ(liste.InfosServeursSignales.size(), 1u);
    infos = liste.InfosServeursSignales[0];
  }
  EXPECT_EQ(infos.IdentifiantServiceWindows, u"CTRLKX");
  EXPECT_EQ(infos.Nom, u"Contrôleur KX");
  EXPECT_EQ(infos.Descriptif, u"Le contrôleur");
  EXPECT_EQ(infos.CheminCompletExe, Utf8VersString(platform::CheminExecutable()));
  EXPECT_EQ(infos.Version, TypeVersion::Create({3, 2, 0, 17}));
  EXPECT_FALSE(suivante->ListeServeursAdministres().AjouterInfosServeur(infos, ancienne));
  EXPECT_EQ(administration->Appels(), (std::vector<std::string>{"Activer(2)", "Activer(1)"}));
}

TEST_F(GestionAdministrationADistance, TheInstalledVersionGoesToTheListForTheRegisteredServerToo) {
  const IPtr<TGestionAdministrationADistance> administration = Creer();
  administration->Activer(TGestionAdministrationADistance::kActivationInscription);
  administration->MettreAJourVersionInstallation(Utf8VersString(platform::CheminExecutable()),
                                                 TypeVersion::Create({3, 3}));
  const TypeInfosServeurs liste = administration->ListeServeursAdministres().GetInfosServeursAdministres();
  ASSERT_EQ(liste.InfosExecutables.size(), 1u);
  EXPECT_EQ(liste.InfosExecutables[0].Version, TypeVersion::Create({3, 3}));
  ASSERT_EQ(liste.InfosServeursSignales.size(), 1u);
  EXPECT_EQ(liste.InfosServeursSignales[0].Version, TypeVersion::Create({3, 3}));
}

// A shared folder that cannot be made (a file stands in its way) fails the
// registration, not the start: the step is recorded and returns.
TEST_F(GestionAdministrationADistance, AListThatCannotBeMadeLeavesTheStartGoingOn) {
  std::ofstream(FDossier.Chemin() / "donnees-partage") << "";
  const IPtr<TGestionAdministrationADistance> administration = Creer();
  EXPECT_NO_THROW(administration->Activer(TGestionAdministrationADistance::kActivationInscription));
  EXPECT_EQ(administration->Appels(), (std::vector<std::string>{"Activer(1)"}));
  EXPECT_ANY_THROW(administration->ListeServeursAdministres());
}

}  // namespace
}  // namespace ql::test_GestionAdministrationADistance

// Test helper: what an application object of the controller needs to start
// in a test process. A home and runtime folder of its own (special folders,
// instance places), the program's French catalogue attached with the one
// text the installation check reads, a command line of its own, and a spy
// dictionary that names the common layer's registrations. A test that starts
// a controller (in-process or as a child) gives it a runtime folder of its own
// (XDG_RUNTIME_DIR) for its instance places; an in-process one also calls
// TSingletonServiceNTQuorlane::Finaliser() in its tear-down.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "controller/journaux/I_JournalEvenements.h"
#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/DossiersApplication.h"
#include "framework/boucle/I_Attente.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/texte/I_GestionIcu.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/DictionnaireEspion.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test {

class TEnvironnementApplicationControleur : public ::testing::Test {
 protected:
  void SetUp() override {
    DetacherCataloguesTraductions();
    SetCodeSortieProcessus(0);
    TServicesApplication::Finaliser();
    const std::filesystem::path catalogue = CompilerCatalogueMsgfmt(
        FDossier.Chemin(), "castellan",
        EnTetePo("castellan") +
            "msgid \"ApplicationCommuneQuorlane_RS_InstallationIncorrecte\"\nmsgstr \"Installation incorrecte.\"\n");
    ASSERT_FALSE(catalogue.empty()) << "msgfmt";
    AttacherCatalogueTraductions(std::make_shared<const TCatalogueMO>(Utf8VersString(catalogue.string())));
    FDictionnaire.Nommer<IInformationApplication>("IInformationApplication")
        .Nommer<ISurchargeRepertoiresWindows>("ISurchargeRepertoiresWindows")
        .Nommer<IContexteExecution>("IContexteExecution")
        .Nommer<IDossierSpecial>("IDossierSpecial")
        .Nommer<IGestionIcu>("IGestionIcu")
        .Nommer<IGestionGlobaleEvenements>("IGestionGlobaleEvenements")
        .Nommer<IListePersistanceParametresApplicatif>("IListePersistanceParametresApplicatif")
        .Nommer<IAttente>("IAttente")
        .Nommer<IGestionnaireInterlocuteurs>("IGestionnaireInterlocuteurs")
        .Nommer<IAdminJournalEvenement>("IAdminJournalEvenement")
        .Nommer<IJournalEvenements>("IJournalEvenements");
  }
  void TearDown() override {
    DetacherCataloguesTraductions();
    SetCodeSortieProcessus(0);
    TServicesApplication::Finaliser();
  }

  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FHome{"HOME", FDossier.Chemin().c_str()};
  TVariableEnvironnementTemporaire FExecution{"XDG_RUNTIME_DIR", FDossier.Chemin().c_str()};
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, nullptr};
  TVariableEnvironnementTemporaire FXdgData{"XDG_DATA_HOME", nullptr};
  TVariableEnvironnementTemporaire FSurcharge{kVariableSurchargeRepertoires, nullptr};
  TSimulationLigneDeCommande FLigne{{u"/opt/velmora/castellan"}};
  TDictionnaireEspion FDictionnaire;
};

}  // namespace ql::test

/*
 * Checks an application object that reports a launch failure as one "title : message" line on
 * standard error and leaves exit status 1. Each case sets up a simulated command line and a
 * capture of std::cerr before calling Execute, then reads back the text and the status.
 */
#include "controller/application/ApplicationMinAffichageMessage.h"

#include <gtest/gtest.h>

#include <iostream>

#include "framework/systeme/LigneDeCommande.h"
#include "tests/commun/CaptureFlux.h"
#include "tests/commun/DictionnaireEspion.h"

namespace ql::test_ApplicationMinAffichageMessage {
namespace {

using test::TCaptureFlux;
using test::TDictionnaireEspion;

class ApplicationMinAffichageMessage : public ::testing::Test {
 protected:
  // The exit status outlives each application object, so a 1 left by Execute would otherwise carry
  // over into the next test.
  void SetUp() override { SetCodeSortieProcessus(0); }
  void TearDown() override { SetCodeSortieProcessus(0); }
  TDictionnaireEspion FDictionnaire;
};

TEST_F(ApplicationMinAffichageMessage, AfficheSurLErreurStandardEtSortEnEchec) {
  struct TCas {
    const char16_t* Titre;
    std::vector<String> Ligne;
    std::string Sortie;
  };
  // An empty title falls back to "Lancement impossible"; the service switch counts with either
  // prefix and in either letter case.
  const TCas cas[] = {
      {u"", {u"castellan"}, "Lancement impossible : mode inconnu\n"},
      {u"Castellan", {u"castellan"}, "Castellan : mode inconnu\n"},
      // Run by the service manager: nothing shown, the failure stays.
      {u"", {u"castellan", u"-svc"}, ""},
      {u"", {u"castellan", u"/SVC"}, ""},
  };
  for (const TCas& c : cas) {
    // Without this reset, the 1 from the previous case would satisfy the status check even if
    // Execute set nothing.
    SetCodeSortieProcessus(0);
    TSimulationLigneDeCommande ligne(c.Ligne);
    TCaptureFlux erreurs(std::cerr);
    TApplicationMinAffichageMessage application(u"mode inconnu", c.Titre, &FDictionnaire);
    application.Execute();
    EXPECT_EQ(erreurs.Texte(), c.Sortie);
    EXPECT_EQ(CodeSortieProcessus(), 1);
  }
}

TEST_F(ApplicationMinAffichageMessage, SansInformationNiDossiersSpeciaux) {
  TSimulationLigneDeCommande ligne({u"castellan"});
  TCaptureFlux erreurs(std::cerr);
  TApplicationMinAffichageMessage application(u"m", u"", &FDictionnaire);
  EXPECT_EQ(application.Titre(), u"Lancement impossible");
  IPtr<IInformationApplication> information;
  EXPECT_FALSE(application.TryGetInformationApplication(information));
  application.Execute();
  // Asked after Execute, so running the application must not make special folders available
  // either.
  IPtr<IDossierSpecial> dossier;
  EXPECT_FALSE(application.TryGetDossierSpecial(dossier));
}

}  // namespace
}  // namespace ql::test_ApplicationMinAffichageMessage

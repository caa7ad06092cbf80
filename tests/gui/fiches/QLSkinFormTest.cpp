// The skinned form as the screens build it: its controls exist, OnCreate
// has run, then the skin data of its colour set reaches it and each of its
// skinned controls, and only then OnPostInitSkinData fires with the skin
// data as sender; without a skin service the form is built all the same.
#include "gui/fiches/QLSkinForm.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "gui/controles/I_GestionSkin.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql::test_QLSkinForm {
namespace {

// The shell's skin service as a test stands for it: skin data 0 and 1.
class TGestionSkinFiche : public TImplemente<TObjetInterfacable, IGestionSkin> {
  QL_CLASSE(TGestionSkinFiche, TObjetInterfacable)

 public:
  TGestionSkinFiche() : TImplemente(true) {}
  TQLSkinData* GetQLSkinData(int32_t ANumeroJeu) override {
    return ANumeroJeu >= 0 && ANumeroJeu < 2 ? &Skins[static_cast<size_t>(ANumeroJeu)] : nullptr;
  }
  std::array<TQLSkinData, 2> Skins;
};

// A screen with a skinned control in a plain panel, noting what it sees.
class TEcranEssai : public TQLSkinForm {
 public:
  TEcranEssai(QWidget* AOwner, int32_t ANumeroJeu, std::vector<std::string>& AJournal)
      : TQLSkinForm(AOwner, ANumeroJeu), Panneau(new QWidget(this)), Champ(new TWidgetSkinnable(Panneau)) {
    OnCreate = [&AJournal, this](TQLCustomForm&) {
      AJournal.push_back(Champ->Skinnable().GetQLSkinData() == nullptr ? "OnCreate sans skin" : "OnCreate avec skin");
    };
    OnPostInitSkinData = [&AJournal, this](TQLSkinData* ASender) {
      Emetteur = ASender;
      AJournal.push_back(Champ->Skinnable().GetQLSkinData() == ASender ? "PostInit, champ servi" : "PostInit seul");
    };
  }
  QWidget* Panneau;
  TWidgetSkinnable* Champ;
  TQLSkinData* Emetteur = nullptr;
};

class QLSkinForm : public ::testing::Test {
 protected:
  void Enregistrer() { TSingletonDictionnaireExtensions::AjouterExtensions({IGestionSkin::IID}, Service); }
  void TearDown() override {
    if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Connait(IGestionSkin::IID)) {
      TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::IID);
    }
  }
  IPtr<TGestionSkinFiche> Service = Creer<TGestionSkinFiche>();
};

TEST_F(QLSkinForm, AFormTakesItsColourSetsSkinDataAfterOnCreateAndItsControlsFollow) {
  Enregistrer();
  for (const int32_t numero : {kJeuCouleursPrincipal, kJeuCouleursSecondaire}) {
    std::vector<std::string> journal;
    std::unique_ptr<TEcranEssai> ecran(CreerFiche<TEcranEssai>(nullptr, numero, journal));
    TQLSkinData* attendue = &Service->Skins[static_cast<size_t>(numero)];
    EXPECT_EQ(ecran->Skinnable().GetQLSkinData(), attendue);
    EXPECT_EQ(ecran->Champ->Skinnable().GetQLSkinData(), attendue);
    EXPECT_EQ(ecran->Emetteur, attendue);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnCreate sans skin", "PostInit, champ servi"}));
  }
  // The plain constructor takes colour set 1; CreateNew sets the caption.
  std::unique_ptr<TQLSkinForm> simple(CreerFiche<TQLSkinForm>(nullptr));
  EXPECT_EQ(simple->Skinnable().GetQLSkinData(), &Service->Skins[1]);
  std::unique_ptr<TQLSkinForm> nouvelle(TQLSkinForm::CreateNewAvecJeuCouleurs(nullptr, u"Profils", 0));
  EXPECT_EQ(nouvelle->Skinnable().GetQLSkinData(), &Service->Skins[0]);
  EXPECT_EQ(nouvelle->windowTitle(), QString("Profils"));
  // A later skin data travels down again and fires the event again.
  std::vector<std::string> journal;
  std::unique_ptr<TEcranEssai> ecran(CreerFiche<TEcranEssai>(nullptr, 1, journal));
  ecran->Skinnable().SetQLSkinData(&Service->Skins[0]);
  EXPECT_EQ(ecran->Champ->Skinnable().GetQLSkinData(), &Service->Skins[0]);
  EXPECT_EQ(journal.size(), 3U);
}

TEST_F(QLSkinForm, WithoutTheSkinServiceTheFormIsBuiltAndTheEventNeverFires) {
  std::vector<std::string> journal;
  std::unique_ptr<TEcranEssai> ecran(CreerFiche<TEcranEssai>(nullptr, 1, journal));
  EXPECT_EQ(ecran->Skinnable().GetQLSkinData(), nullptr);
  EXPECT_EQ(ecran->Champ->Skinnable().GetQLSkinData(), nullptr);
  EXPECT_EQ(journal, std::vector<std::string>{"OnCreate sans skin"});
  EXPECT_EQ(ecran->minimumHeight(), ecran->minimumWidth());
  ecran->Show();
  EXPECT_TRUE(ecran->isVisible());
}

}  // namespace
}  // namespace ql::test_QLSkinForm

/*
 * Checks the path by which a form gets its skin data: a service is put in a process-wide
 * dictionary under its interface identifier, SkinDataDuJeu looks it up, and the answer is handed
 * to the form, whose child control receives it too. The lookup gives null before the registration
 * and after the removal.
 */
#include "gui/controles/I_GestionSkin.h"

#include <gtest/gtest.h>

#include <array>

#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "gui/controles/QLSkinnable.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql::test_I_GestionSkin {
namespace {

// The shell's skin service as a test stands for it: one skin data object
// per colour set of the library.
class TGestionSkinEssai : public TImplemente<TObjetInterfacable, IGestionSkin> {
  QL_CLASSE(TGestionSkinEssai, TObjetInterfacable)

 public:
  TGestionSkinEssai() : TImplemente(true) {
    const std::vector<TJeuxCouleurs> jeux = GetJeuxCouleurs();
    for (size_t i = 0; i < FSkins.size() && i < jeux.size(); ++i) FSkins[i].DefinirJeuCouleurs(jeux[i]);
  }
  TQLSkinData* GetQLSkinData(int32_t ANumeroJeu) override {
    // Numbers outside 0 to 16 give null: 16 is the last entry, while 17 and -1 are refused before
    // indexing.
    return ANumeroJeu >= 0 && ANumeroJeu < static_cast<int32_t>(FSkins.size()) ? &FSkins[ANumeroJeu] : nullptr;
  }

 private:
  std::array<TQLSkinData, 17> FSkins;
};

TEST(I_GestionSkin, AFormTakesItsSkinDataFromTheRegisteredServiceAndItsControlsFollow) {
  EXPECT_EQ(SkinDataDuJeu(3), nullptr);
  const IPtr<IGestionSkin> service = Creer<TGestionSkinEssai>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionSkin::IID}, service);
  TQLSkinData* skin = SkinDataDuJeu(3);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->JeuCouleurs(), GetJeuxCouleurs()[3]);
  TWidgetSkinnable fiche;
  auto* champ = new TWidgetSkinnable(&fiche);
  fiche.Skinnable().SetQLSkinData(skin);
  EXPECT_EQ(champ->Skinnable().GetQLSkinData()->JeuCouleurs().Nom, GetJeuxCouleurs()[3].Nom);
  // The dictionary outlives the test; a service left in it would break the opening null check on a
  // repeated run.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::IID);
  EXPECT_EQ(SkinDataDuJeu(3), nullptr);
}

}  // namespace
}  // namespace ql::test_I_GestionSkin

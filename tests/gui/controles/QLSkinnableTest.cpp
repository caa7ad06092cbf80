/*
 * Checks how skin data spreads through a widget tree. Setting it on one control walks down to its
 * descendants, passing through plain widgets, and fires each control's initialisation event after
 * its subtree has been served. A control parented later works the other way, searching upward for
 * the nearest initialised skinnable ancestor. Resetting clears without firing, and controls being
 * destroyed or designed are special cases. Skin data is held by pointer, so tests compare
 * addresses to tell whose data a control has.
 */
#include "gui/controles/QLSkinnable.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QWidget>
#include <memory>
#include <vector>

#include "gui/base/ConversionsQt.h"
#include "gui/controles/EtatComposant.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql::test_QLSkinnable {
namespace {

// A skinnable control that writes down its initialisation events.
class TControleEssai : public TWidgetSkinnable {
 public:
  explicit TControleEssai(QWidget* AParent = nullptr) : TWidgetSkinnable(AParent) {
    // Installed in the body, once Evenements exists. A control has one such handler, so a test
    // that sets its own stops the recording for that control.
    QLSkinInformations().SetOnInitialiseSkinData([this](TQLSkinData* ASkin) { Evenements.push_back(ASkin); });
  }
  TQLSkinData* Skin() { return Skinnable().GetQLSkinData(); }
  std::vector<TQLSkinData*> Evenements;
};

TEST(QLSkinnable, NewSkinDataHoldsTheNeutralSetAndTakesAnotherWithoutTellingAnyone) {
  TQLSkinData skin;
  EXPECT_EQ(skin.JeuCouleurs().Nom, u"NEUTRE");
  // The neutral set is entry 1 of the library's list, not entry 0.
  EXPECT_EQ(skin.JeuCouleurs().CouleurClaire, GetJeuxCouleurs()[1].CouleurClaire);
  const TJeuxCouleurs lavande = GetJeuxCouleurs()[8];
  skin.DefinirJeuCouleurs(lavande);
  EXPECT_EQ(skin.JeuCouleurs(), lavande);
}

TEST(QLSkinnable, SkinDataFlowsThroughPlainWidgetsOnceAndTheEventFiresAfterTheWholeSubtree) {
  TQLSkinData skin;
  TControleEssai fiche;
  auto* panneau = new QWidget(&fiche);
  auto* edition = new TControleEssai(panneau);
  auto* interieur = new TControleEssai(edition);
  bool sousArbreServi = false;
  fiche.QLSkinInformations().SetOnInitialiseSkinData([&](TQLSkinData*) {
    // Evaluated while the form's own event runs: both descendants must already hold the data, and
    // the innermost must have had its event.
    sousArbreServi = edition->Skin() == &skin && interieur->Skin() == &skin && !interieur->Evenements.empty();
  });
  fiche.Skinnable().SetQLSkinData(&skin);
  // The repeated assignment is deliberate: the single entry recorded by each descendant shows that
  // data already held fires nothing again.
  fiche.Skinnable().SetQLSkinData(&skin);
  EXPECT_TRUE(sousArbreServi);
  EXPECT_EQ(edition->Skin(), &skin);
  EXPECT_EQ(edition->Evenements, std::vector<TQLSkinData*>({&skin}));
  EXPECT_EQ(interieur->Evenements, std::vector<TQLSkinData*>({&skin}));
  EXPECT_TRUE(edition->Skinnable().IsInitialized());
}

TEST(QLSkinnable, WithUseSkinFontTheControlTakesTheSkinsFontBeforeTheEventWithoutItKeepsItsOwn) {
  TQLSkinData skin;
  TControleEssai fiche;
  auto* avec = new TControleEssai(&fiche);
  auto* sans = new TControleEssai(&fiche);
  QFont propre("Liberation Serif");
  propre.setPixelSize(23);
  avec->setFont(propre);
  sans->setFont(propre);
  // Must come before the skin data is set, since the font is applied during that assignment.
  sans->Skinnable().SetUseSkinFont(false);
  EXPECT_TRUE(avec->Skinnable().GetUseSkinFont());
  int taillePendantEvenement = 0;
  avec->QLSkinInformations().SetOnInitialiseSkinData(
      [&](TQLSkinData*) { taillePendantEvenement = avec->font().pixelSize(); });
  fiche.Skinnable().SetQLSkinData(&skin);
  // Arial 8 is 11 pixels at 96 dpi, in the theme's enabled text colour.
  const int attendue = 11 * avec->logicalDpiY() / 96;
  EXPECT_EQ(avec->font().family(), "Arial");
  EXPECT_EQ(avec->font().pixelSize(), attendue);
  // Captured inside the event, which proves that handlers can already measure with the skin's
  // font. At 144 dpi the size is 11 * 144 / 96 = 16.5, cut to 16.
  EXPECT_EQ(taillePendantEvenement, attendue);
  EXPECT_EQ(avec->palette().color(QPalette::WindowText), CouleurQt(GetCouleurTexte(true)));
  EXPECT_EQ(sans->font().family(), "Liberation Serif");
  EXPECT_EQ(sans->font().pixelSize(), 23);
  // Nil leaves the font as it is.
  avec->setFont(propre);
  avec->Skinnable().SetQLSkinData(nullptr);
  EXPECT_EQ(avec->font().pixelSize(), 23);
}

TEST(QLSkinnable, AWidgetBeingDestroyedIsWalkedThroughNeverAssigned) {
  TQLSkinData skin;
  TControleEssai fiche;
  auto* mourant = new TControleEssai(&fiche);
  auto* dessous = new TControleEssai(mourant);
  // Only marks the widget; it stays alive, so its state can be examined after the walk.
  AjouterEtatComposant(mourant, csDestroying);
  fiche.Skinnable().SetQLSkinData(&skin);
  EXPECT_EQ(mourant->Skin(), nullptr);
  EXPECT_TRUE(mourant->Evenements.empty());
  // The walk skips the marked widget itself but still goes on to its children.
  EXPECT_EQ(dessous->Skin(), &skin);
  RetirerEtatComposant(mourant, csDestroying);
}

TEST(QLSkinnable, AControlParentedLaterFindsTheNearestInitialisedSkinnableAncestor) {
  TQLSkinData skinFiche;
  TQLSkinData skinPanneau;
  TControleEssai fiche;
  auto* panneauSkinne = new TControleEssai(&fiche);
  auto* panneauSimple = new QWidget(&fiche);
  fiche.Skinnable().SetQLSkinData(&skinFiche);
  // Replaces what the form's walk gave this panel, so the tree now holds two different skin data
  // and the nearest one can be told from the form's.
  panneauSkinne->Skinnable().SetQLSkinData(&skinPanneau);

  // Made at run time, then parented: it picks the skin data up at once.
  auto* cadre = new TControleEssai;
  // Changing the parent is enough to start the upward search; no explicit initialisation is
  // called.
  cadre->setParent(panneauSkinne);
  EXPECT_EQ(cadre->Skin(), &skinPanneau);
  EXPECT_EQ(cadre->Evenements, std::vector<TQLSkinData*>({&skinPanneau}));
  // Under a plain widget of the form: the form's.
  auto* autre = new TControleEssai;
  autre->setParent(panneauSimple);
  EXPECT_EQ(autre->Skin(), &skinFiche);
  // Made inside its parent directly.
  auto* direct = new TControleEssai(panneauSimple);
  // Here the search runs from construction, because the parent is passed to the constructor.
  EXPECT_EQ(direct->Skin(), &skinFiche);
  // Nothing above: the search fails and nothing changes.
  TControleEssai seul;
  EXPECT_FALSE(seul.QLSkinInformations().Init());
  TQLSkinData* trouvee = nullptr;
  EXPECT_FALSE(TOutilSkinnable::ChercherSkinDataParent(&seul, trouvee));
  EXPECT_EQ(seul.Skin(), nullptr);
}

TEST(QLSkinnable, ResetLeavesOrClearsTheChildrenFiresNothingAndALaterInitSearchesAgain) {
  TQLSkinData skin;
  TControleEssai fiche;
  auto* panneau = new TControleEssai(&fiche);
  auto* enfant = new TControleEssai(panneau);
  fiche.Skinnable().SetQLSkinData(&skin);
  // With false only the panel is cleared; the child keeps its pointer.
  panneau->Skinnable().ResetSkinData(false);
  EXPECT_EQ(panneau->Skin(), nullptr);
  EXPECT_EQ(enfant->Skin(), &skin);
  // The panel holds nothing now, so this searches upward again and finds the form's data.
  panneau->QLSkinInformations().InitSiNecessaire();
  EXPECT_EQ(panneau->Skin(), &skin);
  // The search found the form's: the panel's subtree was walked again, but
  // the child already held it.
  EXPECT_EQ(enfant->Evenements.size(), 1u);
  // One event from the form's first walk and one from the new search; the reset in between added
  // none.
  EXPECT_EQ(panneau->Evenements.size(), 2u);

  fiche.Skinnable().ResetSkinData(true);
  EXPECT_EQ(panneau->Skin(), nullptr);
  EXPECT_EQ(enfant->Skin(), nullptr);
  // Still 1 after clearing the whole subtree, so a reset is silent for the children too.
  EXPECT_EQ(enfant->Evenements.size(), 1u);
  EXPECT_EQ(fiche.Evenements.size(), 1u);
  EXPECT_FALSE(enfant->Skinnable().IsInitialized());
}

TEST(QLSkinnable, InTheDesignerEverySkinnableCountsAsInitialisedAndNoSearchHappens) {
  TQLSkinData skin;
  TControleEssai fiche;
  fiche.Skinnable().SetQLSkinData(&skin);
  auto* concu = new TControleEssai;
  // Marked while it has no parent, so that the later setParent already sees a designed control.
  AjouterEtatComposant(concu, csDesigning);
  EXPECT_TRUE(concu->Skinnable().IsInitialized());
  concu->setParent(&fiche);
  EXPECT_EQ(concu->Skin(), nullptr);
  // A designed parent answers its (nil) skin data to a child's search.
  auto* enfant = new TControleEssai(concu);
  // The search stops at the designed parent, which counts as initialised, and takes its null
  // instead of climbing on to the form's data.
  EXPECT_EQ(enfant->Skin(), nullptr);
  EXPECT_TRUE(enfant->Evenements.empty());
  // A plain widget has no skinnable part, which is answered with null.
  EXPECT_EQ(SkinnableDe(new QWidget(&fiche)), nullptr);
}

}  // namespace
}  // namespace ql::test_QLSkinnable

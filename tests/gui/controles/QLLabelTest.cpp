// Labels as a user sees them: the six styles' fonts and colours in the light
// and dark themes, the caption offered as hint only once it is cut, links
// that underline or light up under the mouse and keep a colour the program
// chose, and the click cursor over links.
#include "gui/controles/QLLabel.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <cstdlib>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/EcranQL.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLLabel {
namespace {

// Whether a picture holds ink of about ACouleur (each channel within
// ATolerance: small text is smoothed, its stems seldom reach the full
// colour).
bool ContientCouleur(const QImage& AImage, TColor ACouleur, int ATolerance = 0) {
  const QColor cible = CouleurQt(ACouleur);
  for (int32_t y = 0; y < AImage.height(); ++y) {
    for (int32_t x = 0; x < AImage.width(); ++x) {
      const QColor pixel = AImage.pixelColor(x, y);
      if (std::abs(pixel.red() - cible.red()) <= ATolerance && std::abs(pixel.green() - cible.green()) <= ATolerance &&
          std::abs(pixel.blue() - cible.blue()) <= ATolerance) {
        return true;
      }
    }
  }
  return false;
}

// The hint a user gets when resting the mouse on the label, as the label
// decided it ("" for none).
String HintVu(TQLLabel& ALabel) {
  String vu = u"<aucun>";
  ALabel.OnHint = [&vu](TInfosHint& AInfos) { vu = AInfos.Texte; };
  QHelpEvent aide(QEvent::ToolTip, QPoint(2, 2), ALabel.mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(&ALabel, &aide);
  QToolTip::hideText();
  return vu;
}

// A label in a shown parent, in the light or the dark theme.
class TLabelMontre {
 protected:
  void Preparer(bool ASombre) {
    OptionsLibrairies().GestionThemesVCL.ModeSombre = ASombre;
    Parent.resize(300, 100);
    // The theme's form background behind the label.
    QPalette palette = Parent.palette();
    palette.setColor(QPalette::Window, CouleurQt(GetCouleurFond()));
    Parent.setPalette(palette);
    Parent.setAutoFillBackground(true);
    Label = new TQLLabel(&Parent);
    Label->move(10, 10);
    Label->SetCaption(u"Un libellé");
    Parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));
  }
  void Restaurer() { OptionsLibrairies().GestionThemesVCL.ModeSombre = FSombreAvant; }

  bool FSombreAvant = OptionsLibrairies().GestionThemesVCL.ModeSombre;
  QWidget Parent;
  TQLLabel* Label = nullptr;
};

class QLLabelTheme : public ::testing::TestWithParam<bool>, public TLabelMontre {
 protected:
  void SetUp() override { Preparer(GetParam()); }
  void TearDown() override { Restaurer(); }
};

class QLLabel : public ::testing::Test, public TLabelMontre {
 protected:
  void SetUp() override { Preparer(false); }
  void TearDown() override { Restaurer(); }
};

TEST_P(QLLabelTheme, EachStyleGivesItsFontColoursAndTransparency) {
  struct TCas {
    TypeLblStyle Style;
    TFontStyles Police;
    TColor Texte;
    bool Transparent;
    TCursor Curseur;
  };
  const TCas cas[] = {
      {lDefault, {}, GetCouleurTexte(true), true, crDefault},
      {LMainInformation, {fsBold}, GetCouleurTexte(true), true, crDefault},
      {lWarning, {fsBold}, GetCouleurRouge(false), true, crDefault},
      {lDark, {}, GetCouleurTexte(true), false, crDefault},
      {lHyperText, {}, GetCouleurLien(), true, kCurseurClic},
      {lBaseConnaissance, {fsUnderline}, GetCouleurLien(), true, kCurseurClic},
  };
  for (const TCas& c : cas) {
    TQLLabel label(&Parent);
    label.SetCaption(u"Un libellé");
    label.SetLblStyle(c.Style);
    const TFont police = label.Font();
    EXPECT_EQ(police.Name, u"Arial") << int(c.Style);
    EXPECT_EQ(police.GetSize(), 8) << int(c.Style);
    EXPECT_EQ(police.Style, c.Police) << int(c.Style);
    EXPECT_EQ(police.Color, c.Texte) << int(c.Style);
    EXPECT_EQ(label.Transparent(), c.Transparent) << int(c.Style);
    EXPECT_EQ(label.Cursor(), c.Curseur) << int(c.Style);
  }
}

TEST_P(QLLabelTheme, ADefaultLabelShowsTheThemesTextColourAndGreysWhenDisabled) {
  // White on the dark theme, #808080 disabled.
  if (GetParam()) {
    EXPECT_EQ(GetCouleurTexte(true), CouleurRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(GetCouleurTexte(false), CouleurRgb(0x80, 0x80, 0x80));
  }
  EXPECT_TRUE(ContientCouleur(Label->grab().toImage(), GetCouleurTexte(true), 48));
  Label->setEnabled(false);
  EXPECT_EQ(Label->Font().Color, GetCouleurTexte(false));
  const QImage grise = Label->grab().toImage();
  EXPECT_TRUE(ContientCouleur(grise, GetCouleurTexte(false), 48));
  EXPECT_FALSE(ContientCouleur(grise, GetCouleurTexte(true), 48));
}

TEST_P(QLLabelTheme, ADarkLabelIsOpaqueWithTheHoverBackground) {
  Label->SetLblStyle(lDark);
  const QImage image = Label->grab().toImage();
  EXPECT_EQ(test::PixelEn(image, 0, 0), GetCouleurFondSurvol());
  EXPECT_EQ(test::PixelEn(image, Label->width() - 1, Label->height() - 1), GetCouleurFondSurvol());
  Label->SetLblStyle(lDefault);
  // Transparent again: the parent's background shows through.
  EXPECT_NE(test::PixelEn(Label->grab().toImage(), 0, 0), GetCouleurFondSurvol());
}

INSTANTIATE_TEST_SUITE_P(ClairEtSombre, QLLabelTheme, ::testing::Bool());

TEST_F(QLLabel, TheCaptionIsTheHintOnlyOnceItIsCutUntilTheProgramSetsOne) {
  Label->SetShowHint(true);
  EXPECT_EQ(Label->Hint(), u"Un libellé");
  EXPECT_EQ(HintVu(*Label), u"");
  Label->SetAutoSize(false);
  Label->resize(Label->width() / 2, Label->height());
  EXPECT_EQ(HintVu(*Label), u"Un libellé");
  // A changed caption follows.
  Label->SetCaption(u"Un autre libellé bien plus long");
  EXPECT_EQ(HintVu(*Label), u"Un autre libellé bien plus long");
  // Once set by the program, the hint stays whatever the size.
  Label->SetHint(u"Aide du libellé");
  Label->SetAutoSize(true);
  EXPECT_EQ(HintVu(*Label), u"Aide du libellé");
  Label->SetCaption(u"Court");
  EXPECT_EQ(Label->Hint(), u"Aide du libellé");
  EXPECT_EQ(HintVu(*Label), u"Aide du libellé");
}

TEST_F(QLLabel, AHyperTextLabelKeepsItsRedAndIsUnderlinedOnlyWhileHoveredAndEnabled) {
  Label->SetLblStyle(lHyperText);
  TFont rouge = Label->Font();
  rouge.Color = clRed;
  Label->SetFont(rouge);
  EXPECT_EQ(Label->Font().Color, clRed);
  EXPECT_FALSE(Label->Font().Style.Contient(fsUnderline));
  QTest::mouseMove(&Parent, QPoint(250, 80));
  QTest::mouseMove(Label, QPoint(3, 3));
  EXPECT_TRUE(Label->Font().Style.Contient(fsUnderline));
  EXPECT_EQ(Label->Font().Color, clRed);
  EXPECT_TRUE(ContientCouleur(Label->grab().toImage(), clRed, 48));
  QTest::mouseMove(&Parent, QPoint(250, 80));
  EXPECT_FALSE(Label->Font().Style.Contient(fsUnderline));
  Label->setEnabled(false);
  QTest::mouseMove(Label, QPoint(3, 3));
  EXPECT_FALSE(Label->Font().Style.Contient(fsUnderline));
  EXPECT_EQ(Label->cursor().shape(), CurseurNumero(kCurseurClic).shape());
}

TEST_F(QLLabel, ChangingTheFontOfAKnowledgeBaseLinkBringsTheLinkColourBack) {
  Label->SetLblStyle(lBaseConnaissance);
  TFont autre = Label->Font();
  autre.Color = clRed;
  Label->SetFont(autre);
  EXPECT_EQ(Label->Font().Color, GetCouleurLien());
  autre.SetSize(14);
  Label->SetFont(autre);
  EXPECT_EQ(Label->Font().Color, GetCouleurLien());
  EXPECT_EQ(Label->Font().GetSize(), 8);
  EXPECT_TRUE(Label->Font().Style.Contient(fsUnderline));
  // Under the mouse it lights up with the hover background.
  QTest::mouseMove(&Parent, QPoint(250, 80));
  QTest::mouseMove(Label, QPoint(3, 3));
  EXPECT_FALSE(Label->Transparent());
  EXPECT_EQ(test::PixelEn(Label->grab().toImage(), 0, 0), GetCouleurFondSurvol());
  QTest::mouseMove(&Parent, QPoint(250, 80));
  EXPECT_TRUE(Label->Transparent());
}

TEST_F(QLLabel, CalculerTailleAutoGivesTheRectangleForAWidth) {
  Label->SetWordWrap(true);
  Label->SetCaption(u"Un libellé assez long pour tenir sur plusieurs lignes");
  const int32_t uneLigne = Label->CalculerTailleAuto(1000, true).Bottom;
  const TRect etroit = Label->CalculerTailleAuto(80, true);
  EXPECT_EQ(etroit.Right, 80);
  EXPECT_GE(etroit.Bottom, 3 * uneLigne);
  EXPECT_TRUE(Label->AutoSize());
}

}  // namespace
}  // namespace ql::test_QLLabel

/*
 * Checks the debug information helpers: a dictionary of texts by section, lists of named commands,
 * a relay event tied to an owner, and the design-time outline of a control. The first three are
 * checked by value. The outline is drawn into an image and judged by where ink falls, so the
 * checks hold for ranges of pixels and not for exact glyphs.
 */
#include "gui/controles/services/I_InfoDebug.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "gui/base/ConversionsQt.h"
#include "gui/controles/services/QLForwardEvent.h"
#include "gui/dessin/CanvasQt.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_I_InfoDebug {
namespace {

TEST(I_InfoDebug, TextsUnderOneSectionJoinAndMergingFreesTheSource) {
  TypeDicoDebug dico;
  dico.AjouterTexte(dgInfos, u"first");
  dico.AjouterTexte(dgInfos, u"second");
  EXPECT_EQ(dico.size(), 1U);
  EXPECT_EQ(dico.at(dgInfos), u"first<br>second");

  auto source = std::make_unique<TypeDicoDebug>();
  source->AjouterTexte(dgInfos, u"third");
  source->AjouterTexte(dgErreur, u"panne");
  // The dictionary is taken through a reference to the owning pointer, which comes back null.
  // Texts of a section present on both sides are joined after the existing ones, and new sections
  // are added.
  dico.Fusionner(source);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(dico.at(dgInfos), u"first<br>second<br>third");
  EXPECT_EQ(dico.at(dgErreur), u"panne");
  dico.Fusionner(source);  // nil: nothing
  EXPECT_EQ(dico.size(), 2U);

  EXPECT_EQ(TexteRectDebug(TRect{1, -2, 30, 40}), u"(1,-2) (30,40)");
  EXPECT_EQ(TexteErreurDebug(u"Échec"), u"<div style=\"color: red; font-weight: bold;\">Échec</div>");
}

TEST(I_InfoDebug, CommandsKeepWhatTheyWereGivenAndTheRelayCallsItsProcedure) {
  TDbgCommandList liste;
  int executions = 0;
  AjouterCommande(liste, u"Rafraîchir", [&](const TDbgCommand& ACmd) { executions += ACmd.Tag; }, 7);
  AjouterCommandeClasse(liste, u"Inspecter", u"TQLPanel");
  ASSERT_EQ(liste.size(), 2U);
  EXPECT_EQ(liste[0].Name, u"Rafraîchir");
  EXPECT_TRUE(liste[0].ClassName.empty());
  EXPECT_FALSE(liste[0].Event);
  // The command is passed to its own procedure, which is how the tag reaches it: 0 + 7 = 7.
  liste[0].Execute(liste[0]);
  EXPECT_EQ(executions, 7);
  EXPECT_EQ(liste[1].ClassName, u"TQLPanel");
  EXPECT_FALSE(liste[1].Execute);

  // The relay goes with its owner; the event then does nothing.
  auto proprietaire = std::make_unique<QObject>();
  int relais = 0;
  const TNotifyEvent evenement = CreerEvenementRelais(proprietaire.get(), [&](TObject*) { ++relais; });
  evenement(nullptr);
  EXPECT_EQ(relais, 1);
  proprietaire.reset();
  // The copy of the event outlives the owner and must remain callable, so the counter stays at 1.
  evenement(nullptr);
  EXPECT_EQ(relais, 1);
}

// The inked (non-white) pixels' bounding box inside the frame.
QRect EncreInterieure(const QImage& AImage) {
  // Uniting with a null rectangle gives the other one, so the first inked pixel starts the box.
  // The loops skip the outermost pixel on each side, where the dotted frame lies.
  QRect boite;
  for (int y = 1; y < AImage.height() - 1; ++y)
    for (int x = 1; x < AImage.width() - 1; ++x)
      if (test::PixelEn(AImage, x, y) != clWhite) boite |= QRect(x, y, 1, 1);
  return boite;
}

QImage Cadre(const QWidget& AControle, int32_t AFlags, TAlignment AH = taLeftJustify,
             TVerticalAlignment AV = taAlignTop) {
  QImage image = CreerImageEcran(AControle.width(), AControle.height());
  TCanvasQt canvas(&image);
  canvas.SetBrush(TBrush{clWhite, bsSolid});
  DessinerCadreConception(canvas, AControle, AFlags, AH, AV);
  // The canvas still refers to the image at the return, so the drawing is ended first.
  canvas.Terminer();
  return image;
}

TEST(I_InfoDebug, TheDesignOutlineIsADottedGreyFrameWithTheNameAndTheBoundsAsAsked) {
  QWidget panneau;
  panneau.setObjectName("Panneau1");
  panneau.setGeometry(5, 6, 400, 60);
  // The round trip through Qt turns the system colour into the plain colour that a pixel read
  // gives back.
  const TColor gris = CouleurDepuisQt(CouleurQt(clGrayText));

  const QImage nom = Cadre(panneau, 1);
  // A dotted frame: grey dots with gaps along the top edge.
  int points = 0;
  for (int x = 0; x < 30; ++x) points += test::PixelEn(nom, x, 0) == gris ? 1 : 0;
  EXPECT_GT(points, 5);
  EXPECT_LT(points, 25);
  const QRect encreNom = EncreInterieure(nom);
  ASSERT_FALSE(encreNom.isEmpty());
  EXPECT_GE(encreNom.left(), 2);
  EXPECT_GE(encreNom.top(), 2);
  EXPECT_LT(encreNom.bottom(), 30);

  // With the bounds the line runs further right.
  const QRect encreBornes = EncreInterieure(Cadre(panneau, 3));
  EXPECT_GT(encreBornes.right(), encreNom.right() + 50);
  // Bottom and right alignment move it there.
  const QRect basDroite = EncreInterieure(Cadre(panneau, 1, taRightJustify, taAlignBottom));
  EXPECT_GT(basDroite.bottom(), 45);
  EXPECT_GT(basDroite.right(), 350);
  // No flag: the frame alone.
  EXPECT_TRUE(EncreInterieure(Cadre(panneau, 0)).isEmpty());

  // Flag 4 on a panel with a child: the frame alone; without a child, text.
  EXPECT_FALSE(EncreInterieure(Cadre(panneau, 7)).isEmpty());
  // Being parented is enough to count as a child, as this widget is never shown. Declared after
  // the panel, it is destroyed first and detaches itself.
  QWidget enfant(&panneau);
  EXPECT_TRUE(EncreInterieure(Cadre(panneau, 7)).isEmpty());
  const QImage seul = Cadre(panneau, 7);
  EXPECT_EQ(test::PixelEn(seul, 0, 0), gris);
}

}  // namespace
}  // namespace ql::test_I_InfoDebug

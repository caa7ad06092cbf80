/*
 * Checks the icon font held in the program's resources from two sides. The first test writes the
 * font to a temporary file and has the fc-query tool list its family and codes, then looks up each
 * entry of the glyph table in that list. The second registers the font with Qt, draws a list of
 * codes and counts the pixels they ink. The first test needs fc-query on the machine; the second
 * needs the registration to succeed before any text is drawn.
 */
#include "gui/dessin/PoliceTabula.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "framework/dessin/QLTabulaFontCodes.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "gui/base/ConversionsQt.h"
#include "gui/dessin/CanvasQt.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_PoliceTabula {
namespace {

// The codes of fc-query's charset ("e900-ea49 f000 ...", hexadecimal).
std::set<uint32_t> LireJeuCaracteres(const std::string& ATexte) {
  std::set<uint32_t> codes;
  std::istringstream mots(ATexte);
  for (std::string mot; mots >> mot;) {
    // A word without a dash gives npos, so substr takes the whole word and the range holds a
    // single code.
    const size_t tiret = mot.find('-');
    const uint32_t debut = static_cast<uint32_t>(std::stoul(mot.substr(0, tiret), nullptr, 16));
    const uint32_t fin =
        tiret == std::string::npos ? debut : static_cast<uint32_t>(std::stoul(mot.substr(tiret + 1), nullptr, 16));
    // Both ends belong to the range: e900-ea49 adds 330 codes.
    for (uint32_t code = debut; code <= fin; ++code) codes.insert(code);
  }
  return codes;
}

TEST(PoliceTabula, FcQueryFindsTheFamilyAndEveryCodeOfTheTable) {
  const TDossierTemporaireTest dossier;
  const std::filesystem::path police = dossier.Chemin() / "TabulaFont.ttf";
  const std::filesystem::path sortie = dossier.Chemin() / "fc-query.txt";
  const std::span<const uint8_t> octets = RessourceProgramme(u"TabulaFont");
  // The stream is a temporary, closed at the end of this statement, so the font is fully on disk
  // before fc-query opens it.
  std::ofstream(police, std::ios::binary).write(reinterpret_cast<const char*>(octets.data()),
                                                static_cast<std::streamsize>(octets.size()));
  const std::string commande =
      "fc-query --format='%{family}\\n%{charset}\\n' '" + police.string() + "' > '" + sortie.string() + "'";
  // Without a successful run the output file says nothing about the font, so the test stops here.
  ASSERT_EQ(std::system(commande.c_str()), 0) << commande;
  std::ifstream lu(sortie);
  std::string famille;
  std::string jeu;
  std::getline(lu, famille);
  std::getline(lu, jeu);
  EXPECT_EQ(famille, "Tabula-Font");
  const std::set<uint32_t> codes = LireJeuCaracteres(jeu);
  // An empty table would let the loop below pass without checking a single code.
  ASSERT_FALSE(GlyphesTabulaFont().empty());
  for (const TGlypheTabulaFont& glyphe : GlyphesTabulaFont()) {
    EXPECT_TRUE(codes.count(glyphe.Code)) << std::hex << static_cast<uint32_t>(glyphe.Code);
  }
}

TEST(PoliceTabula, EachCodeTheSkinDrawsLeavesInk) {
  ASSERT_TRUE(EnregistrerPoliceTabula());
  const char16_t codes[] = {
      0xF002, 0xF005, 0xF007, 0xF00C, 0xF00D, 0xF013, 0xF017, 0xF01E, 0xF021, 0xF023, 0xF03A, 0xF040, 0xF059,
      0xF05A, 0xF060, 0xF061, 0xF062, 0xF063, 0xF067, 0xF069, 0xF06A, 0xF06E, 0xF071, 0xF073, 0xF074, 0xF077,
      0xF078, 0xF07D, 0xF07E, 0xF08B, 0xF08D, 0xF090, 0xF09C, 0xF0A1, 0xF0A2, 0xF0EC, 0xF0FA, 0xF107, 0xF112,
      0xF128, 0xF12A, 0xF141, 0xF188, 0xF1E3, 0xF1FA, 0xF2BC, 0xF2D0, 0xF2D2, 0xE916, 0xE927, 0xE928, 0xE931,
      0xE935, 0xE945, 0xE95D, 0xE96C, 0xE970, 0xE974, 0xE975, 0xE98A, 0xE99C, 0xE9AA, 0xE9AC, 0xE9B7, 0xE9B8,
      0xE9C2, 0xE9D0, 0xE9DA, 0xE9EA, 0xE9ED, 0xE9F8, 0xEA08, 0xEA0F, 0xEA14, 0xEA17, 0xEA1F};
  TFont police;
  police.Name = kFamillePoliceTabula;
  police.SetHeight(-24);
  police.Color = clBlack;
  // QFontInfo reports the font Qt really matched, so a silent substitution by another family is
  // caught here.
  EXPECT_EQ(QFontInfo(PoliceQt(police)).family(), VersQString(kFamillePoliceTabula));
  auto dessiner = [&police](char16_t ACode) {
    QImage image = CreerImageEcran(40, 40);
    TCanvasQt canvas(&image);
    canvas.SetFont(police);
    // The clear brush keeps the text from painting a background, so that a pixel that is not white
    // belongs to the glyph.
    canvas.SetBrush({clWhite, bsClear});
    canvas.TextOut(4, 4, String(1, ACode));
    canvas.Terminer();
    return image;
  };
  // A private code without an outline of its own is drawn with the generic
  // mark; those the skin draws have their own glyph.
  const QImage marque = dessiner(0xE901);
  for (const char16_t code : codes) {
    const QImage image = dessiner(code);
    int encre = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) encre += test::PixelEn(image, x, y) != clWhite;
    // The threshold, out of 1600 pixels, keeps a few stray dots from counting as a glyph.
    EXPECT_GT(encre, 20) << std::hex << static_cast<uint32_t>(code);
    // The comparison with the generic mark covers the codes below 0xF000; from there up, the ink
    // count alone decides.
    if (code < 0xF000) {
      EXPECT_NE(image, marque) << std::hex << static_cast<uint32_t>(code);
    }
  }
}

}  // namespace
}  // namespace ql::test_PoliceTabula

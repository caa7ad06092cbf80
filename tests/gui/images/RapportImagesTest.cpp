// What the developers' control inspector shows of a window: the table of
// the glyphs, PNG pictures and plain texts it drew, well formed for an HTML
// reader, its pictures embedded as PNGs that a PNG checker accepts; and a
// glyph's code and name as the skinned list shows them.
#include "gui/images/RapportImages.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <map>

#include "framework/base/Format.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/AidesDebogage.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "gui/controles/ControleQL.h"
#include "gui/images/BalisesImagesHtml.h"
#include "gui/images/I_GestionCacheImages.h"
#include "gui/images/QLPNGImage.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/images/RessourcesImagesDeTest.h"

namespace ql::test_RapportImages {
namespace {

// The image cache as the console registers it: images loaded on first use,
// tags naming them.
class TCacheImagesDeTest : public TImplemente<TObjetInterfacable, IGestionCacheImages> {
 public:
  TCacheImagesDeTest() : TImplemente(true) {}
  TQLPngImage* GetImage(const String& ANom) override {
    // The lookup inserts an empty pointer for a new name, and the reference lets the next line
    // fill that same slot. The map keeps ownership, so the pointer handed out lives as long as the
    // cache.
    std::unique_ptr<TQLPngImage>& image = FImages[ANom];
    if (!image) image = CreerPngDepuisRessource(ANom);
    return image.get();
  }
  // The rectangle and the two other texts are ignored: PngRapport gives cache:PngRapport, which
  // lets a test write its expected table out in full.
  String GetBaliseImg(const String& ANom, const TRect&, const String&, const String&) override {
    return Format(u"<img src=\"cache:%s\"/>", ANom);
  }

 private:
  std::map<String, std::unique_ptr<TQLPngImage>> FImages;
};

// The cache registered and the developer inspection on for the test.
class RapportImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The option belongs to the whole process, so its value is saved before it is changed and
    // TearDown puts it back for the tests that follow.
    FInspection = OptionsLibrairies().EspionStructureQuorlane;
    OptionsLibrairies().EspionStructureQuorlane = true;
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionCacheImages::IID}, Creer<TCacheImagesDeTest>());
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
    TDebuggerListeImage::Reset();
    OptionsLibrairies().EspionStructureQuorlane = FInspection;
  }

 private:
  bool FInspection = false;
};

// A control drawing a PNG, a glyph and a text; its child draws a text too.
class TControleDessinant : public TControleQL {
 public:
  explicit TControleDessinant(QWidget* AParent, bool AAvecDessins) : TControleQL(AParent), FAvecDessins(AAvecDessins) {}

 protected:
  void Paint(TCanvas& ACanvas) override {
    TControleQL::Paint(ACanvas);
    if (!FAvecDessins) return;
    // Loaded at the first paint and kept for the later ones. The resource must be registered
    // before the window is shown, since the next line uses the picture without a test for null.
    if (!FImage) FImage = CreerPngDepuisRessource(u"PngRapport");
    FImage->Draw(ACanvas, TRect{0, 0, 8, 6});
    TDebuggerListeImage::TraceTabulaFontChar(String(1, u'\uF2C0'));
    // The angle brackets check the escaping: the report must show &lt;brut&gt;.
    TDebuggerListeImage::TraceTexteBrut(u"Texte <brut>");
  }

 private:
  bool FAvecDessins;
  std::unique_ptr<TQLPngImage> FImage;
};

class TEnfantDessinant : public TControleQL {
 public:
  using TControleQL::TControleQL;

 protected:
  void Paint(TCanvas& ACanvas) override {
    TControleQL::Paint(ACanvas);
    TDebuggerListeImage::TraceTexteBrut(u"Enfant");
  }
};

// The window has been painted, but its control traced nothing. The text traced afterwards comes
// from outside its painting and must not slip into the report, with or without embedded pictures.
TEST_F(RapportImages, AWindowThatDrewNothingGivesAnEmptyReport) {
  QWidget fenetre;
  fenetre.resize(60, 40);
  new TControleDessinant(&fenetre, false);
  fenetre.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  TDebuggerListeImage::TraceTexteBrut(u"Avant le rapport");
  EXPECT_EQ(RapportImagesHtml(&fenetre, false), u"");
  EXPECT_EQ(RapportImagesHtml(&fenetre, true), u"");
}

TEST_F(RapportImages, AWindowThatDrewAPictureAGlyphAndTextsListsThemByKind) {
  // Declared before the window, so the registration outlives the control that draws from it.
  test::TRessourcesImagesDeTest ressources({{"PngRapport", test::OctetsImage(test::ImageUnie(8, 6, 0xFF0000FF))}});
  QWidget fenetre;
  fenetre.resize(100, 60);
  auto* controle = new TControleDessinant(&fenetre, true);
  controle->setGeometry(0, 0, 100, 30);
  auto* enfant = new TEnfantDessinant(controle);
  enfant->setGeometry(50, 0, 20, 20);
  fenetre.show();
  // The report tells what was drawn, so the window must have been exposed before it is asked for.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));

  // Glyphs come first, then pictures, then texts. The child's text stands before its parent's,
  // though Qt paints the parent first. The glyph was traced without a colour and shows as #000000.
  const String attendu =
      u"<table border=\"1\">"
      u"<tr><th>TabulaFont</th></tr>"
      u"<tr><td>#F2C0</td><td> C_icon_uniF2C0</td><td><tabulafont tabulacode=\"\uF2C0\" "
      u"style=\"color: #000000; \" /></td></tr>"
      u"<tr><th>PngImage</th></tr>"
      u"<tr><td>PngRapport</td><td><img src=\"cache:PngRapport\"/></td><td style=\"text-align: right;\">&nbsp;8</td>"
      u"<td style=\"text-align: center;\">x</td><td>6&nbsp;</td></tr>"
      u"<tr><th>Texte brut</th></tr><tr><td>Enfant</td></tr><tr><td>Texte &lt;brut&gt;</td></tr>"
      u"</table>";
  EXPECT_EQ(RapportImagesHtml(&fenetre, false), attendu);

  // With the pictures embedded, an HTML reader takes it without a remark.
  const String avecImages = RapportImagesHtml(&fenetre, true);
  EXPECT_NE(avecImages.find(u"<img src=\"data:image/png;base64,"), String::npos);
  EXPECT_EQ(avecImages.find(u"tabulafont"), String::npos);
  // The report is a fragment, so it is wrapped into a whole page for the reader; an empty answer
  // means no remark.
  EXPECT_EQ(tests::RemarquesXmllintHtml("<html><body>" + StringVersUtf8(avecImages) + "</body></html>"), "");
}

TEST(BalisePngBase64, EmbedsAPictureThatAPngCheckerAccepts) {
  // A half transparent green, alpha 0x80, so the PNG has to carry an alpha channel.
  test::TRessourcesImagesDeTest ressources({{"PngEmbarque", test::OctetsImage(test::ImageUnie(12, 9, 0x8000FF00))}});
  const std::unique_ptr<TQLPngImage> image = CreerPngDepuisRessource(u"PngEmbarque");
  const std::string balise = StringVersUtf8(BalisePngBase64(image.get()));
  const std::string debut = "<img src=\"data:image/png;base64,";
  // Searching backwards from position 0 can match only at the start. Both assertions stop the test
  // early because the substr below counts on this prefix and on the three closing characters.
  ASSERT_EQ(balise.rfind(debut, 0), 0u) << balise;
  ASSERT_EQ(balise.substr(balise.size() - 3), "\"/>");
  const ql::TDossierTemporaireTest dossier;
  const std::string base64 = (dossier.Chemin() / "image.b64").string();
  const std::string png = (dossier.Chemin() / "image.png").string();
  // The unnamed stream is destroyed at the end of the statement, which writes the file out and
  // closes it before the command reads it.
  std::ofstream(base64) << balise.substr(debut.size(), balise.size() - debut.size() - 3);
  // With validate=True Python refuses a character outside the base64 alphabet, and && runs
  // pngcheck only after a successful decoding, so an exit code of 0 vouches for both steps.
  const std::string commande = "python3 -c 'import base64, sys; open(sys.argv[2], \"wb\").write(base64.b64decode("
                               "open(sys.argv[1]).read(), validate=True))' '" +
                               base64 + "' '" + png + "' && pngcheck -q '" + png + "' >/dev/null";
  EXPECT_EQ(std::system(commande.c_str()), 0);
  // No picture and an empty picture both give an empty text, not a tag without data.
  EXPECT_EQ(BalisePngBase64(nullptr), u"");
  TQLPngImage vide;
  EXPECT_EQ(BalisePngBase64(&vide), u"");
  EXPECT_FALSE(BaliseImageGlyphe(20, u'\uF2C0', clBlack).empty());
}

TEST(CodeEtNomGlyphe, GivesTheCodeInCapitalsAndTheGlyphTablesName) {
  struct TCas {
    char16_t Code;
    const char16_t* Attendu;
  };
  // A code without a name is padded to four digits and ends at the colon, with no space after it;
  // code 0 gives an empty text.
  for (const TCas& c : {TCas{0xF2C0, u"#F2C0: C_icon_uniF2C0"}, TCas{0xF107, u"#F107: C_icon_angle_down"},
                        TCas{0x41, u"#0041:"}, TCas{0, u""}}) {
    // Cast to a number so that a failure prints the code.
    EXPECT_EQ(CodeEtNomGlyphe(c.Code), c.Attendu) << static_cast<int>(c.Code);
  }
}

}  // namespace
}  // namespace ql::test_RapportImages

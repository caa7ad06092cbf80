/*
 * Builds an HTML table of the glyphs, PNG images and plain texts that a widget draws. The drawing
 * code records them in the process-wide trace of TDebuggerListeImage, so the order matters: the
 * trace is reset, the widget repainted, and only then are the three lists read. AAvecImages
 * chooses between pictures embedded in the markup and tags that refer to them.
 */
#include "gui/images/RapportImages.h"

#include <QWidget>

#include "framework/base/Format.h"
#include "framework/dessin/BaliseHtmlGlyphe.h"
#include "framework/dessin/QLTabulaFontCodes.h"
#include "framework/systeme/AidesDebogage.h"
#include "framework/texte/FluxTexte.h"
#include "gui/images/BalisesImagesHtml.h"
#include "gui/images/I_GestionCacheImages.h"
#include "gui/images/QLPNGImage.h"

namespace ql {

namespace {

// The side of a glyph's picture in the report.
constexpr int32_t kTailleImageGlypheRapport = 20;

// The glyph table's name of a code, "" when it has none.
String NomGlypheRapport(char16_t ACode) {
  for (const TGlypheTabulaFont& glyphe : GlyphesTabulaFont()) {
    if (glyphe.Code == ACode) return String(glyphe.Nom);
  }
  return String();
}

// Uses repaint(), which paints at once where update() would only queue it, so the trace is filled
// on return. Children are visited recursively, except those that are windows of their own.
void RepeindreRapport(QWidget* AControle) {
  AControle->repaint();
  for (QObject* enfant : AControle->children()) {
    if (auto* widget = qobject_cast<QWidget*>(enfant); widget != nullptr && !widget->isWindow()) {
      RepeindreRapport(widget);
    }
  }
}

String LigneGlyphesRapport(const String& AChaine, bool AAvecImages) {
  String cellules;
  // An empty string still gets a row, with one empty cell and no picture.
  if (AChaine.empty()) cellules = u"<td></td>";
  for (const char16_t code : AChaine) {
    const String nom = NomGlypheRapport(code);
    // Each character adds two cells, its code and its name; 0x41 is written #0041.
    cellules += Format(u"<td>%s</td><td>%s</td>", Format(u"#%.4x", static_cast<int>(code)),
                       nom.empty() ? String() : u" " + EncoderEntitesHtml(nom, true));
  }
  String image;
  if (!AChaine.empty()) {
    // Only the first character is pictured, however many codes the row lists.
    image = AAvecImages ? BaliseImageGlyphe(kTailleImageGlypheRapport, AChaine.front(), clBlack)
                        : GetBaliseHTMLGlyphe(AChaine.front(), clBlack);
  }
  return Format(u"<tr>%s<td>%s</td></tr>", cellules, image);
}

String LignePngRapport(const String& ANom, bool AAvecImages) {
  // The cache owns this image, so it is not freed here; a null one is reported as 0 x 0.
  const TQLPngImage* image = GetPngDepuisCacheImages(ANom);
  const String balise =
      AAvecImages ? BalisePngBase64(image) : GetBaliseImageDepuisCacheImages(ANom, TRect{}, String(), String());
  const int32_t largeur = image != nullptr ? image->GetWidth() : 0;
  const int32_t hauteur = image != nullptr ? image->GetHeight() : 0;
  return Format(
      u"<tr><td>%s</td><td>%s</td><td style=\"text-align: right;\">&nbsp;%d</td>"
      u"<td style=\"text-align: center;\">x</td><td>%d&nbsp;</td></tr>",
      EncoderEntitesHtml(ANom, true), balise, largeur, hauteur);
}

}  // namespace

String RapportImagesHtml(QWidget* AControle, bool AAvecImages) {
  TDebuggerListeImage::Reset();
  if (AControle != nullptr) RepeindreRapport(AControle);
  String lignes;
  const TypeEnsemble<String> glyphes = TDebuggerListeImage::Liste(dtTabulaChar);
  // A kind with nothing recorded gets no heading either.
  if (!glyphes.IsEmpty()) {
    lignes += u"<tr><th>TabulaFont</th></tr>";
    for (const String& chaine : glyphes) lignes += LigneGlyphesRapport(chaine, AAvecImages);
  }
  const TypeEnsemble<String> pngs = TDebuggerListeImage::Liste(dtPng);
  if (!pngs.IsEmpty()) {
    lignes += u"<tr><th>PngImage</th></tr>";
    for (const String& nom : pngs) lignes += LignePngRapport(nom, AAvecImages);
  }
  const TypeEnsemble<String> textes = TDebuggerListeImage::Liste(dtTextBrut);
  if (!textes.IsEmpty()) {
    lignes += u"<tr><th>Texte brut</th></tr>";
    for (const String& texte : textes) lignes += Format(u"<tr><td>%s</td></tr>", EncoderEntitesHtml(texte, true));
  }
  // With no rows at all the caller receives an empty string, not an empty table.
  if (lignes.empty()) return String();
  return u"<table border=\"1\">" + lignes + u"</table>";
}

String CodeEtNomGlyphe(char16_t ACode) {
  if (ACode == 0) return String();
  const String nom = NomGlypheRapport(ACode);
  // The colon stays when the code has no name: 0x41 gives "#0041:" alone, or "#0041: " followed by
  // the name.
  const String code = Format(u"#%.4x:", static_cast<int>(ACode));
  return nom.empty() ? code : code + u" " + nom;
}

}  // namespace ql

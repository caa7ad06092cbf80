/*
 * Lays out and paints HTML with Qt's rich text engine, while keeping its own flat list of the
 * table, row and cell tags so that a point can be matched to a block. Setting the text or the font
 * only clears a flag: the tags are scanned at the next use, and the layout is redone at the next
 * Draw, as it is when the width or density changes. Draw also refreshes the block rectangles, so
 * HitTestBlock answers from the last Draw. Separate helpers turn colours and font styles into CSS.
 */
#include "gui/html/QLDrawHTML.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

#include "framework/base/Format.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "gui/base/ConversionsQt.h"
#include "gui/dessin/CanvasQt.h"

namespace ql {

namespace {

// Markup is bounded before it is scanned or handed to the engine.
constexpr size_t kTailleHtmlMax = 1 << 20;
// The scan stops at this many nodes (16384). Tags beyond it are still laid out and painted by the
// engine, but cannot be hit.
constexpr size_t kNoeudsMax = 1 << 14;

// An empty A yields B unchanged, so a rectangle that starts as all zeros does not stretch the
// result back to the origin.
TRect Union(const TRect& A, const TRect& B) {
  if (A.Right <= A.Left || A.Bottom <= A.Top) return B;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

// The value of attribute ANom inside one opening tag, empty when absent.
String Attribut(StringView ABalise, StringView ANom) {
  size_t pos = 0;
  while ((pos = ABalise.find(ANom, pos)) != StringView::npos) {
    // Requires a space or tab before the name, so that looking for id does not stop inside width.
    const bool debutMot = pos > 0 && (ABalise[pos - 1] == u' ' || ABalise[pos - 1] == u'\t');
    size_t i = pos + ANom.size();
    pos = i;
    if (!debutMot || i >= ABalise.size() || ABalise[i] != u'=') continue;
    ++i;
    if (i >= ABalise.size()) break;
    // Only quoted values are read. The value ends at the same quote character that opened it, so
    // the other kind may appear inside.
    const char16_t guillemet = ABalise[i];
    if (guillemet != u'"' && guillemet != u'\'') continue;
    const size_t fin = ABalise.find(guillemet, i + 1);
    if (fin == StringView::npos) break;
    return String(ABalise.substr(i + 1, fin - i - 1));
  }
  return {};
}

// Tests the tag name at APos without regard to ASCII case; ANom must be in lower case. The
// character after the name has to end it, so tr does not match track, and a name ending the text
// does not count.
bool CommencePar(StringView ATexte, size_t APos, StringView ANom) {
  if (APos + ANom.size() >= ATexte.size()) return false;
  for (size_t i = 0; i < ANom.size(); ++i) {
    char16_t c = ATexte[APos + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != ANom[i]) return false;
  }
  const char16_t suivant = ATexte[APos + ANom.size()];
  return suivant == u' ' || suivant == u'>' || suivant == u'/' || suivant == u'\t';
}

}  // namespace

TColorsArray TColorsArrayVide() { return {clNone, clNone, clNone}; }

String CouleurVersHTML(TColor ACouleur) {
  if (ACouleur == clNone) return u"white";
  const TColor rgb = CouleurEnRgb(ACouleur);
  // Red is in the low byte and blue in the third, the reverse of the HTML order: 0x00A85900
  // becomes #0059A8.
  return Format(u"#%.2X%.2X%.2X", static_cast<int32_t>(rgb & 0xFF), static_cast<int32_t>((rgb >> 8) & 0xFF),
                static_cast<int32_t>((rgb >> 16) & 0xFF));
}

String TColorsArrayVersCSS(const TColorsArray& ACouleurs) {
  String css;
  if (ACouleurs[fcsFont] != clNone) css += Format(u"%s: %s;", String(u"color"), CouleurVersHTML(ACouleurs[fcsFont]));
  if (ACouleurs[fcsBkg] != clNone) {
    css += Format(u"%s: %s;", String(u"background-color"), CouleurVersHTML(ACouleurs[fcsBkg]));
  }
  if (ACouleurs[fcsFrame] != clNone) {
    css += Format(u"%s: 1px %s solid;", String(u"border"), CouleurVersHTML(ACouleurs[fcsFrame]));
  }
  return css;
}

String StyleFonteVersCSS(TFontStyles AStyles) {
  // An empty set writes the normal values out in full, so the text does not take a bold weight or
  // italic style from an enclosing element.
  if (AStyles.EstVide()) {
    return Format(u"text-decoration:%s; font-weight: normal; font-style: normal;", String(u"none"));
  }
  String css = Format(u"%s:%s;", String(u"font-weight"), String(AStyles.Contient(fsBold) ? u"bold" : u"normal"));
  if (AStyles.Contient(fsItalic)) css += u" " + Format(u"%s:%s;", String(u"font-style"), String(u"italic"));
  if (AStyles.Contient(fsUnderline)) {
    css += u" " + Format(u"%s:%s;", String(u"text-decoration"), String(u"underline"));
  }
  if (AStyles.Contient(fsStrikeOut)) {
    css += u" " + Format(u"%s:%s;", String(u"text-decoration"), String(u"line-through"));
  }
  return css;
}

THtmlDocument::THtmlDocument() : FDocument(std::make_unique<QTextDocument>()) {}
THtmlDocument::~THtmlDocument() = default;

void THtmlDocument::SetDefaultFont(const String& ANom, int32_t ATaille, TFontStyles AStyles) {
  FPolice = ANom;
  FTaillePolice = ATaille;
  FStylesPolice = AStyles;
  // This also forces a new layout, because the scan that follows resets the width Disposer
  // compares.
  FAnalyse = false;
}

void THtmlDocument::SetHTMLString(const String& AHtml) {
  if (AHtml == FHtml && FAnalyse) return;
  FHtml = AHtml.size() > kTailleHtmlMax ? AHtml.substr(0, kTailleHtmlMax) : AHtml;
  FAnalyse = false;
}

// The engine keeps no id of a cell: the nodes come from the markup's own
// table, row and cell tags, in order.
void THtmlDocument::Analyser() {
  if (FAnalyse) return;
  FAnalyse = true;
  // Draw never passes a negative width, so -1 cannot match and the next Disposer has to lay the
  // text out again.
  FLargeurDisposee = -1;
  FNoeuds.clear();
  const StringView html = FHtml;
  for (size_t pos = html.find(u'<'); pos != StringView::npos && FNoeuds.size() < kNoeudsMax;
       pos = html.find(u'<', pos + 1)) {
    TypeHtmlBlock genre;
    if (CommencePar(html, pos + 1, u"table")) {
      genre = hbTable;
    } else if (CommencePar(html, pos + 1, u"tr")) {
      genre = hbTr;
    } else if (CommencePar(html, pos + 1, u"td")) {
      genre = hbTd;
    } else {
      continue;
    }
    // When the closing bracket is missing, the rest of the text is searched as the tag.
    const size_t fin = html.find(u'>', pos);
    auto noeud = std::make_unique<THtmlContent>();
    noeud->Genre = genre;
    noeud->Id = Attribut(html.substr(pos, fin == StringView::npos ? StringView::npos : fin - pos), u"id");
    FNoeuds.push_back(std::move(noeud));
  }
}

void THtmlDocument::Disposer(int32_t ALargeur, int32_t APixelsParPouce) {
  // Has to come before the test below: a pending scan resets the stored width, and without that
  // new text of the same width would keep the old layout.
  Analyser();
  if (ALargeur == FLargeurDisposee && APixelsParPouce == FPpiDispose) return;
  QFont police(VersQString(FPolice));
  // Converts points to pixels, cutting the fraction: 10 points at 96 per inch give 960 / 72 = 13.
  // The minimum of 1 is there because Qt rejects a pixel size of zero or less.
  police.setPixelSize(std::max(1, FTaillePolice * APixelsParPouce / 72));
  police.setBold(FStylesPolice.Contient(fsBold));
  police.setItalic(FStylesPolice.Contient(fsItalic));
  police.setUnderline(FStylesPolice.Contient(fsUnderline));
  police.setStrikeOut(FStylesPolice.Contient(fsStrikeOut));
  FDocument->setDefaultFont(police);
  FDocument->setDocumentMargin(FDocMargin);
  FDocument->setHtml(VersQString(FHtml));
  FDocument->setTextWidth(ALargeur);
  FLargeurDisposee = ALargeur;
  FPpiDispose = APixelsParPouce;
}

// The rectangles of the table, row and cell nodes, from the blocks the
// engine laid out in each cell (widened by the cell padding).
void THtmlDocument::PlacerNoeuds(const TPoint& AOrigine) {
  // Emptied first, so a node that is paired with nothing this time does not keep a place from an
  // earlier layout.
  for (auto& noeud : FNoeuds) noeud->ZoneRect = TRect{};
  QAbstractTextDocumentLayout* disposition = FDocument->documentLayout();
  size_t suivant = 0;
  // Returns the next node of the wanted kind and passes over the others for good. Pairing tags
  // with the engine's tables rests on both being walked in document order. It gives null once the
  // list is used up, hence the null tests below.
  const auto prochain = [&](TypeHtmlBlock AGenre) -> THtmlContent* {
    while (suivant < FNoeuds.size()) {
      THtmlContent* noeud = FNoeuds[suivant++].get();
      if (noeud->Genre == AGenre) return noeud;
    }
    return nullptr;
  };
  for (QTextFrame* cadre : FDocument->rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(cadre);
    if (!table) continue;
    THtmlContent* noeudTable = prochain(hbTable);
    const int32_t marge = static_cast<int32_t>(table->format().cellPadding());
    for (int ligne = 0; ligne < table->rows(); ++ligne) {
      THtmlContent* noeudLigne = prochain(hbTr);
      std::vector<std::pair<THtmlContent*, TRect>> cellules;
      // Starting from the extremes lets the first cell set both values. The cells of a row share
      // one height, known only after the last of them, so they are collected here and completed in
      // the next loop. With a padding of 2, cells spanning 10 to 30 and 12 to 50 both end up
      // spanning 8 to 52.
      int32_t haut = INT32_MAX;
      int32_t bas = INT32_MIN;
      for (int colonne = 0; colonne < table->columns(); ++colonne) {
        const QTextTableCell cellule = table->cellAt(ligne, colonne);
        THtmlContent* noeudCellule = prochain(hbTd);
        QRectF zone;
        for (auto bloc = cellule.begin(); !bloc.atEnd(); ++bloc) {
          const QTextBlock b = bloc.currentBlock();
          if (b.isValid()) zone = zone.united(disposition->blockBoundingRect(b));
        }
        const QRect entiere = zone.toAlignedRect();
        haut = std::min(haut, entiere.top() - marge);
        // QRect's bottom() is the last row inside, while TRect's edges are used here as exclusive,
        // hence the + 1.
        bas = std::max(bas, entiere.bottom() + 1 + marge);
        cellules.emplace_back(noeudCellule, TRect{entiere.left() - marge, 0, entiere.right() + 1 + marge, 0});
      }
      for (auto& [noeud, zone] : cellules) {
        zone = TRect{AOrigine.X + zone.Left, AOrigine.Y + haut, AOrigine.X + zone.Right, AOrigine.Y + bas};
        if (noeud) noeud->ZoneRect = zone;
        if (noeudLigne) noeudLigne->ZoneRect = Union(noeudLigne->ZoneRect, zone);
      }
      if (noeudTable && noeudLigne) noeudTable->ZoneRect = Union(noeudTable->ZoneRect, noeudLigne->ZoneRect);
    }
  }
}

TRect THtmlDocument::Draw(TCanvas& ACanvas, const TRect& ARect, TypeDrawOptions AOptions) {
  const int32_t largeur = std::max(0, ARect.Right - ARect.Left);
  Disposer(largeur, ACanvas.PixelsPerInch());
  // Rounds up so that the last line is not cut: 40.2 becomes 41.199 and then 41, while 40.0 stays
  // 40.
  const auto hauteur = static_cast<int32_t>(FDocument->size().height() + 0.999);
  const TRect utilise{ARect.Left, ARect.Top, ARect.Left + largeur, ARect.Top + hauteur};
  // Done before the early returns, so a call that only measures also moves the hit rectangles to
  // ARect.
  PlacerNoeuds(TPoint{ARect.Left, ARect.Top});
  if (AOptions.Contient(doCalcSize)) return utilise;
  // A canvas of another type gets the measured rectangle but no drawing.
  auto* canvasQt = dynamic_cast<TCanvasQt*>(&ACanvas);
  if (!canvasQt) return utilise;
  QPainter& peintre = canvasQt->Peintre();
  peintre.save();
  if (!AOptions.Contient(doDoNotEraseBkg) && ColorBack != clNone) {
    peintre.fillRect(RectQt(ARect), CouleurQt(ColorBack));
  }
  // Set before the translation because ARect is in the canvas's coordinates; the layout itself
  // draws from its own origin at 0, 0.
  peintre.setClipRect(RectQt(ARect));
  peintre.translate(ARect.Left, ARect.Top);
  QAbstractTextDocumentLayout::PaintContext contexte;
  // The canvas's font colour serves text to which the markup gives no colour.
  contexte.palette.setColor(QPalette::Text, CouleurQt(ACanvas.Font().Color));
  FDocument->documentLayout()->draw(&peintre, contexte);
  peintre.restore();
  return utilise;
}

bool THtmlDocument::HitTestBlock(const TPoint& APoint, TypeHtmlBlocks AGenres, THtmlContent*& ANoeud) {
  ANoeud = nullptr;
  Analyser();
  // The innermost block comes last in document order among those holding
  // the point.
  for (auto& noeud : FNoeuds) {
    // The right and bottom edges are excluded, so a point on a shared border belongs to one cell
    // only: a cell from 10 to 50 holds 10 and 49, but not 50.
    const TRect& z = noeud->ZoneRect;
    if (AGenres.Contient(noeud->Genre) && APoint.X >= z.Left && APoint.X < z.Right && APoint.Y >= z.Top &&
        APoint.Y < z.Bottom) {
      ANoeud = noeud.get();
    }
  }
  return ANoeud != nullptr;
}

bool THtmlDocument::TestBlockType(const THtmlContent* ANoeud, TypeHtmlBlocks AGenres) {
  return ANoeud && AGenres.Contient(ANoeud->Genre);
}

// The nodes belong to the document and are destroyed by the next scan, so pointers to them,
// including the one from HitTestBlock, must not be kept across a change of text or font.
const std::vector<std::unique_ptr<THtmlContent>>& THtmlDocument::FlatChildNodes() {
  Analyser();
  return FNoeuds;
}

}  // namespace ql

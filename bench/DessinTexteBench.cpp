// The text helpers of the console against the bare Qt loop a developer would
// otherwise write, on the same 1000 list-cell texts, offscreen: a cell's
// single-line text with an ellipsis (DessinerTexteDansRect against
// QFontMetrics::boundingRect, elidedText and QPainter::drawText), a font
// shrunk to a width (AjusterPoliceALargeur against the same height steps
// measured by QFontMetrics) and the ink box of a text (MesurerEncreTexte
// against QPainterPath::addText and boundingRect).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/dessin/DessinTexte.h"
#include "framework/dessin/QLTabulaFontCodes.h"
#include "gui/base/ConversionsQt.h"
#include "bench/ApplicationQtBench.h"
#include "gui/dessin/CanvasQt.h"

namespace ql {
namespace {

// In pixels, this is the width of the drawn cell and also the limit the font-fitting benches
// shrink a text to.
constexpr int32_t kLargeurCellule = 120;
constexpr int32_t kHauteurCellule = 18;

// The application of the GUI benches, made once.
void PreparerApplication() {
  // Every bench calls this before touching a font or an image, since Qt needs its application
  // object for font metrics and text drawing.
  bench::PreparerApplicationQt("DessinTexteBench");
}

// 1000 texts of a list's cells, from short to a few times the cell's width.
const std::vector<String>& Textes() {
  // Built on the first call and then shared, so both sides of a pair work on identical strings.
  static const std::vector<String> textes = [] {
    const String mots[] = {u"Cours", u"de", u"mathématiques", u"salle", u"B12", u"groupe", u"TD", u"réunion",
                           u"équipe", u"pédagogique", u"Lundi", u"8h30"};
    std::vector<String> resultat;
    for (int i = 0; i < 1000; ++i) {
      String texte;
      // One to nine words: row 0 gets 1, row 1 gets 8, row 2 gets 1 + 14 % 9 = 6.
      const int nombre = 1 + (i * 7) % 9;
      for (int j = 0; j < nombre; ++j) {
        if (j > 0) texte += u' ';
        // A step of 5 shares no factor with the 12 words, so no word repeats within a text. Row 2
        // takes the indices 2, 7, 0, 5, 10, 3. Word count and first word both recur every 36 rows,
        // so the 1000 texts hold 36 different ones.
        texte += mots[(i + j * 5) % 12];
      }
      resultat.push_back(std::move(texte));
    }
    return resultat;
  }();
  return textes;
}

TFont PoliceCellule() {
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(-12);
  police.Color = clBlack;
  return police;
}

void CelluleEllipse_Ql(benchmark::State& AEtat) {
  PreparerApplication();
  QImage image = CreerImageEcran(kLargeurCellule, kHauteurCellule);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceCellule());
  for (auto _ : AEtat) {
    for (const String& texte : Textes()) {
      benchmark::DoNotOptimize(DessinerTexteDansRect(canvas, {0, 0, kLargeurCellule, kHauteurCellule}, texte,
                                                     kTexteAGauche, {}, kTexteUneLigne));
    }
  }
}

void CelluleEllipse_Qt(benchmark::State& AEtat) {
  PreparerApplication();
  QImage image = CreerImageEcran(kLargeurCellule, kHauteurCellule);
  // Declared after the image so that it is destroyed first: a painter must not outlive its device.
  QPainter peintre(&image);
  const QFont police = PoliceQt(PoliceCellule());
  peintre.setFont(police);
  peintre.setPen(Qt::black);
  std::vector<QString> textes;
  // The conversion to QString happens before the timed loop, so the peer's time leaves it out.
  for (const String& texte : Textes()) textes.push_back(VersQString(texte));
  for (auto _ : AEtat) {
    for (const QString& texte : textes) {
      // Built anew for each text, so its construction counts in the measured time.
      const QFontMetrics mesures(police);
      const QRect besoin = mesures.boundingRect(texte);
      const QString coupe = mesures.elidedText(texte, Qt::ElideRight, kLargeurCellule);
      // The width comes from the uncut text: one 300 pixels wide gets the full 120, one of 45
      // keeps 45.
      const QRect cellule(0, 0, std::min(kLargeurCellule, besoin.width()), kHauteurCellule);
      peintre.drawText(cellule, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, coupe);
      benchmark::DoNotOptimize(cellule);
    }
  }
}

void AjusterPolice_Ql(benchmark::State& AEtat) {
  PreparerApplication();
  QImage image = CreerImageEcran(4, 4);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceCellule());
  for (auto _ : AEtat) {
    for (const String& texte : Textes()) {
      TSize etendue;
      benchmark::DoNotOptimize(AjusterPoliceALargeur(canvas, kLargeurCellule, -16, texte, etendue));
    }
  }
}

void AjusterPolice_Qt(benchmark::State& AEtat) {
  PreparerApplication();
  QFont police = PoliceQt(PoliceCellule());
  std::vector<QString> textes;
  for (const String& texte : Textes()) textes.push_back(VersQString(texte));
  for (auto _ : AEtat) {
    for (const QString& texte : textes) {
      // Each text starts again from 16, because the shared font still has the size the previous
      // text ended with.
      int hauteur = 16;
      // Reads the current height through its reference capture, so it must be called again after
      // each change. The metrics are created after setPixelSize because they do not follow later
      // changes to the font.
      auto largeur = [&] {
        police.setPixelSize(hauteur);
        return QFontMetrics(police).horizontalAdvance(texte);
      };
      int mesure = largeur();
      if (mesure > kLargeurCellule) {
        // Proportional first guess, multiplied before dividing to keep precision: a text 200 wide
        // at 16 gives 1920 / 200 = 9. The floor of 3 also keeps the size above zero for very long
        // texts.
        hauteur = std::max(3, hauteur * kLargeurCellule / mesure);
        mesure = largeur();
        // Widths do not scale exactly with the pixel size, so the guess may still be too wide. At
        // height 3 the loop stops even if the text does not fit.
        while (mesure > kLargeurCellule && hauteur > 3) {
          --hauteur;
          mesure = largeur();
        }
      }
      benchmark::DoNotOptimize(mesure);
    }
  }
}

void EncreTexte_Ql(benchmark::State& AEtat) {
  PreparerApplication();
  QImage image = CreerImageEcran(4, 4);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceCellule());
  for (auto _ : AEtat) {
    for (const String& texte : Textes()) {
      TSize taille;
      TPoint origine;
      benchmark::DoNotOptimize(MesurerEncreTexte(canvas, texte, taille, origine));
    }
  }
}

void EncreTexte_Qt(benchmark::State& AEtat) {
  PreparerApplication();
  const QFont police = PoliceQt(PoliceCellule());
  const int ascendante = QFontMetrics(police).ascent();
  std::vector<QString> textes;
  for (const String& texte : Textes()) textes.push_back(VersQString(texte));
  for (auto _ : AEtat) {
    for (const QString& texte : textes) {
      // A new path for each text, as addText accumulates and the box would otherwise cover the
      // earlier texts too.
      QPainterPath chemin;
      // addText places the baseline, so the ascent as y puts the top of the line at 0.
      chemin.addText(QPointF(0, ascendante), police, texte);
      benchmark::DoNotOptimize(chemin.boundingRect());
    }
  }
}

// An iteration handles all 1000 texts, so a time in milliseconds reads directly as microseconds
// per text.
BENCHMARK(CelluleEllipse_Ql)->Unit(benchmark::kMillisecond);
BENCHMARK(CelluleEllipse_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(AjusterPolice_Ql)->Unit(benchmark::kMillisecond);
BENCHMARK(AjusterPolice_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(EncreTexte_Ql)->Unit(benchmark::kMillisecond);
BENCHMARK(EncreTexte_Qt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql

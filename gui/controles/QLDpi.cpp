/*
 * Scales sizes designed at 96 pixels per inch to the resolution of the main form or of a given
 * control. The free functions work from GetDPICourant, which is asked anew at each call.
 * TypeTailleCibleDPI instead keeps, beside each stored size, the resolution it was stored at, so
 * that reading converts from that one to the control's present one.
 */
#include "gui/controles/QLDpi.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <cmath>

#include "framework/dessin/DessinTexte.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

bool EnConception(const QWidget* AControle) {
  return (EtatComposant(AControle) & csDesigning) != 0;
}

// The product is taken in 64 bits so that it cannot overflow before the division. 100 stored at 96
// and read at 144 gives 150. APpiStocke must not be zero, which the getters check first.
int32_t Echelle(int32_t AValeur, int32_t APpiCourant, int32_t APpiStocke) {
  return static_cast<int32_t>(static_cast<int64_t>(AValeur) * APpiCourant / APpiStocke);
}

}  // namespace

int32_t PixelsParPouceControle(const QWidget* AControle) {
  return AControle != nullptr ? AControle->logicalDpiY() : 96;
}

int32_t GetDPICourant() {
  if (const QWidget* fiche = FichePrincipale()) return PixelsParPouceControle(fiche);
  if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
    return static_cast<int32_t>(std::lround(ecran->logicalDotsPerInch()));
  }
  return 96;
}

bool EstDPIEleve() { return GetDPICourant() > 96; }

int32_t ConvertirDPI(int32_t AValeur) { return ConvertirSelonDPI(AValeur, GetDPICourant()); }

int32_t TailleStandard() { return ConvertirDPI(20); }

int32_t HauteurCocheMenu() {
  const QWidget* fiche = FichePrincipale();
  const QStyle* style = fiche != nullptr ? fiche->style() : QApplication::style();
  return style != nullptr ? style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, fiche) : ConvertirDPI(13);
}

int32_t AjusterSelonPolice(int32_t AValeur) {
  if (!EstDPIEleve()) return AValeur;
  TFont police;
  InitialiserPoliceParDefaut(&police);
  constexpr int32_t kHauteurZeroA96 = 14;
  // With a "0" 21 pixels high, 20 becomes 20 × 21 / 14 = 30.
  return static_cast<int32_t>(static_cast<int64_t>(AValeur) * MesurerTexte(police, u"0", GetDPICourant()).cy /
                              kHauteurZeroA96);
}

void TypeTailleCibleDPI::Initialiser(const QWidget* AControle) {
  Controle = AControle;
  PPILargeur = PPIHauteur = PixelsParPouceControle(AControle);
  Vider();
}

void TypeTailleCibleDPI::SetLargeur(int32_t AValeur) {
  Largeur = AValeur;
  // The 0 marks a value typed in while designing; GetLargeur then returns it unscaled.
  PPILargeur = EnConception(Controle) ? 0 : PixelsParPouceControle(Controle);
}

void TypeTailleCibleDPI::SetHauteur(int32_t AValeur) {
  Hauteur = AValeur;
  PPIHauteur = EnConception(Controle) ? 0 : PixelsParPouceControle(Controle);
}

int32_t TypeTailleCibleDPI::GetLargeur() const {
  // The test on PPILargeur also keeps Echelle from dividing by zero.
  if (EnConception(Controle) || PPILargeur <= 0) return Largeur;
  return Echelle(Largeur, PixelsParPouceControle(Controle), PPILargeur);
}

int32_t TypeTailleCibleDPI::GetHauteur() const {
  if (EnConception(Controle) || PPIHauteur <= 0) return Hauteur;
  return Echelle(Hauteur, PixelsParPouceControle(Controle), PPIHauteur);
}

}  // namespace ql

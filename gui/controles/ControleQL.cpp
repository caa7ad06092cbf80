#include "gui/controles/ControleQL.h"

#include <QEvent>
#include <algorithm>

namespace ql {

namespace {

int EchelleControle(int AValeur, int32_t AM, int32_t AD) { return static_cast<int>(static_cast<int64_t>(AValeur) * AM / AD); }

}  // namespace

TControleQL::TControleQL(QWidget* AParent) : QWidget(AParent), FPixelsParPouce(logicalDpiY()) {}

void TControleQL::ChangeScale(int32_t AM, int32_t AD) {
  if (testAttribute(Qt::WA_SetFont) && font().pixelSize() > 0) {
    QFont police = font();
    police.setPixelSize(std::max(1, EchelleControle(police.pixelSize(), AM, AD)));
    setFont(police);
  }
  if (isWindow()) {
    resize(EchelleControle(width(), AM, AD), EchelleControle(height(), AM, AD));
  } else {
    setGeometry(EchelleControle(x(), AM, AD), EchelleControle(y(), AM, AD), EchelleControle(width(), AM, AD), EchelleControle(height(), AM, AD));
  }
}

bool TControleQL::event(QEvent* AEvenement) {
  const bool resultat = QWidget::event(AEvenement);
  if (AEvenement->type() == QEvent::ScreenChangeInternal) {
    const int32_t ppp = logicalDpiY();
    if (ppp != FPixelsParPouce && ppp > 0) {
      const int32_t ancien = FPixelsParPouce;
      FPixelsParPouce = ppp;
      ChangeScale(ppp, ancien);
    }
  }
  return resultat;
}

}  // namespace ql

/*
 * Sets widgets up for skinned painting: filled background, style elements, starting size, and for
 * some the palette and font. The style elements are kept as a bit mask in a dynamic property,
 * which SetStyleElements writes and GetStyleElements decodes. The sized variants build on
 * PreparerControleSkin, while InitialiserControleSkin does its own setup.
 */
#include "gui/controles/PreparationSkin.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "gui/base/ConversionsQt.h"
#include "gui/dessin/CanvasQt.h"

namespace ql {

namespace {

constexpr char kStyleElements[] = "ql-style-elements";
// Both the writing and the reading walk this list: an element missing from it would be neither
// stored nor read back.
constexpr TStyleElement kElements[] = {seFont, seClient, seBorder};

}  // namespace

void SetStyleElements(QWidget* AControle, TStyleElements AElements) {
  unsigned bits = 0;
  for (TStyleElement element : kElements) {
    if (AElements.Contient(element)) bits |= 1u << static_cast<unsigned>(element);
  }
  // Written even when the mask is 0, so that an empty set stays distinct from one never set.
  AControle->setProperty(kStyleElements, bits);
}

TStyleElements GetStyleElements(const QWidget* AControle) {
  const QVariant valeur = AControle->property(kStyleElements);
  if (!valeur.isValid()) return StyleElementsTous;
  TStyleElements elements;
  for (TStyleElement element : kElements) {
    if ((valeur.toUInt() & (1u << static_cast<unsigned>(element))) != 0) elements.Inclure(element);
  }
  return elements;
}

void PreparerControleSkin(QWidget* AControle, TStyleElements AElements) {
  if (AControle == nullptr) return;
  // Its own background rather than its parent's.
  AControle->setAutoFillBackground(true);
  SetStyleElements(AControle, AElements);
}

void PreparerControleSkinStandard(QWidget* AControle, TStyleElements AElements) {
  if (AControle == nullptr) return;
  PreparerControleSkin(AControle, AElements);
  AControle->resize(60, 20);
}

void PreparerBoutonSkin(QWidget* AControle) {
  if (AControle == nullptr) return;
  PreparerControleSkin(AControle, StyleElementsClientBordure);
  AControle->resize(69, 22);
}

// AControle must not be nil here, unlike in the Preparer functions.
void InitialiserControleSkin(QWidget* AControle) {
  QPalette palette = AControle->palette();
  // The automatic fill paints with the palette's Window colour unless the widget has another
  // background role.
  palette.setColor(QPalette::Window, CouleurQt(GetCouleurFond()));
  AControle->setPalette(palette);
  AControle->setAutoFillBackground(true);
  SetStyleElements(AControle,
                   RestrictionsApiWindows().SansThemeZoneNCFenetres ? StyleElementsAucun : StyleElementsBordure);
  TFont police;
  InitialiserPoliceParDefaut(&police);
  police.SetPixelsPerInch(96);
  police.SetHeight(-11);
  AControle->setFont(PoliceQt(police));
}

}  // namespace ql

/*
 * Keeps the state flags of a control in one dynamic property, read and written back whole, so that
 * adding or removing a flag leaves the others as they were.
 */
#include "gui/controles/EtatComposant.h"

#include <QVariant>
#include <QWidget>

namespace ql {

namespace {

constexpr char kPropriete[] = "ql-etat-composant";

}  // namespace

TEtatComposant EtatComposant(const QWidget* AControle) {
  if (AControle == nullptr) return 0;
  // A property never set reads as an invalid QVariant, which converts to 0.
  return static_cast<TEtatComposant>(AControle->property(kPropriete).toUInt());
}

void AjouterEtatComposant(QWidget* AControle, TEtatComposant AEtat) {
  AControle->setProperty(kPropriete, static_cast<unsigned>(EtatComposant(AControle) | AEtat));
}

void RetirerEtatComposant(QWidget* AControle, TEtatComposant AEtat) {
  AControle->setProperty(kPropriete, static_cast<unsigned>(EtatComposant(AControle) & ~AEtat));
}

}  // namespace ql

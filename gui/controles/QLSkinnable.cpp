/*
 * Spreads a TQLSkinData pointer through the widget tree. A control placed in a parent searches its
 * ancestors for the nearest initialised skinnable and takes its data; SetQLSkinData then passes
 * the pointer to the children, and each skinnable child does the same for its own. Widgets that
 * are not skinnable are crossed in both directions.
 */
#include "gui/controles/QLSkinnable.h"

#include <QEvent>
#include <QPalette>

#include "gui/base/ConversionsQt.h"
#include "gui/controles/ControleQL.h"
#include "gui/controles/EtatComposant.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

ISkinnable* SkinnableDe(QWidget* AControle) {
  auto* porteur = dynamic_cast<TPorteurSkinnable*>(AControle);
  return porteur != nullptr ? &porteur->Skinnable() : nullptr;
}

void AppliquerPoliceSkin(QWidget* AControle) {
  if (AControle == nullptr) return;
  TFont police;
  InitialiserPoliceParDefaut(&police);
  if (auto* controle = dynamic_cast<TControleQL*>(AControle); controle != nullptr) {
    controle->SetFont(police);
    return;
  }
  police.SetPixelsPerInch(AControle->logicalDpiY());
  AControle->setFont(PoliceQt(police));
  // A Qt font carries no colour, so the text colour goes in through the palette.
  QPalette palette = AControle->palette();
  palette.setColor(QPalette::WindowText, CouleurQt(police.Color));
  AControle->setPalette(palette);
}

void TQLCustomSkinnable::SetQLSkinData(TQLSkinData* AQLSkinData) {
  if (AQLSkinData == FQLSkinData) return;
  // Stored before anything else is called, so that a nested call with the same pointer ends at the
  // test above. The handler runs last, once the children have their data, and not for null.
  FQLSkinData = AQLSkinData;
  if (AQLSkinData != nullptr && FUseSkinFont) AppliquerPoliceSkin(FControl);
  TOutilSkinnable::AppliquerSkinDataEnfants(FControl, AQLSkinData);
  if (AQLSkinData != nullptr && FOnInitialiseSkinData) FOnInitialiseSkinData(AQLSkinData);
}

bool TQLCustomSkinnable::IsInitialized() {
  // A control being designed counts as ready without data, so Init on a control below it can
  // succeed with a null pointer.
  if ((EtatComposant(FControl) & csDesigning) != 0) return true;
  return FQLSkinData != nullptr;
}

bool TQLCustomSkinnable::Init() {
  TQLSkinData* trouvee = nullptr;
  if (!TOutilSkinnable::ChercherSkinDataParent(FControl, trouvee)) return false;
  SetQLSkinData(trouvee);
  return true;
}

void TQLCustomSkinnable::ResetSkinData(bool ATraiteControleFils) {
  if (ATraiteControleFils) {
    SetQLSkinData(nullptr);
  } else {
    // The children keep their pointer, whereas the other branch clears it throughout the tree
    // below.
    FQLSkinData = nullptr;
  }
}

bool TOutilSkinnable::ChercherSkinDataParent(QWidget* AControle, TQLSkinData*& AQLSkinData) {
  for (QWidget* parent = AControle != nullptr ? AControle->parentWidget() : nullptr; parent != nullptr;
       parent = parent->parentWidget()) {
    if (ISkinnable* skinnable = SkinnableDe(parent); skinnable != nullptr && skinnable->IsInitialized()) {
      AQLSkinData = skinnable->GetQLSkinData();
      return true;
    }
  }
  return false;
}

void TOutilSkinnable::AppliquerSkinDataEnfants(QWidget* AControle, TQLSkinData* AQLSkinData) {
  if (AControle == nullptr) return;
  // A copy: a handler may add or remove children meanwhile.
  const QObjectList enfants = AControle->children();
  for (QObject* objet : enfants) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    if (enfant == nullptr) continue;
    ISkinnable* skinnable = SkinnableDe(enfant);
    // The descent stops at a skinnable child, whose SetQLSkinData reaches its own children. One
    // being destroyed is skipped, but the widgets inside it are still visited.
    if (skinnable != nullptr && (EtatComposant(enfant) & csDestroying) == 0) {
      skinnable->SetQLSkinData(AQLSkinData);
    } else {
      AppliquerSkinDataEnfants(enfant, AQLSkinData);
    }
  }
}

TWidgetSkinnable::TWidgetSkinnable(QWidget* AParent)
    : QWidget(AParent), FSkinnable(Nouveau<TQLCustomSkinnable>(this)) {
  // Made inside its parent: the parent's change came before this class.
  if (AParent != nullptr) FSkinnable->InitSiNecessaire();
}

TWidgetSkinnable::~TWidgetSkinnable() {
  // Set before the release, so that AppliquerSkinDataEnfants no longer calls this skinnable.
  AjouterEtatComposant(this, csDestroying);
  FSkinnable->Free();
}

bool TWidgetSkinnable::event(QEvent* AEvenement) {
  const bool resultat = QWidget::event(AEvenement);
  // Looks for skin data only once Qt has handled the change, and not while the widget has any
  // state flag set, such as csDestroying.
  if (AEvenement->type() == QEvent::ParentChange && EtatComposant(this) == 0) FSkinnable->InitSiNecessaire();
  return resultat;
}

}  // namespace ql

/*
 * Builds a bare panel that connects itself to the skin and has its children placed by the derived
 * class. A skin helper looks for skin data at construction, on a change of parent and at painting,
 * while a watcher on the children calls AlignControls.
 */
#include "gui/conteneurs/PanneauSkinnable.h"

#include "gui/conteneurs/SurveillanceEnfants.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

TPanneauSkinnable::TPanneauSkinnable(QWidget* AParent, bool ACouleurFond)
    : TCustomPanel(AParent, false), FSkinnable(Nouveau<TQLCustomSkinnable>(this)) {
  FSkinnable->SetOnInitialiseSkinData([this](TQLSkinData*) { SurSkinData(); });
  if (ACouleurFond) SetColor(GetCouleurFond());
  PreparerControleSkin(this, StyleElementsAucun);
  TFont police;
  InitialiserPoliceParDefaut(&police);
  SetFont(police);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBevelWidth(1);
  SetBorderStyle(bsNone);
  SetBorderWidth(0);
  SetShowCaption(false);
  SetParentColor(true);
  // AlignControls is pure virtual here, so this callback may run only once the derived class is
  // built.
  FSurveillant = new TSurveillantEnfants(this, [this] { AlignControls(); });
  // Made inside its parent: the parent's change came before this class.
  if (AParent != nullptr) FSkinnable->InitSiNecessaire();
}

TPanneauSkinnable::~TPanneauSkinnable() {
  AjouterEtatComposant(this, csDestroying);
  // The watch goes first: the children's last events need nothing of the
  // panel being destroyed.
  delete FSurveillant;
  FSkinnable->Free();
}

void TPanneauSkinnable::DisposerMaintenant() { FSurveillant->Disposer(); }

void TPanneauSkinnable::ParentChanged(QWidget* AAncien) {
  TCustomPanel::ParentChanged(AAncien);
  // Any state flag, including design or destruction, skips the search here; Paint makes it later
  // if the panel is drawn.
  if (EtatComposant(this) == 0) FSkinnable->InitSiNecessaire();
}

void TPanneauSkinnable::Paint(TCanvas& ACanvas) {
  FSkinnable->InitSiNecessaire();
  TCustomPanel::Paint(ACanvas);
  // Drawn between the base panel and the design outline, so the outline stays visible over the
  // content.
  PeindreContenu(ACanvas);
  if ((EtatComposant(this) & csDesigning) != 0) {
    ACanvas.SetPen({clGrayText, 1, psDash});
    ACanvas.SetBrush({Color(), bsClear});
    ACanvas.Rectangle(ClientRect());
  }
}

}  // namespace ql

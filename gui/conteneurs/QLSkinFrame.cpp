/*
 * Ties a skinnable object to the life of a frame: made with it, initialised from the constructor
 * or a later change of parent, and freed in the destructor. Create and CreateAvecSkinData both end
 * in Terminer, which runs the steps that need the complete derived object.
 */
#include "gui/conteneurs/QLSkinFrame.h"

#include <QEvent>

#include "gui/controles/EtatComposant.h"

namespace ql {

TQLSkinFrame::TQLSkinFrame(QWidget* AOwner) : TQLFrame(AOwner), FSkinnable(Nouveau<TQLCustomSkinnable>(this)) {
  setObjectName(QString());
  FSkinnable->SetOnInitialiseSkinData([this](TQLSkinData* ASkinData) {
    if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
  });
  // Made inside its parent: the parent's change came before this class.
  if (AOwner != nullptr) FSkinnable->InitSiNecessaire();
}

TQLSkinFrame::~TQLSkinFrame() {
  if (OnDestroy) OnDestroy();
  // The state is no longer zero from here, so ParentChanged leaves alone the skinnable about to be
  // freed.
  AjouterEtatComposant(this, csDestroying);
  FSkinnable->Free();
}

void TQLSkinFrame::Terminer(TQLSkinFrame& AFrame, TQLSkinData* ASkinData) {
  // Set first, so that ApresCreationFrame and OnCreate already find the given skin data.
  if (ASkinData != nullptr) AFrame.FSkinnable->SetQLSkinData(ASkinData);
  AFrame.ApresCreationFrame();
  if (AFrame.OnCreate) AFrame.OnCreate();
}

void TQLSkinFrame::Loaded() {
  if (OnLoaded) OnLoaded();
}

void TQLSkinFrame::DeclencherShowingChanged() {
  if (OnShowingChanged) OnShowingChanged();
}

void TQLSkinFrame::ParentChanged(QWidget* AAncien) {
  TQLFrame::ParentChanged(AAncien);
  if (EtatComposant(this) == 0) FSkinnable->InitSiNecessaire();
}

bool TQLSkinFrame::event(QEvent* AEvenement) {
  const bool resultat = TQLFrame::event(AEvenement);
  if (AEvenement->type() == QEvent::Show || AEvenement->type() == QEvent::Hide) DeclencherShowingChanged();
  return resultat;
}

}  // namespace ql

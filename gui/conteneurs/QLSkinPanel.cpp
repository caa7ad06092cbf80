/*
 * Joins a panel to the skin and adds a caption, a delayed resize event and a toast. Skin
 * initialisation is requested at construction, on a change of parent and at each paint, so a panel
 * parented late still gets its turn. Painting leaves the caption's place in FLabelRect, which
 * InfosDebug reports. A resize fires OnPreResize at once and starts a timer; OnPostResize follows
 * when the timer ends, or when the panel becomes visible with the timer still pending.
 */
#include "gui/conteneurs/QLSkinPanel.h"

#include <QResizeEvent>

#include "framework/base/Format.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

TQLCustomSkinPanel::TQLCustomSkinPanel(QWidget* AParent)
    : TCustomPanel(AParent), TActivationTransmise(this, false), FSkinnable(Nouveau<TQLCustomSkinnable>(this)) {
  // Installed before the InitSiNecessaire below, so that an initialisation made during
  // construction is reported too.
  FSkinnable->SetOnInitialiseSkinData([this](TQLSkinData* ASkinData) { DeclencherPostInitSkinData(ASkinData); });
  PreparerControleSkin(this, StyleElementsAucun);
  TFont police;
  InitialiserPoliceParDefaut(&police);
  SetFont(police);
  SetColor(GetCouleurFond());
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBevelWidth(1);
  SetBorderStyle(bsNone);
  SetBorderWidth(0);
  SetShowCaption(false);
  SetParentColor(true);
  // The font set above counted as a customised caption font.
  FCaptionFormat = pcfDefault;
  // Made inside its parent: the parent's change came before this class.
  if (AParent != nullptr && EtatComposant(this) == 0) FSkinnable->InitSiNecessaire();
}

TQLCustomSkinPanel::~TQLCustomSkinPanel() {
  AjouterEtatComposant(this, csDestroying);
  // The toast was made for this panel, so the reference is dropped while the panel is still whole,
  // not later with the other members.
  FToast = nullptr;
  FSkinnable->Free();
}

void TQLCustomSkinPanel::SetCaption(const String& AValeur) {
  // Done before the early return, so the toolkit's caption is emptied even when the new value is
  // ignored.
  TControleQL::SetCaption(String());
  const String nom = DepuisQString(objectName());
  // The test for an empty name lets an empty caption clear the text of an unnamed panel; without
  // it, the two empty strings would match and the call would be ignored.
  if ((!nom.empty() && AValeur == nom) || AValeur == FCaption) return;
  FCaption = AValeur;
  Invalidate();
}

void TQLCustomSkinPanel::SetCaptionFormat(TypePCaptionFormat AValeur) {
  FCaptionFormat = AValeur;
  Invalidate();
}

void TQLCustomSkinPanel::AfficherToast(uint8_t AGenre, const String& ATexte, bool AEnBasADroite) {
  if (!FToast) {
    // Without a factory FToast stays null, nothing is shown, and the next call asks again.
    if (IPtr<IInstanciateurToast> instanciateur = InstanciateurToast()) FToast = instanciateur->Creer(this);
  }
  if (FToast) FToast->Afficher(AGenre, ATexte, AEnBasADroite);
}

void TQLCustomSkinPanel::MasquerToast() {
  if (FToast) FToast->Fermer();
}

bool TQLCustomSkinPanel::EstToastVisible() { return FToast && FToast->EstVisible(); }

std::unique_ptr<TDbgCommandList> TQLCustomSkinPanel::CommandesDebug() {
  auto liste = std::make_unique<TDbgCommandList>();
  // One handler serves both commands, the Tag carrying the wanted state: 1 shows the caption, 0
  // hides it. It captures the panel, so the list must not be run after the panel is gone.
  const auto basculer = [this](const TDbgCommand& ACommande) { SetShowCaption(ACommande.Tag > 0); };
  AjouterCommande(*liste, u"ShowCaption := True", basculer, 1);
  AjouterCommande(*liste, u"ShowCaption := False", basculer, 0);
  return liste;
}

std::unique_ptr<TypeDicoDebug> TQLCustomSkinPanel::InfosDebug() {
  auto dico = std::make_unique<TypeDicoDebug>();
  if (FSkinnable == nullptr) {
    dico->AjouterTexte(dgErreur, TexteErreurDebug(u"QLSkinInformations NIL"));
  } else if (TQLSkinData* skin = FSkinnable->GetQLSkinData(); skin == nullptr) {
    dico->AjouterTexte(dgErreur, TexteErreurDebug(u"QLSkinInformations.QLSkinData NIL"));
  } else {
    dico->AjouterTexte(dgInfos, Format(u"<div>JeuCouleur: %s</div>", skin->JeuCouleurs().Nom));
  }
  // This is the rectangle of the last paint, so it can lag behind a resize not yet painted.
  if (ShowCaption()) dico->AjouterTexte(dgInfos, u"LabelRect: " + TexteRectDebug(FLabelRect));
  return dico;
}

bool TQLCustomSkinPanel::DeclencherFileDragEnter(uint32_t AShiftState, const TPoint& AMousePos, TDragCursor& ACursor) {
  return OnFileDragEnter ? OnFileDragEnter(this, AShiftState, AMousePos, ACursor) : true;
}

bool TQLCustomSkinPanel::DeclencherFileDrop(uint32_t AShiftState, const TPoint& AMousePos, TDragCursor& ACursor) {
  return OnFileDrop ? OnFileDrop(this, AShiftState, AMousePos, ACursor) : true;
}

bool TQLCustomSkinPanel::DeclencherFileDragOver(uint32_t AShiftState, const TPoint& AMousePos, TDragCursor& ACursor) {
  return OnFileDragOver ? OnFileDragOver(this, AShiftState, AMousePos, ACursor) : true;
}

bool TQLCustomSkinPanel::DeclencherFileDragLeave() { return OnFileDragLeave ? OnFileDragLeave(this) : true; }

void TQLCustomSkinPanel::DeclencherPostInitSkinData(TQLSkinData* AQLSkinData) {
  if (OnPostInitSkinData) OnPostInitSkinData(AQLSkinData);
}

void TQLCustomSkinPanel::InitSkinSiNecessaire() { FSkinnable->InitSiNecessaire(); }

void TQLCustomSkinPanel::DeclencherPreResize() {
  if (OnPreResize) OnPreResize(this);
}

void TQLCustomSkinPanel::DeclencherPostResize() {
  if (OnPostResize) OnPostResize(this);
  // The caption is placed within the client rectangle, so a new size can move it.
  if (ShowCaption()) Invalidate();
}

void TQLCustomSkinPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  // The window can be made more than once. The flag is raised before the hook, so a window made
  // again from inside the hook does not run it a second time.
  if (FPoliceFenetre) return;
  FPoliceFenetre = true;
  ApresCreationFenetre();
}

void TQLCustomSkinPanel::ParentChanged(QWidget* AAncien) {
  TCustomPanel::ParentChanged(AAncien);
  // Any state flag, such as loading or destroying, puts the initialisation off; Paint asks for it
  // again.
  if (EtatComposant(this) == 0) FSkinnable->InitSiNecessaire();
}

// Every font change replaces the caption format, so SetCaptionFormat must come after SetFont to
// last.
void TQLCustomSkinPanel::FontChanged() {
  // A panel whose font was set draws its caption in that font.
  FCaptionFormat = pcfCustomized;
  TCustomPanel::FontChanged();
}

void TQLCustomSkinPanel::VisibleChanged() {
  TCustomPanel::VisibleChanged();
  // KillTimer's answer tells whether a resize was still waiting; if so, its event is fired now
  // instead of by the timer.
  if (!isHidden() && KillTimer(kMinuterieRetaillage)) DeclencherPostResize();
}

void TQLCustomSkinPanel::MinuterieEchue(uint32_t ANumero) {
  if (ANumero != kMinuterieRetaillage) return;
  (void)KillTimer(kMinuterieRetaillage);
  // The timer is stopped first, which makes it fire once and lets a handler that resizes the panel
  // start a new one.
  DeclencherPostResize();
}

void TQLCustomSkinPanel::resizeEvent(QResizeEvent* AEvenement) {
  // While loading, neither resize event is fired and no timer is started.
  if ((EtatComposant(this) & csLoading) != 0) {
    TCustomPanel::resizeEvent(AEvenement);
    return;
  }
  DeclencherPreResize();
  TCustomPanel::resizeEvent(AEvenement);
  (void)KillTimer(kMinuterieRetaillage);
  // Each resize restarts the timer, so three in quick succession give three OnPreResize and one
  // OnPostResize. Without a window no timer is started.
  if (HandleAllocated()) SetTimer(kMinuterieRetaillage, 1);
}

void TQLCustomSkinPanel::Paint(TCanvas& ACanvas) {
  InitSkinSiNecessaire();
  TCustomPanel::Paint(ACanvas);
  if (ShowCaption()) {
    ACanvas.SetFont(Font());
    DessinerLegende(ACanvas, Color(), ClientRect(), FCaption, Alignment(), VerticalAlignment(), FCaptionFormat,
                    FLabelRect);
  } else {
    // Emptied so that LabelRect does not go on giving the place of a caption no longer drawn.
    FLabelRect = TRect{};
  }
  if (OnPaint) OnPaint(this);
  if ((EtatComposant(this) & csDesigning) != 0) {
    DessinerCadreConception(ACanvas, *this, kCadreConceptionNom | kCadreConceptionBornes | kCadreConceptionSansTexteSiEnfants,
                            taCenter, taVerticalCenter);
  }
}

}  // namespace ql

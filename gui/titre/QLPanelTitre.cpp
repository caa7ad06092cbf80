/*
 * Lays out and paints a band that holds a caption, title buttons and docked controls. Setters,
 * docking and resizing only raise a dirty flag; the next paint, or a direct call to
 * VerifierDisposition, also compares recorded widths and visibilities with the real ones, and then
 * Disposer moves everything in one pass. That pass closes a left and a right cursor towards each
 * other, so its steps depend on their order: buttons, glyph, separators, shrink ratio, caption,
 * zones, tab order. The caption rectangle it leaves behind is what painting and the hint read
 * afterwards. Clicks go through one dispatcher by slot number, and a separate button opens and
 * closes a sibling pane kept just under the band.
 */
#include "gui/titre/QLPanelTitre.h"

#include <QCursor>
#include <QLineEdit>
#include <QResizeEvent>
#include <algorithm>

#include "framework/dessin/DessinTexte.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/texte/FluxTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/DispositionControles.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/QLDpi.h"
#include "gui/fiches/I_MonsieurFiche.h"
#include "gui/lisse/QLTabulaFontImage.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr int32_t kHauteurPrincipal = 26;
constexpr int32_t kHauteurAutres = 22;
constexpr int32_t kEspacement = 5;
constexpr int32_t kEspaceSeparateur = 8;
constexpr int32_t kTailleGlyphe = 18;
constexpr int32_t kCoteCarreSecondaire = 3;
// Toggling title buttons use their slot number, 1 to 9, as group index, so a negative group cannot
// coincide with one of theirs.
constexpr int32_t kGroupeExpand = -2;
constexpr char16_t kGlypheDeployer = 0xE95D;
constexpr char16_t kGlypheReplier = 0xE96C;
constexpr TColor kCouleurSansSkin = CouleurRgb(0xFF, 0xD7, 0x00);

// What each title button shows and does.
struct TDefinitionBouton {
  char16_t Glyphe;
  // 0 means no separate glyph for the pressed state; GlypheTitre turns it into an empty one. Only
  // slot 7 has a second glyph.
  char16_t GlypheEnfonce;
  TypeTabulaFontSuperposition Superposition;
  bool Bascule;
  const TResourceString* Hint;
};

// The table is indexed directly by slot, so entry 0 is a filler. There is no range check here:
// SetBouton has already refused anything outside 1 to 9.
const TDefinitionBouton& Definition(int32_t AIndex) {
  static const TDefinitionBouton definitions[kNombreBoutonsTitre + 1] = {
      {},
      {0xE9D0, 0, fsAjouter, true, nullptr},
      {0xE9DA, 0, fsNone, true, &QLPanelTitre_RS_Photo},
      {0xF2BC, 0, fsNone, true, &QLPanelTitre_RS_FicheContact},
      {0xF040, 0, fsEtoile, true, nullptr},
      {0xF128, 0, fsNone, false, &QLPanelTitre_RS_Aide},
      {0xF08D, 0, fsNone, true, nullptr},
      {0xF2D0, 0xF2D2, fsNone, true, nullptr},
      {0xF013, 0, fsNone, false, &QLPanelTitre_RS_Parametres},
      {0xE98A, 0, fsNone, false, nullptr},
  };
  return definitions[AIndex];
}

TypeInfoChar GlypheTitre(char16_t ACode, TypeTabulaFontSuperposition ASuperposition) {
  if (ACode == 0) return TypeInfoChar::Empty();
  if (ASuperposition == fsNone) return TypeInfoChar::CreateBasic(ACode, clNone, efsNormal, rNormal);
  TypeInfoChar glyphe = TypeInfoChar::CreateFull(ACode, ASuperposition, taVerticalCenter, fcNone, efsNormal);
  // Resets the colour so that superposed glyphs carry clNone like the basic ones above.
  glyphe.FontColor = clNone;
  return glyphe;
}

// Tests isHidden rather than isVisible: isVisible is false for children of a window not yet on
// screen, and a layout done then would treat them all as absent. Null counts as not visible, which
// lets callers pass empty slots.
bool Visible(const QWidget* AControle) { return AControle != nullptr && !AControle->isHidden(); }

}  // namespace

void TTitleSep::Paint(TCanvas& ACanvas) {
  ACanvas.SetBrush(TBrush{CouleursNeutres[5], bsSolid});
  ACanvas.FillRect(TRect{0, 0, width(), height()});
}

TQLCustomPanelTitre::TQLCustomPanelTitre(QWidget* AParent) : TQLCustomSkinPanel(AParent) {
  TFont police = Font();
  InitialiserPoliceGras(&police, clWindowText);
  SetFont(police);
  SetParentColor(false);
  SetShowCaption(false);
  SetShowHint(true);
  // Comes last because it sets the colour, font style and height together. A virtual call in a
  // constructor runs this class's version, so a derived override does not take part here.
  SetNiveauTitre(TT_Principal);
}

TQLCustomPanelTitre::~TQLCustomPanelTitre() {
  // The buttons and separators are children, freed with the panel; the
  // docked controls stay the caller's.
  for (auto& zone : FZones) zone.clear();
}

int32_t TQLCustomPanelTitre::Dpi(int32_t AValeur) const { return ConvertirSelonDPI(AValeur, PixelsPerInch()); }

// --- level, height, caption -----------------------------------------------------

void TQLCustomPanelTitre::SetNiveauTitre(TypeTitre ANiveau) {
  // Choosing a level overwrites the caption's style and colour, so SetStyleTitre and
  // SetCouleurTitre have to be called after it to last.
  FNiveauTitre = ANiveau;
  const bool sombre = EstThemeSombre();
  TFontStyles style{fsBold};
  switch (ANiveau) {
    case TT_Principal: SetColor(sombre ? CouleursNeutres[8] : CouleursNeutres[4]); break;
    case TT_SecondaireSkin: {
      TQLSkinData* skin = QLSkinInformations().GetQLSkinData();
      // With no skin data yet, a fixed colour stands in; DeclencherPostInitSkinData runs this
      // method again once a skin is applied.
      if (skin == nullptr) {
        SetColor(kCouleurSansSkin);
      } else {
        SetColor(sombre ? skin->JeuCouleurs().CouleurFoncee : skin->JeuCouleurs().CouleurClaire);
      }
      break;
    }
    case TT_PiedDePage:
      SetColor(sombre ? clGray : CouleursNeutres[3]);
      style = {};
      break;
    case TT_Secondaire:
    case TT_CommandesApplication: SetColor(GetCouleurFond()); break;
  }
  TFont police = Font();
  police.Style = style;
  police.Color = GetCouleurTexte(true);
  SetFont(police);
  FStyleTitre = police.Style;
  FCouleurTitre = police.Color;
  AppliquerHauteur();
}

void TQLCustomPanelTitre::AppliquerHauteur() {
  // Computed from the 96 dpi constants, not from the present height, so repeated dpi changes do
  // not pile up rounding. At 192 dpi the 26 pixels of TT_Principal become 52.
  FHauteurFixe = Dpi(FNiveauTitre == TT_Principal ? kHauteurPrincipal : kHauteurAutres);
  FEspacement = Dpi(kEspacement);
  if (FNiveauTitre == TT_CommandesApplication) {
    // Lifts the limits a previous level may have left through setFixedHeight; without this the
    // band would stay stuck at the old height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  } else {
    setFixedHeight(FHauteurFixe);
  }
  DemanderDisposition();
}

void TQLCustomPanelTitre::ChangeScale(int32_t AM, int32_t AD) {
  TQLCustomSkinPanel::ChangeScale(AM, AD);
  AppliquerHauteur();
}

void TQLCustomPanelTitre::SetCaption(const String& ALegende) {
  FLegende = ALegende;
  DemanderDisposition();
}

void TQLCustomPanelTitre::SetStyleTitre(TFontStyles AStyle) {
  FStyleTitre = AStyle;
  DemanderDisposition();
}

void TQLCustomPanelTitre::SetCouleurTitre(TColor ACouleur) {
  FCouleurTitre = ACouleur;
  DemanderDisposition();
}

void TQLCustomPanelTitre::SetGlyphe(const TypeInfoChar& AGlyphe) {
  // The image is created on the first call and reused afterwards. The square geometry given below
  // is provisional, since Disposer places the image after the expand button.
  if (FImageGlyphe == nullptr) {
    FImageGlyphe = new TQLTabulaFontImage(this);
    // The glyph shows on the band's own colour.
    FImageGlyphe->SetParentColor(true);
    FImageGlyphe->SetGlyphSize(kTailleGlyphe);
    FImageGlyphe->show();
  }
  FImageGlyphe->setGeometry(0, 0, height(), height());
  FImageGlyphe->SetGlyphe(AGlyphe);
  DemanderDisposition();
}

bool TQLCustomPanelTitre::LegendeADessiner() const {
  // A caption equal to the object name counts as no caption: a band named Titre1 whose caption is
  // also Titre1 draws no text and reserves no width for it.
  return !FLegende.empty() && VersQString(FLegende) != objectName();
}

// --- title buttons ----------------------------------------------------------------

bool TQLCustomPanelTitre::GetBouton(int32_t AIndex) const { return BoutonTitre(AIndex) != nullptr; }

TQLBoutonTitre* TQLCustomPanelTitre::BoutonTitre(int32_t AIndex) const {
  return AIndex >= 1 && AIndex <= kNombreBoutonsTitre ? FBoutons[AIndex] : nullptr;
}

void TQLCustomPanelTitre::SetBouton(int32_t AIndex, bool AValeur) {
  if (AIndex < 1 || AIndex > kNombreBoutonsTitre) return;
  // A reference to the slot, so that creating or deleting the button below updates FBoutons
  // itself. Asking for the state the slot already has changes nothing but still requests a layout.
  TQLBoutonTitre*& bouton = FBoutons[AIndex];
  if (AValeur && bouton == nullptr) {
    const TDefinitionBouton& definition = Definition(AIndex);
    bouton = new TQLBoutonTitre(this);
    bouton->SetInfoChars(GlypheTitre(definition.Glyphe, definition.Superposition),
                         GlypheTitre(definition.GlypheEnfonce, fsNone));
    bouton->SetAllowAllUp(true);
    // Each toggling button forms a group of its own, so pressing one does not release another;
    // SetAllowAllUp lets it come up again on a second click.
    if (definition.Bascule) bouton->SetGroupIndex(AIndex);
    bouton->SetShowHint(true);
    bouton->SetTabStop(false);
    if (definition.Hint != nullptr) bouton->SetHint(ChargerChaineRessource(*definition.Hint));
    // The pressed state is the inverse of FAfficherCoursSelection: pressed means not shown. A
    // button created after the selection was turned off must therefore start pressed, and without
    // firing a click.
    if (AIndex == BoutonBasculeCours && !FAfficherCoursSelection) bouton->SetEnfonceSansEvenement(true);
    // Capturing this is sound because the button is a child of the band and does not outlive it.
    bouton->OnClick = [this, AIndex](TObject* ASender) { CliquerBouton(AIndex, ASender); };
    bouton->show();
  } else if (!AValeur && bouton != nullptr) {
    delete bouton;
    // The loops over FBoutons take null to mean an empty slot, so the pointer must be cleared with
    // the deletion.
    bouton = nullptr;
  }
  DemanderDisposition();
}

TQLBoutonTitre* TQLCustomPanelTitre::AjouterBouton() {
  auto* bouton = new TQLBoutonTitre(this);
  bouton->SetAllowAllUp(true);
  bouton->SetShowHint(true);
  bouton->SetTabStop(false);
  bouton->show();
  // Disposer places these from right to left in the order added, so the first one added is the
  // rightmost. The raw pointer is kept for the band's lifetime and dereferenced at each layout
  // check, so the caller must not delete the button. Its glyph and click handler are left to the
  // caller.
  FBoutonsSupplementaires.push_back(bouton);
  DemanderDisposition();
  return bouton;
}

void TQLCustomPanelTitre::CliquerBouton(int32_t AIndex, TObject* ASender) {
  switch (AIndex) {
    case BoutonBasculeCours:
      // The button has already changed state when the click arrives. Its new state gives the
      // setting, and the setter writes the same state back without an event, so the click does not
      // trigger itself again.
      SetAfficherCoursSelection(!FBoutons[AIndex]->EstEnfonce());
      if (FBoutons[AIndex] != nullptr && OnBasculeCoursClick) OnBasculeCoursClick(ASender);
      return;
    case BoutonAide: CliquerAide(ASender); return;
    case BoutonQuitter:
      if (OnQuitterClick) OnQuitterClick(ASender);
      return;
    default: break;
  }
  if (FBoutons[AIndex] == nullptr) return;
  // Indexed by slot; for example slot 7 gives OnPleinEcranClick. The null entries are index 0 and
  // the slots the switch has already dealt with (1, 5 and 9). A new slot needs an entry here or a
  // case above.
  const TNotifyEvent* evenements[kNombreBoutonsTitre + 1] = {
      nullptr,           nullptr,        &OnPhotoClick,         &OnContactClick, &OnAssistantClick, nullptr,
      &OnPunaiseClick,   &OnPleinEcranClick, &OnConfigurationClick, nullptr};
  const TNotifyEvent* evenement = evenements[AIndex];
  if (evenement != nullptr && *evenement) (*evenement)(ASender);
}

void TQLCustomPanelTitre::SetAfficherCoursSelection(bool AValeur) {
  if (AValeur != FAfficherCoursSelection) {
    FAfficherCoursSelection = AValeur;
    // Keeps the button in step when the setting is changed from code rather than by a click.
    if (TQLBoutonTitre* bouton = FBoutons[BoutonBasculeCours]) bouton->SetEnfonceSansEvenement(!AValeur);
  }
  DemanderDisposition();
}

void TQLCustomPanelTitre::SetIdentifiantAide(const String& AIdentifiant) {
  FIdentifiantAide = AIdentifiant;
  // An empty identifier is stored but does not remove a help button that already exists; that
  // takes SetBouton(BoutonAide, false).
  if (FIdentifiantAide.empty() || (EtatComposant(this) & csDesigning) != 0) return;
  IPtr<IMonsieurFiche> service;
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IMonsieurFiche>(service) || !service) {
    return;
  }
  SetBouton(BoutonAide, true);
  // The slot cannot be null after SetBouton with true. The topic's own title replaces the general
  // hint the button was created with.
  FBoutons[BoutonAide]->SetHint(service->GetTitre(FIdentifiantAide));
}

void TQLCustomPanelTitre::CliquerAide(TObject* ASender) {
  if ((EtatComposant(this) & csDesigning) != 0) return;
  if (!FIdentifiantAide.empty()) {
    IPtr<IMonsieurFiche> service;
    // The help service comes first, and OnAideClick is only the fallback for a missing identifier
    // or service. The result of Afficher is dropped, so a failure there does not lead to the
    // event.
    if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IMonsieurFiche>(service) && service) {
      (void)service->Afficher(FIdentifiantAide);
      return;
    }
  }
  if (OnAideClick) OnAideClick(ASender);
}

// --- docked controls --------------------------------------------------------------

bool TQLCustomPanelTitre::EstDejaAccueilli(const QWidget* AControle) const {
  // FBoutons contains nulls, so a null AControle would be reported as already present;
  // AjouterControle tests for null before calling this.
  for (const TQLBoutonTitre* bouton : FBoutons) {
    if (bouton == AControle) return true;
  }
  for (const TQLBoutonTitre* bouton : FBoutonsSupplementaires) {
    if (bouton == AControle) return true;
  }
  for (const auto& zone : FZones) {
    for (const auto& ref : zone) {
      if (ref->FCtrl == AControle) return true;
    }
  }
  return false;
}

int32_t TQLCustomPanelTitre::AjouterControle(QWidget* AControle, int32_t AZone, int32_t AEspace) {
  if (AControle == nullptr || AZone < kZoneGauche || AZone > kZoneMilieu || EstDejaAccueilli(AControle)) return -1;
  // Shown unless hidden on purpose (a control never shown yet counts as shown).
  const bool montre = !(AControle->testAttribute(Qt::WA_WState_ExplicitShowHide) && AControle->isHidden());
  // Takes the control out of its parent's alignment, which would otherwise compete with the
  // positions Disposer gives it.
  SetAlign(AControle, alNone);
  // Controls of this framework inherit the band's font and colour. Other widgets just stop filling
  // their background so that the band shows through, except line edits, which keep theirs.
  if (auto* controle = dynamic_cast<TControleQL*>(AControle)) {
    controle->SetParentFont(true);
    controle->SetParentColor(true);
  } else if (dynamic_cast<QLineEdit*>(AControle) == nullptr) {
    AControle->setAutoFillBackground(false);
  }
  // QWidget::setParent hides the widget, which is why the wanted visibility was read beforehand
  // and is put back just after. The band is now its Qt parent, so a control still docked when the
  // band is destroyed is deleted with it.
  AControle->setParent(this);
  AControle->setVisible(montre);
  auto ref = std::make_unique<TCtrlRef>();
  ref->FCtrlRefSpace = AEspace;
  ref->FZone = AZone;
  // The width at the moment of docking becomes the reference for shrinking, so a control should
  // have its intended width before it is docked.
  ref->FDefaultWidth = AControle->width();
  ref->FLastWidth = AControle->width();
  ref->FLastVisible = montre;
  // A QPointer, which turns null if the control is deleted elsewhere. The entry itself stays in
  // the zone, so indexes remain valid and each loop has to test FCtrl.
  ref->FCtrl = AControle;
  FZones[AZone].push_back(std::move(ref));
  DemanderDisposition();
  return static_cast<int32_t>(FZones[AZone].size()) - 1;
}

int32_t TQLCustomPanelTitre::AjouterSeparateur(int32_t AZone) {
  if (AZone < kZoneGauche || AZone > kZoneMilieu) return -1;
  auto* separateur = new TTitleSep(this);
  separateur->setGeometry(0, 1, 1, std::max(0, height() - 2));
  const int32_t index = AjouterControle(separateur, AZone, kEspaceSeparateur);
  // The new entry is surely the last one: the zone was checked above, and a widget just created
  // cannot be refused as null or already docked. The index in the object name counts within the
  // zone, so two zones can hold the same name.
  FZones[AZone].back()->TitleSep = true;
  separateur->setObjectName(QStringLiteral("Sep%1").arg(index));
  return index;
}

int32_t TQLCustomPanelTitre::CtrlSpace(const TCtrlRef& ARef) const {
  const auto& zone = FZones[ARef.FZone];
  const TCtrlRef* precedent = nullptr;
  for (const auto& ref : zone) {
    if (ref.get() == &ARef) break;
    if (Visible(ref->FCtrl)) precedent = ref.get();
  }
  // A control that follows a visible separator takes the separator's space instead of its own,
  // making both sides of the line equal. With spaces A 4, separator 8, B 12, the results at 96 dpi
  // are 4, 8 and 8; if the separator is hidden, B gets its 12 back. Separators must therefore be
  // settled before this is called.
  const int32_t espace = precedent != nullptr && precedent->TitleSep ? precedent->FCtrlRefSpace : ARef.FCtrlRefSpace;
  return Dpi(espace);
}

void TQLCustomPanelTitre::ReglerSeparateurs() {
  for (const auto& zone : FZones) {
    for (size_t i = 0; i < zone.size(); ++i) {
      if (!zone[i]->TitleSep || !zone[i]->FCtrl) continue;
      bool avant = false;
      // The backward search stops at the previous separator while the forward one looks past later
      // separators, so a run of separators leaves a single line. For A, Sep1, hidden B, Sep2, C:
      // Sep1 sees A before and C after and is shown; Sep2 meets Sep1 before finding a visible
      // control and is hidden.
      for (size_t j = i; j-- > 0;) {
        if (zone[j]->TitleSep) break;
        if (Visible(zone[j]->FCtrl)) {
          avant = true;
          break;
        }
      }
      bool apres = false;
      for (size_t j = i + 1; j < zone.size() && !apres; ++j) {
        apres = !zone[j]->TitleSep && Visible(zone[j]->FCtrl);
      }
      zone[i]->FCtrl->setVisible(avant && apres);
      // Recorded at once so that this change is not taken by DispositionNecessaire for one made
      // from outside.
      zone[i]->FLastVisible = avant && apres;
    }
  }
}

// --- expand control ---------------------------------------------------------------

void TQLCustomPanelTitre::SetExpandControl(QWidget* AControle) {
  if (AControle == nullptr) {
    // Only the button and the link go; the pane keeps whatever visibility it has.
    delete FBoutonExpand;
    FBoutonExpand = nullptr;
    FExpandControl = nullptr;
    DemanderDisposition();
    return;
  }
  // The pane is positioned by the band's own coordinates, which only makes sense if both have the
  // same parent.
  if (AControle->parentWidget() != parentWidget()) return;
  bool aPrendre = true;
  if (parentWidget() != nullptr) {
    for (QObject* frere : parentWidget()->children()) {
      auto* autre = dynamic_cast<TQLCustomPanelTitre*>(frere);
      if (autre == nullptr || autre == this || !autre->FExpandControl) continue;
      // A pane can be driven by one band only: if a sibling band already holds it, the request is
      // dropped and this band keeps its previous pane. The sibling bands that have a pane reapply
      // their state either way.
      if (autre->FExpandControl == AControle) aPrendre = false;
      autre->AppliquerExpand();
    }
  }
  if (!aPrendre) return;
  if (FBoutonExpand == nullptr) {
    FBoutonExpand = new TQLFlatBoutonImage(this);
    FBoutonExpand->SetAllowAllUp(true);
    FBoutonExpand->SetShowHint(true);
    FBoutonExpand->SetHint(ChargerChaineRessource(QLPanelTitre_RS_Deployer));
    FBoutonExpand->SetGroupIndex(kGroupeExpand);
    FBoutonExpand->SetDrawButtonFace(false);
    FBoutonExpand->SetTabulaFontRatio(rPetit);
    FBoutonExpand->SetTabStop(false);
    FBoutonExpand->SetInfoChars(TypeInfoChar::CreateBasic(kGlypheDeployer, clNone, efsNormal, rNormal),
                                TypeInfoChar::CreateBasic(kGlypheReplier, clNone, efsNormal, rNormal));
    FBoutonExpand->OnClick = [this](TObject*) { AppliquerExpand(); };
    FBoutonExpand->show();
  }
  FExpandControl = AControle;
  // Must follow the assignment above, since it acts on FExpandControl: the new pane opens and is
  // placed right away.
  SetExpanded(true);
  DemanderDisposition();
}

bool TQLCustomPanelTitre::Expanded() const { return FBoutonExpand != nullptr && FBoutonExpand->EstEnfonce(); }

void TQLCustomPanelTitre::SetExpanded(bool AValeur) {
  if (FBoutonExpand == nullptr) return;
  FBoutonExpand->SetEnfonceSansEvenement(AValeur);
  AppliquerExpand();
}

void TQLCustomPanelTitre::AppliquerExpand() {
  QWidget* controle = FExpandControl.data();
  if (controle == nullptr || FBoutonExpand == nullptr) return;
  const bool deploye = FBoutonExpand->EstEnfonce();
  // Equality means the pane disagrees with the button: hidden (true) while pressed (true), or
  // shown while released. Events fire only in that case, so the call made by each layout stays
  // silent when nothing has changed.
  if (controle->isHidden() == deploye) {
    controle->setVisible(deploye);
    if (deploye && OnExpand) OnExpand(this);
    if (!deploye && OnCollapse) OnCollapse(this);
  }
  if (!deploye) return;
  // A client-aligned pane decides the position and the band moves to its top; any other pane
  // becomes top-aligned and follows the band. With a client pane at y 40 and a band 22 high, the
  // band goes to 40 and the pane to 62.
  if (GetAlign(controle) == alClient) {
    move(x(), controle->y());
  } else if (GetAlign(controle) != alTop) {
    SetAlign(controle, alTop);
  }
  controle->move(controle->x(), y() + height());
}

// --- layout -----------------------------------------------------------------------

void TQLCustomPanelTitre::DemanderDisposition() {
  FDispositionNecessaire = true;
  // Before the first layout no repaint is needed: the flag stays raised and the first paint
  // handles it.
  if (isVisible() && parentWidget() != nullptr && FDisposeUneFois) Invalidate();
}

bool TQLCustomPanelTitre::DispositionNecessaire() const {
  if (FDispositionNecessaire) return true;
  // Catches what no setter announced, such as a docked control shown, hidden or resized directly
  // by its owner. Widths of hidden controls are ignored, as they take no room.
  for (const auto& zone : FZones) {
    for (const auto& ref : zone) {
      if (!ref->FCtrl) continue;
      const bool visible = Visible(ref->FCtrl);
      if (visible != ref->FLastVisible) return true;
      if (visible && ref->FCtrl->width() != ref->FLastWidth) return true;
    }
  }
  for (const TQLBoutonTitre* bouton : FBoutons) {
    if (bouton != nullptr && Visible(bouton) != bouton->FVisibleAuDernierPlacement) return true;
  }
  for (const TQLBoutonTitre* bouton : FBoutonsSupplementaires) {
    if (Visible(bouton) != bouton->FVisibleAuDernierPlacement) return true;
  }
  return false;
}

void TQLCustomPanelTitre::VerifierDisposition() {
  if (parentWidget() == nullptr || !DispositionNecessaire()) return;
  FDispositionNecessaire = true;
  Disposer();
  // Fired after the layout so that handlers read final positions.
  if (OnCtrlPosUpdated) OnCtrlPosUpdated(this);
}

void TQLCustomPanelTitre::Disposer() {
  const int32_t h = height();
  const int32_t esp = FEspacement;
  const bool commandes = FNiveauTitre == TT_CommandesApplication;
  // 1. The title buttons, 9 rightmost, then the extra buttons.
  int32_t droite = width() - esp;
  auto placerADroite = [&](TQLBoutonTitre* ABouton) {
    if (ABouton == nullptr) return;
    ABouton->FVisibleAuDernierPlacement = Visible(ABouton);
    if (!ABouton->FVisibleAuDernierPlacement) return;
    // Places one button against the right cursor and moves the cursor past it and a gap. At 96
    // dpi, in a band 400 wide with two buttons of 20, the cursor starts at 395 and the buttons
    // land at 375 and 350.
    ABouton->move(droite - ABouton->width(), (h - ABouton->height()) / 2);
    droite = ABouton->x() - esp;
  };
  for (int32_t index = kNombreBoutonsTitre; index >= 1; --index) placerADroite(FBoutons[index]);
  for (TQLBoutonTitre* bouton : FBoutonsSupplementaires) placerADroite(bouton);
  // Takes back the gap left after the last button: in that example 345 becomes 350, the button's
  // left edge. With no visible button the result is the full width.
  droite += esp;
  // 2. The expand button and the glyph on the left.
  int32_t gauche = FNiveauTitre == TT_Secondaire ? 2 * esp : 0;
  if (FBoutonExpand != nullptr) {
    gauche += esp;
    FBoutonExpand->SetFaceColor(Color());
    const int32_t cote = FBoutonExpand->height();
    FBoutonExpand->setGeometry(gauche, (h - cote) / 2, cote, cote);
    gauche = FBoutonExpand->x() + FBoutonExpand->width() + esp;
    // Puts the pane under the band again, as the band may have moved or changed height.
    AppliquerExpand();
  }
  if (FImageGlyphe != nullptr) {
    // The left margin is added only when nothing precedes the glyph; otherwise the space already
    // left is enough.
    if (gauche == 0) gauche = esp;
    FImageGlyphe->setGeometry(gauche, 0, h, h);
    gauche += h;
  }
  // 3. and 4. Default widths, visibilities, separators.
  for (int32_t z = kZoneGauche; z <= kZoneMilieu; ++z) {
    for (const auto& ref : FZones[z]) {
      if (!ref->FCtrl) continue;
      const bool visible = Visible(ref->FCtrl);
      // A width differing from the one last set here was chosen by the caller and becomes the new
      // default. Without the comparison, a width shrunk by the ratio would be taken as the default
      // and the control would not grow back. Middle controls are left out because their width is
      // always a share of the remainder.
      if (z != kZoneMilieu && visible && !ref->TitleSep && ref->FCtrl->width() != ref->FLastWidth) {
        ref->FDefaultWidth = ref->FCtrl->width();
      }
      ref->FLastVisible = visible;
    }
  }
  // Comes before the sums below, because a separator's visibility changes both what is counted and
  // what CtrlSpace returns.
  ReglerSeparateurs();
  // 5. Too narrow for anything: the side zones' controls get width 0.
  FRectangleLegende = TRect{};
  auto visiblesCotes = [&](auto AFaire) {
    for (int32_t z : {kZoneGauche, kZoneDroite}) {
      for (const auto& ref : FZones[z]) {
        if (ref->FCtrl && Visible(ref->FCtrl)) AFaire(*ref);
      }
    }
  };
  if (droite <= gauche && !commandes) {
    // FDefaultWidth is left alone, so the controls regain their size when the band widens.
    // Recording 0 as the last width keeps the next check from seeing a change. Middle controls and
    // tab order stay as they were.
    visiblesCotes([](TCtrlRef& ARef) {
      ARef.FCtrl->resize(0, ARef.FCtrl->height());
      ARef.FLastWidth = 0;
    });
    FDispositionNecessaire = false;
    FDisposeUneFois = true;
    return;
  }
  // 6. The ratio the side zones shrink by.
  int32_t besoin = 0;
  visiblesCotes([&](TCtrlRef& ARef) { besoin += CtrlSpace(ARef) + ARef.FDefaultWidth; });
  const int32_t disponible = droite - gauche;
  float ratio = 1.0F;
  if (disponible < besoin && !commandes) {
    // With 200 needed and 150 available the ratio is 0.75, and a default width of 90 becomes 67
    // after truncation. The early return above guarantees at least 1 pixel available here, so
    // besoin is positive and the division is defined.
    ratio = static_cast<float>(disponible) / static_cast<float>(besoin);
    besoin = static_cast<int32_t>(static_cast<float>(besoin) * ratio);
  }
  // 7. The caption.
  if (ratio == 1.0F && disponible > besoin && LegendeADessiner()) {
    if (gauche == 0 || (FImageGlyphe != nullptr && FImageGlyphe->width() > 0)) gauche += esp;
    TFont police = Font();
    police.Style = FStyleTitre;
    const int32_t largeur =
        std::max(0, std::min(MesurerTexte(police, FLegende, PixelsPerInch()).cx, droite - gauche - besoin));
    FRectangleLegende = TRect{gauche, 0, gauche + largeur, h};
    gauche = FRectangleLegende.Right;
  }
  auto largeurDe = [&](const TCtrlRef& ARef) {
    // Image buttons keep their default width, as a narrowed one would cut its icon.
    if (dynamic_cast<TQLFlatBoutonImage*>(ARef.FCtrl.data()) != nullptr) return ARef.FDefaultWidth;
    return static_cast<int32_t>(static_cast<float>(ARef.FDefaultWidth) * ratio);
  };
  auto placer = [&](TCtrlRef& ARef, int32_t X, int32_t ALargeur) {
    QWidget* controle = ARef.FCtrl.data();
    if (ARef.TitleSep) {
      // A separator spans the band less one pixel at each end; other controls are centred, with
      // their height capped at the band's.
      controle->setGeometry(X, 1, ALargeur, std::max(0, h - 2));
    } else {
      const int32_t hauteur = std::min(h, controle->height());
      controle->setGeometry(X, (h - hauteur) / 2, ALargeur, hauteur);
    }
    ARef.FLastWidth = ALargeur;
  };
  // 8. The left zone.
  for (const auto& ref : FZones[kZoneGauche]) {
    if (!ref->FCtrl || !Visible(ref->FCtrl)) continue;
    placer(*ref, gauche + CtrlSpace(*ref), largeurDe(*ref));
    gauche = ref->FCtrl->x() + ref->FCtrl->width();
  }
  // 9. The right zone, from the right.
  for (const auto& ref : FZones[kZoneDroite]) {
    if (!ref->FCtrl || !Visible(ref->FCtrl)) continue;
    const int32_t largeur = largeurDe(*ref);
    // Here the space lies to the right of the control, and the first one docked ends up rightmost:
    // from 350, a width of 60 and a space of 10 give x 280. The lower bound keeps a control from
    // starting inside the left zone.
    droite = std::max(gauche, droite - largeur - CtrlSpace(*ref));
    placer(*ref, droite, largeur);
    droite = ref->FCtrl->x();
  }
  // 10. The middle zone shares what is left.
  int32_t nombreMilieu = 0;
  int32_t espacesMilieu = 0;
  for (const auto& ref : FZones[kZoneMilieu]) {
    if (!ref->FCtrl) continue;
    espacesMilieu += CtrlSpace(*ref);
    if (Visible(ref->FCtrl)) ++nombreMilieu;
  }
  if (droite - gauche > 0 && nombreMilieu > 0) {
    // Each middle control has its space on both sides, hence the factor 2. With 200 pixels left
    // and two controls of space 10, each gets (200 - 40) / 2 = 80. When no room is left this block
    // is skipped and the controls keep their former geometry.
    const int32_t largeur = std::max(0, (droite - gauche - 2 * espacesMilieu) / nombreMilieu);
    for (const auto& ref : FZones[kZoneMilieu]) {
      if (!ref->FCtrl || !Visible(ref->FCtrl)) continue;
      placer(*ref, gauche + CtrlSpace(*ref), largeur);
      gauche = ref->FCtrl->x() + ref->FCtrl->width() + CtrlSpace(*ref);
    }
  }
  // 11. Tab order: left, middle, right from last, extra buttons from last,
  // then the title buttons.
  int32_t ordre = 0;
  auto numeroter = [&](QWidget* AControle) {
    // Controls that are hidden or reduced to width 0 take no number, so the focus does not land on
    // something the user cannot see.
    if (AControle == nullptr || !Visible(AControle) || AControle->width() <= 0) return;
    SetTabOrder(AControle, ordre++);
  };
  for (const auto& ref : FZones[kZoneGauche]) numeroter(ref->FCtrl);
  for (const auto& ref : FZones[kZoneMilieu]) numeroter(ref->FCtrl);
  // Zones filled from the right are walked backwards so that tabbing goes from left to right on
  // screen.
  for (auto it = FZones[kZoneDroite].rbegin(); it != FZones[kZoneDroite].rend(); ++it) numeroter((*it)->FCtrl);
  for (auto it = FBoutonsSupplementaires.rbegin(); it != FBoutonsSupplementaires.rend(); ++it) numeroter(*it);
  for (int32_t index = 1; index <= kNombreBoutonsTitre; ++index) numeroter(FBoutons[index]);
  FDispositionNecessaire = false;
  FDisposeUneFois = true;
}

int32_t TQLCustomPanelTitre::GetLargeurPreferee(bool ALargeursParDefaut) {
  const uint32_t etat = EtatComposant(this);
  // While loading or being destroyed, or without a parent, the present width is returned instead
  // of a sum over unfinished content.
  if ((etat & (csLoading | csDestroying)) != 0 || parentWidget() == nullptr) return width();
  const int32_t esp = FEspacement;
  int32_t largeur = esp;
  for (const TQLBoutonTitre* bouton : FBoutons) {
    if (Visible(bouton)) largeur += bouton->width() + esp;
  }
  for (const TQLBoutonTitre* bouton : FBoutonsSupplementaires) {
    if (Visible(bouton)) largeur += bouton->width() + esp;
  }
  if (FNiveauTitre == TT_Secondaire) largeur += 2 * esp;
  if (Visible(FBoutonExpand)) largeur += FBoutonExpand->width() + esp;
  if (FImageGlyphe != nullptr) largeur += esp + FImageGlyphe->width();
  // Asking for the width can thus change which separators are visible; the sum below needs that
  // settled, as in the layout.
  ReglerSeparateurs();
  for (const auto& zone : FZones) {
    for (const auto& ref : zone) {
      if (!ref->FCtrl || !Visible(ref->FCtrl)) continue;
      // Default widths give the room needed with nothing shrunk; current widths include the effect
      // of the last layout.
      largeur += (ALargeursParDefaut ? ref->FDefaultWidth : ref->FCtrl->width()) + CtrlSpace(*ref);
    }
  }
  if (LegendeADessiner()) {
    TFont police = Font();
    police.Style = FStyleTitre;
    largeur += esp + MesurerTexte(police, FLegende, PixelsPerInch()).cx;
  }
  return largeur;
}

// --- painting, hint, size ---------------------------------------------------------

void TQLCustomPanelTitre::Paint(TCanvas& ACanvas) {
  // Must come before any drawing, as the caption rectangle used below is a result of the layout.
  VerifierDisposition();
  TQLCustomSkinPanel::Paint(ACanvas);
  if ((EtatComposant(this) & csDesigning) != 0) return;
  if (LegendeADessiner() && FRectangleLegende.Right > FRectangleLegende.Left) {
    TFont police = Font();
    police.Name = u"Arial";
    police.Style = FStyleTitre;
    police.Color = FCouleurTitre;
    ACanvas.SetFont(police);
    ACanvas.SetBrush(TBrush{Color(), bsClear});
    DessinerTexteAligne(ACanvas, FRectangleLegende, FLegende, kTexteAGauche, kTexteUneLigne);
  }
  if (FNiveauTitre == TT_Secondaire) {
    ACanvas.SetPen(TPen{GetCouleurCadre()});
    ACanvas.MoveTo(2, height() - 1);
    ACanvas.LineTo(width(), height() - 1);
    const int32_t cote = Dpi(kCoteCarreSecondaire);
    const int32_t y = (height() - cote) / 2;
    ACanvas.SetBrush(TBrush{clBlack, bsSolid});
    // At 96 dpi the square covers x 5 to 8. Disposer starts this level at twice the spacing, 10,
    // to keep it clear; the two must change together.
    ACanvas.FillRect(TRect{FEspacement, y, FEspacement + cote, y + cote});
  }
}

String TQLCustomPanelTitre::HintEn(TPoint APoint) const {
  const TRect& r = FRectangleLegende;
  const bool dedans = APoint.X >= r.Left && APoint.X < r.Right && APoint.Y >= r.Top && APoint.Y < r.Bottom;
  if (LegendeADessiner() && r.Right > r.Left && dedans) {
    TFont police = Font();
    police.Style = FStyleTitre;
    // The text is measured again with the layout's font: wider than its rectangle means it was
    // cut. Escaping keeps characters such as < in a caption from being read as markup.
    if (MesurerTexte(police, FLegende, PixelsPerInch()).cx > r.Right - r.Left) {
      return MarquerTexteHTML(u"<div style=\"font-weight: bold\">" + EchapperHTML(FLegende) + u"</div>", 0);
    }
  }
  return Hint();
}

bool TQLCustomPanelTitre::HintAAfficher(TInfosHint& AInfos) {
  const QPoint curseur = mapFromGlobal(QCursor::pos());
  AInfos.Texte = HintEn(TPoint{curseur.x(), curseur.y()});
  return TQLCustomSkinPanel::HintAAfficher(AInfos);
}

void TQLCustomPanelTitre::DeclencherPostInitSkinData(TQLSkinData* AQLSkinData) {
  // Runs the whole level change again, so a caption style or colour set by hand is replaced on
  // this occasion.
  if (FNiveauTitre == TT_SecondaireSkin) SetNiveauTitre(FNiveauTitre);
  TQLCustomSkinPanel::DeclencherPostInitSkinData(AQLSkinData);
}

void TQLCustomPanelTitre::resizeEvent(QResizeEvent* AEvenement) {
  TQLCustomSkinPanel::resizeEvent(AEvenement);
  if (AEvenement->size() != AEvenement->oldSize()) DemanderDisposition();
}

}  // namespace ql

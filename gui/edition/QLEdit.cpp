/*
 * Runs a skinned single-line edit on top of QLineEdit, with an optional glyph strip at its right,
 * a placeholder text and a tip window, and a password variant built on it. A typed character
 * passes through KeyPress, which may change or swallow it, before QLineEdit sees it. The strip
 * lies outside the text margins, so RecalculerCadre has to follow a change of border, glyph or
 * width. The tip and the pressed glyph are bits of FEtats that share one timer and one elapsed
 * time, and the timer stops when both are clear. The password edit hooks into the press and
 * release of the glyph to show or clear its text.
 */
#include "gui/edition/QLEdit.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cstdlib>

#include "framework/base/Format.h"
#include "framework/dessin/DessinTexte.h"
#include "framework/texte/Chaine.h"
#include "gui/base/ConversionsQt.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLUtilitairesAffichage.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/edition/InfoTipWindow.h"
#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr uint32_t kMinuterieTemporisation = 1;
// The toolkit's "no limit".
constexpr int32_t kLongueurIllimitee = 32767;
// The focus frame: RGB(1, 117, 228).
constexpr TColor kCouleurCadreFocus = 0xE47501;

TFont PoliceGrasEdition(int32_t APixelsParPouce) {
  TFont police;
  InitialiserPoliceGras(&police, clWindowText);
  police.SetPixelsPerInch(APixelsParPouce);
  return police;
}

// Right and bottom edges are outside, so an empty rectangle holds no point.
bool Contient(const TRect& ARect, TPoint APoint) {
  return APoint.X >= ARect.Left && APoint.X < ARect.Right && APoint.Y >= ARect.Top && APoint.Y < ARect.Bottom;
}

// The character a key types, as the system's character messages give it
// (#3 Ctrl+C, #8 backspace, #13 Enter, #22 Ctrl+V, ...); 0 for a key that
// types none (arrows, function keys).
char16_t CaractereFrappe(const QKeyEvent& AEvenement) {
  // Asked before the key codes, so that the platform's other bindings, such as Shift+Insert, give
  // the same character as Ctrl+V.
  if (AEvenement.matches(QKeySequence::Paste)) return 22;
  if (AEvenement.matches(QKeySequence::Copy)) return 3;
  if (AEvenement.matches(QKeySequence::Cut)) return 24;
  switch (AEvenement.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    default: break;
  }
  if ((AEvenement.modifiers() & Qt::ControlModifier) != 0 && AEvenement.key() >= Qt::Key_A &&
      AEvenement.key() <= Qt::Key_Z) {
    // Ctrl+A gives 1 and Ctrl+Z gives 26.
    return static_cast<char16_t>(AEvenement.key() - Qt::Key_A + 1);
  }
  const QString texte = AEvenement.text();
  // Text of more than one UTF-16 unit, or a control character such as Delete's, counts as no
  // character and so bypasses KeyPress.
  if (texte.size() == 1 && texte.at(0).isPrint()) return texte.at(0).unicode();
  return 0;
}

// Escape, Enter and Tab drive the form rather than edit the text, so they bring no read-only
// message.
bool EstToucheSpeciale(char16_t ACaractere) { return ACaractere == 27 || ACaractere == 13 || ACaractere == 9; }

}  // namespace

int32_t HauteurStandard(const QWidget* AControle) {
  return ConvertirSelonDPI(20, PixelsParPouceControle(AControle));
}

TSize TailleGlyphe(const QWidget* AControle, const String& ACode) {
  if (ACode.empty()) return TSize{};
  const int32_t ppp = PixelsParPouceControle(AControle);
  TCanvas* canvas = CanvasMesureAvecPolice(PoliceGrasEdition(ppp), ppp);
  if (canvas == nullptr) return TSize{};
  // The box is sized from the height of a digit in the edit's own font, twice as wide as high, and
  // so follows the pixels per inch.
  const int32_t h = canvas->TextExtent(u"0").cy;
  TSize taille{2 * h, h};
  (void)AjusterTabulaFontALaTaille(*canvas, taille, ACode);
  return taille;
}

void ReduireZoneClient(const QWidget* AEdit, int32_t ABordure, TRect& ARect, const TGraphic* AGraphic,
                       const String& ACode) {
  // A code takes precedence over a picture. The bounds against ARect.Left keep a very narrow edit
  // from getting a rectangle with negative width.
  if (!ACode.empty()) {
    ARect.Right = std::max(ARect.Left, ARect.Right - TailleGlyphe(AEdit, ACode).cx - 2 * ABordure);
  } else if (AGraphic != nullptr && !AGraphic->Empty()) {
    // The spare height round the picture is added to its width as side space. With a height of 20,
    // a border of 1 and a 16 by 16 picture, the right edge moves left by 16 + (18 - 16) = 18.
    const int32_t hauteur = HauteurStandard(AEdit) - 2 * ABordure;
    ARect.Bottom = ARect.Top + hauteur;
    ARect.Right =
        std::max(ARect.Left, ARect.Right - AGraphic->GetWidth() - std::max(0, hauteur - AGraphic->GetHeight()));
  }
}

TRect RectangleGlyphe(const QWidget* AEdit, const TGraphic* AGraphic, const String& ACode,
                      TBorderStyle ABorderStyle) {
  const int32_t b = LargeurBordure(ABorderStyle);
  TRect client{b, b, AEdit->width() - b, AEdit->height() - b};
  ReduireZoneClient(AEdit, b, client, AGraphic, ACode);
  const int32_t largeurClient = client.Right - client.Left;
  if (AGraphic != nullptr && !AGraphic->Empty()) {
    // Centres the picture in the height and uses the same margin at its left. In an edit 100 by 20
    // with a border of 1, a 16 by 16 picture leaves a client width of 80 and m = 2, so it spans 82
    // to 98 across and 2 to 18 down.
    const int32_t m = std::max(0, (client.Bottom - client.Top - AGraphic->GetHeight()) / 2) + b;
    return TRect{largeurClient + m, m, largeurClient + m + AGraphic->GetWidth(), m + AGraphic->GetHeight()};
  }
  // The client area starts at b, so largeurClient + b is its right edge: the box for a code fills
  // the rest up to the inner border.
  if (!ACode.empty()) return TRect{largeurClient + b, b, AEdit->width() - b, AEdit->height() - b};
  return TRect{};
}

void PeindreCadreEdition(TCanvas& ACanvas, const QWidget* AEdit, TBorderStyle ABorderStyle, const TRect& ARect,
                         bool AAlwaysFrame, bool AThickWhenFocused, bool ADrawGlyph, const TGraphic* AGraphic,
                         const String& ACode, TColor AFrameColour, TColor AGlyphColour) {
  if (!ACanvas.HandleAllocated()) return;
  const bool focus = AEdit->hasFocus();
  const auto* edit = dynamic_cast<const QLineEdit*>(AEdit);
  // A read-only edit is painted grey like a disabled one; for a widget that is no QLineEdit only
  // the enabled state counts.
  const bool grise = !AEdit->isEnabled() || (edit != nullptr && edit->isReadOnly());
  if (ABorderStyle == bsSingle) {
    // Our canvas draws a wide pen inside the rectangle: both widths start at
    // the edge. Without the focus, the border is the theme's thin frame.
    const bool accent = AAlwaysFrame || focus;
    // Two pixels with AAlwaysFrame, or with the focus when AThickWhenFocused asks for it;
    // otherwise the focus changes only the colour.
    const int32_t epaisseur = (AAlwaysFrame || (AThickWhenFocused && focus)) ? 2 : 1;
    ACanvas.SetPen(TPen{accent ? AFrameColour : GetCouleurCadre(), accent ? epaisseur : 1, psSolid});
    // The clear brush keeps the rectangle from covering the text already painted.
    ACanvas.SetBrush(TBrush{clWhite, bsClear});
    ACanvas.Rectangle(0, 0, AEdit->width(), AEdit->height());
  }
  const bool graphique = AGraphic != nullptr && !AGraphic->Empty();
  if (ACode.empty() && !graphique) return;
  // The strip is filled even when the glyph is hidden, since its place stays reserved.
  ACanvas.SetBrush(TBrush{GetCouleurFondEdition(grise), bsSolid});
  ACanvas.FillRect(ARect);
  if (!ADrawGlyph) return;
  TFont police = PoliceGrasEdition(PixelsParPouceControle(AEdit));
  // clNone stands for no colour of its own: the theme's text colour is used.
  police.Color = AGlyphColour == clNone ? GetCouleurTexte(true) : AGlyphColour;
  ACanvas.SetFont(police);
  if (!ACode.empty()) {
    const TRect r{ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1};
    (void)DessinerTexteTabulaFont(ACanvas, r, ACode, 2, 2, clNone, clNone);
  } else {
    const int32_t x = ARect.Left + (ARect.Right - ARect.Left - AGraphic->GetWidth()) / 2;
    const int32_t y = ARect.Top + (ARect.Bottom - ARect.Top - AGraphic->GetHeight()) / 2;
    ACanvas.Draw(x, y, *AGraphic);
  }
}

// ------------------------------------------------------------ TQLCustomEdit

TQLCustomEdit::TQLCustomEdit(QWidget* AParent)
    : QLineEdit(AParent), FCouleurCadreFocus(kCouleurCadreFocus), FPixelsParPouce(PixelsParPouceControle(this)) {
  PreparerControleSkinStandard(this, TStyleElements{seBorder});
  // QLineEdit's own frame is off because PeindreCadreEdition draws the border.
  setFrame(false);
  setMaxLength(kLongueurIllimitee);
  AppliquerPolice();
  AppliquerHauteur();
  AppliquerCouleurEtat();
  SetAlignment(taLeftJustify);
  RecalculerCadre();
  // Connected after the set-up above. textChanged also comes when the program sets the text, so
  // SetText raises OnChange as typing does.
  QLineEdit::connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

// The tip has no Qt parent and keeps a bare pointer to this edit, so it goes first, while that
// pointer is still good.
TQLCustomEdit::~TQLCustomEdit() { FInfoBulle.reset(); }

// The timers receive the clock when DemarrerTemporisation first creates them, so it must be set
// before the first tip or glyph press.
void TQLCustomEdit::DefinirHorlogeMinuteries(IPtr<IHorlogeTicks> AHorloge) { FHorloge = std::move(AHorloge); }

int64_t TQLCustomEdit::Maintenant() const { return HorlogeTicksOuSysteme(FHorloge)->GetTickCountMs(); }

String TQLCustomEdit::Text() const { return DepuisQString(text()); }

void TQLCustomEdit::SetText(const String& ATexte) { setText(VersQString(ATexte)); }

int32_t TQLCustomEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

// Moving the caret drops the selection, so the start has to be set before the length.
void TQLCustomEdit::SetSelStart(int32_t APosition) { setCursorPosition(std::max(0, APosition)); }

int32_t TQLCustomEdit::SelLength() const { return hasSelectedText() ? static_cast<int32_t>(selectionLength()) : 0; }

void TQLCustomEdit::SetSelLength(int32_t ALongueur) {
  const int32_t debut = SelStart();
  // The length is cut to what follows the start: in a text of 5 characters with the start at 3,
  // asking for 10 selects 2.
  setSelection(debut, std::clamp(ALongueur, 0, static_cast<int32_t>(text().size()) - debut));
}

// Zero means no limit to callers, while the toolkit holds kLongueurIllimitee; SetMaxLength
// translates the other way.
int32_t TQLCustomEdit::MaxLength() const { return maxLength() >= kLongueurIllimitee ? 0 : maxLength(); }

void TQLCustomEdit::SetMaxLength(int32_t ALongueur) {
  setMaxLength(ALongueur <= 0 ? kLongueurIllimitee : std::min(ALongueur, kLongueurIllimitee));
}

void TQLCustomEdit::SetReadOnly(bool AValeur) {
  setReadOnly(AValeur);
  // The background depends on the read-only state, so it is worked out after the change.
  AppliquerCouleurEtat();
}

void TQLCustomEdit::SetBorderStyle(TBorderStyle AStyle) {
  FBorderStyle = AStyle;
  RecalculerCadre();
}

void TQLCustomEdit::SetAlignment(TAlignment AAlignement) {
  FAlignment = AAlignement;
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (AAlignement == taRightJustify) horizontal = Qt::AlignRight;
  if (AAlignement == taCenter) horizontal = Qt::AlignHCenter;
  setAlignment(horizontal | Qt::AlignVCenter);
}

void TQLCustomEdit::SetColor(TColor ACouleur) {
  // Kept beside the palette because paintEvent fills the background itself when it shows the
  // placeholder.
  FCouleur = ACouleur;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, CouleurQt(ACouleur));
  palette.setColor(QPalette::Window, CouleurQt(ACouleur));
  setPalette(palette);
  update();
}

// Replaces whatever SetColor was given before: a caller's colour lasts until the enabled or
// read-only state is next applied.
void TQLCustomEdit::AppliquerCouleurEtat() { SetColor(GetCouleurFondEdition(!isEnabled() || isReadOnly())); }

// The height passed in is ignored; the edit keeps the standard one for its pixels per inch.
void TQLCustomEdit::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t /*AHeight*/) {
  setGeometry(ALeft, ATop, AWidth, HauteurStandard(this));
}

TFont TQLCustomEdit::PoliceEdition() const { return PoliceGrasEdition(FPixelsParPouce); }

void TQLCustomEdit::AppliquerPolice() {
  const TFont police = PoliceEdition();
  setFont(PoliceQt(police));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Text, CouleurQt(police.Color));
  setPalette(palette);
}

void TQLCustomEdit::AppliquerHauteur() { setFixedHeight(HauteurStandard(this)); }

void TQLCustomEdit::SetTexteIndicatif(const String& ATexte) {
  FTexteIndicatif = ATexte;
  update();
}

void TQLCustomEdit::SetGlyphe(const String& ACode, TColor AColour) {
  // A code and a picture share the same strip, so setting the code frees the picture.
  FGraphique.reset();
  FGlyphe = ACode;
  FCouleurGlyphe = AColour;
  RecalculerCadre();
}

void TQLCustomEdit::SupprimerGlyphe() {
  FGraphique.reset();
  FGlyphe.clear();
  RecalculerCadre();
}

void TQLCustomEdit::SetGraphique(std::unique_ptr<TGraphic> AGraphique) {
  FGraphique = std::move(AGraphique);
  RecalculerCadre();
}

bool TQLCustomEdit::AUneImage() const {
  // In design mode the edit reports no image, so no strip is reserved and the text gets the full
  // width.
  if ((EtatComposant(this) & csDesigning) != 0) return false;
  return (FGraphique != nullptr && !FGraphique->Empty()) || !FGlyphe.empty();
}

TRect TQLCustomEdit::ZoneClient() const {
  const int32_t b = LargeurBordure(FBorderStyle);
  TRect zone{b, b, width() - b, height() - b};
  if (AUneImage()) ReduireZoneClient(this, b, zone, FGraphique.get(), FGlyphe);
  return zone;
}

TRect TQLCustomEdit::RectangleDuGlyphe() const {
  if (!AUneImage()) return TRect{};
  return RectangleGlyphe(this, FGraphique.get(), FGlyphe, FBorderStyle);
}

void TQLCustomEdit::RecalculerCadre() {
  const TRect zone = ZoneClient();
  // Whatever lies right of the client area becomes margin: a width of 100 with the area ending at
  // 81 gives 19. This keeps text and caret out of the strip.
  setTextMargins(zone.Left, 0, std::max(0, width() - zone.Right), 0);
  update();
}

void TQLCustomEdit::TransformerEnLibelle() {
  // The change happens once; a second pass would move the edit down by another 3 pixels.
  if (FAspectLibelle) return;
  FAspectLibelle = true;
  SetStyleElements(this, GetStyleElements(this).Exclure(seClient));
  SetReadOnly(true);
  // Must follow SetReadOnly, which applies the state's colour and would overwrite this one.
  SetColor(GetCouleurFond());
  SetBorderStyle(bsNone);
  move(x(), y() + 3);
}

void TQLCustomEdit::DoButtonDown() {
  if (OnButtonDown) OnButtonDown(this);
}

void TQLCustomEdit::DoButtonUp() {
  FPointPression = TPoint{};
  if (OnButtonUp) OnButtonUp(this);
}

void TQLCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TQLCustomEdit::SortieParEntree() {
  // Enter raises OnExit without clearing FEntre, so the edit still counts as entered afterwards.
  if (OnExit) OnExit(this);
}

void TQLCustomEdit::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TQLCustomEdit::DoExit() {
  if (OnExit) OnExit(this);
}

TPoint TQLCustomEdit::OrigineClient() const {
  const int32_t b = LargeurBordure(FBorderStyle);
  const QPoint origine = mapToGlobal(QPoint(b, b));
  return TPoint{origine.x(), origine.y()};
}

void TQLCustomEdit::AfficherInfoBulle(const String& ATexte) {
  if (!hasFocus()) return;
  // KeyPress passes an empty text for a key it has no objection to, which takes away the tip of an
  // earlier refusal.
  if (Rogner(ATexte).empty()) {
    ArreterTemporisation(kInfoBulleAffichee);
    return;
  }
  const QWidget* fiche = window();
  // An edit that is its own window, or whose form is hidden, shows no tip.
  if (fiche == nullptr || fiche == this || !fiche->isVisible()) return;
  const int32_t b = LargeurBordure(FBorderStyle);
  const TPoint origine = OrigineClient();
  const int32_t x = AbscisseInfoBulle(origine);
  // The edit's bottom right corner decides which monitor bounds the tip; when it lies on none, no
  // tip appears.
  const QPoint coin(origine.X + width(), origine.Y + height());
  const std::vector<TMoniteur> moniteurs = Moniteurs();
  const auto moniteur = std::find_if(moniteurs.begin(), moniteurs.end(),
                                     [&coin](const TMoniteur& AMoniteur) { return AMoniteur.Bornes.contains(coin); });
  if (moniteur == moniteurs.end()) return;
  if (FInfoBulle == nullptr) FInfoBulle = std::make_unique<TInfoTipWindow>(this);
  const TPoint position = FInfoBulle->DisplayHint(ATexte, RectDepuisQt(moniteur->Bornes), TPoint{x, origine.Y - b});
  // Remembers where the tip stands relative to the edit; MinuterieEchue compares it to notice that
  // the edit has moved away.
  FDecalageInfoBulle = TPoint{origine.X - position.X, origine.Y - position.Y};
  DemarrerTemporisation(kInfoBulleAffichee);
}

int32_t TQLCustomEdit::AbscisseInfoBulle(TPoint AOrigine) const {
  const int32_t metrique = MetriqueSystemePourDpi(SM_CXVSCROLL, FPixelsParPouce);
  // With a border the tip stands past the edit by a scroll bar's width. Without one it stays near
  // the text: for a width of 200, a bar of 17 and a text 60 by 14, the offset is min(217, 74) =
  // 74.
  if (FBorderStyle != bsNone) return AOrigine.X + width() + metrique;
  const TSize texte = MesurerTexte(PoliceEdition(), Text(), FPixelsParPouce);
  return AOrigine.X + std::min(width() + metrique, texte.cx + texte.cy);
}

void TQLCustomEdit::DemarrerTemporisation(uint8_t AEtat) {
  // A state already on keeps its elapsed time, so repeated refusals change the tip's text but do
  // not prolong it.
  if ((FEtats & AEtat) != 0) return;
  FEtats |= AEtat;
  if (FMinuteries == nullptr) {
    FMinuteries = std::make_unique<TMinuteriesNumerotees>(
        [this](uint32_t ANumero) {
          if (ANumero == kMinuterieTemporisation) MinuterieEchue();
        },
        FHorloge);
  }
  if (!FMinuteries->EnCours(kMinuterieTemporisation)) {
    FMinuteries->SetTimer(kMinuterieTemporisation, kPasTemporisationMs);
  }
  // The count is shared: starting one state also restarts the time of the other.
  FEcouleMs = 0;
}

// AEtat is a mask and may name both states; ending one that is not on does nothing.
void TQLCustomEdit::ArreterTemporisation(uint8_t AEtat) {
  if ((AEtat & kInfoBulleAffichee) != 0) {
    FEtats &= static_cast<uint8_t>(~kInfoBulleAffichee);
    FInfoBulle.reset();
  }
  if ((AEtat & kGlyphePresse) != 0 && (FEtats & kGlyphePresse) != 0) {
    // Cleared before DoButtonUp, so a handler that comes back here cannot raise the release twice.
    FEtats &= static_cast<uint8_t>(~kGlyphePresse);
    DoButtonUp();
  }
  if (FEtats == 0 && FMinuteries != nullptr) (void)FMinuteries->KillTimer(kMinuterieTemporisation);
}

void TQLCustomEdit::MinuterieEchue() {
  FEcouleMs += kPasTemporisationMs;
  // At the limit both states end, even if the mouse button is still held on the glyph.
  if (FEcouleMs >= kDureeMaximaleMs) {
    ArreterTemporisation(kInfoBulleAffichee | kGlyphePresse);
    return;
  }
  // The tip survives only while the edit is visible and their offset is the one recorded when it
  // was shown; a moved form therefore closes it.
  bool bulleValide = FInfoBulle != nullptr && isVisible();
  if (bulleValide) {
    const TPoint origine = OrigineClient();
    const QPoint bulle = FInfoBulle->mapToGlobal(QPoint(0, 0));
    bulleValide = TPoint{origine.X - bulle.x(), origine.Y - bulle.y()} == FDecalageInfoBulle;
  }
  if (!bulleValide) ArreterTemporisation(kInfoBulleAffichee);
  if ((FEtats & kGlyphePresse) != 0) {
    // Both points are in screen coordinates. Drifting past the double-click distance on either
    // axis ends the press before the button is released.
    const int32_t dx = std::abs(FDernierPointSouris.X - FPointPression.X);
    const int32_t dy = std::abs(FDernierPointSouris.Y - FPointPression.Y);
    if (dx > MetriqueSystemePourDpi(SM_CXDOUBLECLK, FPixelsParPouce) ||
        dy > MetriqueSystemePourDpi(SM_CYDOUBLECLK, FPixelsParPouce)) {
      ArreterTemporisation(kGlyphePresse);
    }
  }
}

bool TQLCustomEdit::GererEntree() {
  // Without a handler Enter counts as mrOk. A handler answering mrNone swallows the key; other
  // results let it go on, but only mrOk raises the exit.
  TModalResult resultat = mrOk;
  if (OnModalResult) OnModalResult(this, resultat);
  if (resultat == mrNone) return false;
  if (resultat == mrOk) SortieParEntree();
  return true;
}

void TQLCustomEdit::KeyPress(char16_t& AKey) {
  if (OnKeyPress) OnKeyPress(this, AKey);
  // The handler may set the key to zero to refuse it; the tip is then left as it is.
  if (AKey == 0) return;
  String message;
  const bool modificateur =
      (FModificateurs & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier;
  if (isReadOnly()) {
    // With a modifier held no message appears, so Ctrl+C copies from a read-only edit in peace.
    if (!modificateur && !EstToucheSpeciale(AKey)) message = ChargerChaineRessource(QLComCtrls_RS_ReadOnly);
  } else if (AKey == 22 && MaxLength() > 0) {
    const auto presse = static_cast<int32_t>(QGuiApplication::clipboard()->text().size());
    // The selection is replaced by the paste, so its length is taken off: 8 characters, 3 selected
    // and 6 pasted make 11, too many for a limit of 10. Only a message results; the key itself
    // goes on.
    if (static_cast<int32_t>(text().size()) + presse - SelLength() > MaxLength()) {
      message = Format(QLComCtrls_RS_MaxLengthClip, MaxLength());
    }
  }
  AfficherInfoBulle(message);
}

void TQLCustomEdit::keyPressEvent(QKeyEvent* AEvenement) {
  // KeyPress receives just the character and reads the modifiers from here, so they are stored
  // first.
  FModificateurs = AEvenement->modifiers();
  const bool entree = AEvenement->key() == Qt::Key_Return || AEvenement->key() == Qt::Key_Enter;
  // Enter is settled before KeyPress: when GererEntree refuses it, OnKeyPress does not see it.
  if (entree && !GererEntree()) {
    AEvenement->accept();
    return;
  }
  const char16_t caractere = CaractereFrappe(*AEvenement);
  if (caractere == 0) {
    QLineEdit::keyPressEvent(AEvenement);
    return;
  }
  char16_t touche = caractere;
  KeyPress(touche);
  if (touche == 0) {
    AEvenement->accept();
    return;
  }
  // An unchanged key goes on as the original event, so QLineEdit still recognises its shortcuts.
  if (touche == caractere) {
    QLineEdit::keyPressEvent(AEvenement);
    return;
  }
  // A replaced character travels as plain text, without key code or modifiers, so that QLineEdit
  // inserts it and does not take it for the original shortcut.
  QKeyEvent remplacee(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(touche)));
  QLineEdit::keyPressEvent(&remplacee);
}

void TQLCustomEdit::keyReleaseEvent(QKeyEvent* AEvenement) {
  QLineEdit::keyReleaseEvent(AEvenement);
  if (text().isEmpty() && !FTexteIndicatif.empty()) update();
}

void TQLCustomEdit::mousePressEvent(QMouseEvent* AEvenement) {
  const QPoint point = AEvenement->position().toPoint();
  if (AEvenement->button() == Qt::LeftButton && AUneImage() && point.x() >= ZoneClient().Right) {
    // The glyph strip: no caret nor selection there.
    const QPoint ecran = AEvenement->globalPosition().toPoint();
    // Set for the whole strip, even beside the glyph or in a disabled edit, so that moves and the
    // release are kept from QLineEdit as well.
    FPressionNonCliente = true;
    FPointPression = TPoint{ecran.x(), ecran.y()};
    FDernierPointSouris = FPointPression;
    if (Contient(RectangleDuGlyphe(), TPoint{point.x(), point.y()}) && isEnabled()) {
      ArreterTemporisation(kInfoBulleAffichee);
      DoButtonDown();
      // Comes after DoButtonDown: ArreterTemporisation raises DoButtonUp only when this state is
      // set, so the release follows the press.
      DemarrerTemporisation(kGlyphePresse);
    }
    AEvenement->accept();
    return;
  }
  QLineEdit::mousePressEvent(AEvenement);
  if (AEvenement->button() != Qt::LeftButton) return;
  // A press soon enough after a double click is a triple click and selects the whole text. Zero
  // means no double click is pending, and the reset below makes a fourth press an ordinary one.
  if (FDernierDoubleClic != 0 && DelaiDoubleClic() >= Maintenant() - FDernierDoubleClic) selectAll();
  FDernierDoubleClic = 0;
}

void TQLCustomEdit::mouseMoveEvent(QMouseEvent* AEvenement) {
  if (FPressionNonCliente) {
    const QPoint ecran = AEvenement->globalPosition().toPoint();
    // Only recorded here; MinuterieEchue judges the distance at its next tick.
    FDernierPointSouris = TPoint{ecran.x(), ecran.y()};
    AEvenement->accept();
    return;
  }
  QLineEdit::mouseMoveEvent(AEvenement);
}

void TQLCustomEdit::mouseReleaseEvent(QMouseEvent* AEvenement) {
  if (FPressionNonCliente && AEvenement->button() == Qt::LeftButton) {
    FPressionNonCliente = false;
    // Does nothing if the timer has already ended the press, so DoButtonUp is not raised again.
    ArreterTemporisation(kGlyphePresse);
    if (FocusApresGlyphe()) (void)DonnerFocusSiPossible(this);
    AEvenement->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(AEvenement);
}

void TQLCustomEdit::mouseDoubleClickEvent(QMouseEvent* AEvenement) {
  QLineEdit::mouseDoubleClickEvent(AEvenement);
  if (AEvenement->button() == Qt::LeftButton) FDernierDoubleClic = Maintenant();
}

void TQLCustomEdit::focusInEvent(QFocusEvent* AEvenement) {
  QLineEdit::focusInEvent(AEvenement);
  // FEntre stays set while the window is merely inactive, so coming back to it does not raise
  // OnEnter a second time.
  if (!FEntre) {
    FEntre = true;
    DoEnter();
  }
  update();
}

void TQLCustomEdit::focusOutEvent(QFocusEvent* AEvenement) {
  QLineEdit::focusOutEvent(AEvenement);
  // Raised at every loss of focus, unlike OnExit below.
  if (OnKillFocus) OnKillFocus(this);
  // The window losing its activation, or a menu opening, is no exit from
  // the form's edit.
  const Qt::FocusReason raison = AEvenement->reason();
  if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason && FEntre) {
    // The press ends before FEntre is cleared: the password edit's DoButtonUp asks Entre() before
    // it masks its text again.
    ArreterTemporisation(kInfoBulleAffichee | kGlyphePresse);
    FEntre = false;
    DoExit();
  }
  update();
}

void TQLCustomEdit::changeEvent(QEvent* AEvenement) {
  QLineEdit::changeEvent(AEvenement);
  if (AEvenement->type() == QEvent::EnabledChange) AppliquerCouleurEtat();
}

void TQLCustomEdit::resizeEvent(QResizeEvent* AEvenement) {
  QLineEdit::resizeEvent(AEvenement);
  RecalculerCadre();
}

bool TQLCustomEdit::event(QEvent* AEvenement) {
  const bool resultat = QLineEdit::event(AEvenement);
  if (AEvenement->type() == QEvent::ScreenChangeInternal) {
    const int32_t ppp = PixelsParPouceControle(this);
    if (ppp != FPixelsParPouce) {
      // Stored first, because PoliceEdition builds the font from this field.
      FPixelsParPouce = ppp;
      AppliquerPolice();
      AppliquerHauteur();
      RecalculerCadre();
      PoliceChangee();
    }
  }
  return resultat;
}

void TQLCustomEdit::PeindreTexteIndicatif(TCanvas& ACanvas) {
  TFont police;
  InitialiserPolice(&police, TFontStyles{fsItalic}, 8, GetCouleurTexte(false));
  police.SetPixelsPerInch(FPixelsParPouce);
  ACanvas.SetFont(police);
  const TRect client = ZoneClient();
  // Positions are worked out from 0 and shifted by dx and dy when drawing. For a client width of
  // 100, r.Right becomes 98; a text 40 wide then starts at 4 when left-aligned, 57 when
  // right-aligned and 29 when centred.
  TRect r{0, 0, client.Right - client.Left, client.Bottom - client.Top};
  // The client area's origin in our coordinates.
  const int32_t dx = client.Left;
  const int32_t dy = client.Top;
  const int32_t y = r.Top + 1;
  int32_t x = r.Left + 2;
  r.Right -= 2;
  const int32_t largeur = ACanvas.TextExtent(FTexteIndicatif).cx;
  switch (FAlignment) {
    case taLeftJustify: x = r.Left + 4; break;
    case taRightJustify: x = r.Right - largeur - 1; break;
    case taCenter: x = r.Left + 2 + (r.Right - r.Left) / 2 - largeur / 2 - 2; break;
  }
  ACanvas.SetBrush(TBrush{GetCouleurFondEdition(!isEnabled() || isReadOnly()), bsSolid});
  const TRect rempli{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  ACanvas.FillRect(rempli);
  ACanvas.SetBrush(TBrush{clWhite, bsClear});
  ACanvas.TextRect(rempli, x + dx, y + dy, FTexteIndicatif);
}

void TQLCustomEdit::paintEvent(QPaintEvent* AEvenement) {
  const bool indicatif = text().isEmpty() && !FTexteIndicatif.empty();
  // With the placeholder QLineEdit paints nothing, neither background nor caret, so both fills are
  // done here and in PeindreTexteIndicatif.
  if (!indicatif) QLineEdit::paintEvent(AEvenement);
  TCanvasQt canvas(this);
  if (indicatif) {
    canvas.SetBrush(TBrush{FCouleur, bsSolid});
    canvas.FillRect(TRect{0, 0, width(), height()});
    PeindreTexteIndicatif(canvas);
  }
  // Drawn last, so that border and glyph lie over the text or the placeholder.
  PeindreCadreEdition(canvas, this, FBorderStyle, RectangleDuGlyphe(), false, CadreEpaisAuFocus(),
                      AUneImage() && GlypheVisible(),
                      FGraphique.get(), FGlyphe, FCouleurCadreFocus, FCouleurGlyphe);
}

// ---------------------------------------------------------- TQLEditPassword

TQLEditPassword::TQLEditPassword(QWidget* AParent) : TQLEdit(AParent) {
  FCaractereMemorise = u'*';
  SetPasswordChar(u'*');
  SetModeGlyphe(0);
}

void TQLEditPassword::SetModeGlyphe(uint8_t AMode) {
  FModeGlyphe = AMode;
  // Mode 0 shows the eye, which reveals the text while pressed; another mode shows the cross,
  // which empties the edit on release.
  SetGlyphe(String(1, AMode == 0 ? kGlypheOeil : kGlypheCroix), clNone);
}

void TQLEditPassword::SetPasswordChar(char16_t ACaractere) {
  FPasswordChar = ACaractere;
  // Zero means plain text. For any other character only the switch to the toolkit's password
  // display is made here.
  setEchoMode(ACaractere == 0 ? QLineEdit::Normal : QLineEdit::Password);
}

void TQLEditPassword::SetCaractereMasque(char16_t ACaractere) {
  if (ACaractere == FCaractereMemorise) return;
  FCaractereMemorise = ACaractere;
  // Applies the new character at once, and so hides a text that was being shown.
  Masquer();
}

void TQLEditPassword::Demasquer() {
  // Without this return a second call would store zero over the remembered character.
  if (FPasswordChar == 0) return;
  FCaractereMemorise = FPasswordChar;
  SetPasswordChar(0);
}

void TQLEditPassword::Masquer() { SetPasswordChar(FCaractereMemorise != 0 ? FCaractereMemorise : u'*'); }

// Shown only with a text and while the edit is entered; the strip keeps its width, so the text
// does not shift when the glyph comes or goes.
bool TQLEditPassword::GlypheVisible() const { return !text().isEmpty() && Entre(); }

void TQLEditPassword::Change() {
  TQLEdit::Change();
  // The first character typed, or the last one erased, makes the glyph appear or vanish, so the
  // strip needs repainting.
  if (hasFocus()) update();
}

void TQLEditPassword::DoButtonDown() {
  TQLEdit::DoButtonDown();
  if (GlypheVisible() && FModeGlyphe == 0) {
    Demasquer();
    // The caret is put at the end after the display changes, here and again on release.
    setCursorPosition(static_cast<int>(text().size()));
  }
}

void TQLEditPassword::DoButtonUp() {
  TQLEdit::DoButtonUp();
  if (!GlypheVisible()) return;
  if (FModeGlyphe == 0) {
    Masquer();
    setCursorPosition(static_cast<int>(text().size()));
  } else {
    SetText(u"");
  }
}

}  // namespace ql

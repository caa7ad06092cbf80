/*
 * Carries a window from construction through showing, fitting and scrolling to its close.
 * setVisible drives the showing: it completes the construction, fits the form to its monitor, lets
 * DoShow pick the placement rule, places the form, shows it and fits it again. FPointMemorise,
 * FPositionMemorisee and FMontree pass the placement from one of these steps to the next, so their
 * order matters. Escape, the window system's close and SC_CLOSE all end in Close; for a modal form
 * that sets a result, and the loop in ShowModal then asks CloseQuery and OnClose.
 */
#include "gui/fiches/QLForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>

#include "framework/dessin/DessinTexte.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "gui/base/ConversionsQt.h"
#include "gui/boutons/QLFlatBoutonImage.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/controles/QLDpi.h"
#include "gui/fiches/I_MonsieurFiche.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// poDesktopCenter needs no test here, because SetPosition stores it as poScreenCenter.
bool EstPositionCentree(TPosition APosition) {
  return APosition == poScreenCenter || APosition == poMainFormCenter || APosition == poOwnerFormCenter;
}

// The screen holding the centre of ARect, else the nearest one.
QScreen* EcranDuRectangle(const QRect& ARect) {
  const QPoint centre = ARect.center();
  if (QScreen* ecran = QGuiApplication::screenAt(centre); ecran != nullptr) return ecran;
  QScreen* proche = QGuiApplication::primaryScreen();
  // Minus one means that no screen has been measured yet; a real squared distance is zero or more.
  int64_t meilleure = -1;
  for (QScreen* ecran : QGuiApplication::screens()) {
    const QRect g = ecran->geometry();
    // Zero on an axis where the centre lies within the screen's span. For a screen running from 0
    // to 1919, a centre at x = 2000 gives max(0, -2000, 81) = 81.
    const int64_t dx = std::max({0, g.left() - centre.x(), centre.x() - g.right()});
    const int64_t dy = std::max({0, g.top() - centre.y(), centre.y() - g.bottom()});
    const int64_t distance = dx * dx + dy * dy;
    if (meilleure < 0 || distance < meilleure) {
      meilleure = distance;
      proche = ecran;
    }
  }
  return proche;
}

// The fixed rectangle serves when the toolkit reports no screen at all, so callers still get a
// usable area to compute with.
QRect ZoneTravailDuRectangle(const QRect& ARect) {
  QScreen* ecran = EcranDuRectangle(ARect);
  return ecran != nullptr ? ecran->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A form's bounds on the screen, its frame included (an embedded form's
// mapped).
QRect RectangleFenetre(const QWidget* AFiche) {
  if (AFiche->isWindow()) return AFiche->frameGeometry();
  return QRect(AFiche->mapToGlobal(QPoint(0, 0)), AFiche->size());
}

}  // namespace

// The handle that answers IQLForm for a form, without holding it.
class TQLCustomForm::TPoigneeQLForm : public TImplemente<TObjetInterfacable, IQLForm> {
  QL_CLASSE(TPoigneeQLForm, TObjetInterfacable)

 public:
  explicit TPoigneeQLForm(TQLCustomForm* AFiche) : TImplemente(true), FFiche(AFiche) {}
  void SetFermetureForcee(bool AForcee) override {
    if (FFiche) FFiche->SetFermetureForcee(AForcee);
  }
  bool GetFermetureForcee() override { return FFiche && FFiche->GetFermetureForcee(); }
  bool EstModale() override { return FFiche && FFiche->EstModale(); }

 private:
  // Becomes null when the form is destroyed, so each method tests it first: the setter then does
  // nothing and the two questions answer false.
  QPointer<TQLCustomForm> FFiche;
};

// ---------------------------------------------------------------------------

TBarreDefilementFiche::TBarreDefilementFiche(TQLCustomForm& AFiche, bool AVerticale)
    : FFiche(AFiche), FBarre(new QScrollBar(AVerticale ? Qt::Vertical : Qt::Horizontal, &AFiche)),
      FVerticale(AVerticale) {
  FBarre->hide();
  // An empty range keeps the bar from scrolling until PlacerBarres computes a real maximum.
  FBarre->setRange(0, 0);
  int precedente = 0;
  // The signal gives the new value alone, so the lambda keeps the previous one in its own copy.
  // Going from 0 to 30 moves the controls by -30; going back to 10 moves them by +20, which leaves
  // them at -10.
  QObject::connect(FBarre, &QScrollBar::valueChanged, &AFiche, [this, precedente](int AValeur) mutable {
    const int delta = AValeur - precedente;
    precedente = AValeur;
    if (FVerticale) {
      FFiche.DefilerControles(0, -delta);
    } else {
      FFiche.DefilerControles(-delta, 0);
    }
  });
}

int32_t TBarreDefilementFiche::Position() const { return FBarre->value(); }

// Records the decision and leaves the rest to PlacerBarres, since one bar appearing or going also
// changes the length of the other.
void TBarreDefilementFiche::SetVisible(bool AVisible) {
  if (AVisible == FVisible) return;
  FVisible = AVisible;
  FFiche.PlacerBarres();
}

// The range is the full extent of the content, not the largest scroll position; PlacerBarres
// subtracts the client size to get that.
void TBarreDefilementFiche::SetRange(int32_t ARange) {
  FRange = std::max(0, ARange);
  FFiche.PlacerBarres();
}

// The toolkit clamps the value to the bar's current maximum, and a real change scrolls the
// controls through the connected signal.
void TBarreDefilementFiche::SetPosition(int32_t APosition) { FBarre->setValue(APosition); }

// ---------------------------------------------------------------------------

TQLCustomForm::TQLCustomForm(QWidget* AOwner)
    : TControleQL(AOwner != nullptr ? AOwner : FichePrincipale()), FShowCaptionHAlign(kTexteCentre),
      FBarreHorizontale(new TBarreDefilementFiche(*this, false)),
      FBarreVerticale(new TBarreDefilementFiche(*this, true)) {
  QWidget* proprietaire = parentWidget();
  // A window of its own above its owner, which holds it.
  setWindowFlags(Qt::Window);
  // The owner may be a control inside a form; placement needs the top-level window around it.
  if (proprietaire != nullptr) FPopupParent = proprietaire->window();
  // Placed where it stands until a rule moves it.
  move(pos());
  // During construction this call reaches the version in this class, whatever a derived class
  // overrides. Set-up that needs the whole object goes into DoCreate or ApresCreation.
  InitialiserFiche();
  // Filtering at the application lets eventFilter see keys bound for the form's controls before
  // they do. The toolkit drops the filter when the form is destroyed.
  qApp->installEventFilter(this);
}

TQLCustomForm::~TQLCustomForm() {
  // With this state set, setVisible goes straight to the base class and resizeEvent starts no
  // timer.
  AjouterEtatComposant(this, csDestroying);
  // ShowModal may still be waiting in its loop further up the stack; it wakes, finds the form gone
  // and answers cancel.
  if (FBoucleModale != nullptr) FBoucleModale->quit();
}

void TQLCustomForm::AfterConstruction() {
  if (FConstruite) return;
  // Set before DoCreate, so an OnCreate handler that shows the form does not start the creation a
  // second time through setVisible.
  FConstruite = true;
  DoCreate();
}

void TQLCustomForm::InitialiserFiche() {
  InitialiserControleSkin(this);
  SetColor(GetCouleurFond());
  KeyPreview = true;
  FPosition = poDesigned;
  FSujetAide.clear();
  FResizeable = false;
  FSansBordure = false;
  FPositionMemorisee = false;
  FBorderWidth = 1;
  AppliquerBordure();
}

void TQLCustomForm::DoCreate() {
  const int32_t minimum = ConvertirSelonDPI(100, PixelsPerInch());
  setMinimumSize(minimum, minimum);
  FMontree = false;
  // Cleared before OnCreate runs, so a point memorised by OnCreate or ApresCreation survives until
  // the first show. (0, 0) stands for no point.
  FPointMemorise = TPoint{0, 0};
  FDefilementMolette = false;
  if (OnCreate) OnCreate(*this);
  ApresCreation();
}

void TQLCustomForm::CreateWnd() {
  // A form made without CreerFiche still gets its DoCreate before it shows.
  AfterConstruction();
}

void TQLCustomForm::ParentChanged(QWidget* /*AAncien*/) {
  // The toolkit's parent is also the owner of a window: what counts is
  // whether the form stops being a window of its own.
  const bool enchassee = EstEnchassee();
  // Going from one owner to another, or from one embedding parent to another, changes nothing
  // here.
  if (enchassee == FEnchassee) return;
  FEnchassee = enchassee;
  if (!enchassee) return;
  // Embedded as a child control: no frame, no placement, no minimum size.
  FBorderWidth = 0;
  FPosition = poDesigned;
  FBorderStyle = bsNone;
  FDefaultMonitor = dmDesktop;
  setMinimumSize(0, 0);
  setGeometry(0, 0, width(), height());
}

// --- Properties --------------------------------------------------------------

void TQLCustomForm::SetPosition(TPosition APosition) {
  // Reduces the positions to the four the placement code knows: poDefaultSizeOnly is stored as
  // poDesigned, for instance. An unlisted value leaves the current position in place.
  switch (APosition) {
    case poDesigned:
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly: FPosition = poDesigned; break;
    case poDesktopCenter: FPosition = poScreenCenter; break;
    case poScreenCenter:
    case poMainFormCenter:
    case poOwnerFormCenter: FPosition = APosition; break;
    default: break;
  }
}

void TQLCustomForm::SetResizeable(bool AResizeable) {
  FResizeable = AResizeable;
  // A borderless form just records the wish; SetSansBordure(false) calls back here to apply it.
  if (FSansBordure) return;
  // The icons are rebuilt from scratch: the minimise icon goes, and the maximise icon needs both
  // FResizeable and FMaximiser.
  FBorderIcons = biSystemMenu;
  if (FResizeable) {
    FBorderStyle = bsSizeable;
    if (FMaximiser) FBorderIcons |= biMaximize;
  } else {
    FBorderStyle = bsSingle;
  }
  AppliquerBordure();
}

void TQLCustomForm::SetSansBordure(bool ASansBordure) {
  FSansBordure = ASansBordure;
  if (ASansBordure) {
    FBorderStyle = bsNone;
    AppliquerBordure();
  } else {
    SetResizeable(FResizeable);
  }
}

void TQLCustomForm::SetMaximiser(bool AMaximiser) {
  FMaximiser = AMaximiser;
  SetResizeable(FResizeable);
}

void TQLCustomForm::AppliquerBordure() {
  if (!isWindow()) return;
  // The window's kind, with the hints of its frame.
  Qt::WindowFlags drapeaux = windowFlags() & Qt::WindowType_Mask;
  if (FBorderStyle == bsNone) {
    // A title hint would bring the frame back.
    drapeaux |= Qt::FramelessWindowHint;
  } else {
    drapeaux |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((FBorderIcons & biMaximize) != 0) drapeaux |= Qt::WindowMaximizeButtonHint;
    if ((FBorderIcons & biMinimize) != 0) drapeaux |= Qt::WindowMinimizeButtonHint;
    if (FBorderStyle == bsSingle || FBorderStyle == bsDialog) drapeaux |= Qt::MSWindowsFixedSizeDialogHint;
  }
  // Setting the same flags again would hide the window for nothing.
  if (drapeaux == windowFlags()) return;
  // The toolkit hides a window whose flags change.
  const bool visible = isVisible();
  setWindowFlags(drapeaux);
  // Shown through QWidget directly, because the form's own setVisible would take this for a new
  // showing and run the placement and OnShow again.
  if (visible) QWidget::setVisible(true);
}

void TQLCustomForm::SetAvecCadre(bool AAvecCadre) {
  FAvecCadre = AAvecCadre;
  if (AAvecCadre) {
    const QMargins padding = GetPadding(this);
    SetPadding(this, QMargins(std::max(2, padding.left()), std::max(2, padding.top()), std::max(2, padding.right()),
                              std::max(2, padding.bottom())));
  }
  Repaint();
}

void TQLCustomForm::SetShowCaption(const String& ATexte) {
  FShowCaption = ATexte;
  Invalidate();
}

void TQLCustomForm::SetShowCaptionFormat(TypePCaptionFormat AFormat) {
  FShowCaptionFormat = AFormat;
  Invalidate();
}

void TQLCustomForm::SetShowCaptionHAlign(uint8_t AAlignement) {
  FShowCaptionHAlign = AAlignement;
  Invalidate();
}

void TQLCustomForm::SetShowCaptionVAlign(TVerticalAlignment AAlignement) {
  FShowCaptionVAlign = AAlignement;
  Invalidate();
}

IPtr<IQLForm> TQLCustomForm::QLForm() {
  // Made at the first request and then shared by later callers.
  if (!FPoignee) FPoignee = Creer<TPoigneeQLForm>(this);
  return FPoignee;
}

// Depends on FFicheProprietaire, which PreparerPositionAffichage fills during the show; with no
// owner the answer is false. A form of the library answers through EstModale, another window
// through the toolkit's flag.
bool TQLCustomForm::EstProprietaireModal() const {
  const auto* proprietaire = dynamic_cast<const TQLCustomForm*>(FFicheProprietaire.data());
  if (proprietaire != nullptr) return proprietaire->EstModale();
  return FFicheProprietaire && FFicheProprietaire->isModal();
}

// --- Scroll bars ---------------------------------------------------------------

int32_t TQLCustomForm::EpaisseurBarre(bool AVerticale) const {
  return MetriqueSystemePourDpi(AVerticale ? SM_CXVSCROLL : SM_CYHSCROLL, PixelsPerInch());
}

// Uses the bar's recorded state rather than the widget's visibility, so the result also holds
// while the form is hidden. A form 400 wide with a vertical bar 17 thick has a client width of
// 383.
int32_t TQLCustomForm::ClientWidth() const {
  return width() - (FBarreVerticale->Visible() ? EpaisseurBarre(true) : 0);
}

int32_t TQLCustomForm::ClientHeight() const {
  return height() - (FBarreHorizontale->Visible() ? EpaisseurBarre(false) : 0);
}

void TQLCustomForm::PlacerBarres() {
  const int32_t largeur = ClientWidth();
  const int32_t hauteur = ClientHeight();
  QScrollBar* verticale = FBarreVerticale->Barre();
  QScrollBar* horizontale = FBarreHorizontale->Barre();
  verticale->setGeometry(largeur, 0, EpaisseurBarre(true), hauteur);
  verticale->setPageStep(std::max(1, hauteur));
  // A range of 500 in a height of 300 gives a maximum of 200. If the height grows to 450 the
  // maximum falls to 50, and a bar standing at 200 drops to 50, which scrolls the controls back
  // down by 150.
  verticale->setMaximum(std::max(0, FBarreVerticale->Range() - hauteur));
  verticale->setVisible(FBarreVerticale->Visible());
  horizontale->setGeometry(0, hauteur, largeur, EpaisseurBarre(false));
  horizontale->setPageStep(std::max(1, largeur));
  horizontale->setMaximum(std::max(0, FBarreHorizontale->Range() - largeur));
  horizontale->setVisible(FBarreHorizontale->Visible());
  // Raised over the sibling controls, which could otherwise cover the bars.
  verticale->raise();
  horizontale->raise();
}

void TQLCustomForm::DefilerControles(int32_t ADx, int32_t ADy) {
  FDecalage += QPoint(ADx, ADy);
  for (QObject* objet : children()) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    // Forms owned by this one are also among its children, but they are windows with screen
    // positions of their own; the two bars must stay at their edges.
    if (enfant == nullptr || enfant->isWindow() || enfant == FBarreVerticale->Barre() ||
        enfant == FBarreHorizontale->Barre()) {
      continue;
    }
    enfant->move(enfant->pos() + QPoint(ADx, ADy));
  }
}

void TQLCustomForm::MettreAJourBarresDefilement() {
  if ((EtatComposant(this) & csDesigning) != 0) return;
  // The horizontal bar is settled first because its presence shortens ClientHeight, which the next
  // test reads.
  FBarreHorizontale->SetVisible(ClientWidth() < FBarreHorizontale->Range());
  FBarreVerticale->SetVisible(ClientHeight() < FBarreVerticale->Range());
}

void TQLCustomForm::RetirerBarreHorizontale() {
  // Read before the resize, which can reach MettreAJourBarresDefilement through resizeEvent and
  // hide the bar there.
  const bool visible = FBarreHorizontale->Visible();
  // Gives back the thickness that AjusterAuMoniteur added to the height when it brought the bar
  // in.
  if (visible) resize(width(), height() - EpaisseurBarre(false));
  // Returning to zero scrolls the controls back to their unscrolled places before the range is
  // dropped.
  FBarreHorizontale->SetPosition(0);
  FBarreHorizontale->SetRange(0);
  FBarreHorizontale->SetVisible(false);
  if (visible) AlignerControles(this);
}

// Works as RetirerBarreHorizontale does, giving back width instead of height.
void TQLCustomForm::RetirerBarreVerticale() {
  const bool visible = FBarreVerticale->Visible();
  if (visible) resize(width() - EpaisseurBarre(true), height());
  FBarreVerticale->SetPosition(0);
  FBarreVerticale->SetRange(0);
  FBarreVerticale->SetVisible(false);
  if (visible) AlignerControles(this);
}

// Called by AjusterAuMoniteur before it adds bars; an override may refuse them for other reasons.
void TQLCustomForm::AutoriserBarresDefilement(bool& AAutoriser) {
  if (EstMaximisee()) AAutoriser = false;
}

// --- Work areas and placement ----------------------------------------------------

QRect TQLCustomForm::GetZoneTravail() const {
  QWidget* reference = FPopupParent.data();
  if (reference == nullptr) reference = GetFicheParentDialogue(nullptr);
  if (reference != nullptr && reference != this && reference->isVisible()) {
    return ZoneTravailDuRectangle(RectangleFenetre(reference));
  }
  return ZoneTravailDuRectangle(RectangleFenetre(this));
}

void TQLCustomForm::DefinirBornes(const QRect& ABornes) {
  const QRect cadre = frameGeometry();
  const QRect client = geometry();
  // setGeometry takes the client rectangle, so the frame's margins come off first. With margins of
  // 8 left, 31 top, 8 right and 8 bottom, bounds of 400 x 300 at (0, 0) give a client of 384 x 261
  // at (8, 31).
  setGeometry(ABornes.adjusted(client.left() - cadre.left(), client.top() - cadre.top(),
                               client.right() - cadre.right(), client.bottom() - cadre.bottom()));
}

void TQLCustomForm::PlacerDansZoneTravail(int32_t X, int32_t Y) {
  // The monitor is that of the first visible window among the owner form, the popup parent and the
  // main form. If that search yields the form itself or nothing visible, the monitor is taken from
  // the requested place.
  QWidget* reference = FFicheProprietaire.data();
  if (reference == nullptr || !reference->isVisible()) reference = FPopupParent.data();
  if (reference == nullptr || !reference->isVisible()) reference = FichePrincipale();
  if (reference == this || (reference != nullptr && !reference->isVisible())) reference = nullptr;
  const QSize taille = RectangleFenetre(this).size();
  const QRect zone = ZoneTravailDuRectangle(reference != nullptr ? RectangleFenetre(reference)
                                                                 : QRect(QPoint(X, Y), taille));
  // Computed from the width because QRect::right() is one less than this edge.
  const int32_t droite = zone.x() + zone.width();
  const int32_t bas = zone.y() + zone.height();
  // In an area from 0 to 1920, a form 400 wide asked for at X = 1800 ends at 1520.
  if (X < zone.x()) {
    X = zone.x();
  } else if (X + taille.width() > droite) {
    X = droite - taille.width();
  }
  if (Y < zone.y()) {
    Y = zone.y();
  } else if (Y + taille.height() > bas) {
    Y = bas - taille.height();
  }
  move(X, Y);
}

bool TQLCustomForm::DeplacerVers(TPoint APoint) {
  // DoCreate leaves this value when nothing has been memorised, so the form stays where it is.
  if (APoint.X == 0 && APoint.Y == 0) return false;
  PlacerDansZoneTravail(APoint.X, APoint.Y);
  return true;
}

void TQLCustomForm::MemoriserBornesNormales(TPoint APoint) {
  // The corner of a maximised form is not the place it should return to, so nothing is recorded.
  if (EstMaximisee()) return;
  FPointMemorise = APoint;
  FPositionMemorisee = true;
  // A form already shown moves at once. Before that the point is just kept, and
  // PositionnerAvantAffichage applies it at the first show.
  if (FMontree) {
    (void)DeplacerVers(APoint);
  } else {
    FDefaultMonitor = dmDesktop;
  }
}

void TQLCustomForm::CentrerSur(QWidget* AFiche) {
  if (EstEnchassee()) return;
  QWidget* fiche = AFiche != nullptr ? AFiche : FichePrincipale();
  if (fiche == this) fiche = nullptr;
  const QSize taille = RectangleFenetre(this).size();
  // With no visible form to centre on, the form goes to the middle of its own work area, and no
  // point is memorised.
  if (fiche == nullptr || !fiche->isVisible()) {
    const QRect zone = ZoneTravailDuRectangle(RectangleFenetre(this));
    PlacerDansZoneTravail(zone.x() + (zone.width() - taille.width()) / 2,
                          zone.y() + (zone.height() - taille.height()) / 2);
    return;
  }
  const QRect cible = RectangleFenetre(fiche);
  // Over a form of 800 x 600 at (100, 100), one of 400 x 300 gets the point (300, 250).
  MemoriserBornesNormales(TPoint{cible.x() + (cible.width() - taille.width()) / 2,
                                 cible.y() + (cible.height() - taille.height()) / 2});
}

void TQLCustomForm::DeplacerAvecSouris(Qt::MouseButton ABouton) {
  if (ABouton != Qt::LeftButton) return;
  // A control that has grabbed the mouse would hold on to it during the drag, so it is released
  // first.
  if (QWidget* capture = QWidget::mouseGrabber(); capture != nullptr) capture->releaseMouse();
  CommandeSysteme(SC_MOVE + HTCAPTION);
}

void TQLCustomForm::CommandeSysteme(uint32_t ACommande) {
  // The low four bits carry details such as HTCAPTION. Masking them turns SC_MOVE + HTCAPTION,
  // 0xF012, into 0xF010, which matches SC_MOVE.
  switch (ACommande & 0xFFF0) {
    case SC_CLOSE: Close(); break;
    case SC_MOVE:
      // Only a real window system moves a window under the mouse.
      if (QWindow* fenetre = windowHandle(); fenetre != nullptr) (void)fenetre->startSystemMove();
      break;
    default: break;
  }
}

void TQLCustomForm::PreparerPositionAffichage() {
  // With no point memorised, the form's own position rules and the spot just right of the mouse
  // pointer becomes the point. A memorised point takes over instead: poDesigned makes
  // PlacementDeLaPosition leave the form alone. The point stays filled afterwards, so a later show
  // normally takes the second branch.
  if (FPointMemorise.X == 0 && FPointMemorise.Y == 0) {
    FPositionAffichage = FPosition;
    const QPoint souris = QCursor::pos();
    FPointMemorise = TPoint{souris.x() + MetriqueSystemePourDpi(SM_CXCURSOR, PixelsPerInch()), souris.y()};
  } else {
    FPositionAffichage = poDesigned;
  }
  FFicheProprietaire = GetFicheParentDialogue(this);
}

void TQLCustomForm::DoShow() {
  if (!EstEnchassee()) PreparerPositionAffichage();
  // A forced close does not carry over from an earlier showing; OnShow runs after this and may set
  // it again.
  FFermetureForcee = false;
  if (OnShow) OnShow(*this);
}

// The system's own placement of a centred position, before the form's rules.
void TQLCustomForm::PlacementDeLaPosition() {
  QWidget* cible = nullptr;
  switch (FPositionAffichage) {
    case poMainFormCenter: cible = FichePrincipale(); break;
    case poOwnerFormCenter: cible = FPopupParent.data(); break;
    case poScreenCenter: break;
    default: return;
  }
  // A hidden target, or the form itself, gives way to the centre of the work area.
  if (cible == this || (cible != nullptr && !cible->isVisible())) cible = nullptr;
  const QRect reference = cible != nullptr ? RectangleFenetre(cible) : GetZoneTravail();
  const QSize taille = RectangleFenetre(this).size();
  move(reference.x() + (reference.width() - taille.width()) / 2,
       reference.y() + (reference.height() - taille.height()) / 2);
}

// The first rule that applies wins: no owner form, centred; a memorised point, moved there; a
// modal owner; then a form that is itself modal. A non-modal form under a non-modal owner stays
// where PlacementDeLaPosition left it.
void TQLCustomForm::PositionnerAvantAffichage() {
  QWidget* proprietaire = FFicheProprietaire.data();
  if (proprietaire == nullptr) {
    CentrerSur(nullptr);
    return;
  }
  if (FPositionMemorisee) {
    (void)DeplacerVers(FPointMemorise);
    return;
  }
  // poScreenCenter is left out below because PlacementDeLaPosition has already centred the form on
  // the work area.
  if (EstProprietaireModal()) {
    if (FPositionAffichage == poMainFormCenter || FPositionAffichage == poOwnerFormCenter) {
      CentrerSur(proprietaire);
    } else if (FPositionAffichage != poScreenCenter) {
      (void)DeplacerVers(FPointMemorise);
    }
    return;
  }
  if (!EstModale()) return;
  if (EstPositionCentree(FPositionAffichage)) {
    CentrerSur(proprietaire);
  } else {
    (void)DeplacerVers(FPointMemorise);
  }
}

TAjustementsMoniteur TQLCustomForm::AjusterAuMoniteur() {
  if (EstEnchassee()) return 0;
  bool autoriser = true;
  AutoriserBarresDefilement(autoriser);
  const QRect bornes = RectangleFenetre(this);
  QRect r = bornes;
  // Before the first show the form has not yet moved to its memorised point, so the fit is judged
  // as if it stood there.
  if (!FMontree && FPositionMemorisee) r.moveTopLeft(QPoint(FPointMemorise.X, FPointMemorise.Y));
  const QRect w = GetZoneTravail();
  TAjustementsMoniteur bits = 0;
  if (r.width() > w.width()) {
    if (autoriser) {
      PreparerDefilement();
      if (!FBarreHorizontale->Visible()) {
        // The bar takes its thickness off the client height, so the form grows by as much, up to
        // the height of the work area: 600 with a bar of 17 becomes 617.
        r.setHeight(std::min(w.height(), r.height() + EpaisseurBarre(false)));
        // Taken before the form is narrowed, so the range keeps the full width. Without a frame or
        // vertical bar, a form 1400 wide cut to 1280 has 120 left to scroll.
        FBarreHorizontale->SetRange(ClientWidth());
        FBarreHorizontale->SetPosition(0);
        FBarreHorizontale->SetVisible(true);
      }
    }
    r.setLeft(w.left());
    r.setWidth(w.width());
    bits |= amDeplaceHorizontalement | amRetreciEnLargeur;
  } else if (FBarreHorizontale->Visible() && ClientWidth() >= FBarreHorizontale->Range()) {
    RetirerBarreHorizontale();
  }
  if (r.height() > w.height()) {
    if (autoriser) {
      PreparerDefilement();
      if (!FBarreVerticale->Visible()) {
        r.setWidth(std::min(w.width(), r.width() + EpaisseurBarre(true)));
        // As for the width, the range must be read while the form still has its full height.
        FBarreVerticale->SetRange(ClientHeight());
        FBarreVerticale->SetPosition(0);
        FBarreVerticale->SetVisible(true);
      }
    }
    r.setTop(w.top());
    r.setHeight(w.height());
    bits |= amDeplaceVerticalement | amRetreciEnHauteur;
  } else if (FBarreVerticale->Visible() && ClientHeight() >= FBarreVerticale->Range()) {
    RetirerBarreVerticale();
  }
  // Centred forms are left to the centring rules; others are pulled back from the right and bottom
  // edges.
  if (!EstPositionCentree(FPosition)) {
    const int32_t droite = w.x() + w.width();
    const int32_t bas = w.y() + w.height();
    if (r.x() + r.width() > droite) {
      r.moveLeft(droite - r.width());
      bits |= amDeplaceHorizontalement;
    }
    if (r.y() + r.height() > bas) {
      r.moveTop(bas - r.height());
      bits |= amDeplaceVerticalement;
    }
  }
  if (r != bornes) {
    // A memorised point would replace the centring at the next PreparerPositionAffichage, so these
    // two positions do not record one.
    if (r.topLeft() != bornes.topLeft() && FPosition != poScreenCenter && FPosition != poMainFormCenter) {
      MemoriserBornesNormales(TPoint{r.x(), r.y()});
    }
    DefinirBornes(r);
    // The controls are laid out again for the new client area, less the bars that may have
    // appeared.
    AlignerControles(this);
  }
  return bits;
}

void TQLCustomForm::BornerALaZoneTravail() {
  if (EstMaximisee() || EstEnchassee()) return;
  const QRect bornes = RectangleFenetre(this);
  const QRect w = ZoneTravailDuRectangle(bornes);
  // The size is capped before the moves below, so pulling the form back from the right or bottom
  // cannot push it past the left or top. In an area of 1280 x 720 at (0, 0), bounds of 400 x 300
  // at (1000, -20) end at (880, 0).
  QRect r(std::max(bornes.x(), w.x()), std::max(bornes.y(), w.y()), std::min(bornes.width(), w.width()),
          std::min(bornes.height(), w.height()));
  if (r.x() + r.width() > w.x() + w.width()) r.moveLeft(w.x() + w.width() - r.width());
  if (r.y() + r.height() > w.y() + w.height()) r.moveTop(w.y() + w.height() - r.height());
  if (r != bornes) DefinirBornes(r);
}

// --- Showing ---------------------------------------------------------------------

void TQLCustomForm::setVisible(bool AVisible) {
  // The sequence below runs on the passage from hidden to shown; hiding, a repeated show and a
  // form being destroyed go straight to the base class.
  if (!AVisible || !isHidden() || (EtatComposant(this) & csDestroying) != 0) {
    TControleQL::setVisible(AVisible);
    // Hidden while shown modally: the modal loop ends.
    if (!AVisible && FBoucleModale != nullptr) FBoucleModale->quit();
    return;
  }
  AfterConstruction();
  // About to become visible.
  const QPoint avant = pos();
  AvantAffichage();
  if (!EstEnchassee()) {
    // A move made by AvantAffichage before the first show counts as a chosen place and is
    // memorised, so the later rules keep it.
    if (!FMontree && pos() != avant) MemoriserBornesNormales(TPoint{x(), y()});
    (void)AjusterAuMoniteur();
  }
  // Must come before the placement, which reads the position rule and the owner form that
  // PreparerPositionAffichage sets here.
  DoShow();
  if (!EstEnchassee()) {
    PlacementDeLaPosition();
    // First shown by a direct call: placed once.
    if (!FMontree) {
      // Set before the call below: MemoriserBornesNormales, used by CentrerSur, moves the form
      // only once this is true and would otherwise just record the point.
      FMontree = true;
      PositionnerAvantAffichage();
    }
  }
  TControleQL::setVisible(true);
  // Posted rather than called, so the check runs from the message loop once this show is over.
  if (!EstEnchassee()) PosterMessage(kMessageBornerFiche, 0, 0);
  // Visible now: the pending post-resize fires at once.
  if (FMinuterieEnCours) {
    (void)KillTimer(kMinuteriePostResize);
    FMinuterieEnCours = false;
  }
  // Called on a show whether or not a timer was pending. The fit that follows takes in a size
  // changed by an OnPostResize handler.
  DeclencherPostResize();
  (void)AjusterAuMoniteur();
}

void TQLCustomForm::Show() {
  setVisible(true);
  if (isWindow()) {
    // A minimised form still counts as shown, so setVisible alone would not bring it back.
    if (isMinimized()) showNormal();
    AmenerAuPremierPlan(this);
  }
}

TModalResult TQLCustomForm::ShowModal() {
  if (isVisible() || FEnModal || EstEnchassee()) {
    throw EInvalidOperationFiche(ChargerChaineRessource(QLForm_RS_ModaleImpossible));
  }
  // Handlers run by the loop may destroy the form; this guard tells whether the members can still
  // be touched.
  QPointer<TQLCustomForm> vivante(this);
  FModalResult = mrNone;
  // Set before Show, because PositionnerAvantAffichage asks EstModale to choose the placement.
  FEnModal = true;
  setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop boucle;
  FBoucleModale = &boucle;
  while (true) {
    // An OnShow handler may already have set a result or hidden the form, at a time when there was
    // no loop to quit. Entering the loop then would wait for an end that has already come.
    if (FModalResult == mrNone && isVisible()) (void)boucle.exec();
    if (!vivante) return mrCancel;
    // Hidden some other way: it answers cancel.
    if (FModalResult == mrNone) FModalResult = mrCancel;
    // A form already hidden is not asked whether it may close. A visible one is, and if it
    // refuses, the result is cleared and the wait starts again.
    if (!isVisible() || FermerModale()) break;
    FModalResult = mrNone;
  }
  FBoucleModale = nullptr;
  if (!vivante) return mrCancel;
  const TModalResult resultat = FModalResult;
  FEnModal = false;
  // Hidden before the modality is reset, since the toolkit ignores that change on a visible
  // window.
  TControleQL::setVisible(false);
  setWindowModality(Qt::NonModal);
  return resultat;
}

void TQLCustomForm::SetModalResult(TModalResult AResultat) {
  FModalResult = AResultat;
  // Outside the loop the value is merely stored, and ShowModal clears it when it starts.
  if (AResultat != mrNone && FBoucleModale != nullptr) FBoucleModale->quit();
}

bool TQLCustomForm::CloseQuery() {
  if (FFermetureForcee) return true;
  bool accepte = true;
  if (OnCloseQuery) OnCloseQuery(*this, accepte);
  return accepte;
}

void TQLCustomForm::DoClose(TCloseAction& AAction) {
  if (OnClose) OnClose(*this, AAction);
}

// False keeps ShowModal waiting, either because CloseQuery refused or because OnClose chose
// caNone. caMinimize ends the modal showing just as caHide does.
bool TQLCustomForm::FermerModale() {
  if (!CloseQuery()) return false;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return false;
  // Deferred because ShowModal still reads the result and hides the form after this returns.
  if (action == caFree) deleteLater();
  return true;
}

void TQLCustomForm::Close() {
  // CloseQuery is not asked here: the loop in ShowModal does it through FermerModale, so the user
  // is asked once.
  if (FEnModal) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caHide: TControleQL::setVisible(false); break;
    case caFree:
      TControleQL::setVisible(false);
      // Close may be running inside a handler of the form or of one of its controls, so the
      // deletion waits for the event loop.
      deleteLater();
      break;
    case caMinimize: showMinimized(); break;
    case caNone: break;
  }
}

// Ignoring the event keeps the toolkit from hiding the form by itself before CloseQuery and
// OnClose have answered.
void TQLCustomForm::closeEvent(QCloseEvent* AEvenement) {
  // The window system's close goes through the form's own.
  AEvenement->ignore();
  Close();
}

void TQLCustomForm::AfficherAvecAnimation(uint32_t /*AFlags*/) {
  if (!isHidden()) return;
  // The system's window animations come down to fading in here.
  setWindowOpacity(0.0);
  Show();
  auto* animation = new QPropertyAnimation(this, "windowOpacity", this);
  animation->setDuration(kDureeAnimationFicheMs);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  // The animation deletes itself when it ends, and as a child of the form it goes with the form if
  // that comes first.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  Repaint();
}

// --- Toast and help ----------------------------------------------------------------

void TQLCustomForm::AfficherToast(uint8_t AGenre, const String& ATexte, bool AEnBasADroite) {
  if (!FToast) {
    const IPtr<IInstanciateurToast> instanciateur = InstanciateurToast();
    // Without a factory the request is dropped; FToast stays empty, so the next call tries again.
    if (!instanciateur) return;
    FToast = instanciateur->Creer(this);
  }
  if (FToast) FToast->Afficher(AGenre, ATexte, AEnBasADroite);
}

void TQLCustomForm::MasquerToast() {
  if (FToast) FToast->Fermer();
}

void TQLCustomForm::DefinirAideTitre(const String& ASujet, TQLFlatBoutonImage* ABouton) {
  FSujetAide = ASujet;
  if (ABouton == nullptr) return;
  ABouton->SetAutosize(true);
  ABouton->SetGlyphe(kGlypheAideTitre, clNone);
  // The button may outlive the form, so its handler keeps a guarded pointer and a late click does
  // nothing.
  QPointer<TQLCustomForm> fiche(this);
  ABouton->OnClick = [fiche](TObject* ASender) {
    if (fiche) fiche->CliquerAideTitre(ASender);
  };
}

void TQLCustomForm::CliquerAideTitre(TObject* ASender) {
  if ((EtatComposant(this) & csDesigning) != 0) return;
  if (!FSujetAide.empty()) {
    IPtr<IMonsieurFiche> service;
    // Once the service is found it takes the click alone. With no topic or no service, the click
    // goes on to OnBoutonAideTitreClick.
    if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IMonsieurFiche>(service) && service) {
      (void)service->AfficherFiche(FSujetAide);
      return;
    }
  }
  if (OnBoutonAideTitreClick) OnBoutonAideTitreClick(ASender);
}

// --- Events ----------------------------------------------------------------------------

void TQLCustomForm::DeclencherPostResize() {
  if (OnPostResize) OnPostResize(*this);
  // The caption is laid out over the whole client area, so a new size moves it.
  if (!FShowCaption.empty()) Invalidate();
}

void TQLCustomForm::resizeEvent(QResizeEvent* AEvenement) {
  TControleQL::resizeEvent(AEvenement);
  PlacerBarres();
  MettreAJourBarresDefilement();
  if ((EtatComposant(this) & (csLoading | csDestroying)) != 0) return;
  (void)KillTimer(kMinuteriePostResize);
  // Each size change restarts the timer, so a quick series of them ends in a single
  // DeclencherPostResize after the last.
  SetTimer(kMinuteriePostResize, kPeriodePostResizeMs);
  FMinuterieEnCours = true;
}

void TQLCustomForm::MinuterieEchue(uint32_t ANumero) {
  if (ANumero != kMinuteriePostResize) return;
  (void)KillTimer(kMinuteriePostResize);
  // Cleared before the event, so a handler that resizes the form can mark a new timer as pending
  // without losing it.
  FMinuterieEnCours = false;
  DeclencherPostResize();
}

void TQLCustomForm::TextChanged() { setWindowTitle(VersQString(Caption())); }

// The minimum is scaled by AM / AD and truncated: 100 with AM = 144 and AD = 96 becomes 150. The
// 64-bit product avoids overflow, and AD must not be zero.
void TQLCustomForm::ChangeScale(int32_t AM, int32_t AD) {
  // The size limits follow the scale, as the rest of the form does.
  setMinimumSize(static_cast<int>(static_cast<int64_t>(minimumWidth()) * AM / AD),
                 static_cast<int>(static_cast<int64_t>(minimumHeight()) * AM / AD));
  TControleQL::ChangeScale(AM, AD);
  MettreAJourBarresDefilement();
}

void TQLCustomForm::MessagePrive(uint32_t AMessage, uint64_t /*W*/, int64_t /*L*/) {
  switch (AMessage) {
    case kMessageBornerFiche: BornerALaZoneTravail(); break;
    case kMessageReajusterFiche:
      // AjusterAuMoniteur sets a range only for a bar that is not visible, so an outdated vertical
      // bar is removed first and may come back with a new range.
      if (FBarreVerticale->Visible() && FBarreVerticale->Range() != ClientHeight()) RetirerBarreVerticale();
      (void)AjusterAuMoniteur();
      break;
    default: break;
  }
}

void TQLCustomForm::KeyDown(int& AKey, Qt::KeyboardModifiers AShift) {
  if (OnKeyDown) OnKeyDown(*this, AKey, AShift);
  // Tests the code as the handler left it, so a handler that sets Escape to 0 keeps the form open.
  if (AKey == Qt::Key_Escape && !EstEnchassee()) {
    AKey = 0;
    CommandeSysteme(SC_CLOSE);
  }
}

bool TQLCustomForm::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  if (AEvenement->type() != QEvent::KeyPress || !KeyPreview || !AObjet->isWidgetType()) return false;
  auto* cible = static_cast<QWidget*>(AObjet);
  if (cible->window() != this) return false;
  // The form sees each key once, before the control it goes to: the focused
  // control's, or its own when none of its controls has the focus.
  QWidget* focus = QApplication::focusWidget();
  QWidget* premier = focus != nullptr && focus->window() == this ? focus : this;
  if (cible != premier) return false;
  auto* touche = static_cast<QKeyEvent*>(AEvenement);
  int code = touche->key();
  QPointer<TQLCustomForm> vivante(this);
  KeyDown(code, touche->modifiers());
  // True stops the key from reaching the control, either because KeyDown zeroed it or because the
  // form is gone. Another changed code has no effect beyond KeyDown: the control still receives
  // the original event.
  return code == 0 || !vivante;
}

void TQLCustomForm::Paint(TCanvas& ACanvas) {
  TControleQL::Paint(ACanvas);
  if (FBorderStyle == bsNone && FAvecCadre) {
    ACanvas.SetPen({clBlack, 1, psSolid});
    ACanvas.SetBrush({Color(), bsSolid});
    ACanvas.Rectangle(0, 0, width() - 2, height() - 2);
  }
  if (FShowCaption.empty()) {
    // Emptied so that RectangleLegende does not report the place of an earlier caption.
    FRectangleLegende = TRect{};
    return;
  }
  // The client area leaves out the visible scroll bars, so the caption is not laid out beneath
  // them.
  DessinerLegende(ACanvas, Color(), TRect{0, 0, ClientWidth(), ClientHeight()}, FShowCaption, FShowCaptionHAlign,
                  static_cast<TAlignementLegende>(FShowCaptionVAlign), FShowCaptionFormat, FRectangleLegende);
}

}  // namespace ql

/*
 * Gives four stock Qt widgets the application's look by hooking their painting, sizing and event
 * handlers. The combo box measures its list just before opening it, paints over Qt's closed text,
 * and notes while painting the text rectangle that its hint later compares with the text's width.
 * The page control keeps a tab height that its tab bar reads back whenever Qt asks for a size. The
 * scroll box turns bursts of resizing into one event through a short timer, and the toolbar's
 * buttons ask the toolbar for their colours at each paint.
 */
#include "gui/comctrls/QLComCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "framework/dessin/DessinTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr int32_t kNombreVisiblesListe = 30;
constexpr int32_t kMargeListe = 10;
constexpr int32_t kHauteurOnglet = 20;

// Falls back to 96 when Qt reports no usable resolution, so the scaling done in the constructors
// starts from a positive number.
int32_t PppDe(const QWidget* AControle) {
  const int32_t ppp = AControle->logicalDpiY();
  return ppp > 0 ? ppp : 96;
}

// When no set bears this name a default-constructed one is returned, so the toolbar can be built
// in either case.
TJeuxCouleurs JeuNeutre() {
  for (const TJeuxCouleurs& jeu : GetJeuxCouleurs()) {
    if (jeu.Nom == u"NEUTRE") return jeu;
  }
  return {};
}

}  // namespace

// --- combo box ---------------------------------------------------------------------

// Hands the list's items to OnComboBoxDrawItem when it is assigned.
class TQLCustomComboBox::TDelegueDessin : public QStyledItemDelegate {
 public:
  explicit TDelegueDessin(TQLCustomComboBox& ACombo) : QStyledItemDelegate(&ACombo), FCombo(ACombo) {}

  void paint(QPainter* APeintre, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    // Tested at each paint rather than at construction, so a handler assigned or removed later
    // takes effect at the next repaint.
    if (!FCombo.OnComboBoxDrawItem) {
      QStyledItemDelegate::paint(APeintre, AOption, AIndex);
      return;
    }
    TCanvasQt canvas(APeintre->device());
    canvas.SetFont(FCombo.PoliceCombo());
    const bool choisi = (AOption.state & QStyle::State_Selected) != 0;
    const TRect rect = RectDepuisQt(AOption.rect);
    // The row's background is filled before the handler runs, so the handler only has to draw its
    // content on top. It receives the row's rectangle in the view's coordinates, not one starting
    // at 0, 0.
    canvas.SetBrush(TBrush{choisi ? GetCouleurSelection() : CouleurDepuisQt(AOption.palette.base().color()), bsSolid});
    canvas.FillRect(rect);
    FCombo.OnComboBoxDrawItem(&FCombo, canvas, AIndex.row(), rect.Right - rect.Left, rect.Bottom - rect.Top, rect,
                              choisi ? odSelected : 0);
  }
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    // Only the height is replaced: the width stays the one Qt computed, and rows have the same
    // height whatever their content.
    QSize taille = QStyledItemDelegate::sizeHint(AOption, AIndex);
    taille.setHeight(ConvertirSelonDPI(FCombo.FHauteurElement, FCombo.FPixelsParPouce));
    return taille;
  }

 private:
  // A plain reference is enough, since the combo box is also the delegate's Qt parent.
  TQLCustomComboBox& FCombo;
};

TQLCustomComboBox::TQLCustomComboBox(QWidget* AParent) : QComboBox(AParent), FPixelsParPouce(PppDe(this)) {
  PreparerControleSkinStandard(this, TStyleElements{seFont, seClient, seBorder});
  setEditable(false);
  setMaxVisibleItems(kNombreVisiblesListe);
  setItemDelegate(new TDelegueDessin(*this));
  setFont(PoliceQt(PoliceCombo()));
  setFixedHeight(ConvertirSelonDPI(FHauteurElement, FPixelsParPouce));
  // The list's width is measured again only once items came or went.
  QObject::connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { FRecalculerLargeur = true; });
  QObject::connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { FRecalculerLargeur = true; });
  QObject::connect(this, &QComboBox::currentIndexChanged, this, [this] { update(); });
}

// Built afresh on each call. The list's width, the hint test and the owner-drawn items all use
// this font, so what is measured matches what is drawn; changing it in one place only would break
// that.
TFont TQLCustomComboBox::PoliceCombo() const {
  TFont police;
  police.SetPixelsPerInch(FPixelsParPouce);
  InitialiserPoliceGras(&police, clWindowText);
  return police;
}

void TQLCustomComboBox::SetDefaultText(const String& ATexte) {
  FDefaultText = ATexte;
  update();
}

// An unknown text leaves the current choice as it was. When several items carry the same text, the
// first one is taken.
int32_t TQLCustomComboBox::SelectionnerTexte(const String& ATexte) {
  const int32_t index = findText(VersQString(ATexte), Qt::MatchExactly);
  if (index >= 0) setCurrentIndex(index);
  return index;
}

// Both the painting and the hint rely on this test, so they agree on which text the closed box is
// showing. An open list suppresses the default text, which is why hidePopup repaints.
bool TQLCustomComboBox::AfficheTexteParDefaut() const {
  return currentIndex() == -1 && !FListeOuverte && !isEditable() && !FDefaultText.empty();
}

// Takes the widest item, adds the scroll bar and the margin, then never goes below the box's own
// width. With a widest text of 200, a scroll bar of 17 and a box of 150, the result is 200 + 17 +
// 10 = 227; with a box of 300 it is 300.
int32_t TQLCustomComboBox::LargeurListe() {
  const TFont police = PoliceCombo();
  int32_t largeur = 0;
  if (count() > 0) {
    const QWidget* fiche = window();
    const QScreen* ecran = fiche != nullptr && fiche->screen() != nullptr ? fiche->screen() : QApplication::primaryScreen();
    const int32_t limite = ecran->geometry().width() * 2 / 3;
    // A one-pixel image gives OnCalcItemWidth a canvas to measure with, without touching the
    // widget, which isn't being painted at this point.
    TCanvasQt mesure{QImage(1, 1, QImage::Format_RGB32)};
    mesure.SetFont(police);
    for (int32_t i = 0; i < count(); ++i) {
      if (OnCalcItemWidth) {
        largeur = std::max(largeur, OnCalcItemWidth(this, mesure, i));
        continue;
      }
      const int32_t l = MesurerTexte(police, DepuisQString(itemText(i)), FPixelsParPouce).cx;
      // Once a text passes the limit the remaining items can't change the result, so measuring
      // stops. On a screen 1920 wide the limit is 1280: a text of 1500 gives 1280, before the
      // scroll bar and margin are added.
      if (l > limite) {
        largeur = limite;
        break;
      }
      largeur = std::max(largeur, l);
    }
  } else {
    largeur = MesurerTexte(police, DepuisQString(currentText()), FPixelsParPouce).cx;
  }
  largeur += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + kMargeListe;
  return std::max(width(), largeur);
}

// The width has to be set on the view before Qt's showPopup places the list. The flag starts true,
// so the first opening always measures; later ones reuse the width until rows are inserted or
// removed.
void TQLCustomComboBox::showPopup() {
  if (FRecalculerLargeur) {
    FRecalculerLargeur = false;
    view()->setMinimumWidth(LargeurListe());
  }
  FListeOuverte = true;
  QComboBox::showPopup();
}

// The flag falls only after Qt has closed the list, and the repaint then lets the default text
// come back if nothing was chosen.
void TQLCustomComboBox::hidePopup() {
  QComboBox::hidePopup();
  FListeOuverte = false;
  update();
}

// Qt draws the whole box first; the text zone is then covered again if the default text or a
// handler replaces the usual text. The two cases exclude each other: one needs index -1, the other
// an index of at least 0.
void TQLCustomComboBox::paintEvent(QPaintEvent* AEvenement) {
  QComboBox::paintEvent(AEvenement);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect zone = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // Refreshed at every paint, because HintAffiche and RectangleTexteFerme read it outside
  // painting. Until the first paint it is empty.
  FRectangleTexte = RectDepuisQt(zone);
  FRectangleTexte.Left += isEditable() ? 1 : 2;
  TCanvasQt canvas(this);
  if (AfficheTexteParDefaut()) {
    canvas.SetBrush(TBrush{CouleurDepuisQt(palette().base().color()), bsSolid});
    canvas.FillRect(RectDepuisQt(zone));
    TFont italique;
    italique.SetPixelsPerInch(FPixelsParPouce);
    InitialiserPolice(&italique, TFontStyles{fsItalic}, 8, GetCouleurTexte(false));
    canvas.SetFont(italique);
    canvas.SetBrush(TBrush{clWhite, bsClear});
    DessinerTexteAligne(canvas, FRectangleTexte, FDefaultText, kTexteAGauche, kTexteUneLigne);
    return;
  }
  if (currentIndex() >= 0 && OnClosedBoxDrawItem) {
    canvas.SetFont(PoliceCombo());
    canvas.SetBrush(TBrush{CouleurDepuisQt(palette().base().color()), bsSolid});
    canvas.FillRect(RectDepuisQt(zone));
    OnClosedBoxDrawItem(this, canvas, currentIndex(), FRectangleTexte.Right - FRectangleTexte.Left,
                        FRectangleTexte.Bottom - FRectangleTexte.Top, FRectangleTexte, odComboBoxEdit);
  }
}

// The box's text is added only when it is wider than the rectangle kept by the last paint. With
// 150 pixels available, a text of 180 is shown under the tool tip, or alone if there is none; a
// text of 150 still fits and leaves the tool tip as it is.
String TQLCustomComboBox::HintAffiche() const {
  const String hint = DepuisQString(toolTip());
  const String texte = AfficheTexteParDefaut() ? FDefaultText : DepuisQString(currentText());
  const int32_t largeur = MesurerTexte(PoliceCombo(), texte, FPixelsParPouce).cx;
  if (texte.empty() || FRectangleTexte.Right - FRectangleTexte.Left >= largeur) return hint;
  return hint.empty() ? texte : hint + u"\r\n" + texte;
}

bool TQLCustomComboBox::event(QEvent* AEvenement) {
  if (AEvenement->type() == QEvent::ToolTip) {
    const String hint = HintAffiche();
    if (hint.empty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(static_cast<QHelpEvent*>(AEvenement)->globalPos(), VersQString(hint), this);
    }
    // Reported as handled so that Qt doesn't go on to show the plain tool tip in place of this
    // one.
    return true;
  }
  return QComboBox::event(AEvenement);
}

// --- page control ------------------------------------------------------------------

class TQLPageControl::TBarreOnglets : public QTabBar {
 public:
  explicit TBarreOnglets(TQLPageControl& APages) : QTabBar(&APages), FPages(APages) {}

 protected:
  QSize tabSizeHint(int AIndex) const override {
    QSize taille = QTabBar::tabSizeHint(AIndex);
    // Read from the page control at each request, so after a scale change the bar only has to be
    // told to ask again.
    taille.setHeight(FPages.FHauteurOnglet);
    return taille;
  }

 private:
  TQLPageControl& FPages;
};

TQLPageControl::TQLPageControl(QWidget* AParent) : QTabWidget(AParent), FPixelsParPouce(PppDe(this)) {
  // The height is set before the bar that reads it is installed. Qt also requires setTabBar to
  // come before any page is added.
  FHauteurOnglet = ConvertirSelonDPI(kHauteurOnglet, FPixelsParPouce);
  setTabBar(new TBarreOnglets(*this));
}

void TQLPageControl::ChangeScale(int32_t AM, int32_t AD) {
  // Starts from the 96 dpi constant, not from the current height, so rounding doesn't build up
  // over several changes. At 144 over 96 this gives 30, at 120 over 96 it gives 25. AD must not be
  // zero.
  FHauteurOnglet = static_cast<int32_t>(static_cast<int64_t>(kHauteurOnglet) * AM / AD);
  tabBar()->updateGeometry();
  tabBar()->adjustSize();
  updateGeometry();
}

bool TQLPageControl::event(QEvent* AEvenement) {
  const bool resultat = QTabWidget::event(AEvenement);
  if (AEvenement->type() == QEvent::ScreenChangeInternal) {
    const int32_t ppp = logicalDpiY();
    // A move between screens of equal resolution changes nothing. The new value is kept so the
    // next move is compared with it, and 96 is passed because the tab height constant is expressed
    // at that resolution.
    if (ppp > 0 && ppp != FPixelsParPouce) {
      FPixelsParPouce = ppp;
      ChangeScale(ppp, 96);
    }
  }
  return resultat;
}

// --- scroll box --------------------------------------------------------------------

TQLScrollBox::TQLScrollBox(QWidget* AParent) : QScrollArea(AParent) {
  PreparerControleSkin(this, StyleElementsAucun);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette fond = palette();
  fond.setColor(QPalette::Window, CouleurQt(GetCouleurFond()));
  setPalette(fond);
  viewport()->setPalette(fond);
  // Each resize restarts this single-shot timer, so a run of resizes ends in one OnPostResize.
  FMinuteriePostResize.setSingleShot(true);
  FMinuteriePostResize.setInterval(1);
  QObject::connect(&FMinuteriePostResize, &QTimer::timeout, this, [this] { DeclencherPostResize(); });
}

void TQLScrollBox::wheelEvent(QWheelEvent* AEvenement) {
  QScrollBar* barre = verticalScrollBar();
  // One notch is 120 units in Qt, and a positive delta scrolls up: a delta of 240 lowers the bar's
  // value by 240 pixels. Deltas under a full notch give 0 and are left to QScrollArea, as is any
  // wheel movement while the bar is hidden.
  const int32_t crans = AEvenement->angleDelta().y() / 120;
  if (DefilementMolette && crans != 0 && barre->isVisible()) {
    barre->setValue(barre->value() - crans * kPasMolette);
    AEvenement->accept();
    return;
  }
  QScrollArea::wheelEvent(AEvenement);
}

void TQLScrollBox::resizeEvent(QResizeEvent* AEvenement) {
  QScrollArea::resizeEvent(AEvenement);
  FMinuteriePostResize.start();
}

void TQLScrollBox::showEvent(QShowEvent* AEvenement) {
  QScrollArea::showEvent(AEvenement);
  // A resize still pending when the box appears is reported at once, without waiting for the
  // timer.
  if (FMinuteriePostResize.isActive()) DeclencherPostResize();
}

void TQLScrollBox::DeclencherPostResize() {
  // Stopping first keeps a call made from showEvent from being followed by a second one from the
  // timer.
  FMinuteriePostResize.stop();
  if (OnPostResize) OnPostResize(this);
}

// --- toolbar -----------------------------------------------------------------------

namespace {

// A toolbar button drawn as a flat text button in its toolbar's colours.
class TBoutonBarre : public QToolButton {
 public:
  TBoutonBarre(TQLToolBar& ABarre) : QToolButton(&ABarre), FBarre(ABarre) {}

 protected:
  // Qt's own button painting is not called, so an icon or a frame set on the button won't appear.
  // Colours are asked for at each paint, so new toolbar colours show at the next repaint.
  void paintEvent(QPaintEvent*) override {
    TColor fond = clNone;
    TColor texte = clNone;
    FBarre.CouleursBouton(*this, fond, texte);
    TCanvasQt canvas(this);
    const TRect rect{0, 0, width(), FBarre.height()};
    canvas.SetBrush(TBrush{fond, bsSolid});
    canvas.FillRect(rect);
    TFont police = canvas.Font();
    police.Color = texte;
    canvas.SetFont(police);
    canvas.SetBrush(TBrush{fond, bsClear});
    DessinerTexteAligne(canvas, rect, DepuisQString(text()), kTexteCentre, kTexteUneLigne);
  }

 private:
  TQLToolBar& FBarre;
};

}  // namespace

TQLToolBar::TQLToolBar(QWidget* AParent)
    : QToolBar(AParent), JeuCouleurs(JeuNeutre()), CouleurFondBouton(GetCouleurFond()) {
  PreparerControleSkin(this, StyleElementsAucun);
  setFont(QApplication::font("QMenu"));
  setAutoFillBackground(true);
}

// The button belongs to the toolbar; the caller gets the pointer to connect it, not to delete it.
QToolButton* TQLToolBar::AjouterBouton(const String& ACaption) {
  auto* bouton = new TBoutonBarre(*this);
  bouton->setText(VersQString(ACaption));
  bouton->setAutoRaise(true);
  addWidget(bouton);
  return bouton;
}

// The order of the tests sets the priority: pressed or checked wins over hovering, even for a
// disabled button. Hovering counts only when the button is enabled, and a disabled button at rest
// keeps the normal face with the medium colour as text.
void TQLToolBar::CouleursBouton(const QToolButton& ABouton, TColor& AFond, TColor& ATexte) const {
  const bool selectionne = ABouton.isDown() || ABouton.isChecked();
  const bool survole = ABouton.underMouse();
  if (selectionne) {
    AFond = JeuCouleurs.CouleurFoncee;
    ATexte = JeuCouleurs.CouleurClaire;
  } else if (survole && ABouton.isEnabled()) {
    AFond = JeuCouleurs.CouleurFoncee;
    ATexte = CouleurTexteBouton;
  } else {
    AFond = CouleurFondBouton;
    ATexte = ABouton.isEnabled() ? CouleurTexteBouton : JeuCouleurs.CouleurMoyen;
  }
}

}  // namespace ql

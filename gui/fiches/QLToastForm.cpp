/*
 * Shows a coloured notice over an anchor widget and hides it on a click. The constructor resolves
 * the owning form, scales the sizes to the screen density and docks the icon; DoCreate then puts
 * the height back after the base class's creation. Afficher sets text, glyph and colour, shows the
 * window and places it from the anchor's current global position, so it can be called again after
 * the anchor moves. Paint takes its text from the stored caption, and the two mouse handlers share
 * one flag to recognise a click.
 */
#include "gui/fiches/QLToastForm.h"

#include <QMouseEvent>
#include <algorithm>

#include "framework/base/Format.h"
#include "framework/dessin/DessinTexte.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/controles/QLDpi.h"
#include "gui/lisse/QLTabulaFontImage.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// The toast's owner: the form AControle is, else the form it lies in (the
// main form for nil).
QWidget* FicheDuToast(QWidget* AControle) {
  if (AControle == nullptr) return FichePrincipale();
  if (dynamic_cast<TQLCustomForm*>(AControle) != nullptr) return AControle;
  QWidget* fenetre = AControle->window();
  // Qt's window() returns the widget itself when no window lies above it, so equality here means a
  // control standing alone. That is refused unless it is the main form. The throw happens while
  // the base class's arguments are evaluated, before anything of the toast exists.
  if (fenetre != AControle || AControle == FichePrincipale()) return fenetre;
  throw EInvalidOperationFiche(Format(QLToastForm_RS_ParentRequis, DepuisQString(AControle->objectName())));
}

}  // namespace

// The toast as IToast, without holding the window.
class TQLToastForm::TPoigneeToast : public TImplemente<TObjetInterfacable, IToast> {
  QL_CLASSE(TPoigneeToast, TObjetInterfacable)

 public:
  explicit TPoigneeToast(TQLToastForm* AToast) : TImplemente(true), FToast(AToast) {}
  void Afficher(uint8_t AGenre, const String& ATexte, bool AEnBasADroite) override {
    if (FToast) FToast->Afficher(AGenre, ATexte, AEnBasADroite);
  }
  void Fermer() override {
    if (FToast) FToast->Fermer();
  }
  bool EstVisible() override { return FToast && FToast->EstVisible(); }

 private:
  // Becomes null by itself when the window is destroyed, which is what the tests in the three
  // methods above rely on.
  QPointer<TQLToastForm> FToast;
};

TQLToastForm::TQLToastForm(QWidget* AControle)
    : TQLSkinForm(FicheDuToast(AControle), kJeuCouleursPrincipal),
      FAncre(AControle != nullptr ? AControle : FichePrincipale()),
      FTabulaFontImage(new TQLTabulaFontImage(this)) {
  setWindowFlag(Qt::Tool);
  SetSansBordure(true);
  const int32_t ppp = PixelsPerInch();
  resize(ConvertirSelonDPI(240, ppp), ConvertirSelonDPI(50, ppp));
  SetDefaultMonitor(dmDesktop);
  KeyPreview = true;
  SetPadding(this, QMargins(ConvertirSelonDPI(8, ppp), ConvertirSelonDPI(5, ppp), ConvertirSelonDPI(8, ppp),
                            ConvertirSelonDPI(5, ppp)));
  SetPosition(poDesigned);
  SetMaximiser(false);
  FTabulaFontImage->resize(ConvertirSelonDPI(20, ppp), FTabulaFontImage->height());
  SetAlign(FTabulaFontImage, alLeft);
  SetAlignWithMargins(FTabulaFontImage, true);
  SetMargins(FTabulaFontImage,
             QMargins(0, ConvertirSelonDPI(8, ppp), ConvertirSelonDPI(5, ppp), ConvertirSelonDPI(8, ppp)));
  ActiverAlignement(this);
  AlignerControles(this);
}

IPtr<IToast> TQLToastForm::Toast() {
  // Made on the first call and then reused. The form owns its handle while the handle only watches
  // the form, so the two do not keep each other alive.
  if (!FPoignee) FPoignee = ql::Creer<TPoigneeToast>(this);
  return FPoignee;
}

void TQLToastForm::DoCreate() {
  // Saved before the base creation and reapplied only after the minimum size is cleared, because
  // resize would otherwise stop at a larger minimum.
  const int32_t hauteur = height();
  TQLSkinForm::DoCreate();
  setMinimumSize(0, 0);
  resize(width(), hauteur);
  SetAvecCadre(true);
  SetStyleElements(this, StyleElementsAucun);
  AlignerControles(this);
}

void TQLToastForm::Afficher(uint8_t AGenre, const String& ATexte, bool AEnBasADroite) {
  // Kinds 0 to 3 select their own entry; 7 gives min(7, 3) = 3, the last one, so the index stays
  // inside the table.
  const TGenreToast& genre = kGenresToast[std::min<size_t>(AGenre, kGenresToast.size() - 1)];
  SetShowCaption(ATexte);
  FTabulaFontImage->SetGlyphe(TypeInfoChar::CreateBasic(genre.Glyphe, CouleurRgb(0xFF, 0xFF, 0xFF), efsNormal, rNormal));
  SetColor(genre.CouleurFenetre);
  Show();
  // The anchor may be destroyed while its form lives on; the toast then places itself over its
  // parent instead.
  QWidget* ancre = FAncre.data();
  if (ancre == nullptr) ancre = parentWidget();
  if (ancre != nullptr) {
    const QPoint origine = ancre->mapToGlobal(QPoint(0, 0));
    int32_t largeurAncre = ancre->width();
    int32_t hauteurAncre = ancre->height();
    if (auto* fiche = dynamic_cast<TQLCustomForm*>(ancre); fiche != nullptr) {
      largeurAncre = fiche->ClientWidth();
      hauteurAncre = fiche->ClientHeight();
    }
    TPoint point;
    if (AEnBasADroite) {
      // Leaves two scroll bar widths free beside the edge. With the origin at 100, an anchor 800
      // wide, a toast 240 wide and a scroll bar of 17, X = 100 + 800 - 240 - 34 = 626.
      point.X = origine.x() + largeurAncre - width() - 2 * MetriqueSystemePourDpi(SM_CXVSCROLL, PixelsPerInch());
      point.Y = origine.y() + hauteurAncre - height() - 2 * MetriqueSystemePourDpi(SM_CYHSCROLL, PixelsPerInch());
    } else {
      point.X = origine.x() + largeurAncre / 2 - width() / 2;
      point.Y = origine.y() + hauteurAncre / 2 - height() / 2;
    }
    (void)DeplacerVers(point);
  }
  Repaint();
}

void TQLToastForm::Paint(TCanvas& ACanvas) {
  TQLSkinForm::Paint(ACanvas);
  TFont police;
  police.SetPixelsPerInch(PixelsPerInch());
  InitialiserPolice(&police, TFontStyles{fsBold}, 10, CouleurRgb(0xFF, 0xFF, 0xFF));
  ACanvas.SetFont(police);
  ACanvas.SetBrush({Color(), bsSolid});
  ACanvas.FillRect(TRect{0, 0, width(), height()});
  const QMargins padding = GetPadding(this);
  // QRect's right() is the last column inside, hence the + 1: an icon at 8 and 20 wide has right()
  // 27, so the text area is counted from 28. A hidden icon takes no room.
  const int32_t gauche = FTabulaFontImage->isVisible() ? FTabulaFontImage->geometry().right() + 1 : 0;
  const TRect texte{gauche + padding.left(), padding.top(), width() - padding.left(), height() - padding.top()};
  ACanvas.SetBrush({clNone, bsClear});
  DessinerTexteAligne(ACanvas, texte, ShowCaption(), kTexteCentre, 0, clNone);
}

void TQLToastForm::mousePressEvent(QMouseEvent* AEvenement) {
  // A click on the icon is the icon's: only the toast's own surface counts.
  FClicEnCours = AEvenement->button() == Qt::LeftButton && childAt(AEvenement->position().toPoint()) == nullptr;
  TQLSkinForm::mousePressEvent(AEvenement);
}

void TQLToastForm::mouseReleaseEvent(QMouseEvent* AEvenement) {
  // Both press and release must be of the left button, with the release still inside the window,
  // so dragging out before letting go cancels the click. The result is kept in a local because the
  // flag is reset before the toast closes.
  const bool clic = FClicEnCours && AEvenement->button() == Qt::LeftButton &&
                    rect().contains(AEvenement->position().toPoint());
  FClicEnCours = false;
  TQLSkinForm::mouseReleaseEvent(AEvenement);
  if (clic) Fermer();
}

}  // namespace ql

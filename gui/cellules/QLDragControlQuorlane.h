// The picture shown beside the cursor while rows of a skinned list are
// dragged: a title box (what is dragged) and under it a hint box telling
// what a drop here would do and whether it is allowed, with an icon. The
// list sets the action, whether the target accepts and where the drop line
// is; the picture is rebuilt when the control under the cursor changes and
// is given to a QDrag as its pixmap with its hot spot. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QPixmap>
#include <QPoint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/dessin/Canvas.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "gui/controles/EcranQL.h"

class QDrag;
class QWidget;

namespace ql {

class THtmlDocument;

QL_RESOURCESTRING(QLDragControlQuorlane_RS_Suppression, u"Supprimer la sélection")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_Deplacement, u"Déplacement")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_DeplacementImpossible, u"Ce déplacement ne peut pas être effectué")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_InsererAuRang, u"Insérer au rang")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_InsererAuRangImpossible, u"L'insertion à ce rang n'est pas possible")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_IntervertirRang, u"Changer de rang")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_RangDessous, u"Déplacer en-dessous")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_RangDessus, u"Déplacer au-dessus")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_IntervertirRangImpossible, u"Ce rang est réservé")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_InsererDedans, u"Déposer dedans")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_InsererDedansImpossible, u"Impossible d'ajouter ici")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_Extraire, u"Retirer")
QL_RESOURCESTRING(QLDragControlQuorlane_RS_ExtraireImpossible, u"Impossible de retirer")

enum TDragAction : uint8_t {
  dlaSuppression,
  dlaChangerPosition,
  dlaDeplacement,
  dlaInsererDedans,
  dlaExtraire,
  dlaAucun
};

// The drag image list: one picture and the cursor's place relative to its
// top-left corner (negative: the picture lies right of and below the cursor).
struct TListeImagesDrag {
  QPixmap Image;
  QPoint HotSpot;
};

// A list of one 1 × 1 fully transparent picture, hot spot (0, -1): a drag
// without picture.
[[nodiscard]] TListeImagesDrag CreerListeImagesDragVide();

class TDragControlQuorlane {
 public:
  enum TDropLinePosition : uint8_t { dlpNone, dlpBottom, dlpTop, dlpInside };

  // What a drop state shows: its default hint, its icon (code 0: none) and
  // its cursor when drag image lists are unsupported.
  struct TypeAspectEtat {
    String Hint;
    char16_t CodeIcone = 0;
    TColor CouleurIcone = clNone;  // clNone: the canvas's font colour
    TCursor Curseur = crDrag;
  };

  // AControl: the dragged control (not owned, outlives the drag).
  TDragControlQuorlane(QWidget* AControl, TDragAction ADefaultAction);
  ~TDragControlQuorlane();
  TDragControlQuorlane(const TDragControlQuorlane&) = delete;
  TDragControlQuorlane& operator=(const TDragControlQuorlane&) = delete;

  // Empty: the default text of the state.
  String Hint;
  // Empty: no picture is built.
  String Title;
  TRect OverlayRect;
  TDropLinePosition OverlayLine = dlpNone;
  // Width limit of the texts, at 96 dpi.
  int32_t DefaultWidth = 240;
  // The font size (points) of texts marked as HTML (EstTexteHTML), which the
  // HTML document lays out in Arial within their marker's width, else
  // within DefaultWidth.
  int32_t FontSize = 8;
  // The owner chose FIcone: the state no longer sets it.
  bool FCustomImg = false;
  TypeInfoChar FIcone;
  std::function<void(TDragControlQuorlane& ASender)> OnNotifyTargetChange;

  void SetLookDragAction(TDragAction AAction) { FDragAction = AAction; }
  void SetAcceptDrag(bool AAccepte) { FAcceptDrag = AAccepte; }
  [[nodiscard]] TDragAction DragAction() const { return FDragAction; }
  [[nodiscard]] bool AcceptDrag() const { return FAcceptDrag; }
  void HintParDefaut() { Hint.clear(); }
  // The default action, default hint and icon, refused.
  void Reinitialiser();
  // Saves Title and DefaultWidth the first time, then Reinitialiser.
  void Backup();
  // Puts the saved Title and DefaultWidth back (still kept), then Reinitialiser.
  void Restore();

  [[nodiscard]] QWidget* Control() const { return FControl; }
  [[nodiscard]] QWidget* Target() const { return FTarget; }
  [[nodiscard]] bool OnOrigin() const { return FTarget != nullptr && FTarget == FControl; }
  [[nodiscard]] bool NoWhere() const { return FTarget == nullptr; }
  [[nodiscard]] bool SomeWhereElse() const { return !OnOrigin() && !NoWhere(); }

  // 0 to 11, from the action, the acceptance and the place.
  [[nodiscard]] int32_t EtatDepot() const;
  [[nodiscard]] static TypeAspectEtat AspectEtat(int32_t AEtat, TDropLinePosition ALigne);

  // Rebuilds the picture for ASender (nil: nowhere); nothing with an empty Title.
  void RecreateImgDrag(QWidget* ASender);
  // The drag cursor query, with the control under the cursor: a new control
  // rebuilds the picture; the state's cursor when drag image lists are
  // unsupported, else the default one.
  [[nodiscard]] TCursor GetDragCursor(QWidget* ASousCurseur);

  [[nodiscard]] const TListeImagesDrag& ImagesDrag() const { return FImagesDrag; }
  // Gives the picture and its hot spot to ADrag.
  void AppliquerA(QDrag& ADrag) const;

 private:
  QWidget* FControl;
  QWidget* FTarget;
  TDragAction FDefaultAction;
  TDragAction FDragAction = dlaAucun;
  bool FAcceptDrag = false;
  bool FBkp = false;
  int32_t FBkpDefaultWidth = 0;
  String FBkpTitle;
  TListeImagesDrag FImagesDrag;
  std::unique_ptr<THtmlDocument> FHtmlDoc;
};

}  // namespace ql

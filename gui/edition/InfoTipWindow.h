// The small white tip window an edit shows beside itself to say why a key
// was refused. It belongs to its edit (which owns and frees it) and stands
// for the rich-text hint window until the console's HTML renderer gives one.
// Main thread only.
#pragma once

#include <QWidget>

#include "framework/base/Chaine.h"
#include "framework/valeurs/Type_Point.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

class TInfoTipWindow : public QWidget {
 public:
  // The widest a tip is, in pixels at 96 dpi; longer texts wrap.
  static constexpr int32_t kLargeurMaximale = 250;

  explicit TInfoTipWindow(QWidget* AEdit);

  QWidget* Edit() const { return FEdit; }
  const String& Texte() const { return FTexte; }

  // Lays ATexte out at most kLargeurMaximale wide (at the edit's pixels per
  // inch) and shows the tip with its top-left corner at AAncre; when its
  // right edge would pass ABornes' right edge, the tip goes up by its height
  // when its top then stays inside ABornes, else down by its height (x
  // kept). Answers the tip's client origin on the screen.
  TPoint DisplayHint(const String& ATexte, const TRect& ABornes, TPoint AAncre);

 protected:
  void paintEvent(QPaintEvent* AEvenement) override;

 private:
  [[nodiscard]] int32_t Marge() const;

  QWidget* FEdit;
  String FTexte;
};

}  // namespace ql

// The command interface through which menus and toolbars drive a button,
// whether it is a widget (the flat image button) or a control drawn inside
// another one's cell (the drawn controls): they enable, show, wire and hold it
// down while its menu is open, and ask where it lies on the screen to open
// that menu under it.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_Point.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

struct IActionCmd : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0B0893A5-B718-4E91-983F-B18492B4D209}");

  virtual void SetEnabled(bool AValeur) = 0;
  virtual void SetVisible(bool AValeur) = 0;
  virtual void SetOnClick(TNotifyEvent AEvenement) = 0;
  virtual void SetHint(const String& AValeur) = 0;
  virtual void SetShowHint(bool AValeur) = 0;
  // Fired just before the button is destroyed, so the holder drops it.
  virtual void SetOnDestruction(TNotifyEvent AEvenement) = 0;
  // Shows the button pressed (while its menu is open) until Relacher.
  virtual void Enfoncer() = 0;
  virtual void Relacher() = 0;
  // The button's rectangle on the screen.
  [[nodiscard]] virtual TRect GetRectangle() = 0;
  // The screen point just under the button's bottom-left corner, where its
  // menu opens.
  [[nodiscard]] virtual TPoint GetPointSous() = 0;

 protected:
  ~IActionCmd() = default;
};

}  // namespace ql

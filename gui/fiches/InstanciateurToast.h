// The toast factory the shell sets as the process's (I_Toast.h): each call
// makes a new toast window for the control, owned by its form.
#pragma once

#include "framework/objets/ObjetInterfacable.h"
#include "gui/controles/I_Toast.h"

namespace ql {

class TInstanciateurToast : public TImplemente<TObjetInterfacable, IInstanciateurToast> {
  QL_CLASSE(TInstanciateurToast, TObjetInterfacable)

 public:
  TInstanciateurToast() : TImplemente(true) {}
  // Nil for a nil control; raises, making nothing, for a control without a
  // parent form.
  IPtr<IToast> Creer(QWidget* AControle) override;
};

}  // namespace ql

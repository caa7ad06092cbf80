// What forms and panels need to show a toast without knowing the toast
// window: the toast, the factory that makes one for a control, and the one
// factory of the process, which the shell sets at start, before any window.
// While it is nil no toast can be made. Main thread only.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

class QWidget;

namespace ql {

struct IToast : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{48474FE7-0E85-4003-8F28-5EBBF1D7C980}");

  // AGenre 0 to 3.
  virtual void Afficher(uint8_t AGenre, const String& ATexte, bool AEnBasADroite) = 0;
  virtual void Fermer() = 0;
  virtual bool EstVisible() = 0;
};

struct IInstanciateurToast : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8B4B3C52-4EA9-4C27-8B73-18A72FA3AE57}");

  virtual IPtr<IToast> Creer(QWidget* AControle) = 0;
};

// The process's factory: nil at start, set by the shell, cleared when the
// program ends (FinaliserToast, also run at exit).
[[nodiscard]] IPtr<IInstanciateurToast> InstanciateurToast();
void DefinirInstanciateurToast(IPtr<IInstanciateurToast> AInstanciateur);
void FinaliserToast();

}  // namespace ql

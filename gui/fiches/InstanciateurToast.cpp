/*
 * Makes a toast window for a control and hands back its interface.
 */
#include "gui/fiches/InstanciateurToast.h"

#include "gui/fiches/QLToastForm.h"

namespace ql {

IPtr<IToast> TInstanciateurToast::Creer(QWidget* AControle) {
  if (AControle == nullptr) return nullptr;
  return TQLToastForm::Creer(AControle)->Toast();
}

}  // namespace ql

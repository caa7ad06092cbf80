// The main form's mirror of the waits and notices on the taskbar. Optional:
// a form offers it by deriving from it, and every call is skipped when the
// main form does not. Forms are widgets, not counted objects: it is found on
// the main form by its C++ type; the identifier names the role.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

class QWidget;

namespace ql {

class ITaskbarNotifications {
 public:
  static constexpr TGUID IID = QL_GUID("{44A8167E-87B8-4754-BE3A-DF2F783252F7}");

  virtual void DebutProgressionIndeterminee() = 0;
  virtual void DebutProgression() = 0;
  virtual void SignalerConfirmation() = 0;
  virtual void SignalerInformation() = 0;
  virtual void FinSignalement() = 0;
  virtual void SetProgressionMax(int32_t AMax) = 0;
  virtual void SetProgressionValeur(int32_t AValeur) = 0;

 protected:
  ~ITaskbarNotifications() = default;
};

// The main form as ITaskbarNotifications; nil when there is none or it does
// not offer it.
[[nodiscard]] ITaskbarNotifications* BarreDesTachesPrincipale();

}  // namespace ql

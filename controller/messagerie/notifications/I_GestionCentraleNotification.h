// What an object shown as a notification of the central notification list
// says of itself: its section and its properties.
#pragma once

#include "controller/messagerie/notifications/Type_Notification.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionCentraleNotification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{ADC201EB-E698-4759-A7E8-6D29473DFB30}");

  virtual void DecrireNotification(TypeInfosSection& ASection, TNotificationProps& AProps) = 0;
};

}  // namespace ql

// Who adds messages for a server's administration consoles finds their
// multicast here.
#pragma once

#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/Interface.h"

namespace ql {

struct INotifieurMessagesServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{ECE7903D-F2FB-4D53-A360-FBE5ED524F94}");

  // The invoker of INotificationMessagesServeur (comm/administration/ImplNotifAS_MessagesServeur.h).
  virtual IPtr<IInvocateurMultipleInterface> GetInvocateur() = 0;
};

}  // namespace ql

// The multicast of the messages added for the controller's administration
// consoles: one invoker of INotificationMessagesServeur, made with the
// notifier and kept for its life.
#pragma once

#include "comm/administration/I_MessagesServeur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TNotifieurMessagesServeur : public TImplemente<TObjetInterfacable, INotifieurMessagesServeur> {
  QL_CLASSE(TNotifieurMessagesServeur, TObjetInterfacable)

 public:
  TNotifieurMessagesServeur();

  IPtr<IInvocateurMultipleInterface> GetInvocateur() override { return FInvocateur; }

 private:
  IPtr<IInvocateurMultipleInterface> FInvocateur;
};

}  // namespace ql

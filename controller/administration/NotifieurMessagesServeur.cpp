/*
 * Makes the notifier's one invoker in the constructor, so that GetInvocateur hands each caller the
 * same object.
 */
#include "controller/administration/NotifieurMessagesServeur.h"

#include "comm/administration/ImplNotifAS_MessagesServeur.h"

namespace ql {

TNotifieurMessagesServeur::TNotifieurMessagesServeur()
    : TImplemente(true),
      FInvocateur(TInvocateurMultiple::CreerInvocateur<INotificationMessagesServeur>(geiAbandonner)) {}

}  // namespace ql

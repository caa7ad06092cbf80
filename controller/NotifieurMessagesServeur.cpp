/*
 * Creates, at construction, the multiple invoker typed on INotificationMessagesServeur, with
 * geiAbandonner as its argument.
 */
#include "controller/NotifieurMessagesServeur.h"

#include "comm/ImplNotifAS_MessagesServeur.h"

namespace ql {

TNotifieurMessagesServeur::TNotifieurMessagesServeur()
    : TImplemente(true),
      FInvocateur(TInvocateurMultiple::CreerInvocateur<INotificationMessagesServeur>(geiAbandonner)) {}

}  // namespace ql

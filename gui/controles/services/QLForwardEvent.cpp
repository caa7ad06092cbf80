/*
 * Wraps a procedure in a relay object and returns a notify event that calls it.
 */
#include "gui/controles/services/QLForwardEvent.h"

#include <QPointer>
#include <utility>

namespace ql {

TForwardNotifyEvent::TForwardNotifyEvent(QObject* AProprietaire, TProcedure AProcedure)
    : QObject(AProprietaire), FProcedure(std::move(AProcedure)) {}

void TForwardNotifyEvent::Relayer(TObject* ASender) const {
  if (FProcedure) FProcedure(ASender);
}

TNotifyEvent CreerEvenementRelais(QObject* AProprietaire, TForwardNotifyEvent::TProcedure AProcedure) {
  // QPointer turns null when the relay is deleted, so copies of the event that outlive the owner
  // never reach a dead object.
  const QPointer<TForwardNotifyEvent> relais = new TForwardNotifyEvent(AProprietaire, std::move(AProcedure));
  return [relais](TObject* ASender) {
    if (relais) relais->Relayer(ASender);
  };
}

}  // namespace ql

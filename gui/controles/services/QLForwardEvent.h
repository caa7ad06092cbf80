// A notify event made of a procedure: the screens give menu items and
// buttons handlers written as lambdas. The relay is a child of its owner and
// goes with it; the event then does nothing.
#pragma once

#include <QObject>
#include <functional>

#include "framework/boucle/I_GestionTraitementDiffere.h"

namespace ql {

class TForwardNotifyEvent final : public QObject {
 public:
  using TProcedure = std::function<void(TObject* ASender)>;
  TForwardNotifyEvent(QObject* AProprietaire, TProcedure AProcedure);
  void Relayer(TObject* ASender) const;

 private:
  TProcedure FProcedure;
};

[[nodiscard]] TNotifyEvent CreerEvenementRelais(QObject* AProprietaire, TForwardNotifyEvent::TProcedure AProcedure);

}  // namespace ql

// The console passes it, built on its local interlocutor, when it asks the
// controller for a base's content: once the controller has built the stream,
// the notifications queued meanwhile are already in it, so the interlocutor
// drops them instead of applying them a second time.
#pragma once

#include "data/fichiers/I_CallbackFinFabricationFlux.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TCallbackFinFabricationFluxNetBase : public TImplemente<TObjetInterfacable, ICallbackFinFabricationFlux> {
  QL_CLASSE(TCallbackFinFabricationFluxNetBase, TObjetInterfacable)

 public:
  explicit TCallbackFinFabricationFluxNetBase(IPtr<IInterlocuteur> AInterlocuteur);

  // Drops the interlocutor's queue of pending client-server notifications.
  void SurFinTraitementServeur() override;

 private:
  IPtr<IInterlocuteur> FInterlocuteur;
};

}  // namespace ql

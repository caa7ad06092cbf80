// The implementation of IGestionGlobaleEvenements: owns one manager of
// multicast invokers with the policy geiAbandonner (the first subscriber that
// raises stops a global notification and its exception reaches the notifier).
#pragma once

#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TGestionGlobaleEvenements : public TImplemente<TObjetInterfacable, IGestionGlobaleEvenements> {
  QL_CLASSE(TGestionGlobaleEvenements, TObjetInterfacable)

 public:
  TGestionGlobaleEvenements();

  TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() override {
    QL_VERIFIER_SEQUENCE(FSequence);
    return FGestionnaire;
  }

 protected:
  ~TGestionGlobaleEvenements() override;

 private:
  TGestionnaireInvocateursMultiples FGestionnaire;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

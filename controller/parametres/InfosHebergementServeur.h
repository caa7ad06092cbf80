// The controller's hosting information. For now it holds the settings file
// and the notifications it will publish the information with, and its two
// thresholds; a newly connected application is told nothing yet.
#pragma once

#include "comm/notifications/AbonneurInterlocuteurPourNotifieurInitialisation.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TInfosHebergementServeur : public TImplemente<TObjetInterfacable, IInfosHebergement, INotifieurInitialisation> {
  QL_CLASSE(TInfosHebergementServeur, TObjetInterfacable)

 public:
  TInfosHebergementServeur(IPtr<IPersistanceParametresApplicatif> APersistance,
                           TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple, int32_t ASeuil1, int32_t ASeuil2);
  void NotifierInitialisation(const IPtr<IInterlocuteur>&) override {}

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  [[maybe_unused]] TGestionnaireInvocateursMultiplesCS* FInvocateurMultiple;
  [[maybe_unused]] int32_t FSeuil1;
  [[maybe_unused]] int32_t FSeuil2;
};

}  // namespace ql

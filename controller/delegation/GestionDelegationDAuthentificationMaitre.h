// The controller's manager of authentication delegations. For now it holds
// its settings file, its journal and the identifier sources it tells of
// each configuration created, and delegates nothing; its closing is
// recorded ("Fermer(0)").
#pragma once

#include <string>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/I_GestionSourcesIdentifiantsDelegation.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "controller/journaux/JournalAppels.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql {

class TGestionDelegationDAuthentificationMaitre
    : public TImplemente<TObjetInterfacable, IGestionDelegationDAuthentification> {
  QL_CLASSE(TGestionDelegationDAuthentificationMaitre, TObjetInterfacable)

 public:
  TGestionDelegationDAuthentificationMaitre(IPtr<IPersistanceParametresApplicatif> APersistance,
                                            IPtr<ICustomJournal> AJournalDelegation,
                                            IPtr<IGestionSourcesIdentifiantsDelegation> ASources);
  IPtr<IGestionSourcesIdentifiantsDelegation> GetSources() const { return FSources; }
  void Fermer(bool ASauver) override { FAppels.Noter(ASauver ? "Fermer(1)" : "Fermer(0)"); }
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  IPtr<ICustomJournal> FJournalDelegation;
  IPtr<IGestionSourcesIdentifiantsDelegation> FSources;
  TJournalAppels FAppels{"Delegation"};
};

}  // namespace ql

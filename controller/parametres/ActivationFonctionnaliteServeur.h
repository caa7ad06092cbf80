// The features switched on on this controller. For now the set lives in
// memory for the run and a newly connected application is told nothing;
// keeping the set in the settings file and notifying the clients come with
// the settings nodes.
#pragma once

#include <set>

#include "comm/notifications/AbonneurInterlocuteurPourNotifieurInitialisation.h"
#include "controller/parametres/I_ActivationFonctionnalite.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionnaireInvocateursMultiplesCS;

class TActivationFonctionnaliteServeur
    : public TImplemente<TObjetInterfacable, IActivationFonctionnalite, INotifieurInitialisation> {
  QL_CLASSE(TActivationFonctionnaliteServeur, TObjetInterfacable)

 public:
  // AInvocateurMultiple: the client-server notifications of the controller's
  // interlocutor, which outlives this object.
  TActivationFonctionnaliteServeur(IPtr<IPersistanceParametresApplicatif> APersistance,
                                   TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple);

  void SetActivation(StringView AIdentifiant, bool AActif) override;
  bool GetActivation(StringView AIdentifiant) override;
  void NotifierInitialisation(const IPtr<IInterlocuteur>&) override {}

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  TGestionnaireInvocateursMultiplesCS* FInvocateurMultiple;
  std::set<String, std::less<>> FActives;
};

}  // namespace ql

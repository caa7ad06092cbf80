// The controller's service of the federation metadata of its WS-Federation
// configurations, for the product's server processes.
#pragma once

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/servicesdistants/delegation/ServiceApp_WsFederationAsync.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE(IServiceWsFederationAsync, (GetFederationMetadata, DroitNiveau(nasProcessusServeur)))

class TServiceWsFederationAsync : public TImplemente<TServiceInvocableAvecSession, IServiceWsFederationAsync> {
  QL_CLASSE(TServiceWsFederationAsync, TServiceInvocableAvecSession)

 public:
  // AFabrique makes the invokers through which a received callback calls
  // the application back; ADelegation: the holder of delegations.
  TServiceWsFederationAsync(TListeProxiesServicesInvocables* AListeProxies,
                            IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                            IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                            IPtr<IGestionDelegationDAuthentification> ADelegation);

  // The holder's metadata document of AIdParametre to
  // SurGenerationFederationMetadata; an Exception's message to SurException.
  void GetFederationMetadata(const TGUID& AIdParametre, const IPtr<ICallbackFederationMetadata>& ACallback) override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
  IPtr<IGestionDelegationDAuthentification> FDelegation;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

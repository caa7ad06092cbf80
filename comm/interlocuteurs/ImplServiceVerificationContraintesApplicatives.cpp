#include "comm/interlocuteurs/ImplServiceVerificationContraintesApplicatives.h"

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/SerialisationGenerique.h"

namespace ql {

TServiceVerificationContraintesApplicatives::TServiceVerificationContraintesApplicatives(
    TListeProxiesServicesInvocables* AServices, TInterlocuteur* AInterlocuteur)
    : TImplemente(AServices), FInterlocuteur(AInterlocuteur) {}

void TServiceVerificationContraintesApplicatives::DeclarerProxies() {
  DeclarerProxy(CreerProxyServiceVerificationContraintes());
}

void TServiceVerificationContraintesApplicatives::VerifierContraintesApplicatives() {
  FInterlocuteur->VerifierContraintesApplicatives();
}

IPtr<TProxyGeneriqueServiceInvocable> CreerProxyServiceVerificationContraintes() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceVerificationContraintesApplicatives>();
  info->MethodeParNom(u"VerifierContraintesApplicatives")->AutorisationsSpeciales =
      kAutorisationsVerifierContraintesApplicatives;
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      info, kTousTypesClients, false);
}

}  // namespace ql

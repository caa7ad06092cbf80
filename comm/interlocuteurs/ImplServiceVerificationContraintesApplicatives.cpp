/*
 * Exposes an interlocutor's constraint check as a remotely callable service, forwarding the call
 * to the TInterlocuteur given at construction, whose subscribers decide. The proxy factory serves
 * the declaring side and the calling side alike, and its description is built on first use and
 * then reused.
 */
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
  // One description for every connection's proxy.
  static const IPtr<TInfoServiceInvocable>& info = TInfoServiceInvocableAuto::Garder([] {
    IPtr<TInfoServiceInvocable> description =
        TInfoServiceInvocableAuto::Create<IServiceVerificationContraintesApplicatives>();
    // The authorisation word goes on the method, not on the service, and the method is found by
    // name: renaming it in the interface means changing this string too.
    description->MethodeParNom(u"VerifierContraintesApplicatives")->AutorisationsSpeciales =
        kAutorisationsVerifierContraintesApplicatives;
    return description;
  }());
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      info, kTousTypesClients, false);
}

}  // namespace ql

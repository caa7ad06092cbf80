/*
 * Answers a request for federation metadata through the callback received with it, instead of a
 * return value. The proxy declaration attaches a serialiser to the callback parameter, and that
 * serialiser uses FFabrique to reach the calling application. The request itself is synchronous:
 * the document is read from FDelegation, then the callback, if there is one, gets either the
 * document or the error message.
 */
#include "controller/servicesdistants/delegation/ImplServiceApp_WsFederationAsync.h"

#include <utility>

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/base/Exception.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackFederationMetadata)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceWsFederationAsync)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceWsFederationAsync)

TServiceWsFederationAsync::TServiceWsFederationAsync(TListeProxiesServicesInvocables* AListeProxies,
                                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                     IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                                     IPtr<IGestionDelegationDAuthentification> ADelegation)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FFabrique(std::move(AFabrique)),
      FDelegation(std::move(ADelegation)) {}

void TServiceWsFederationAsync::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceWsFederationAsync>();
  // Both texts must match the names given where the interface is declared invocable, or the
  // serialiser is not tied to the callback. FFabrique is read here, so the constructor must have
  // set it before this runs.
  info->MethodeParNom(u"GetFederationMetadata")
      ->DeclarerSerialisateurParametre(
          u"ACallback", Creer<TSerialisateurParametreCallback>(
                            TInfoServiceInvocableAuto::Partagee<ICallbackFederationMetadata>(), FFabrique));
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false));
}

void TServiceWsFederationAsync::GetFederationMetadata(const TGUID& AIdParametre,
                                                      const IPtr<ICallbackFederationMetadata>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Stays empty without a holder of delegations, and the callback then receives the empty text.
  String metadata;
  try {
    if (FDelegation) metadata = FDelegation->GetMetadataFederation(AIdParametre);
  } catch (const Exception& e) {
    if (ACallback) ACallback->SurException(e.Message());
    return;
  }
  // Called outside the try block, so an exception raised by this callback is not reported to the
  // same callback as a failed generation. One request thus leads to at most one of the two calls.
  if (ACallback) ACallback->SurGenerationFederationMetadata(metadata);
}

}  // namespace ql

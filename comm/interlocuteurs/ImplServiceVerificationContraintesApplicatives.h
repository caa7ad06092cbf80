// The application-constraint service of an interlocutor: a peer calls it
// right after loading its proxies, and the interlocutor's subscribers may
// refuse the caller there.
#pragma once

#include <cstdint>

#include "comm/interlocuteurs/ServiceVerificationContraintesApplicatives.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"

namespace ql {

class TInterlocuteur;

// Its method's authorisation word; the service is offered to every kind
// of client (kTousTypesClients).
inline constexpr uint32_t kAutorisationsVerifierContraintesApplicatives = 256;

class TServiceVerificationContraintesApplicatives
    : public TImplemente<TServiceInvocable, IServiceVerificationContraintesApplicatives> {
  QL_CLASSE(TServiceVerificationContraintesApplicatives, TServiceInvocable)

 public:
  // AServices: the interlocutor's services list (not owned), where the
  // service registers; AInterlocuteur: the interlocutor that owns that list
  // (not held: it outlives its services).
  TServiceVerificationContraintesApplicatives(TListeProxiesServicesInvocables* AServices,
                                              TInterlocuteur* AInterlocuteur);

  // Asks the interlocutor's subscribers about the current caller; raises
  // the exception of the first that refuses.
  void VerifierContraintesApplicatives() override;

 protected:
  void DeclarerProxies() override;

 private:
  TInterlocuteur* FInterlocuteur;
};

// The generic proxy of the constraint service, built the same way on both
// sides.
IPtr<TProxyGeneriqueServiceInvocable> CreerProxyServiceVerificationContraintes();

}  // namespace ql

/*
 * Builds the invocation descriptions of the service and of its notification interface, and gives
 * both the same special authorisations: method by method for the first, on the whole description
 * for the second.
 */
#include "controller/servicesdistants/I_ServiceParametrageDelegation.h"

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceParametrageDelegation)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifCSParametrageDelegation)

IPtr<TInfoServiceInvocable> InfoServiceParametrageDelegation() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceParametrageDelegation>();
  // Methods are looked up by their text, so one renamed in the interface must be renamed here too.
  for (const char16_t* methode : {u"VerifierParametresV1", u"VerifierParametresV2", u"GetParametresDeProtocole",
                                  u"RecupererTousLesParametres", u"RecupererConfigurationCommune"})
    info->MethodeParNom(methode)->AutorisationsSpeciales = kAutorisationsParametrageDelegation;
  return info;
}

IPtr<TInfoServiceInvocable> InfoNotifCSParametrageDelegation() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<INotifCSParametrageDelegation>();
  info->SetAutorisationsSpeciales(kAutorisationsParametrageDelegation);
  return info;
}

}  // namespace ql

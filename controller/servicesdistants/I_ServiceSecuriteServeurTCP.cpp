/*
 * Builds the description of the TCP server security service, then sets the option word of the four
 * reading methods whose calls need one.
 */
#include "controller/servicesdistants/I_ServiceSecuriteServeurTCP.h"

#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSecuriteServeurTCP)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceSecuriteServeurTCP)

IPtr<TInfoServiceInvocable> InfoServiceSecuriteServeurTCP() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceSecuriteServeurTCP>();
  // The methods not named here or below keep the option value that Create gave them.
  for (const char16_t* methode : {u"GetListePostesConnectes", u"GetDatesSaturation", u"GetParametres"})
    info->MethodeParNom(methode)->AutorisationsSpeciales = kOptionsListesSecuriteServeurTCP;
  info->MethodeParNom(u"GetNiveauSecurite")->AutorisationsSpeciales = kOptionsNiveauSecuriteServeurTCP;
  return info;
}

}  // namespace ql

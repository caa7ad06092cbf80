/*
 * Serves the remote administration's TCP settings to the console without holding them: each
 * operation makes its sequence check, then hands its arguments to FGestion. DeclarerProxies builds
 * the service description from the interface, adjusts one method and registers a generic proxy for
 * the administration client types. The rights are declared beside the interface, so no operation
 * tests them here.
 */
#include "controller/servicesdistants/console/ServiceASAdministrationDistance.h"

#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

// AGestion must not be nil, since the operations call through it without a test.
TServiceASAdministrationDistance::TServiceASAdministrationDistance(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionAdministrationADistance> AGestion)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FGestion(std::move(AGestion)) {}

void TServiceASAdministrationDistance::DeclarerProxies() {
  // The method is looked up by its text name, so renaming it in the interface means changing this
  // string too. The option is set before the proxy is created from the description.
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceASAdministrationDistance>();
  // Read before the console logs in: its calls carry no session.
  info->MethodeParNom(u"GetParametresAdministration")->AutorisationsSpeciales = kOptionSansControleModes;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTypesClientsAdministration, false));
}

void TServiceASAdministrationDistance::InitialiserParametres() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FGestion->InitialiserParametresTcp();
}

void TServiceASAdministrationDistance::GetParametresAdministration(
    TypeParametresAdministrationDistance& AAdministrationDistance, TypeBlocsIp& ABlocsIpAutorisees,
    String& AMessage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The record is filled field by field, so a field added to it must also be passed here.
  FGestion->GetParametresTcp(AAdministrationDistance.Activer, AAdministrationDistance.AdresseEcoute,
                             AAdministrationDistance.PortTCP, ABlocsIpAutorisees, AMessage);
}

void TServiceASAdministrationDistance::SetParametresAdministration(bool AActiver, const String& AAdresseEcoute,
                                                                   uint16_t APortTCP) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Nothing is caught here: what the activation raises reaches the caller.
  FGestion->SetParametresTcp(AActiver, AAdresseEcoute, APortTCP);
}

void TServiceASAdministrationDistance::AffecterBlocsIpAutorisees(const TypeBlocsIp& ABlocsIpAutorisees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FGestion->AffecterBlocsIpAutorisees(ABlocsIpAutorisees);
}

}  // namespace ql

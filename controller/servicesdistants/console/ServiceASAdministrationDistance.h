// The controller's service through which the console reads and changes the
// TCP access of the remote administration; the work belongs to the remote
// administration manager.
//
//   CreerService<TServiceASAdministrationDistance>(liste, fournisseurSession, gestionAdministration);
//
// GetParametresAdministration travels without session data, so that a
// console that has not logged in yet learns how to reach the controller; it
// changes nothing. The three others need a session whose
// IDroitAdministrationServeur answers PeutAdministrerServeur, else "Droits
// insuffisants" and nothing changes: reopening the controller to the network
// is not for every console user. Offered to the administration clients only
// (kTypesClientsAdministration). Main thread only.
#pragma once

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "controller/servicesdistants/console/I_ServiceASAdministrationDistance.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TServiceASAdministrationDistance
    : public TImplemente<TServiceInvocableAvecSession, IServiceASAdministrationDistance> {
  QL_CLASSE(TServiceASAdministrationDistance, TServiceInvocableAvecSession)

 public:
  TServiceASAdministrationDistance(TListeProxiesServicesInvocables* AListeProxies,
                                   IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                   IPtr<IGestionAdministrationADistance> AGestion);

  void InitialiserParametres() override;
  void GetParametresAdministration(TypeParametresAdministrationDistance& AAdministrationDistance,
                                   TypeBlocsIp& ABlocsIpAutorisees, String& AMessage) override;
  void SetParametresAdministration(bool AActiver, const String& AAdresseEcoute, uint16_t APortTCP) override;
  void AffecterBlocsIpAutorisees(const TypeBlocsIp& ABlocsIpAutorisees) override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IGestionAdministrationADistance> FGestion;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

// The controller's service through which the console reads and changes the
// controller's publication and puts the user base into or out of service.
// It keeps no data: every operation goes to the publication administration,
// whose checks, saving, journal lines and errors reach the console as they
// are.
//
//   CreerService<TServiceASPublicationServeurLicences>(liste, fournisseurSession, publication, gestionBase);
//
// Every operation but the two getters (GetParametresPublication,
// GetInfosEtatServeur) needs the caller's session to hold
// IDroitAdministrationServeur answering PeutGererMiseEnService (a super
// administrator's), else "Droits insuffisants": changing where and how the
// controller listens is as grave as putting its base into service. The
// getters are limited by the client-kind mask alone. Offered to the
// administration clients only (kTypesClientsAdministration); the getters'
// descriptions carry the method option 256. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/servicesdistants/console/I_ServiceASPublicationServeurLicences.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

// The IPv4 addresses of the controller's machine, dotted, in the resolver's
// order.
using TFonctionAdressesIpPoste = std::function<std::vector<String>()>;

class TServiceASPublicationServeurLicences
    : public TImplemente<TServiceInvocableAvecSession, IServiceASPublicationServeurLicences> {
  QL_CLASSE(TServiceASPublicationServeurLicences, TServiceInvocableAvecSession)

 public:
  // The method option of the two getters' descriptions.
  static constexpr uint32_t kOptionsLecturePublication = 256;

  // AAdressesPoste nil: GetAdressesIpPoste.
  TServiceASPublicationServeurLicences(TListeProxiesServicesInvocables* AListeProxies,
                                       IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                       IPtr<IAdministrationGestionPublication> APublication,
                                       IPtr<IGestionBaseUtilisateurs> AGestionBase,
                                       TFonctionAdressesIpPoste AAdressesPoste = nullptr);

  ServiceASPublicationServeurLicences::TypeParametresPublication GetParametresPublication() override;
  void SetActiverUDP(bool AActiver) override;
  void SetPortUDP(uint16_t APortUDP) override;
  // Raises the address conversion's error for a text that is no IPv4
  // address; nothing then changes.
  void SetAdresseGroupeMulticastIPV4(const String& AAdresse) override;
  void SetPortTCP(uint16_t APortTCP) override;
  void SetAdresseEcoute(const String& AAdresseEcoute) override;
  void InitialiserParametres() override;
  void MettreEnService(const TypeContexteActivation& AContexte) override;
  void ArreterMiseEnService(const TypeContexteDesactivation& AContexte) override;
  TypeInfosEtatServeur GetInfosEtatServeur() override;

 protected:
  void DeclarerProxies() override;

 private:
  IPtr<IAdministrationGestionPublication> FPublication;
  IPtr<IGestionBaseUtilisateurs> FGestionBase;
  TFonctionAdressesIpPoste FAdressesPoste;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

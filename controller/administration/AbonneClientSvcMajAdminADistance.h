// The relay of the update-service client's events to the administration
// consoles: the stop for an update reaches the consoles of the pipe only
// (those of the controller's own machine) and records the stop's reason;
// the announcements reach the consoles of the pipe and of the TCP listener.
#pragma once

#include <functional>

#include "controller/administration/GestionAdministrationADistance.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAbonneClientSvcMajAdminADistance final : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
  QL_CLASSE(TAbonneClientSvcMajAdminADistance, TObjetInterfacable)

 public:
  // ASignalerArret records the stop's reason (the service frame's
  // RA_MiseAJour in the controller).
  TAbonneClientSvcMajAdminADistance(TGestionAdministrationADistance& AGestion, std::function<void()> ASignalerArret);
  void SurArretPourMaj() override;
  void SurMajProgrammee(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenreApp,
                        const TypeVersion& AVersion, int32_t ANbSecondesAvantMaj,
                        TypeNatureDelaiAvantMaj ANatureDelai) override;
  void SurMajAnnulee() override;

  // The manager's slot: makes the relay, subscribes it to AClient and
  // answers its unsubscription.
  static std::function<void()> Relier(TGestionAdministrationADistance& AGestion, const IPtr<IClientSvcMaj>& AClient,
                                      std::function<void()> ASignalerArret);

 private:
  TGestionAdministrationADistance& FGestion;
  std::function<void()> FSignalerArret;
};

}  // namespace ql

/*
 * Relays the update client's notices to the administration consoles. Relier creates the relay,
 * subscribes it to the client and returns the function that unsubscribes it; from then on each
 * notice goes through NotifierConsoles. The manager is held by reference, so it must outlive the
 * relay.
 */
#include "controller/administration/AbonneClientSvcMajAdminADistance.h"

#include <utility>

namespace ql {

TAbonneClientSvcMajAdminADistance::TAbonneClientSvcMajAdminADistance(TGestionAdministrationADistance& AGestion,
                                                                     std::function<void()> ASignalerArret)
    : TImplemente(true), FGestion(AGestion), FSignalerArret(std::move(ASignalerArret)) {}

void TAbonneClientSvcMajAdminADistance::SurArretPourMaj() {
  // Consoles are told before the stop is signalled, as the signal may begin the shutdown. An empty
  // ASignalerArret is allowed and skipped.
  FGestion.NotifierConsoles<IAbonneClientSvcMaj>(false, [](IAbonneClientSvcMaj& A) { A.SurArretPourMaj(); });
  if (FSignalerArret) FSignalerArret();
}

void TAbonneClientSvcMajAdminADistance::SurMajProgrammee(TypeProduitQuorlane AProduit,
                                                         TypeGenreApplicationQuorlane AGenreApp,
                                                         const TypeVersion& AVersion, int32_t ANbSecondesAvantMaj,
                                                         TypeNatureDelaiAvantMaj ANatureDelai) {
  FGestion.NotifierConsoles<IAbonneClientSvcMaj>(true, [&](IAbonneClientSvcMaj& A) {
    A.SurMajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
  });
}

void TAbonneClientSvcMajAdminADistance::SurMajAnnulee() {
  FGestion.NotifierConsoles<IAbonneClientSvcMaj>(true, [](IAbonneClientSvcMaj& A) { A.SurMajAnnulee(); });
}

std::function<void()> TAbonneClientSvcMajAdminADistance::Relier(TGestionAdministrationADistance& AGestion,
                                                                const IPtr<IClientSvcMaj>& AClient,
                                                                std::function<void()> ASignalerArret) {
  const IPtr<IAbonneClientSvcMaj> relais(
      Creer<TAbonneClientSvcMajAdminADistance>(AGestion, std::move(ASignalerArret)));
  AClient->AjouterAbonne(relais);
  // The closure shares ownership of the client and the relay, so both live as long as it does.
  // Dropping it without calling it does not unsubscribe.
  return [AClient, relais] { AClient->EnleverAbonne(relais); };
}

}  // namespace ql

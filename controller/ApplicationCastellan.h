// The controller's application object. Until the composition root exists it
// is the least controller: the common layer, the service frame started with a
// stop estimate of 30000 ms, the main loop reported as running before it and
// as stopping after it. Outside the service manager the console's stop
// signals end it (SIGINT, SIGTERM); under it, the frame's.
#pragma once

#include "controller/ApplicationCommuneQuorlane.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(ApplicationCastellan_RS_TitreApplication, u"Contrôleur VELMORA")
QL_RESOURCESTRING(ApplicationCastellan_RS_DescriptionService,
                  u"Contrôleur VELMORA. Gestion de plannings annuels pour l'enseignement supérieur et la formation.")

// The service frame's stop estimate, and the hint of the ordered stop.
inline constexpr uint32_t kEstimationTempsArretControleur = 30000;

class TApplicationCastellan : public TApplicationCommuneQuorlane {
 public:
  using TApplicationCommuneQuorlane::TApplicationCommuneQuorlane;

  String TitreApplication() override { return ChargerChaineRessource(ApplicationCastellan_RS_TitreApplication); }

 protected:
  // The console's stop manager, the common layer's steps, then the service
  // frame started with the controller's service parameters (under the
  // service manager, its stop manager replaces the console's).
  void Initialiser() override;
  // The frame's parameters released, the common layer's steps, then the
  // stop signals given back.
  void Finaliser() override;
  void AvantBouclePrincipale() override;
  void ApresBouclePrincipale() override;
};

}  // namespace ql

/*
 * Assembles the announcement for its owner: it checks the settings, frames the message, and gives
 * a ready sequencer to a thread it owns. Saturation events travel the other way, from that thread
 * through the main loop to the limiter.
 */
#include "comm/signalement/ServeurSignalementUdp.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/reseau/VCLBufferDynamique.h"

namespace ql {

TServeurSignalementUdp::TServeurSignalementUdp(const TParamSignalementUdp& AParam,
                                               const std::vector<uint8_t>& AMessageSignalement,
                                               TLimitationDemandeDePresence* ALimitation,
                                               IPtr<IHorlogeTicks> AHorloge) {
  if (!AParam.AuMoinsUnProtocoleActif() || !AParam.ParamCoherents() || AMessageSignalement.empty())
    throw Exception(ChargerChaineRessource(ServeurSignalementUdp_RS_ParametresIncorrects));
  TLimitesSignalementUdp limites;
  std::function<void(TDateTime)> surSaturation;
  if (ALimitation != nullptr) {
    // The limits are copied, so a later change in the limiter does not reach an announcement
    // already created.
    limites.NombreParSecondeMaximum = ALimitation->FNombreSignalerPresenceParSecondeMaximum;
    limites.DelaiLimitationEnSecondes = ALimitation->FDelaiLimitationPourLesDemandesDePresenceEnSecondes;
    // Recorded on the main thread while this object lives.
    auto enregistrer =
        FJeton.Lier([ALimitation](TDateTime AHeure) { ALimitation->AjouterEvenementLimitation(AHeure); });
    // Runs on the announcement thread and therefore only posts; the limiter itself is touched when
    // the main loop runs the posted call.
    surSaturation = [enregistrer](TDateTime AHeure) {
      TBouclePrincipale::Poster([enregistrer, AHeure]() mutable { enregistrer(AHeure); });
    };
  }
  auto sequenceur = std::make_unique<TSequenceurSignalementUdp>(AParam, EncapsulerAvecCrc(AMessageSignalement), limites,
                                                                std::move(AHorloge), std::move(surSaturation));
  FThread.reset(new TThreadSignalementUdp(std::move(sequenceur)));
}

// The token is revoked before the thread ends, so events still queued for the main thread no
// longer reach the limiter.
TServeurSignalementUdp::~TServeurSignalementUdp() {
  FJeton.Revoquer();
  FThread.reset();
}

void TServeurSignalementUdp::Activer() {
  FThread->Start();
  FThread->AttendreFinInitialisation();
}

void TServeurSignalementUdp::Desactiver() {
  FThread->DemanderArret();
  FThread->AttendreArret();
}

}  // namespace ql

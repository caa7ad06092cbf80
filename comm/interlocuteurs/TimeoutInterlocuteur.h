// The maximum-wait supervisor the programs give their interlocutor invoker
// factories: when blocking calls have waited longer than the time-out, all
// of them are interrupted with "La durée d'exécution maximale est
// dépassée.". The deadline is set once per supervising period, when the
// first exchange is registered while none was; later exchanges of the same
// period share it.
//
//   IPtr<TTimeoutInterlocuteur> timeout = Creer<TTimeoutInterlocuteur>();   // DelaiAttenteMax
//   Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, attente, timeout);
#pragma once

#include <cstdint>
#include <limits>

#include "comm/interlocuteurs/GestionAttenteMaxInterlocuteur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(TimeoutInterlocuteur_RS_DureeMaximaleDepassee, u"La durée d'exécution maximale est dépassée.")

class TTimeoutInterlocuteur : public TGestionAttenteMaxInterlocuteur {
  QL_CLASSE(TTimeoutInterlocuteur, TGestionAttenteMaxInterlocuteur)

 public:
  static constexpr int64_t kAucuneEcheance = std::numeric_limits<int64_t>::max();

  // The time-out is the library option Interlocuteur.DelaiAttenteMax (ms,
  // 0: no limit). AHorloge (the system's when nil) gives the tick count.
  explicit TTimeoutInterlocuteur(IPtr<IHorlogeTicks> AHorloge = nullptr);
  TTimeoutInterlocuteur(int32_t ADelaiMax, IPtr<IHorlogeTicks> AHorloge);

  int32_t GetDelaiMax() const { return FDelaiMax; }
  // The tick count after which the waits are interrupted; kAucuneEcheance
  // when none.
  int64_t GetEcheance() const { return FEcheance; }

 protected:
  void ActiverSupervision() override;
  void TickInactivite() override;

 private:
  int32_t FDelaiMax;
  int64_t FEcheance = kAucuneEcheance;
  IPtr<IHorlogeTicks> FHorloge;
};

}  // namespace ql

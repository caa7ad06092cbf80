// The console's feedback while it waits for a remote party: from the first
// call of a batch to the end of the last, the hourglass cursor and the other
// windows disabled; after 3 seconds, a wait window with an endless gauge,
// and, when made with interruption, an Interrompre button that abandons
// every running call with "Appel interrompu sur demande de l'utilisateur".
// Main thread only (its checks run as an idle-time service).
#pragma once

#include <cstdint>

#include "comm/interlocuteurs/GestionAttenteMaxInterlocuteur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/systeme/QLPatience.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(PatienceInterlocuteur_RS_AppelInterrompu, u"Appel interrompu sur demande de l'utilisateur")

// How long a batch runs before its wait window shows.
inline constexpr int64_t kDelaiAffichagePatienceMs = 3000;

class TPatienceInterlocuteur : public TGestionAttenteMaxInterlocuteur {
  QL_CLASSE(TPatienceInterlocuteur, TGestionAttenteMaxInterlocuteur)

 public:
  // AHorloge: the tick count the delay is measured on (the system's when
  // nil).
  explicit TPatienceInterlocuteur(bool AAvecInterruption, IPtr<IHorlogeTicks> AHorloge = nullptr);

  bool AvecInterruption() const { return FAvecInterruption; }
  // The wait of the running batch; nil between batches.
  const IPtr<IProgression>& Progression() const { return FProgression; }
  const IPtr<IFabriqueProgression>& Fabrique() const { return FFabrique; }

 protected:
  // The first call of a batch: the deadline, the deferred wait window (the
  // other windows disabled at once), the hourglass.
  virtual void Debut();
  // The last call ended: the cursor back, the wait and its window freed.
  virtual void Fin();
  // Each idle round of a batch: abandons the calls when the user pressed
  // Interrompre, else shows the window once the deadline has passed.
  virtual void Verifier();
  // Whether the window may show now; a descendant may hold it back.
  virtual bool PeutAfficher() { return true; }

 private:
  void ActiverSupervision() final;
  void DesactiverSupervision() final;
  void TickInactivite() final { Verifier(); }

  bool FAvecInterruption;
  IPtr<IHorlogeTicks> FHorloge;
  int64_t FEcheance = 0;
  IPtr<IFabriqueProgression> FFabrique;
  IPtr<IProgression> FProgression;
};

}  // namespace ql

/*
 * Ties the screen's hourglass cursor to a progress, and puts the default cursor back when that
 * progress is hidden or destroyed.
 */
#include "gui/controles/services/ProgressionCurseurVcl.h"

#include "gui/controles/EcranQL.h"

namespace ql {

TProgressionCurseurVcl::~TProgressionCurseurVcl() { Masquer(); }

void TProgressionCurseurVcl::Avancer(int32_t /*ADelta*/) {
  if (FAffichee) SetCurseurEcran(crHourGlass);
}

void TProgressionCurseurVcl::Afficher() {
  FAffichee = true;
  SetCurseurEcran(crHourGlass);
}

void TProgressionCurseurVcl::Masquer() {
  // Without this test, destroying a progress that was never shown would reset a cursor set
  // elsewhere.
  if (!FAffichee) return;
  SetCurseurEcran(crDefault);
  FAffichee = false;
}

IPtr<IProgression> CreerProgressionCurseur() { return Creer<TProgressionCurseurVcl>(); }

}  // namespace ql

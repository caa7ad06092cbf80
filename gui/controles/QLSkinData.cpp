/*
 * Starts with the set named "NEUTRE", or a default one without it.
 */
#include "gui/controles/QLSkinData.h"

#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

TQLSkinData::TQLSkinData() {
  for (const TJeuxCouleurs& jeu : GetJeuxCouleurs()) {
    if (jeu.Nom == u"NEUTRE") FJeuCouleurs = jeu;
  }
}

}  // namespace ql

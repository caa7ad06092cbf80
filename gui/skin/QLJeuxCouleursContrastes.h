// The contrast colour sets the skin service offers as a second list.
#pragma once

#include <vector>

#include "framework/base/ChaineRessource.h"
#include "gui/skin/Type_JeuCouleur.h"

namespace ql {

QL_RESOURCESTRING(QLJeuxCouleursContrastes_RS_Bordeaux, u"Bordeaux")
QL_RESOURCESTRING(QLJeuxCouleursContrastes_RS_Vert, u"Vert")
QL_RESOURCESTRING(QLJeuxCouleursContrastes_RS_Bleu, u"Bleu")
QL_RESOURCESTRING(QLJeuxCouleursContrastes_RS_Turquoise, u"Turquoise")
QL_RESOURCESTRING(QLJeuxCouleursContrastes_RS_Jaune, u"Jaune")
QL_RESOURCESTRING(QLJeuxCouleursContrastes_RS_Violet, u"Violet")

// The six sets, named from the resource strings at each call.
std::vector<TJeuxCouleurs> GetJeuxCouleursContrastes();

}  // namespace ql

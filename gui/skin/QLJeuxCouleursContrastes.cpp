/*
 * Builds the fixed list of contrast colour sets: each call allocates a new vector that belongs to
 * the caller, and reads the display names again through ChargerChaineRessource.
 */
#include "gui/skin/QLJeuxCouleursContrastes.h"

namespace ql {

std::vector<TJeuxCouleurs> GetJeuxCouleursContrastes() {
  // Each row fills TJeuxCouleurs by position: light, medium, dark, darkest, then the name. The
  // four shades share one type, so swapping two still compiles.
  return {
      {CouleurRgb(237, 213, 219), CouleurRgb(185, 51, 95), CouleurRgb(114, 34, 65), CouleurRgb(70, 22, 39),
       ChargerChaineRessource(QLJeuxCouleursContrastes_RS_Bordeaux)},
      {CouleurRgb(202, 239, 225), CouleurRgb(0, 134, 85), CouleurRgb(0, 87, 52), CouleurRgb(0, 62, 37),
       ChargerChaineRessource(QLJeuxCouleursContrastes_RS_Vert)},
      {CouleurRgb(199, 231, 252), CouleurRgb(14, 120, 213), CouleurRgb(0, 75, 123), CouleurRgb(0, 51, 84),
       ChargerChaineRessource(QLJeuxCouleursContrastes_RS_Bleu)},
      {CouleurRgb(180, 235, 236), CouleurRgb(8, 132, 136), CouleurRgb(11, 78, 80), CouleurRgb(6, 47, 50),
       ChargerChaineRessource(QLJeuxCouleursContrastes_RS_Turquoise)},
      {CouleurRgb(255, 216, 156), CouleurRgb(179, 98, 5), CouleurRgb(77, 46, 0), CouleurRgb(41, 25, 0),
       ChargerChaineRessource(QLJeuxCouleursContrastes_RS_Jaune)},
      {CouleurRgb(235, 219, 255), CouleurRgb(147, 94, 199), CouleurRgb(74, 27, 127), CouleurRgb(55, 19, 93),
       ChargerChaineRessource(QLJeuxCouleursContrastes_RS_Violet)},
  };
}

}  // namespace ql

// A named colour set: four shades of one hue, from the lightest to the
// darkest, and its display name. Two sets sort alike when their names
// compare equal.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/valeurs/CouleursSysteme.h"

namespace ql {

struct TJeuxCouleurs {
  TColor CouleurClaire = clBlack;
  TColor CouleurMoyen = clBlack;
  TColor CouleurFoncee = clBlack;
  TColor CouleurSombre = clBlack;
  String Nom;

  friend bool operator==(const TJeuxCouleurs&, const TJeuxCouleurs&) = default;
};

}  // namespace ql

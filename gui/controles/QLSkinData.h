// The skin data of a window: its colour set. The skin service owns these
// objects for the whole run; controls only refer to them and read the
// shades and the name when they paint or initialise.
#pragma once

#include "gui/skin/Type_JeuCouleur.h"

namespace ql {

class TQLSkinData {
 public:
  // Holds the "NEUTRE" set.
  TQLSkinData();
  TQLSkinData(const TQLSkinData&) = delete;
  TQLSkinData& operator=(const TQLSkinData&) = delete;

  // Copies AJeu; the controls holding this object see it at their next
  // paint, nothing is notified.
  void DefinirJeuCouleurs(const TJeuxCouleurs& AJeu) { FJeuCouleurs = AJeu; }
  const TJeuxCouleurs& JeuCouleurs() const { return FJeuCouleurs; }

 private:
  TJeuxCouleurs FJeuCouleurs;
};

}  // namespace ql

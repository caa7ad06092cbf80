// Test helper: a subscriber of the command reader that records, for each
// block played, whether this process made its commands.
#pragma once

#include <vector>

#include "data/netdonnees/Type_EvenementExecutionCommandes.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAbonneEmetteurDeTest : public TImplemente<TObjetInterfacable, IAbonneExecutionCommandesSurClient> {
 public:
  TAbonneEmetteurDeTest() : TImplemente(true) {}
  void SurAvantExecutionCommandes(bool AEstEmetteur) override { Emetteurs.push_back(AEstEmetteur); }
  void SurApresExecutionCommandes(bool) override {}
  std::vector<bool> Emetteurs;
};

}  // namespace ql

// The simple-message facility: a stack of handlers whose top one shows each
// message. With an empty stack a message is answered "yes" unseen.
#pragma once

#include <vector>

#include "framework/base/Classe.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TPileGestionMessageSimple
    : public TImplemente<TObjetInterfacable, IGestionMessageSimple, IPileGestionMessageSimple> {
  QL_CLASSE(TPileGestionMessageSimple, TObjetInterfacable)

 public:
  // APremiere, when given, is pushed.
  explicit TPileGestionMessageSimple(IPtr<IGestionMessageSimple> APremiere = nullptr);

  int32_t AfficherMessage(StringView AMessage, StringView ATitre) override;
  bool GetIndicateur() override { return false; }
  void Empiler(IPtr<IGestionMessageSimple> AGestion) override;
  void Depiler() override;

 private:
  std::vector<IPtr<IGestionMessageSimple>> FPile;
};

}  // namespace ql

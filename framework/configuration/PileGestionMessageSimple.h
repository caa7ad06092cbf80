// The simple-message facility: a stack of handlers whose top one shows each
// message, all parameters passed on. With an empty stack a message is
// answered "yes" unseen, a timed one 0.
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

  int32_t AfficherMessage(uint8_t AAvecBoutons, StringView AMessage, StringView ATitre, uint8_t AGenre,
                          uint16_t ABoutons, TObject* AProprietaire, uint8_t AOption1, uint8_t AOption2,
                          uint8_t AOption3, uint8_t AOptionFinale) override;
  int32_t AfficherMessageTemporise(StringView AMessage, StringView ATitre, uint32_t ADelaiMs, uint8_t AGenre,
                                   uint16_t ABoutons, uint8_t AOption1, uint8_t AOption2, uint8_t AOption3) override;
  bool GetIndicateur() override { return false; }
  void Empiler(IPtr<IGestionMessageSimple> AGestion) override;
  void Depiler() override;

 private:
  std::vector<IPtr<IGestionMessageSimple>> FPile;
};

}  // namespace ql

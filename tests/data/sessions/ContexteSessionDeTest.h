// Test helper: the session context of a base with session in its three
// objects (link, context, holder), one object holding the value.
#pragma once

#include <cstdint>

#include "data/bases/BaseXiAvecSession.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::tests {

class TContexteSessionDeTest : public TImplemente<TObjetInterfacable, ILienContexteSession, IContexteSessionBase,
                                                  IDetenteurValeurContexteSession> {
 public:
  TContexteSessionDeTest() : TImplemente(true) {}
  IPtr<IContexteSessionBase> GetContexte() override { return this; }
  IPtr<IDetenteurValeurContexteSession> GetDetenteur() override { return this; }
  void SetValeur(int32_t AValeur) override { Valeur = AValeur; }
  int32_t GetValeur() override { return Valeur; }
  int32_t Valeur = 0;
};

}  // namespace ql::tests

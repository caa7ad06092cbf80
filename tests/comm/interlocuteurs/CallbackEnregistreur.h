// Test helper: a callback a caller lends with a remote call; it records the
// calls it receives and the end it is told.
#pragma once

#include <vector>

#include "framework/invocation/services/I_CallbackServiceAsynchrone.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

class TCallbackEnregistreur
    : public TImplemente<TObjetInterfacable, ICallbackStatutOperation, ICallbackServiceAsynchrone> {
 public:
  TCallbackEnregistreur() : TImplemente(true) {}
  void SignalerSucces() override { Appels.push_back(u"succès"); }
  void SignalerEchec(const String& AMessage) override { Appels.push_back(AMessage); }
  void SignalerEchecCode(int32_t, const String& AMessage) override { Appels.push_back(AMessage); }
  void Interrompre(bool AEchec, const String& AMessage) override {
    ++Fins;
    FinEnEchec = AEchec;
    MessageFin = AMessage;
  }
  std::vector<String> Appels;
  int Fins = 0;
  bool FinEnEchec = false;
  String MessageFin = u"?";
};

}  // namespace ql::test

// Test helper: a gateway's login callback that ignores every report, for
// the tests where only its identity counts.
//
//   store->EnregistrerCallback(idPasserelle,
//   Creer<test::TCallbackPasserelleMuet>());
#pragma once

#include <cstdint>
#include <vector>

#include "security/GestionCallbackPasserellesLogin.h"

namespace ql::test {

// Has no fields and records nothing, so a test cannot learn from it whether a report arrived. Two
// instances can be told apart only by their address.
class TCallbackPasserelleMuet
    : public TImplemente<TObjetInterfacable, ICallbackPasserelleLogin> {
public:
  TCallbackPasserelleMuet() : TImplemente(true) {}

  // The bodies are empty and the parameters unnamed, so a call returns at once without touching
  // its arguments. If a signature changes in ICallbackPasserelleLogin, override makes the build
  // fail here. A new pure virtual method there needs an empty body here as well, or the class can
  // no longer be instantiated.
  void SignalerInitialiser(const String &, const TGUID &) override {}
  void SignalerReponseIdentificationClient(const String &, const TGUID &,
                                           TypeResultatReponseLogin, uint8_t,
                                           uint32_t, const String &) override {}
  void
  SignalerReponseAuthentificationClient(const String &, const TGUID &,
                                        TypeResultatReponseLogin) override {}
  void SignalerVerificationCodePIN(const String &, const TGUID &,
                                   bool) override {}
  void SignalerVerificationCodeReinitPIN(const String &, const TGUID &,
                                         bool) override {}
  void SignalerReponseLoginClient(
      const TGUID &, const String &, TypeProduitQuorlane,
      TypeGenreApplicationQuorlane, const std::vector<uint32_t> &,
      TypeStatutConnexion, TypeStatutConnexion, bool, uint8_t, uint32_t,
      TypeProtocoleLogin, TypeModeDeLogin, const TGUID &, bool) override {}
  void SignalerClientDelogue(const TGUID &,
                             const std::vector<TGUID> &) override {}
};

} // namespace ql::test

#include "security/GestionCallbackPasserellesLogin.h"

namespace ql {

TGestionCallbackPasserellesLogin::TGestionCallbackPasserellesLogin(IPtr<IInterlocuteur> AInterlocuteur)
    : TImplemente(true), FInterlocuteur(std::move(AInterlocuteur)) {}

bool TGestionCallbackPasserellesLogin::TrouverCallback(const TGUID& AIdPasserelle,
                                                       IPtr<ICallbackPasserelleLogin>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouve = FCallbacks.find(AIdPasserelle);
  ACallback = trouve != FCallbacks.end() ? trouve->second : nullptr;
  return ACallback != nullptr;
}

void TGestionCallbackPasserellesLogin::EnregistrerCallback(const TGUID& AIdPasserelle,
                                                           const IPtr<ICallbackPasserelleLogin>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ACallback)
    FCallbacks[AIdPasserelle] = ACallback;
  else
    FCallbacks.erase(AIdPasserelle);
}

}  // namespace ql

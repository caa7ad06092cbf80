// The cipher provider of a base: the ciphers of the base's secret manager
// when it has keys (the security library's manager, whose keys the base
// file's secret block carries), else one AES-256-GCM cipher for normal data
// and one for sensitive data, each of a random key drawn when the base is
// created and living only in memory (an in-memory base, or a base whose
// storage layer has no secret-wrapping service).
#pragma once

#include "security/secretsbase/ChiffreurBase.h"

namespace ql {

class TChiffreurBaseNetBase : public TChiffreurBase {
  QL_CLASSE(TChiffreurBaseNetBase, TChiffreurBase)

 public:
  TChiffreurBaseNetBase();

  // The manager's cipher when it has a current one, else the in-memory one
  // of the slot.
  IPtr<IChiffreur> GetChiffreur(int32_t AQuel, int32_t AIndice) override;

 private:
  IPtr<IChiffreur> FNormal;
  IPtr<IChiffreur> FSensible;
};

}  // namespace ql

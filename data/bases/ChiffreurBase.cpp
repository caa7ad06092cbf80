#include "data/bases/ChiffreurBase.h"

#include "framework/chiffrement/ChiffreurAesGcm.h"

namespace ql {

TChiffreurBase::TChiffreurBase()
    : TImplemente(true), FNormal(Creer<TChiffreurAesGcm>()), FSensible(Creer<TChiffreurAesGcm>()) {}

}  // namespace ql

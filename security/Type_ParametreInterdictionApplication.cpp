#include "security/Type_ParametreInterdictionApplication.h"

#include <array>

namespace ql {

namespace {

// The class of a kind in the pair table; every kind not listed is class 0.
int ClasseGenreInterdictionApplication(TypeGenreApplicationQuorlane AGenre) {
  switch (AGenre) {
    case KAP_ServeurHttp: return 1;
    case KAP_Controleur: return 2;
    case KAP_ServiceWeb: return 3;
    case KAP_AdminRelais: return 4;
    case KAP_AdminServeurDonnees: return 5;
    default: return 0;
  }
}

// Row: the second kind's class; column: the first kind's class.
constexpr std::array<std::array<uint32_t, 6>, 6> kBitsCouplesInterdits{{
    {0, 0x1, 0x2, 0x4, 0x80, 0x8},
    {0, 0, 0, 0, 0, 0x10},
    {0, 0, 0, 0, 0, 0x20},
    {0, 0, 0, 0, 0, 0x40},
    {0, 0, 0, 0, 0, 0x100},
    {0, 0, 0, 0, 0, 0},
}};

}  // namespace

uint32_t TypeParametreInterdictionApplication::BitDuCouple(TypeGenreApplicationQuorlane A,
                                                           TypeGenreApplicationQuorlane B) {
  return kBitsCouplesInterdits[ClasseGenreInterdictionApplication(B)][ClasseGenreInterdictionApplication(A)];
}

void TypeParametreInterdictionApplication::SetInterdit(TypeGenreApplicationQuorlane A, TypeGenreApplicationQuorlane B,
                                                       bool AInterdit) {
  const uint32_t bit = BitDuCouple(A, B);
  FValeur = AInterdit ? (FValeur | bit) : (FValeur & ~bit);
}

}  // namespace ql

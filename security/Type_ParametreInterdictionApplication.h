// The forbidden pairs of application kinds: one bit per (first kind, second
// kind) pair that the pair table gives a bit, the other pairs never
// forbidden.
#pragma once

#include <cstdint>

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

struct TypeParametreInterdictionApplication {
  uint32_t FValeur = 0;

  // The pair's bit; 0 for a pair the table gives none.
  static uint32_t BitDuCouple(TypeGenreApplicationQuorlane A, TypeGenreApplicationQuorlane B);
  // Whether the pair (A, B) is forbidden.
  bool EstInterdit(TypeGenreApplicationQuorlane A, TypeGenreApplicationQuorlane B) const {
    return (FValeur & BitDuCouple(A, B)) != 0;
  }
  // Sets (AInterdit) or clears the pair's bit; a pair without a bit changes
  // nothing.
  void SetInterdit(TypeGenreApplicationQuorlane A, TypeGenreApplicationQuorlane B, bool AInterdit);

  friend bool operator==(const TypeParametreInterdictionApplication&,
                         const TypeParametreInterdictionApplication&) = default;
};
QL_ARTICLE(TypeParametreInterdictionApplication, FValeur)

}  // namespace ql

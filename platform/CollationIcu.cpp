#include "platform/CollationIcu.h"

#include <unicode/ucol.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace ql::platform {

namespace {

struct TFermetureCollateur {
  void operator()(UCollator* ACollateur) const noexcept { ucol_close(ACollateur); }
};

// Opened once, on first use. Comparing through one collator from several
// threads is safe as long as nobody changes its attributes.
const UCollator* Collateur() {
  static const std::unique_ptr<UCollator, TFermetureCollateur> collateur = [] {
    UErrorCode erreur = U_ZERO_ERROR;
    std::unique_ptr<UCollator, TFermetureCollateur> ouvert(ucol_open("", &erreur));
    if (U_FAILURE(erreur)) return std::unique_ptr<UCollator, TFermetureCollateur>();
    ucol_setStrength(ouvert.get(), UCOL_TERTIARY);
    return ouvert;
  }();
  return collateur.get();
}

int ComparerCodes(std::u16string_view A, std::u16string_view B) {
  const int ordre = A.compare(B);
  return (ordre > 0) - (ordre < 0);
}

}  // namespace

int ComparerCollationIcu(std::u16string_view A, std::u16string_view B) {
  constexpr std::size_t kLongueurMax = std::numeric_limits<int32_t>::max();
  const UCollator* collateur = Collateur();
  // ICU counts lengths in 32 bits: longer texts keep a consistent order.
  if (!collateur || A.size() > kLongueurMax || B.size() > kLongueurMax) return ComparerCodes(A, B);
  switch (ucol_strcoll(collateur, A.data(), static_cast<int32_t>(A.size()), B.data(),
                       static_cast<int32_t>(B.size()))) {
    case UCOL_LESS:
      return -1;
    case UCOL_GREATER:
      return 1;
    default:
      return 0;
  }
}

}  // namespace ql::platform

/*
 * Turns ICU's status codes into ErreurIcu exceptions and its collation results into -1, 0 or 1. A
 * platform locale name is first rewritten by NomLocaleIcu, then given to a TCollateurIcu, which
 * holds one open collator whose strength is set before any comparison.
 */
#include "platform/texte/CollationIcu.h"

#include <unicode/uclean.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace ql::platform {

// The base class is initialised first, so the message copies AFonction before it is moved into
// FFonction.
ErreurIcu::ErreurIcu(std::string AFonction, int32_t AStatut)
    : std::runtime_error(AFonction + ": " + u_errorName(static_cast<UErrorCode>(AStatut))),
      FFonction(std::move(AFonction)),
      FStatut(AStatut) {}

void InitialiserIcu() {
  UErrorCode statut = U_ZERO_ERROR;
  u_init(&statut);
  if (U_FAILURE(statut)) throw ErreurIcu("u_init", statut);
}

std::string NomLocaleIcu(std::string_view ANomLocale) {
  // Platform names separate their parts with "-", ICU's with "_".
  std::string nom(ANomLocale);
  std::replace(nom.begin(), nom.end(), '-', '_');
  return nom;
}

TCollateurIcu::TCollateurIcu(const std::string& ALocaleIcu, int32_t AForce) {
  UErrorCode statut = U_ZERO_ERROR;
  FCollateur = ucol_open(ALocaleIcu.c_str(), &statut);
  if (U_FAILURE(statut)) throw ErreurIcu("ucol_open", statut);
  // A fallback locale leaves a warning, which U_FAILURE lets through; it is cleared before the
  // next call.
  statut = U_ZERO_ERROR;
  ucol_setAttribute(FCollateur, UCOL_STRENGTH, static_cast<UColAttributeValue>(AForce), &statut);
  if (U_FAILURE(statut)) {
    // The destructor does not run when the constructor throws.
    ucol_close(FCollateur);
    throw ErreurIcu("ucol_setAttribute", statut);
  }
}

TCollateurIcu::~TCollateurIcu() { ucol_close(FCollateur); }

int TCollateurIcu::Comparer(const char16_t* A, std::size_t ALongueurA, const char16_t* B,
                            std::size_t ALongueurB) const {
  constexpr std::size_t kLongueurMax = std::numeric_limits<int32_t>::max();
  // Cast to int32_t, a length of 4294967295 would become -1, which ICU reads as zero-terminated.
  if (ALongueurA > kLongueurMax || ALongueurB > kLongueurMax) {
    const int ordre = std::u16string_view(A, ALongueurA).compare(std::u16string_view(B, ALongueurB));
    // compare may return any magnitude; only its sign is kept.
    return (ordre > 0) - (ordre < 0);
  }
  switch (ucol_strcoll(FCollateur, A, static_cast<int32_t>(ALongueurA), B, static_cast<int32_t>(ALongueurB))) {
    case UCOL_LESS:
      return -1;
    case UCOL_GREATER:
      return 1;
    default:
      return 0;
  }
}

}  // namespace ql::platform

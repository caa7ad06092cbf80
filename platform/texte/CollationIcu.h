// ICU collation over ICU's C API, for the layers that may not include ICU's
// headers: start-up of the library and collators of one strength and locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct UCollator;  // ICU's collator, opaque here

namespace ql::platform {

// A failed ICU call: the function's name and ICU's status (above 0).
class ErreurIcu : public std::runtime_error {
 public:
  ErreurIcu(std::string AFonction, int32_t AStatut);

  const std::string& Fonction() const noexcept { return FFonction; }
  int32_t Statut() const noexcept { return FStatut; }

 private:
  std::string FFonction;
  int32_t FStatut;
};

// Strengths as ICU numbers them.
constexpr int32_t kForceIcuPrimaire = 0;    // ignores case and accents
constexpr int32_t kForceIcuSecondaire = 1;  // ignores case, not accents
constexpr int32_t kForceIcuIdentique = 15;  // exact

// Loads ICU's data (u_init). Raises ErreurIcu "u_init" on failure.
void InitialiserIcu();

// ICU's name of a locale given by its platform name ("fr-FR" → "fr_FR"); an
// empty name stays empty (ICU's root collation).
std::string NomLocaleIcu(std::string_view ANomLocale);

// One collator, opened at creation and closed at destruction. Comparing
// through it from several threads at once is safe: nothing changes it after
// its creation.
class TCollateurIcu {
 public:
  // ALocaleIcu is ICU's name of the locale (NomLocaleIcu), empty for the
  // root collation; a locale ICU does not know falls back to the root.
  // Raises ErreurIcu "ucol_open" or "ucol_setAttribute" (AForce not an ICU
  // strength), closing what it opened.
  TCollateurIcu(const std::string& ALocaleIcu, int32_t AForce);
  ~TCollateurIcu();
  TCollateurIcu(const TCollateurIcu&) = delete;
  TCollateurIcu& operator=(const TCollateurIcu&) = delete;

  // -1, 0 or 1 as A sorts before, with or after B. Ranges longer than ICU's
  // 32-bit lengths are ordered by code units, so that the order stays total.
  int Comparer(const char16_t* A, std::size_t ALongueurA, const char16_t* B, std::size_t ALongueurB) const;

 private:
  UCollator* FCollateur;
};

}  // namespace ql::platform

// The number and date conventions of a locale, read from ICU: what the
// class library's format settings hold (separators, short date pattern, day
// and month names).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ql::platform {

struct TConventionsLocale {
  char16_t SeparateurDecimal = u'.';
  char16_t SeparateurMilliers = u',';
  char16_t SeparateurDate = u'/';
  char16_t SeparateurHeure = u':';
  // The short date pattern in the class library's letters ("dd/MM/yyyy"):
  // ICU's years of any length become "yyyy"; day and month letters are kept.
  std::u16string FormatDateCourte;
  // Sunday first.
  std::array<std::u16string, 7> NomsJoursCourts;
  std::array<std::u16string, 7> NomsJoursLongs;
  std::array<std::u16string, 12> NomsMoisCourts;
  std::array<std::u16string, 12> NomsMoisLongs;
};

// The conventions of the locale named as the platform names it ("fr-FR",
// "ja-JP"); a locale ICU does not know gets ICU's fallback. Raises ErreurIcu
// (platform/texte/CollationIcu.h) when ICU fails.
TConventionsLocale ConventionsLocale(std::string_view ANomLocale);

}  // namespace ql::platform

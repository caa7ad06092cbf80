// Reading a duration typed in a free text field — a bare number of hours
// ("8"), hours and minutes run together ("830", "0830"), hours and minutes
// with any separator ("8h30", "8:30"), or a decimal number ("1,5") — and
// checking it against the field's bounds.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/valeurs/Type_DateTime.h"
#include "framework/valeurs/Type_OptionSaisieDuree.h"

namespace ql {

// A duration in days (one hour is 1/24, one minute 1/1440).
using TypeDuree = TDateTime;

class TSaisieHoraire {
 public:
  TSaisieHoraire() = delete;

  enum TypeErreurSaisieHoraire : uint8_t { esAucune, esFormatInvalide, esDureeHorsLimite };

  // The largest count of hours or minutes a text may give.
  static constexpr int64_t kNombreSaisiMaximum = 35204649;

  // Reads AChaine into ADureeSaisie (0 until a duration is read) and checks
  // it: at least ADureeMin, below ADureeMax. A single number of hours below
  // 100, or below the maximum counted in hours, is whole hours ("830" is
  // 830 hours with a maximum of 1000 h); another one, or one that starts
  // with "0", is hours and two-digit minutes ("830", "0830": 8:30). With
  // SD_EnCentieme the text is decimal hours, with SD_EnSequence a number of
  // ADureeSequence; "," and "." are both decimal separators there, as the
  // settings' own one.
  static TypeErreurSaisieHoraire ValiderSaisie(StringView AChaine, TypeOptionsSaisieDuree AOptionSaisieDuree,
                                               TypeDuree ADureeMin, TypeDuree ADureeMax, TypeDuree ADureeSequence,
                                               TypeDuree& ADureeSaisie,
                                               const TFormatSettings& AParametres = FormatSettingsGlobales());
};

QL_TYPEINFO_ENUMERATION(TSaisieHoraire::TypeErreurSaisieHoraire, esAucune, esFormatInvalide, esDureeHorsLimite)

}  // namespace ql

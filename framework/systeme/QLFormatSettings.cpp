/*
 * Keeps two process-wide values, a switch and the first usable language the program chose, and
 * rewrites the dates of FormatSettingsGlobales when both are set.
 */
#include "framework/systeme/QLFormatSettings.h"

#include <atomic>
#include <string>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "platform/texte/IdentifiantsLocales.h"

namespace ql {

namespace {

std::atomic<bool> gFormatDeduitDesLangues{false};
// The first language the program chose; 0 before.
std::atomic<uint16_t> gLangueFormatChoisie{0};

void AppliquerDatesDeLangue(uint16_t AIdLangue) {
  std::string nom;
  if (AIdLangue == 0 || !platform::NomLocaleDepuisIdentifiant(AIdLangue, nom)) return;
  try {
    FormatSettingsGlobales().PrendreDatesDeLocale(nom);
  } catch (const EConvertError&) {
    // A language the locale data does not know leaves the dates as they are.
  }
}

}  // namespace

void TQLFormatSettings::ParametresDeduitsDeListeLangues(bool ADeduits) {
  gFormatDeduitDesLangues = ADeduits;
  // The switch is stored before the language is read; SurLanguesInterfaceChoisies stores the
  // language before reading the switch, so whichever call comes second applies the dates.
  if (ADeduits) AppliquerDatesDeLangue(gLangueFormatChoisie);
}

bool TQLFormatSettings::GetParametresDeduitsDeListeLangues() { return gFormatDeduitDesLangues; }

void TQLFormatSettings::SurLanguesInterfaceChoisies(const TListeLanguesInterface& ALangues) {
  uint16_t premiere = 0;
  for (const uint16_t langue : ALangues)
    if (LangueNeutre(langue) != 0) {
      // The identifier is kept whole, not reduced to its neutral part; when none qualifies, 0 is
      // stored and the dates stay.
      premiere = langue;
      break;
    }
  gLangueFormatChoisie = premiere;
  if (gFormatDeduitDesLangues) AppliquerDatesDeLangue(premiere);
}

}  // namespace ql

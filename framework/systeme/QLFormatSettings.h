// The process's date conventions taken from the interface languages the
// program chooses (DefinirLanguesInterfacePreferees), so that dates read in
// the language of the texts. The locale environment (LANG) never counts:
// until the program chooses a language, the pinned French conventions of
// FormatSettingsGlobales stay.
#pragma once

#include "framework/systeme/LanguesInterface.h"

namespace ql {

class TQLFormatSettings {
 public:
  TQLFormatSettings() = delete;

  // With ADeduits, the date conventions of FormatSettingsGlobales
  // (separators, short date pattern, day and month names) follow the first
  // language the program chose: at once when it has chosen one, and at each
  // later choice. The numbers keep the process's one form. A language the
  // locale data does not know changes nothing. Main thread, at start-up.
  static void ParametresDeduitsDeListeLangues(bool ADeduits = true);
  static bool GetParametresDeduitsDeListeLangues();

  // Called by DefinirLanguesInterfacePreferees with the program's choice.
  static void SurLanguesInterfaceChoisies(const TListeLanguesInterface& ALangues);
};

}  // namespace ql

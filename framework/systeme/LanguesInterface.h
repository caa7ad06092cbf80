// The preferred UI languages of the process and of the current thread, as
// language identifiers. Identifiers whose primary language is 0 (the
// neutral language) are dropped from every list read. Failures raise an
// Exception with the failing call's name.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

using TListeLanguesInterface = std::vector<uint16_t>;

// The primary language of an identifier (its low 10 bits).
constexpr uint16_t LangueNeutre(uint16_t AIdLangue) { return AIdLangue & 0x03FF; }

// Sets the process's preferred UI languages. When the system cannot
// (RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus), the list
// is remembered for LanguesInterfacePreferees and set on the calling thread.
void DefinirLanguesInterfacePreferees(const TListeLanguesInterface& ALangues);

// The languages texts are looked for in: the thread's list, the process's,
// then the user's default (followed by its primary language when nothing
// else is set), behind the remembered list when the process cannot hold one.
TListeLanguesInterface LanguesInterfacePreferees();

// The calling thread's own list.
TListeLanguesInterface LanguesInterfaceThread();
void DefinirLanguesInterfaceThread(const TListeLanguesInterface& ALangues);

// The languages texts are looked for in, as BCP 47 tags ("fr-FR").
std::vector<String> NomsLanguesInterfacePreferees();

// The language names NomLangue answers, numbered as the system's locale
// information.
enum TypeInfoNomLangue : uint32_t {
  LOCALE_SNATIVELANGNAME = 0x04,      // the language alone, in that language
  LOCALE_SNATIVEDISPLAYNAME = 0x73,   // with its country, in that language
};

// A language's name, first letter in upper case ("Français (Belgique)").
// An identifier the system does not know raises the failure of
// "GetLocaleInfo".
String NomLangue(uint16_t AIdLangue, TypeInfoNomLangue AInfo);

}  // namespace ql

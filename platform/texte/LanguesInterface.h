// The preferred UI languages: a list for the whole process, a list for each
// thread, and the user's default UI language read from the locale
// environment (LC_ALL, then LC_MESSAGES, then LANG).
//
// This is the language of the texts shown only: the user locale of
// comparisons and number formats stays kIdLocaleUtilisateur whatever the
// environment says. Identifiers and names are those of the table of
// IdentifiantsLocales; a list holding an identifier the table lacks is
// refused with ERROR_INVALID_PARAMETER and leaves the list as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ql::platform {

using TListeIdLangues = std::vector<uint16_t>;

// The process-wide list (SetProcessPreferredUILanguages); an empty list
// clears it.
void DefinirLanguesInterfaceProcessus(const TListeIdLangues& ALangues);
TListeIdLangues LanguesInterfaceProcessus();

// The calling thread's own list (SetThreadPreferredUILanguages and
// MUI_THREAD_LANGUAGES); an empty list clears it.
void DefinirLanguesInterfaceThreadCourant(const TListeIdLangues& ALangues);
TListeIdLangues LanguesInterfaceThreadCourant();

// The user's default UI language from the locale environment; 0 when it is
// unset, "C"/"POSIX", or a locale the table lacks.
uint16_t LangueInterfaceUtilisateur();

// The languages in the order texts are looked for (MUI_UI_FALLBACK): the
// thread's list, the process's list, the user's default, each identifier
// once.
TListeIdLangues LanguesInterfaceRepli();
// The same list as BCP 47 tags (MUI_LANGUAGE_NAME).
std::vector<std::string> NomsLanguesInterfaceRepli();

// A language's name in that language, first letter in upper case, in UTF-8:
// the language alone, or with its country (AvecPays). ERROR_INVALID_PARAMETER
// for an identifier the table lacks.
std::string NomLangueNatif(uint16_t AIdLangue, bool AAvecPays);

// The display name of a language tag ("fr-FR", "_" taken as "-") in the
// language of ALangueAffichage (a tag too), with its country when the tag
// has one, first letter in upper case, in UTF-8 (GetLocaleInfoEx's localized
// language name): "Français (France)". Empty for a tag that is not well
// formed or whose language ICU does not know.
std::string NomAfficheLangue(std::string_view ALangue, std::string_view ALangueAffichage);

}  // namespace ql::platform

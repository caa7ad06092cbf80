// Locale identifiers and names as the platform numbers and names them, and
// the process's user locale.
//
// The user's default locale is pinned to French (France) for the whole
// process, whatever LANG says, so that the controller and the console order
// texts identically on any machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ql::platform {

constexpr uint32_t LOCALE_NEUTRAL = 0x0000;
constexpr uint32_t LOCALE_INVARIANT = 0x007F;
constexpr uint32_t LOCALE_USER_DEFAULT = 0x0400;
constexpr uint32_t LOCALE_SYSTEM_DEFAULT = 0x0800;

// The user's default locale: identifier and name.
constexpr uint32_t kIdLocaleUtilisateur = 0x040C;
inline constexpr const char* kNomLocaleUtilisateur = "fr-FR";

// The name of a locale identifier (LCIDToLocaleName): "" for the invariant
// locale, the user's locale for the default identifiers. False for an
// identifier the platform does not know.
bool NomLocaleDepuisIdentifiant(uint32_t AIdentifiant, std::string& ANom);

// The identifier of a locale name of the same table (LocaleNameToLCID),
// compared without regard to case, "-" and "_" alike. False for a name the
// table lacks.
bool IdentifiantDepuisNomLocale(std::string_view ANom, uint32_t& AIdentifiant);

}  // namespace ql::platform

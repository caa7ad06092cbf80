/*
 * Converts between locale identifiers and names by scanning one constant table, used in both
 * directions. Going from number to name, the invariant and default identifiers are answered before
 * the table is read; going from name to number has no such special cases.
 */
#include "platform/texte/IdentifiantsLocales.h"

namespace ql::platform {

namespace {

struct TLocaleConnue {
  uint32_t Identifiant;
  const char* Nom;
};

// The locales of the countries the products are distributed in, and English.
constexpr TLocaleConnue kLocalesConnues[] = {
    {0x040C, "fr-FR"}, {0x080C, "fr-BE"}, {0x0C0C, "fr-CA"}, {0x100C, "fr-CH"}, {0x140C, "fr-LU"},
    {0x180C, "fr-MC"}, {0x380C, "fr-MA"}, {0x0410, "it-IT"}, {0x0810, "it-CH"}, {0x0413, "nl-NL"},
    {0x0813, "nl-BE"}, {0x0407, "de-DE"}, {0x0807, "de-CH"}, {0x0C07, "de-AT"}, {0x1801, "ar-MA"},
    {0x0409, "en-US"}, {0x0809, "en-GB"}, {0x1009, "en-CA"}, {0x0C0A, "es-ES"}, {0x0816, "pt-PT"},
};

// Same letters without regard to case, the separators "-" and "_" alike.
bool MemeNomLocale(std::string_view ANom, std::string_view ANomTable) {
  if (ANom.size() != ANomTable.size()) return false;
  for (size_t i = 0; i < ANom.size(); ++i) {
    // Only ASCII letters are folded, by hand, so the result does not depend on the C locale:
    // "FR_fr" equals "fr-FR".
    char a = ANom[i] == '_' ? '-' : ANom[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    char b = ANomTable[i];
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

bool NomLocaleDepuisIdentifiant(uint32_t AIdentifiant, std::string& ANom) {
  switch (AIdentifiant) {
    case LOCALE_INVARIANT:
      ANom.clear();
      return true;
    case LOCALE_NEUTRAL:
    // The way back does not restore these: 0x0400 gives "fr-FR", which gives 0x040C.
    case LOCALE_USER_DEFAULT:
    case LOCALE_SYSTEM_DEFAULT:
      ANom = kNomLocaleUtilisateur;
      return true;
    default:
      break;
  }
  for (const TLocaleConnue& locale : kLocalesConnues) {
    if (locale.Identifiant == AIdentifiant) {
      ANom = locale.Nom;
      return true;
    }
  }
  // The output is reset on failure, so a caller's earlier value does not survive an unknown
  // identifier.
  ANom.clear();
  return false;
}

bool IdentifiantDepuisNomLocale(std::string_view ANom, uint32_t& AIdentifiant) {
  for (const TLocaleConnue& locale : kLocalesConnues) {
    if (MemeNomLocale(ANom, locale.Nom)) {
      AIdentifiant = locale.Identifiant;
      return true;
    }
  }
  AIdentifiant = 0;
  return false;
}

}  // namespace ql::platform

/*
 * Keeps the preferred UI languages of the process and of each thread, and merges them with the
 * environment's language into one fallback order. Lists are checked against the locale table
 * before they are stored, and readers receive copies. The last part turns identifiers or tags into
 * display names through ICU, independently of the stored lists.
 */
#include "platform/texte/LanguesInterface.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/base/ErreurPlateforme.h"
#include "platform/texte/IdentifiantsLocales.h"

namespace ql::platform {

namespace {

// Guards gLanguesProcessus, which any thread may replace or read; the thread's own list needs no
// lock.
std::mutex gVerrouLanguesProcessus;
TListeIdLangues gLanguesProcessus;
thread_local TListeIdLangues tLanguesThread;

// Refuses the whole list when one identifier is unknown, as the system does.
void VerifierIdLangues(const TListeIdLangues& ALangues, const char* AOperation) {
  std::string nom;
  for (uint16_t langue : ALangues)
    if (!NomLocaleDepuisIdentifiant(langue, nom)) throw ErreurPlateforme(AOperation, ERROR_INVALID_PARAMETER);
}

// "fr_FR.UTF-8@euro" gives "fr_FR": the encoding and modifier do not name
// the language.
std::string_view LangueSansEncodage(std::string_view ALocale) {
  // Without either character find_first_of gives npos, and substr then keeps the whole text.
  return ALocale.substr(0, ALocale.find_first_of(".@"));
}

void AjouterLangueUneFois(TListeIdLangues& AListe, uint16_t ALangue) {
  // The first occurrence keeps its place, so a language repeated by a later source does not lose
  // its priority.
  if (std::find(AListe.begin(), AListe.end(), ALangue) == AListe.end()) AListe.push_back(ALangue);
}

}  // namespace

void DefinirLanguesInterfaceProcessus(const TListeIdLangues& ALangues) {
  // Checked before the lock and the assignment, so a refused list leaves the current one
  // untouched.
  VerifierIdLangues(ALangues, "SetProcessPreferredUILanguages");
  std::lock_guard<std::mutex> verrou(gVerrouLanguesProcessus);
  gLanguesProcessus = ALangues;
}

TListeIdLangues LanguesInterfaceProcessus() {
  std::lock_guard<std::mutex> verrou(gVerrouLanguesProcessus);
  return gLanguesProcessus;
}

void DefinirLanguesInterfaceThreadCourant(const TListeIdLangues& ALangues) {
  VerifierIdLangues(ALangues, "SetThreadPreferredUILanguages");
  tLanguesThread = ALangues;
}

TListeIdLangues LanguesInterfaceThreadCourant() { return tLanguesThread; }

uint16_t LangueInterfaceUtilisateur() {
  // The first one set and not empty wins, as for the messages' category.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* valeur = std::getenv(variable);
    if (!valeur || !*valeur) continue;
    uint32_t identifiant = 0;
    // An unknown value ends the search instead of trying the next variable: LC_ALL=C with
    // LANG=fr_FR.UTF-8 gives 0.
    if (!IdentifiantDepuisNomLocale(LangueSansEncodage(valeur), identifiant)) return 0;
    return static_cast<uint16_t>(identifiant);
  }
  return 0;
}

TListeIdLangues LanguesInterfaceRepli() {
  TListeIdLangues repli;
  // With 0x0409 for the thread, 0x040C and 0x0409 for the process and LANG=nl_BE.UTF-8, the result
  // is 0x0409, 0x040C, 0x0813.
  for (uint16_t langue : tLanguesThread) AjouterLangueUneFois(repli, langue);
  for (uint16_t langue : LanguesInterfaceProcessus()) AjouterLangueUneFois(repli, langue);
  if (uint16_t utilisateur = LangueInterfaceUtilisateur()) AjouterLangueUneFois(repli, utilisateur);
  return repli;
}

std::vector<std::string> NomsLanguesInterfaceRepli() {
  std::vector<std::string> noms;
  std::string nom;
  for (uint16_t langue : LanguesInterfaceRepli())
    if (NomLocaleDepuisIdentifiant(langue, nom)) noms.push_back(nom);
  return noms;
}

namespace {

// The name as the system shows it: first letter in upper case, in UTF-8.
std::string NomLangueMajusculeInitiale(icu::UnicodeString AAffiche) {
  if (!AAffiche.isEmpty()) {
    UChar32 premier = AAffiche.char32At(0);
    // Replaces the whole first character, one or two units long, so a surrogate pair is not split.
    AAffiche.replace(0, U16_LENGTH(premier), icu::UnicodeString(u_toupper(premier)));
  }
  std::string nom;
  AAffiche.toUTF8String(nom);
  return nom;
}

// ICU's locale of a tag; bogus when the tag is not well formed.
icu::Locale LocaleDeBalise(std::string_view ABalise) {
  std::string balise(ABalise);
  std::replace(balise.begin(), balise.end(), '_', '-');
  UErrorCode statut = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(balise, statut);
  // Callers then have a single test, isBogus, for a malformed tag.
  if (U_FAILURE(statut)) locale.setToBogus();
  return locale;
}

}  // namespace

std::string NomAfficheLangue(std::string_view ALangue, std::string_view ALangueAffichage) {
  const icu::Locale locale = LocaleDeBalise(ALangue);
  // A well-formed tag may still name no language, as "und" does; it gives an empty name too.
  if (locale.isBogus() || !*locale.getLanguage()) return {};
  icu::Locale affichage = LocaleDeBalise(ALangueAffichage);
  if (affichage.isBogus()) affichage = icu::Locale::getRoot();
  // ICU names a language it does not know by its code.
  icu::UnicodeString langue;
  locale.getDisplayLanguage(affichage, langue);
  // For "fr-FR" shown in French, "français" differs from the code "fr", so the name is built.
  if (langue.caseCompare(icu::UnicodeString(locale.getLanguage(), -1, US_INV), U_FOLD_CASE_DEFAULT) == 0) return {};
  icu::UnicodeString affiche;
  locale.getDisplayName(affichage, affiche);
  return NomLangueMajusculeInitiale(affiche);
}

std::string NomLangueNatif(uint16_t AIdLangue, bool AAvecPays) {
  std::string nomLocale;
  // The invariant identifier is found but its name is empty, and it has no language to show, so it
  // is refused as well.
  if (!NomLocaleDepuisIdentifiant(AIdLangue, nomLocale) || nomLocale.empty())
    throw ErreurPlateforme("GetLocaleInfo", ERROR_INVALID_PARAMETER);
  UErrorCode statut = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(nomLocale, statut);
  if (U_FAILURE(statut)) throw ErreurPlateforme("GetLocaleInfo", ERROR_INVALID_PARAMETER);
  icu::UnicodeString affiche;
  // The locale is also the display language: 0x080C gives "Français (Belgique)" with the country,
  // "Français" without.
  if (AAvecPays)
    locale.getDisplayName(locale, affiche);
  else
    locale.getDisplayLanguage(locale, affiche);
  return NomLangueMajusculeInitiale(affiche);
}

}  // namespace ql::platform

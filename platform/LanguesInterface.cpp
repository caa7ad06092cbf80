/*
 * Keeps the preferred interface languages of the process and of each thread, and merges them with
 * the user's language from the environment into one fallback list. Setters check the whole list
 * before storing it, so a refused list leaves the previous one in place. The process list is
 * shared and read or written under its mutex, while the thread list is thread_local and needs no
 * lock. Identifiers become locale names for callers that want text, and ICU supplies a language's
 * name in that language.
 */
#include "platform/LanguesInterface.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/ErreurPlateforme.h"
#include "platform/IdentifiantsLocales.h"

namespace ql::platform {

namespace {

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
  return ALocale.substr(0, ALocale.find_first_of(".@"));
}

// A language already listed keeps its earlier, higher rank.
void AjouterLangueUneFois(TListeIdLangues& AListe, uint16_t ALangue) {
  if (std::find(AListe.begin(), AListe.end(), ALangue) == AListe.end()) AListe.push_back(ALangue);
}

}  // namespace

void DefinirLanguesInterfaceProcessus(const TListeIdLangues& ALangues) {
  VerifierIdLangues(ALangues, "SetProcessPreferredUILanguages");
  std::lock_guard<std::mutex> verrou(gVerrouLanguesProcessus);
  gLanguesProcessus = ALangues;
}

TListeIdLangues LanguesInterfaceProcessus() {
  // The copy is made under the lock, so callers can walk it without holding the mutex.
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
    // An unrecognised value ends the search with 0; the variables after it are not tried.
    if (!IdentifiantDepuisNomLocale(LangueSansEncodage(valeur), identifiant)) return 0;
    return static_cast<uint16_t>(identifiant);
  }
  return 0;
}

// Order is priority: thread, process, then user. A thread list of 0x040C, a process list of 0x0409
// and 0x040C and a user language of 0x0409 give 0x040C, 0x0409.
TListeIdLangues LanguesInterfaceRepli() {
  TListeIdLangues repli;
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

std::string NomLangueNatif(uint16_t AIdLangue, bool AAvecPays) {
  std::string nomLocale;
  if (!NomLocaleDepuisIdentifiant(AIdLangue, nomLocale) || nomLocale.empty())
    throw ErreurPlateforme("GetLocaleInfo", ERROR_INVALID_PARAMETER);
  UErrorCode statut = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(nomLocale, statut);
  if (U_FAILURE(statut)) throw ErreurPlateforme("GetLocaleInfo", ERROR_INVALID_PARAMETER);
  // The locale is passed both as the subject and as the display language, so French is named in
  // French.
  icu::UnicodeString affiche;
  if (AAvecPays)
    locale.getDisplayName(locale, affiche);
  else
    locale.getDisplayLanguage(locale, affiche);
  if (!affiche.isEmpty()) {
    // Read as a full code point, so a surrogate pair is replaced as two units rather than split:
    // "français" becomes "Français".
    UChar32 premier = affiche.char32At(0);
    affiche.replace(0, U16_LENGTH(premier), icu::UnicodeString(u_toupper(premier)));
  }
  std::string nom;
  affiche.toUTF8String(nom);
  return nom;
}

}  // namespace ql::platform

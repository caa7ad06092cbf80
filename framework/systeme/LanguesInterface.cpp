/*
 * Reads and sets the preferred UI languages through the platform layer, with a substitute for
 * systems that cannot hold a list per process. In that case the chosen list is kept here under a
 * mutex, also given to the calling thread, and placed in front of what the platform reports. Both
 * ways of setting end by telling TQLFormatSettings.
 */
#include "framework/systeme/LanguesInterface.h"

#include <mutex>

#include "framework/base/ExceptionSysteme.h"
#include "framework/systeme/QLFormatSettings.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "platform/texte/LanguesInterface.h"

namespace ql {

namespace {

// The list remembered when the process cannot hold one, each identifier
// followed by its primary language; kept for the life of the process.
std::mutex gVerrouLanguesForcees;
TListeLanguesInterface gLanguesForceesEtendues;

// Tests the low 10 bits: 0x040C gives 0x0C and is kept, 0x0400 gives 0 and is dropped.
TListeLanguesInterface SansLanguesNeutres(const TListeLanguesInterface& ALangues) {
  TListeLanguesInterface langues;
  for (uint16_t langue : ALangues)
    if (LangueNeutre(langue) != 0) langues.push_back(langue);
  return langues;
}

}  // namespace

void DefinirLanguesInterfacePreferees(const TListeLanguesInterface& ALangues) {
  if (!RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus) {
    // A refusal raises here, before the format settings hear of languages that were not taken.
    AppelerPlateforme([&] { platform::DefinirLanguesInterfaceProcessus(ALangues); });
    TQLFormatSettings::SurLanguesInterfaceChoisies(ALangues);
    return;
  }
  TListeLanguesInterface etendues;
  for (uint16_t langue : ALangues) {
    etendues.push_back(langue);
    // Each language is followed by its primary one as a fallback: 0x080C is remembered as 0x080C,
    // 0x000C.
    etendues.push_back(LangueNeutre(langue));
  }
  {
    // The inner block frees the mutex before the platform and the format settings are called.
    std::lock_guard<std::mutex> verrou(gVerrouLanguesForcees);
    gLanguesForceesEtendues = std::move(etendues);
  }
  DefinirLanguesInterfaceThread(ALangues);
  TQLFormatSettings::SurLanguesInterfaceChoisies(ALangues);
}

TListeLanguesInterface LanguesInterfacePreferees() {
  TListeLanguesInterface langues = SansLanguesNeutres(platform::LanguesInterfaceRepli());
  TListeLanguesInterface forcees;
  if (RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus) {
    std::lock_guard<std::mutex> verrou(gVerrouLanguesForcees);
    forcees = gLanguesForceesEtendues;
  }
  // Nothing set for the thread or the process: the user's default, followed
  // by its primary language.
  const uint16_t utilisateur = platform::LangueInterfaceUtilisateur();
  // A default of 0x040C adds 0x000C at the end, but only while no list is remembered or set for
  // the thread or process. A default that already equals its primary language, such as 0x000C,
  // adds nothing, which avoids a duplicate.
  if (LangueNeutre(utilisateur) != 0 && LangueNeutre(utilisateur) != utilisateur && forcees.empty() &&
      SansLanguesNeutres(platform::LanguesInterfaceThreadCourant()).empty() &&
      SansLanguesNeutres(platform::LanguesInterfaceProcessus()).empty())
    langues.push_back(LangueNeutre(utilisateur));
  // Inserted last and at the front, so the remembered languages win over those of the platform;
  // repeated identifiers are not removed.
  langues.insert(langues.begin(), forcees.begin(), forcees.end());
  return langues;
}

TListeLanguesInterface LanguesInterfaceThread() {
  return SansLanguesNeutres(platform::LanguesInterfaceThreadCourant());
}

void DefinirLanguesInterfaceThread(const TListeLanguesInterface& ALangues) {
  AppelerPlateforme([&] { platform::DefinirLanguesInterfaceThreadCourant(ALangues); });
}

std::vector<String> NomsLanguesInterfacePreferees() {
  std::vector<String> noms;
  for (const std::string& nom : platform::NomsLanguesInterfaceRepli())
    if (!nom.empty()) noms.push_back(Utf8VersString(nom));
  return noms;
}

String NomLangue(uint16_t AIdLangue, TypeInfoNomLangue AInfo) {
  return Utf8VersString(
      AppelerPlateforme([&] { return platform::NomLangueNatif(AIdLangue, AInfo == LOCALE_SNATIVEDISPLAYNAME); }));
}

}  // namespace ql

/*
 * Works out once, from the command line and the executable's folder, how the process was launched,
 * and rebuilds the first launch's parameters on request. The static functions all go through
 * GetLancementADistance, which creates the shared object on first use. One mutex guards its
 * creation and its release.
 */
#include "framework/systeme/LancementADistance.h"

#include <mutex>

#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPartition.h"
#include "framework/systeme/QLPath.h"

namespace ql {

namespace {

// The found flag can be ignored: ValeurParam clears the text when the switch is missing, so
// absence reads as empty.
String ValeurSwitch(StringView ANom) {
  String valeur;
  TLigneDeCommande::ValeurParam(ANom, valeur);
  return valeur;
}

std::mutex& SectionSingleton() {
  static std::mutex section;
  return section;
}

}  // namespace

TLancementADistance::TLancementADistance()
    : FEstLanceSurDisqueDistant(TLigneDeCommande::ParametrePresent(kSwitchDebugSimulerDistant) ||
                                TQLPartition::EstDisqueDistant(DossierBinaire(true))),
      FEstInitialementLanceSurDisqueDistant(TLigneDeCommande::ParametrePresent(kSwitchCopieLocale)),
      FExeOriginalDistant(ValeurSwitch(kSwitchExeOriginal)) {}

// With "-CopieLocale -ExeOriginal /part/app -Contexte 7 -v" the list is "/part/app", "-v". The
// first element is there even when no remote executable was given, and is then empty. Position 0,
// the running copy, is left out.
std::vector<String> TLancementADistance::ParametresLigneDeCommandeOriginale() const {
  std::vector<String> parametres{FExeOriginalDistant};
  const int32_t nombre = TLigneDeCommande::ParamCount();
  for (int32_t position = 1; position <= nombre; ++position) {
    if (TLigneDeCommande::IemeParametreEst(position, kSwitchCopieLocale)) continue;
    if (TLigneDeCommande::IemeParametreEst(position, kSwitchExeOriginal) ||
        TLigneDeCommande::IemeParametreEst(position, kSwitchContexte)) {
      ++position;  // its value goes with it
      continue;
    }
    parametres.push_back(TLigneDeCommande::ParamStr(position));
  }
  return parametres;
}

String TLancementADistance::LigneDeCommandeOriginale() const {
  String ligne;
  for (const String& parametre : ParametresLigneDeCommandeOriginale()) ligne += parametre + u" ";
  return ligne;
}

TLancementADistance& TSingletonLancementADistance::GetLancementADistance() {
  std::lock_guard verrou(SectionSingleton());
  if (!FLancementADistance) {
    FLancementADistance = std::make_unique<TLancementADistance>();
    // Enrolled together with the creation, so that Finaliser is called only for an object that was
    // made.
    Recenser<TSingletonLancementADistance>(cfFinalisationPrecoce);
  }
  // The lock ends with this return; the reference stays valid only until Finaliser frees the
  // object, so callers must not keep it beyond that.
  return *FLancementADistance;
}

bool TSingletonLancementADistance::EstLanceSurDisqueDistant() {
  return GetLancementADistance().EstLanceSurDisqueDistant();
}

bool TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant() {
  return GetLancementADistance().EstInitialementLanceSurDisqueDistant();
}

String TSingletonLancementADistance::ExeOriginalDistant() { return GetLancementADistance().ExeOriginalDistant(); }

String TSingletonLancementADistance::LigneDeCommandeOriginale() {
  return GetLancementADistance().LigneDeCommandeOriginale();
}

void TSingletonLancementADistance::Finaliser() {
  std::lock_guard verrou(SectionSingleton());
  FLancementADistance.reset();
}

}  // namespace ql

/*
 * Keeps one map in which a user key and a check lead either to a running count of wrong tries or
 * to a lock, each with a deadline. CompterEchec, EffacerEchecs, Verrouiller and EstVerrouille
 * first sweep out the expired entries, so what they then find is still in force. GetNombreEchecs
 * is const and cannot sweep, so it compares the deadline itself. The threshold belongs to the
 * caller: CompterEchec only returns the count, and nothing is locked until Verrouiller is called.
 */
#include "controller/securisationcompte/VerrouillageCodePIN.h"

#include <algorithm>

#include "framework/application/Type_OptionsCommunProduits.h"

namespace ql {

// A cap of 0 becomes 1: otherwise the eviction loop of Entree would keep running on an empty map
// and erase its end iterator.
TVerrouillageCodePIN::TVerrouillageCodePIN(int64_t ADureeMs, IPtr<IHorlogeTicks> AHorloge, size_t ANombreMaxEntrees)
    : FDureeMs(ADureeMs),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FNombreMaxEntrees(std::max<size_t>(ANombreMaxEntrees, 1)) {}

std::unique_ptr<TVerrouillageCodePIN> TVerrouillageCodePIN::CreerSelonReglages(IPtr<IHorlogeTicks> AHorloge) {
  return std::make_unique<TVerrouillageCodePIN>(DureeSelonReglagesMs(), std::move(AHorloge));
}

int64_t TVerrouillageCodePIN::DureeSelonReglagesMs() {
  const int32_t minutes = std::clamp(OptionsCommunProduits().DureeVerrouillageCodePIN,
                                     kDureeMinVerrouillageCodePINMinutes, kDureeMaxVerrouillageCodePINMinutes);
  // A setting of 0 is raised to 1 minute and gives 60000; one of 5000 is cut to 1440 minutes and
  // gives 86400000.
  return static_cast<int64_t>(minutes) * 60 * 1000;
}

uint32_t TVerrouillageCodePIN::CompterEchec(StringView ACleUtilisateur, TypeCodeVerrouille ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const int64_t maintenant = FHorloge->GetTickCountMs();
  RetirerExpires(maintenant);
  TEntree& entree = Entree(ACleUtilisateur, ACode);
  // Returns before the deadline is touched, so tries made during a lock do not lengthen it.
  if (entree.Verrouille) return 0;
  ++entree.Echecs;
  // Every failure moves the deadline: with a delay of 60000, failures at ticks 0 and 50000 keep
  // the series until 110000.
  entree.Echeance = maintenant + FDureeMs;
  return entree.Echecs;
}

void TVerrouillageCodePIN::EffacerEchecs(StringView ACleUtilisateur, TypeCodeVerrouille ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RetirerExpires(FHorloge->GetTickCountMs());
  const auto it = FEntrees.find({String(ACleUtilisateur), ACode});
  if (it != FEntrees.end() && !it->second.Verrouille) FEntrees.erase(it);
}

void TVerrouillageCodePIN::Verrouiller(StringView ACleUtilisateur, TypeCodeVerrouille ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const int64_t maintenant = FHorloge->GetTickCountMs();
  RetirerExpires(maintenant);
  TEntree& entree = Entree(ACleUtilisateur, ACode);
  entree.Echecs = 0;
  entree.Verrouille = true;
  entree.Echeance = maintenant + FDureeMs;
}

bool TVerrouillageCodePIN::EstVerrouille(StringView ACleUtilisateur, TypeCodeVerrouille ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RetirerExpires(FHorloge->GetTickCountMs());
  const auto it = FEntrees.find({String(ACleUtilisateur), ACode});
  return it != FEntrees.end() && it->second.Verrouille;
}

uint32_t TVerrouillageCodePIN::GetNombreEchecs(StringView ACleUtilisateur, TypeCodeVerrouille ACode) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto it = FEntrees.find({String(ACleUtilisateur), ACode});
  return it != FEntrees.end() && it->second.Echeance > FHorloge->GetTickCountMs() ? it->second.Echecs : 0;
}

void TVerrouillageCodePIN::RetirerExpires(int64_t AMaintenant) {
  // An entry is over at its deadline: a lock no longer holds, a series is
  // forgotten.
  std::erase_if(FEntrees, [AMaintenant](const auto& AEntree) { return AEntree.second.Echeance <= AMaintenant; });
}

TVerrouillageCodePIN::TEntree& TVerrouillageCodePIN::Entree(StringView ACleUtilisateur, TypeCodeVerrouille ACode) {
  TypeCle cle{String(ACleUtilisateur), ACode};
  const auto it = FEntrees.find(cle);
  if (it != FEntrees.end()) return it->second;
  while (FEntrees.size() >= FNombreMaxEntrees) RetirerPlusAncienne();
  // A new entry starts with deadline 0, so the caller must set Echeance at once or the next sweep
  // drops it.
  return FEntrees[std::move(cle)];
}

void TVerrouillageCodePIN::RetirerPlusAncienne() {
  // The series closest to being forgotten, else the lock closest to its end.
  const auto avant = [](const auto& AGauche, const auto& ADroite) {
    // false sorts before true, so a series due at 9000 is evicted before a lock due at 2000.
    return std::pair(AGauche.second.Verrouille, AGauche.second.Echeance) <
           std::pair(ADroite.second.Verrouille, ADroite.second.Echeance);
  };
  FEntrees.erase(std::min_element(FEntrees.begin(), FEntrees.end(), avant));
}

}  // namespace ql

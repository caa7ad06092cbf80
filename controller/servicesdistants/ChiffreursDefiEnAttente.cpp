/*
 * Hands a cipher from Garder to Prendre through a list searched by number. Both drop the dead
 * entries under the lock before using the list, so a search does not meet an expired one. Prendre
 * finds, moves out and erases the entry under that same lock, so two calls with one number cannot
 * both obtain the cipher.
 */
#include "controller/servicesdistants/ChiffreursDefiEnAttente.h"

#include <algorithm>
#include <utility>

namespace ql {

TChiffreursDefiEnAttente::TChiffreursDefiEnAttente(IPtr<IHorlogeTicks> AHorloge)
    : FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {}

void TChiffreursDefiEnAttente::RetirerMortes(int64_t AMaintenant) {
  // The comparison is strict: a cipher kept at tick 1000 can still be taken at 31000, but not at
  // 31001.
  std::erase_if(FEntrees,
                [AMaintenant](const TypeInfoChiffrement& AEntree) { return AEntree.TickcountMax < AMaintenant; });
}

uint32_t TChiffreursDefiEnAttente::Garder(IPtr<IChiffreur> AChiffreur) {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  platform::TPriseMutex prise(FVerrou);
  RetirerMortes(maintenant);
  // 0 stands for "no cipher" in the login data: the counter skips it when
  // it wraps.
  if (++FCompteur == 0) ++FCompteur;
  FEntrees.push_back({FCompteur, std::move(AChiffreur), maintenant + kDureeValiditeChiffreurDefiMs});
  return FCompteur;
}

IPtr<IChiffreur> TChiffreursDefiEnAttente::Prendre(uint32_t AIdentifiant) {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  platform::TPriseMutex prise(FVerrou);
  RetirerMortes(maintenant);
  const auto entree =
      std::find_if(FEntrees.begin(), FEntrees.end(),
                   [AIdentifiant](const TypeInfoChiffrement& AEntree) { return AEntree.Identifiant == AIdentifiant; });
  if (AIdentifiant == 0 || entree == FEntrees.end()) return nullptr;
  IPtr<IChiffreur> chiffreur = std::move(entree->Chiffreur);
  FEntrees.erase(entree);
  return chiffreur;
}

size_t TChiffreursDefiEnAttente::Taille() {
  platform::TPriseMutex prise(FVerrou);
  return FEntrees.size();
}

}  // namespace ql

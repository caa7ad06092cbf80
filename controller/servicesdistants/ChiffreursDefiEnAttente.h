// The authentication ciphers the own-method login service keeps between a
// client's identification and its authentication: each under a number the
// client carries in its opaque login data, alive 30 s on the tick clock and
// good for one authentication.
//
// The list never outgrows the entries kept in the last 30 s: every keep
// drops the dead entries first, so that identifications never followed by
// an authentication do not pile up. Any thread: one lock guards the list.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

// How long a kept cipher may be taken.
inline constexpr int64_t kDureeValiditeChiffreurDefiMs = 30000;

// A kept cipher: its number, the cipher, and the tick count in milliseconds
// after which the entry is dead.
struct TypeInfoChiffrement {
  uint32_t Identifiant = 0;
  IPtr<IChiffreur> Chiffreur;
  int64_t TickcountMax = 0;
};

class TChiffreursDefiEnAttente {
 public:
  // AHorloge: the tick clock of the expiry; nil for the system's.
  explicit TChiffreursDefiEnAttente(IPtr<IHorlogeTicks> AHorloge = nullptr);

  // Keeps AChiffreur for 30 s under a new number, which it answers (never
  // 0); the dead entries go first.
  [[nodiscard]] uint32_t Garder(IPtr<IChiffreur> AChiffreur);
  // The cipher kept under AIdentifiant, removed from the list; nil when
  // there is none alive (never kept, already taken, or dead). The dead
  // entries go too.
  [[nodiscard]] IPtr<IChiffreur> Prendre(uint32_t AIdentifiant);
  // The entries the list holds, dead ones not yet dropped included.
  [[nodiscard]] size_t Taille();

 private:
  void RetirerMortes(int64_t AMaintenant) QL_EXIGE(FVerrou);

  IPtr<IHorlogeTicks> FHorloge;
  platform::TMutex FVerrou;
  std::vector<TypeInfoChiffrement> FEntrees QL_GARDE_PAR(FVerrou);
  uint32_t FCompteur QL_GARDE_PAR(FVerrou) = 0;
};

}  // namespace ql

// The lock-out of the PIN checks of the users of one user base. It counts
// each user's consecutive wrong PINs (and, apart, his consecutive wrong PIN
// reset codes) over all his logins, from any device: the account-security
// managers of the base count through it, so a new login does not start a new
// series. When a manager counts the third one, it locks that check for the
// user: for the delay that follows, the manager of any of the user's logins
// answers false without checking, and a right PIN no longer unlocks. A right
// PIN (or code) before the third wrong one ends the series. The PIN and the
// reset code are counted and locked apart: a user locked out of his PIN may
// still reset it with the code mailed to him.
//
// One object lives with the user base, in its object-by-class dictionary;
// users are known by the managers' user key. An entry is kept per user and
// check while it matters: a series is forgotten when the user made no wrong
// try for the delay, a lock once its delay is over (at the next call; a new
// series starts after it). The entries are capped (see
// kNombreMaxEntreesVerrouillageCodePIN). The delay is the setting
// OptionsCommunProduits().DureeVerrouillageCodePIN, in minutes, read when the
// object is made. Ticks, not the wall clock: setting the system's time does
// not end a lock. Main-thread class, as the user base.
//
//   auto verrou = TVerrouillageCodePIN::CreerSelonReglages();
//   if (verrou->EstVerrouille(cle, CVER_CodePIN)) return false;  // not checked
//   if (verrou->CompterEchec(cle, CVER_CodePIN) >= 3)
//     verrou->Verrouiller(cle, CVER_CodePIN);  // the third wrong PIN in a row
//   verrou->EffacerEchecs(cle, CVER_CodePIN);  // a right PIN
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

// The check a lock guards.
QL_ENUMERATION(TypeCodeVerrouille, CVER_CodePIN, CVER_CodeReinitialisation)

// The bounds of the delay setting, in minutes: a value out of them is taken
// as the nearest, so that a slip neither disables the lock nor locks a user
// out for days.
inline constexpr int32_t kDureeMinVerrouillageCodePINMinutes = 1;
inline constexpr int32_t kDureeMaxVerrouillageCodePINMinutes = 24 * 60;

// The entries (series and locks) kept at most. A wrong PIN is only checked
// after the user's password, so the entries of one delay stay few; the cap
// only bounds the memory should that ever not hold. At the cap, the series
// closest to being forgotten goes first, and a lock only when no series is
// left (the one closest to its end): a lock matters more than a series.
inline constexpr size_t kNombreMaxEntreesVerrouillageCodePIN = 10000;

class TVerrouillageCodePIN {
 public:
  // AHorloge nil: the system's tick count.
  explicit TVerrouillageCodePIN(int64_t ADureeMs, IPtr<IHorlogeTicks> AHorloge = nullptr,
                                size_t ANombreMaxEntrees = kNombreMaxEntreesVerrouillageCodePIN);
  TVerrouillageCodePIN(const TVerrouillageCodePIN&) = delete;
  TVerrouillageCodePIN& operator=(const TVerrouillageCodePIN&) = delete;

  // With the delay of the setting, bounded.
  [[nodiscard]] static std::unique_ptr<TVerrouillageCodePIN> CreerSelonReglages(IPtr<IHorlogeTicks> AHorloge = nullptr);
  // The setting's delay in milliseconds, bounded.
  [[nodiscard]] static int64_t DureeSelonReglagesMs();

  // Counts a wrong ACode of the user and answers the consecutive wrong ones
  // so far, this one included (1 when the last one is older than the delay).
  // Nothing is counted while ACode is locked: answers 0.
  [[nodiscard]] uint32_t CompterEchec(StringView ACleUtilisateur, TypeCodeVerrouille ACode);
  // A right ACode: the user's series ends (a lock stays).
  void EffacerEchecs(StringView ACleUtilisateur, TypeCodeVerrouille ACode);
  // Locks ACode of the user for the delay from now and ends his series (a
  // lock in force is lengthened).
  void Verrouiller(StringView ACleUtilisateur, TypeCodeVerrouille ACode);
  // Forgets the entries that are over, then whether ACode of the user is
  // locked.
  [[nodiscard]] bool EstVerrouille(StringView ACleUtilisateur, TypeCodeVerrouille ACode);
  // The consecutive wrong ACode of the user counted and not yet forgotten.
  [[nodiscard]] uint32_t GetNombreEchecs(StringView ACleUtilisateur, TypeCodeVerrouille ACode) const;

  [[nodiscard]] int64_t GetDureeMs() const { return FDureeMs; }
  // The entries kept, series and locks, over or not.
  [[nodiscard]] size_t GetNombreEntrees() const { return FEntrees.size(); }

 private:
  using TypeCle = std::pair<String, TypeCodeVerrouille>;
  struct TEntree {
    uint32_t Echecs = 0;     // of the series; 0 while locked
    bool Verrouille = false;
    int64_t Echeance = 0;    // the tick the entry is over: the lock's end, or the series' last try plus the delay
  };

  void RetirerExpires(int64_t AMaintenant);
  // The user's entry, made room for when new.
  TEntree& Entree(StringView ACleUtilisateur, TypeCodeVerrouille ACode);
  void RetirerPlusAncienne();

  std::map<TypeCle, TEntree> FEntrees;
  int64_t FDureeMs;
  IPtr<IHorlogeTicks> FHorloge;
  size_t FNombreMaxEntrees;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

// The lock-out of the PIN checks of the users of one user base. When an
// account-security manager counts a user's third wrong PIN (or third wrong
// PIN reset code) in a row, it locks that check for the user: for the delay
// that follows, the manager of any of the user's logins, from any device,
// answers false without checking, and a right PIN no longer unlocks. The PIN
// and the reset code are locked apart: a user locked out of his PIN may still
// reset it with the code mailed to him.
//
// One object lives with the user base, in its object-by-class dictionary;
// users are known by the managers' user key. Only locks are kept, and a lock
// is forgotten once its delay is over (at the next call), so the object holds
// at most two entries per user locked within the delay. The delay is the
// setting OptionsCommunProduits().DureeVerrouillageCodePIN, in minutes, read
// when the object is made. Ticks, not the wall clock: setting the system's
// time does not end a lock. Main-thread class, as the user base.
//
//   auto verrou = TVerrouillageCodePIN::CreerSelonReglages();
//   if (verrou->EstVerrouille(cle, CVER_CodePIN)) return false;  // not checked
//   verrou->Verrouiller(cle, CVER_CodePIN);  // at the third wrong PIN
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

class TVerrouillageCodePIN {
 public:
  // AHorloge nil: the system's tick count.
  explicit TVerrouillageCodePIN(int64_t ADureeMs, IPtr<IHorlogeTicks> AHorloge = nullptr);
  TVerrouillageCodePIN(const TVerrouillageCodePIN&) = delete;
  TVerrouillageCodePIN& operator=(const TVerrouillageCodePIN&) = delete;

  // With the delay of the setting, bounded.
  [[nodiscard]] static std::unique_ptr<TVerrouillageCodePIN> CreerSelonReglages(IPtr<IHorlogeTicks> AHorloge = nullptr);
  // The setting's delay in milliseconds, bounded.
  [[nodiscard]] static int64_t DureeSelonReglagesMs();

  // Locks ACode of the user for the delay from now (a lock in force is
  // lengthened).
  void Verrouiller(StringView ACleUtilisateur, TypeCodeVerrouille ACode);
  // Forgets the locks that are over, then whether ACode of the user is locked.
  [[nodiscard]] bool EstVerrouille(StringView ACleUtilisateur, TypeCodeVerrouille ACode);

  [[nodiscard]] int64_t GetDureeMs() const { return FDureeMs; }
  // The locks kept, over or not.
  [[nodiscard]] size_t GetNombreVerrous() const { return FFins.size(); }

 private:
  void RetirerExpires(int64_t AMaintenant);

  // The tick at which each lock ends, by user key and check.
  std::map<std::pair<String, TypeCodeVerrouille>, int64_t> FFins;
  int64_t FDureeMs;
  IPtr<IHorlogeTicks> FHorloge;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

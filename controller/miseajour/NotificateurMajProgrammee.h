// The countdown to the next scheduled update. Told the next update (its
// hour in minutes after local midnight) or its cancellation by the
// low-level update client, it tells the client's subscribers twice before
// the moment (two hours, then five minutes before) and once when an
// announced update is cancelled or lapses.
//
// The moment is the real local moment of the hour: the wall time of that
// hour today (tomorrow when it has passed) read in the machine's time zone,
// so that a daylight-saving day does not put it an hour off. It is then
// kept on the tick clock: later changes of the system clock do not move it.
#pragma once

#include <array>
#include <cstdint>

#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Classe.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

// How long before the moment each notice goes, by TypeNatureDelaiAvantMaj.
inline constexpr int64_t kDelaiNoticeLongueMajMs = 7200000;
inline constexpr int64_t kDelaiNoticeCourteMajMs = 300000;
// An announcement lapses this long after its moment.
inline constexpr int64_t kDelaiPeremptionMajMs = 180000;

class TNotificateurMajProgrammee;

// The notifier's countdown, run at idle time.
class TServiceQuorlaneNotificateurMajProgrammee final : public TServiceQuorlaneNonReentrant {
  QL_CLASSE(TServiceQuorlaneNotificateurMajProgrammee, TServiceQuorlaneNonReentrant)

 public:
  explicit TServiceQuorlaneNotificateurMajProgrammee(TNotificateurMajProgrammee* ANotificateur)
      : FNotificateur(ANotificateur) {}
  void Oublier() { FNotificateur = nullptr; }
  bool Executer() override;

 private:
  TNotificateurMajProgrammee* FNotificateur;
};

// What MajProgrammee answers.
struct TMajProgrammee {
  TypeProduitQuorlane Produit{};
  TypeGenreApplicationQuorlane GenreApp{};
  TypeVersion Version;
  int32_t NbSecondesAvantMaj = 0;
  TypeNatureDelaiAvantMaj NatureDelai = ndmDelaiLong;
};

class TNotificateurMajProgrammee {
 public:
  // AAbonne: whom the notices go to. AHorloge (tick clock) and AHorlogeUtc
  // (wall clock) are the system's when not given. Registers the countdown
  // at idle time.
  explicit TNotificateurMajProgrammee(IPtr<IAbonneClientSvcMaj> AAbonne, IPtr<IHorlogeTicks> AHorloge = nullptr,
                                      THorlogeUtc AHorlogeUtc = {});
  ~TNotificateurMajProgrammee();
  TNotificateurMajProgrammee(const TNotificateurMajProgrammee&) = delete;
  TNotificateurMajProgrammee& operator=(const TNotificateurMajProgrammee&) = delete;

  // The next update: AVersion of AProduit's kind AGenreApp at AHeureMaj
  // minutes after local midnight. The same hour again only changes the
  // version of the next notices.
  void SetProchaineMaj(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenreApp,
                       const TypeVersion& AVersion, int32_t AHeureMaj);
  // No update is scheduled any more; a notice sent owes one cancellation.
  void AnnulerMaj();
  // The current announcement, if any; sends nothing.
  [[nodiscard]] bool MajProgrammee(TMajProgrammee& AMaj);
  // One step of the countdown.
  void Decompter();

 private:
  // The nature of the notice due with ARestant ms left; false when none is.
  static bool NatureDue(int64_t ARestant, TypeNatureDelaiAvantMaj& ANature);
  TMajProgrammee Annonce(int64_t ARestant, TypeNatureDelaiAvantMaj ANature) const;

  IPtr<IAbonneClientSvcMaj> FAbonne;
  IPtr<IHorlogeTicks> FHorloge;
  THorlogeUtc FHorlogeUtc;
  TypeProduitQuorlane FProduit{};
  TypeGenreApplicationQuorlane FGenreApp{};
  TypeVersion FVersion;
  int32_t FHeureMaj = -1;
  IPtr<TServiceQuorlaneNotificateurMajProgrammee> FServiceQuorlane;
  int64_t FTickCountProchaineMaj = 0;
  std::array<bool, 2> FNotifieDeMajProgrammee{};
  bool FNotifierMajAnnulee = false;
};

}  // namespace ql

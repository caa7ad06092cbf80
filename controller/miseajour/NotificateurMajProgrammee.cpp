/*
 * Keeps one scheduled update as a target on the tick clock and compares it with the current tick
 * at each idle step. SetProchaineMaj fixes the target, Decompter sends the notices, and
 * MajProgrammee answers from the same state without changing it. A cancellation is not sent at
 * once: AnnulerMaj only records that one is owed, and the next Decompter sends it unless a new
 * notice goes out first.
 */
#include "controller/miseajour/NotificateurMajProgrammee.h"

#include <cmath>
#include <utility>

#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// The UTC moment (GetHorodatageUtcMs's scale) of AHeureMaj minutes after the
// midnight of the local day AJourLocal: that wall time read in the
// machine's zone, which settles the days whose clocks change.
int64_t MomentLocal(TDateTime AJourLocal, int32_t AHeureMaj) {
  // A date counts in days, so minutes are divided by 1440: 180 gives 0.125, which is 03:00.
  return DateTimeEnHorodatageUtcMs(AJourLocal + static_cast<double>(AHeureMaj) / 1440.0, false);
}

}  // namespace

// ---- TServiceQuorlaneNotificateurMajProgrammee

bool TServiceQuorlaneNotificateurMajProgrammee::Executer() {
  if (FNotificateur != nullptr) FNotificateur->Decompter();
  return true;
}

// ---- TNotificateurMajProgrammee

TNotificateurMajProgrammee::TNotificateurMajProgrammee(IPtr<IAbonneClientSvcMaj> AAbonne, IPtr<IHorlogeTicks> AHorloge,
                                                       THorlogeUtc AHorlogeUtc)
    : FAbonne(std::move(AAbonne)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FHorlogeUtc(std::move(AHorlogeUtc)),
      FServiceQuorlane(Creer<TServiceQuorlaneNotificateurMajProgrammee>(this)) {
  TServicesApplication::Ajouter(IPtr<IServiceQuorlane>(FServiceQuorlane), dsiIdle, psiIndifferent, true);
}

TNotificateurMajProgrammee::~TNotificateurMajProgrammee() {
  // The registered service holds a bare pointer to this object, so the pointer is cleared first; a
  // later Executer then does nothing.
  FServiceQuorlane->Oublier();
  FServiceQuorlane->SetActif(false);
  TServicesApplication::Enlever(IPtr<IServiceQuorlane>(FServiceQuorlane));
}

void TNotificateurMajProgrammee::SetProchaineMaj(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenreApp,
                                                 const TypeVersion& AVersion, int32_t AHeureMaj) {
  FVersion = AVersion;
  if (AHeureMaj == FHeureMaj) return;
  // Turns notices already sent for the former hour into an owed cancellation and clears their
  // flags, so that the new hour gets its own notices.
  AnnulerMaj();
  FProduit = AProduit;
  FGenreApp = AGenreApp;
  FHeureMaj = AHeureMaj;

  const int64_t maintenantUtc = LireHorloge(FHorlogeUtc);
  const int64_t maintenantTicks = FHorloge->GetTickCountMs();
  const TDateTime jour = std::floor(HorodatageUtcMsEnDateTime(maintenantUtc, false));
  int64_t moment = MomentLocal(jour, AHeureMaj);
  // At 22:00, hour 180 has passed today and becomes 03:00 tomorrow, normally 18,000,000 ms ahead.
  // The next day is converted afresh because adding 24 hours would be wrong when the clocks
  // change.
  if (maintenantUtc >= moment) moment = MomentLocal(jour + 1.0, AHeureMaj);
  FTickCountProchaineMaj = maintenantTicks + (moment - maintenantUtc);
}

void TNotificateurMajProgrammee::AnnulerMaj() {
  FHeureMaj = -1;
  for (bool& notifie : FNotifieDeMajProgrammee)
    if (std::exchange(notifie, false)) FNotifierMajAnnulee = true;
}

bool TNotificateurMajProgrammee::NatureDue(int64_t ARestant, TypeNatureDelaiAvantMaj& ANature) {
  // The short delay is tested first because it also satisfies the long one: an update set with
  // four minutes left gets the short notice alone. A negative remainder counts as short too, so
  // callers test for the lapse beforehand.
  if (ARestant <= kDelaiNoticeCourteMajMs) {
    ANature = ndmDelaiCourt;
    return true;
  }
  if (ARestant <= kDelaiNoticeLongueMajMs) {
    ANature = ndmDelaiLong;
    return true;
  }
  return false;
}

TMajProgrammee TNotificateurMajProgrammee::Annonce(int64_t ARestant, TypeNatureDelaiAvantMaj ANature) const {
  // The seconds are truncated toward zero and turn negative once the moment has passed: -90,000 ms
  // gives -90.
  return {FProduit, FGenreApp, FVersion, static_cast<int32_t>(ARestant / 1000), ANature};
}

bool TNotificateurMajProgrammee::MajProgrammee(TMajProgrammee& AMaj) {
  if (FHeureMaj < 0) return false;
  const int64_t restant = FTickCountProchaineMaj - FHorloge->GetTickCountMs();
  TypeNatureDelaiAvantMaj nature;
  if (restant <= -kDelaiPeremptionMajMs || !NatureDue(restant, nature)) return false;
  AMaj = Annonce(restant, nature);
  return true;
}

void TNotificateurMajProgrammee::Decompter() {
  if (FHeureMaj >= 0) {
    const int64_t restant = FTickCountProchaineMaj - FHorloge->GetTickCountMs();
    TypeNatureDelaiAvantMaj nature;
    if (restant <= -kDelaiPeremptionMajMs) {
      AnnulerMaj();
    } else if (NatureDue(restant, nature) && !FNotifieDeMajProgrammee[static_cast<size_t>(nature)]) {
      // Marked before the subscriber is called, so that a step run from within that call does not
      // send the same notice again.
      FNotifieDeMajProgrammee[static_cast<size_t>(nature)] = true;
      // The new notice replaces the earlier announcement; a cancellation sent after it would
      // wrongly withdraw it.
      FNotifierMajAnnulee = false;
      const TMajProgrammee annonce = Annonce(restant, nature);
      FAbonne->SurMajProgrammee(annonce.Produit, annonce.GenreApp, annonce.Version, annonce.NbSecondesAvantMaj,
                                annonce.NatureDelai);
    }
  }
  // Outside the test on the hour, because AnnulerMaj has already set it to -1 when a cancellation
  // is owed. A lapse found above is therefore told in the same step.
  if (std::exchange(FNotifierMajAnnulee, false)) FAbonne->SurMajAnnulee();
}

}  // namespace ql

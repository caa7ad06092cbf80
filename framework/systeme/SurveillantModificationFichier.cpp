#include "framework/systeme/SurveillantModificationFichier.h"

#include <cmath>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

namespace {

// The folder of a file: its path up to the last separator ("/" for a file
// at the root; empty, so never watchable, without separator).
std::string DossierDe(const std::string& AChemin) {
  const size_t separateur = AChemin.rfind('/');
  if (separateur == std::string::npos) return {};
  return separateur == 0 ? std::string("/") : AChemin.substr(0, separateur);
}

// Date-times that are the same to the millisecond.
bool MemeDateHeure(TDateTime A, TDateTime B) {
  constexpr TDateTime kUneMilliseconde = 1.0 / 86400000.0;
  return std::fabs(A - B) < kUneMilliseconde;
}

// The last write time of a file as a date-time (UTC); 0 when it cannot be
// read (a deleted file counts as changed).
TDateTime DateDerniereEcriture(const std::string& AChemin) {
  const std::optional<uint64_t> date = platform::DateDerniereEcritureFichier(AChemin);
  if (!date) return 0;
  return HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(*date), true);
}

}  // namespace

// --- TThreadNotificationsFichier ---

TThreadNotificationsFichier::TThreadNotificationsFichier(const String& ANomFichier, uint32_t AFlagNotifications)
    : TQLThread(nullptr, false),
      FNomFichier(ANomFichier),
      FEventFinThreadPrincipal(
          AppelerPlateforme([] { return std::make_unique<platform::TEvenementSurveillance>(); })),
      FFlagNotifications(AFlagNotifications) {}

TThreadNotificationsFichier::~TThreadNotificationsFichier() {
  // Execute waits on the stop event: the thread ends before it goes.
  ArreterEtAttendre();
}

void TThreadNotificationsFichier::Arreter() {
  FEventFinThreadPrincipal->Signaler();
  ArreterEtAttendre();
}

void TThreadNotificationsFichier::TerminatedSet() {
  FEventFinThreadPrincipal->Signaler();
}

void TThreadNotificationsFichier::Execute() {
  const std::string nomFichier = StringVersUtf8(FNomFichier);
  // Closed on every way out with its owner.
  const auto notification = AppelerPlateforme([&] {
    return std::make_unique<platform::TNotificationChangementDossier>(DossierDe(nomFichier), FFlagNotifications);
  });
  for (;;) {
    const platform::TFinAttenteNotification fin =
        AppelerPlateforme([&] { return notification->Attendre(*FEventFinThreadPrincipal); });
    if (fin == platform::TFinAttenteNotification::Arret) return;
    // Any change in the folder wakes the thread: only a change of this
    // file's last write time counts (the first one after a start always
    // does, the time seen starting at zero).
    const TDateTime date = DateDerniereEcriture(nomFichier);
    if (!MemeDateHeure(date, FLastWriteTime)) {
      FLastWriteTime = date;
      FFichierModifie.store(true);
      ReveillerThreadPrincipal();
    }
    AppelerPlateforme([&] { notification->Rearmer(); });
  }
}

// --- TSurveillantModificationFichier ---

TSurveillantModificationFichier::TSurveillantModificationFichier(const String& ANomFichier,
                                                                 IPtr<ITraitementSurModificationFichier> ATraitement,
                                                                 uint32_t AFlagNotifications,
                                                                 IPtr<IHorlogeTicks> AHorloge)
    : FTraitement(std::move(ATraitement)),
      FNomFichier(ANomFichier),
      FFlagNotifications(AFlagNotifications),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  FThread = std::make_unique<TThreadNotificationsFichier>(FNomFichier, FFlagNotifications);
  FThread->Start();
}

TSurveillantModificationFichier::~TSurveillantModificationFichier() {
  if (FThread && !FThread->EstTermine()) FThread->Arreter();
  FThread.reset();
}

bool TSurveillantModificationFichier::Executer() {
  if (!FTraitement) return true;
  if (!FThread) {
    SurveillerSansThread();
  } else if (FThread->EstTermine()) {
    // A thread that ended without failure was stopped: it stays as it is.
    if (std::exception_ptr exception = FThread->GetExceptionNonGeree(false, false)) SignalerErreur(exception);
  } else if (FThread->FichierModifie()) {
    // Cleared first: a modification seen meanwhile sets it again.
    FThread->SetFichierModifie(false);
    FTraitement->SurModification(FNomFichier);
  }
  return true;
}

void TSurveillantModificationFichier::SignalerErreur(const std::exception_ptr& AException) {
  // The failed thread goes and the restart delay begins whatever the handler
  // does: a handler that raises must not get the same failure every round.
  const std::unique_ptr<TThreadNotificationsFichier> thread = std::move(FThread);
  FEcheanceRedemarrage = 0;
  try {
    std::rethrow_exception(AException);
  } catch (const Exception& erreur) {
    FTraitement->SurErreur(FNomFichier, erreur);
  } catch (const std::exception& erreur) {
    FTraitement->SurErreur(FNomFichier, Exception(MessageException(erreur)));
  } catch (...) {
    FTraitement->SurErreur(FNomFichier, Exception(ChargerChaineRessource(QLThread_RS_AucunMessage)));
  }
}

void TSurveillantModificationFichier::SurveillerSansThread() {
  const int64_t maintenant = FHorloge->GetTickCountMs();
  if (FEcheanceRedemarrage == 0) {
    FEcheanceRedemarrage = maintenant + kDelaiRedemarrageMs;
    // Wakes the main loop at the deadline, so that the restart does not wait
    // for unrelated activity.
    if (TBouclePrincipale::EstThreadPrincipal()) TBouclePrincipale::ProgrammerMinuterie(kDelaiRedemarrageMs, [] {});
    return;
  }
  if (maintenant < FEcheanceRedemarrage) return;
  // Cleared first: a thread that cannot be created is tried again after a
  // new delay rather than at every round.
  FEcheanceRedemarrage = 0;
  FThread = std::make_unique<TThreadNotificationsFichier>(FNomFichier, FFlagNotifications);
  FThread->Start();
}

void TSurveillantModificationFichier::DetacherTraitement() {
  FTraitement = nullptr;
}

bool TSurveillantModificationFichier::EstEnSurveillance() const {
  return FThread && !FThread->EstTermine();
}

}  // namespace ql

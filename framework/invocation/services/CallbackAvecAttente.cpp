/*
 * Lets a thread block until an asynchronous operation reports its end, or leaves a continuation to
 * run at that point. A report stores the outcome under FVerrou, then ReveillerAttente wakes the
 * wait and runs the continuation. Attendre hands this object to the wait as its end condition, and
 * EstAtteinte turns a stop, a cancellation or a passed deadline into an ordinary failure report,
 * so that those failures leave Attendre by the same exception as the operation's own.
 */
#include "framework/invocation/services/CallbackAvecAttente.h"

#include <algorithm>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/boucle/Attente.h"

namespace ql {

TCallbackAvecAttente::TCallbackAvecAttente(IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true), FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {}

void TCallbackAvecAttente::SignalerSucces() {
  {
    std::lock_guard verrou(FVerrou);
    FMessageErreur.clear();
    FSucces = true;
    FEchec = false;
    FTermine = true;
  }
  // Called once the lock is released: ReveillerAttente takes FVerrou itself, and std::mutex is not
  // recursive.
  ReveillerAttente();
}

void TCallbackAvecAttente::SignalerEchec(const String& AMessage) {
  SignalerEchecCode(kCodeErreurEchecOperation, AMessage);
}

void TCallbackAvecAttente::SignalerEchecCode(int32_t ACode, const String& AMessage) {
  {
    std::lock_guard verrou(FVerrou);
    FMessageErreur = AMessage;
    FCodeErreur = ACode;
    FSucces = false;
    FEchec = true;
    FTermine = true;
  }
  ReveillerAttente();
}

void TCallbackAvecAttente::Interrompre(bool, const String& AMessage) {
  if (!FTermine.load()) SignalerEchecCode(kCodeErreurServiceInterrompu, AMessage);
}

String TCallbackAvecAttente::GetMessageErreur() {
  std::lock_guard verrou(FVerrou);
  return FMessageErreur;
}

void TCallbackAvecAttente::ApresFin(std::function<void()> ASuite) {
  {
    // The test and the store share the lock under which reports set FTermine, so a continuation is
    // either kept for the coming report or run below, never lost. A second call before the end
    // replaces the first continuation.
    std::lock_guard verrou(FVerrou);
    if (!FTermine.load()) {
      FSuite = std::move(ASuite);
      return;
    }
  }
  if (ASuite) ASuite();
}

void TCallbackAvecAttente::ReveillerAttente() {
  IPtr<IAttente> attente;
  std::function<void()> suite;
  {
    std::lock_guard verrou(FVerrou);
    // Emptying FSuite keeps a later report from running it again. Both calls are made unlocked,
    // since a continuation may call GetMessageErreur, which locks FVerrou.
    suite = std::exchange(FSuite, nullptr);
    attente = FAttente;
  }
  if (attente) attente->Reveiller(nullptr);
  if (suite) suite();
}

void TCallbackAvecAttente::Attendre(const IPtr<IAttente>& AAttente, const IPtr<IFenetreAttente>& AFenetreAttente,
                                    int32_t ADelai) {
  if (!AAttente) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  const int64_t debut = FHorloge->GetTickCountMs();
  FEcheance = debut + ADelai;
  FEcheanceFenetre = debut + kDelaiAffichageFenetre;
  FFenetreAttente = AFenetreAttente;
  // A report wakes the wait (ReveillerAttente); the wait wakes by itself
  // only for what no one reports: the deadline (passed once the tick count
  // exceeds it) and, with a window, the user's cancellation and the time to
  // show the window, which are polled.
  int64_t delaiReveil = std::max<int64_t>(1, static_cast<int64_t>(ADelai) + 1);
  // An ADelai of 30000 gives 30001 without a window and 100 with one.
  if (FFenetreAttente) delaiReveil = std::min(delaiReveil, kPeriodeVerificationFenetre);

  // Whatever ends the wait, the wait is forgotten and the window closed.
  auto finAttente = [this] {
    {
      std::lock_guard verrou(FVerrou);
      FAttente = nullptr;
    }
    if (IPtr<IFenetreAttente> fenetre = std::exchange(FFenetreAttente, nullptr)) fenetre->Fermer();
  };
  {
    // Published before the wait starts, so that a report arriving during it finds what to wake.
    std::lock_guard verrou(FVerrou);
    FAttente = AAttente;
  }
  try {
    AAttente->Attendre(IPtr<IConditionFinDAttente>(this), delaiReveil);
  } catch (...) {
    finAttente();
    throw;
  }
  finAttente();

  String message;
  {
    std::lock_guard verrou(FVerrou);
    if (!FEchec.load()) return;
    message = FMessageErreur;
  }
  throw Exception(message);
}

bool TCallbackAvecAttente::EstAtteinte(bool AForcer, bool AApresTraitement) {
  // An outcome already reported wins over a stop, a cancellation or a passed deadline.
  if (FTermine.load()) return true;
  if (AForcer) {
    SignalerEchecCode(kCodeErreurArretApplication, ChargerChaineRessource(Attente_RS_ArretApplicationEnCours));
  } else if (FFenetreAttente && FFenetreAttente->EstInterrompuParUtilisateur(AForcer, AApresTraitement)) {
    FFenetreAttente->SignalerInterruptionPriseEnCompte();
    SignalerEchecCode(kCodeErreurInterrompuParUtilisateur,
                      ChargerChaineRessource(CallbackAvecAttente_RS_InterrompuParUtilisateur));
  } else {
    const int64_t maintenant = FHorloge->GetTickCountMs();
    // For a wait begun at tick 1000 with ADelai 500, tick 1500 still waits and 1501 fails.
    if (maintenant > FEcheance) {
      SignalerEchecCode(kCodeErreurDelaiDepasse, ChargerChaineRessource(CallbackAvecAttente_RS_DelaiAttenteDepasse));
    } else if (FFenetreAttente && !FFenetreAttente->EstAffichee() && maintenant >= FEcheanceFenetre) {
      FFenetreAttente->Afficher();
    }
  }
  // Read again because a branch above may just have reported a failure.
  return FTermine.load();
}

IPtr<ICallbackStatutOperationResult> CreerCallbackAvecAttente(IPtr<IHorlogeTicks> AHorloge) {
  return IPtr<ICallbackStatutOperationResult>(Creer<TCallbackAvecAttente>(std::move(AHorloge)));
}

}  // namespace ql

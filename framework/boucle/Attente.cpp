/*
 * Implements waits that alternate between testing a condition and sleeping until a wake-up or a
 * delay. Attendre runs the loop and Dormir does the sleeping, through the main loop on the main
 * thread and on a condition variable elsewhere. Reveiller, callable from another thread, therefore
 * signals both.
 */
#include "framework/boucle/Attente.h"

#include <chrono>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

EAbort CreerExceptionArretApplication() {
  return EAbort(ChargerChaineRessource(Attente_RS_ArretApplicationEnCours));
}

TConditionAttenteDelai::TConditionAttenteDelai(int64_t ADelai)
    : TImplemente(true), FEcheance(GetTickCountMs() + ADelai) {}

bool TConditionAttenteDelai::EstAtteinte(bool AForcer, bool) {
  // Once true, the result is kept, so neither the clock nor AForcer is consulted again.
  if (!FAtteinte) FAtteinte = AForcer || GetTickCountMs() > FEcheance;
  return FAtteinte;
}

TAttenteBloquante::TAttenteBloquante() : TImplemente(true) {}

void TAttenteBloquante::Reveiller(TQLThread*) {
  {
    std::lock_guard verrou(FVerrou);
    // Set under the lock, so a wake-up that comes before the sleep is remembered and ends the next
    // one.
    FSignale = true;
  }
  FSignal.notify_all();
  // The waiter may be the main thread, asleep in the main loop.
  TBouclePrincipale::Reveiller();
}

void TAttenteBloquante::Dormir(int64_t ADelaiMaxMs) {
  if (TBouclePrincipale::EstThreadPrincipal()) {
    TBouclePrincipale::ExecuterTour(ADelaiMaxMs);
    return;
  }
  std::unique_lock verrou(FVerrou);
  if (ADelaiMaxMs < 0) {
    FSignal.wait(verrou, [this] { return FSignale; });
  } else {
    FSignal.wait_for(verrou, std::chrono::milliseconds(ADelaiMaxMs), [this] { return FSignale; });
  }
  // Consumes the wake-up; otherwise the next sleep would end at once.
  FSignale = false;
}

void TAttenteBloquante::Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiReveil) {
  const int64_t delaiSommeil = ADelaiReveil > 0 ? ADelaiReveil : -1;
  // The destructor lowers the count on every exit, exceptions included, and a count rather than a
  // flag allows for nested waits.
  struct TCompteur {
    std::atomic<int32_t>& Valeur;
    explicit TCompteur(std::atomic<int32_t>& AValeur) : Valeur(AValeur) { ++Valeur; }
    ~TCompteur() { --Valeur; }
  } compteur(FCompteurAttentesEnCours);

  for (;;) {
    // Tested before any sleep, so a condition already reached returns at once.
    if (ACondition->EstAtteinte(DoitForcerConditions(), false)) return;
    bool attendre = true;
    bool verifier = false;
    EtatInactivite(attendre, verifier);
    if (verifier && ACondition->EstAtteinte(DoitForcerConditions(), true)) return;
    if (attendre) Dormir(delaiSommeil);
  }
}

bool TAttenteBloquante::EstEnAttente() {
  return FCompteurAttentesEnCours.load() > 0;
}

void TAttenteBloquante::EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement) {
  AAttendre = true;
  AVerifierApresTraitement = false;
}

void AttendreDelai(const IPtr<IAttente>& AAttente, int64_t ADelai, int64_t ADelaiReveil) {
  if (ADelai == 0) return;
  // With a delay of 5000 and a wake-up of 200, the condition is tested about every 200 ms; with 0,
  // the sleep lasts up to 5000 ms.
  AAttente->Attendre(Creer<TConditionAttenteDelai>(ADelai), ADelaiReveil != 0 ? ADelaiReveil : ADelai);
}

}  // namespace ql

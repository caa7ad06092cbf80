// The callback of an asynchronous operation for a caller that wants to block
// until the operation ends.
//
//   IPtr<ICallbackStatutOperationResult> callback = CreerCallbackAvecAttente();
//   service->OperationAsynchrone(..., callback);
//   callback->Attendre(attente, nullptr, 30000);  // raises on failure
//
// The operation reports its end from any thread; the report wakes the wait.
// The wait also ends when its deadline passes, when the application stops and
// when the user cancels through the wait window, which is shown once the wait
// has lasted 2 seconds.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/invocation/services/I_CallbackServiceAsynchrone.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/invocation/interlocuteurs/I_FenetreAttente.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(CallbackAvecAttente_RS_InterrompuParUtilisateur, u"Interrompu par l'utilisateur")
QL_RESOURCESTRING(CallbackAvecAttente_RS_DelaiAttenteDepasse, u"Délai d'attente dépassé")

// The error codes of the failures the wait itself gives; other codes come
// from the operation (SignalerEchecCode).
inline constexpr int32_t kCodeErreurEchecOperation = 1;         // SignalerEchec
inline constexpr int32_t kCodeErreurServiceInterrompu = 2;      // Interrompre
inline constexpr int32_t kCodeErreurArretApplication = 3;
inline constexpr int32_t kCodeErreurInterrompuParUtilisateur = 4;
inline constexpr int32_t kCodeErreurDelaiDepasse = 5;

struct ICallbackStatutOperationResult : virtual ICallbackStatutOperation {
  static constexpr TGUID IID = QL_GUID("{4F2A9C61-E8B7-4D05-93A6-1C7E5B0D28F4}");

  virtual bool GetSucces() = 0;
  virtual bool GetEchec() = 0;
  virtual bool GetTermine() = 0;
  virtual String GetMessageErreur() = 0;
  virtual int32_t GetCodeErreur() = 0;
  // Waits on AAttente until the operation ends, ADelai (ms) passes, the
  // application stops or the user cancels through AFenetreAttente (nil
  // allowed). A failure raises Exception with its message; the window is
  // closed in every case.
  virtual void Attendre(const IPtr<IAttente>& AAttente, const IPtr<IFenetreAttente>& AFenetreAttente,
                        int32_t ADelai) = 0;
};

class TCallbackAvecAttente : public TImplemente<TObjetInterfacable, IConditionFinDAttente, ICallbackStatutOperation,
                                                ICallbackStatutOperationResult, ICallbackServiceAsynchrone> {
  QL_CLASSE(TCallbackAvecAttente, TObjetInterfacable)

 public:
  // The wait window is shown after this delay (ms).
  static constexpr int64_t kDelaiAffichageFenetre = 2000;
  // With a wait window, how often (ms) the wait checks whether the user
  // cancelled and whether the window is due.
  static constexpr int64_t kPeriodeVerificationFenetre = 100;

  // AHorloge: the tick count deadlines are measured with (nil: the system's).
  explicit TCallbackAvecAttente(IPtr<IHorlogeTicks> AHorloge = nullptr);

  // Reports of the operation, from any thread; a later report overwrites an
  // earlier one. Subclasses add their own reactions and call these.
  void SignalerSucces() override;
  void SignalerEchec(const String& AMessage) override;
  void SignalerEchecCode(int32_t ACode, const String& AMessage) override;

  // When the operation has not ended yet: fails with code 2 and AMessage.
  void Interrompre(bool AEchec, const String& AMessage) override;

  bool GetSucces() override { return FSucces.load(); }
  bool GetEchec() override { return FEchec.load(); }
  bool GetTermine() override { return FTermine.load(); }
  String GetMessageErreur() override;
  int32_t GetCodeErreur() override { return FCodeErreur.load(); }

  void Attendre(const IPtr<IAttente>& AAttente, const IPtr<IFenetreAttente>& AFenetreAttente, int32_t ADelai) override;
  // For a caller answered from the end instead of waiting for it: ASuite
  // runs once, on the thread of the first report of the end (at once when
  // the operation has ended), after the outcome is in place. It must not
  // hold this callback (it is kept by it until it runs).
  void ApresFin(std::function<void()> ASuite);

  // Run by the wait on the waiting thread: whether the operation has ended,
  // after ending it with the wait's own failures (stop, cancellation,
  // deadline) and showing the window when it is due.
  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;

 private:
  // Wakes the wait in progress, if any, so that it checks again.
  void ReveillerAttente();

  const IPtr<IHorlogeTicks> FHorloge;

  // The wait's own state, touched by the waiting thread only.
  int64_t FEcheance = 0;
  int64_t FEcheanceFenetre = 0;
  IPtr<IFenetreAttente> FFenetreAttente;

  // The outcome, reported from any thread. FTermine is set last, once the
  // rest of the outcome is in place.
  std::atomic<bool> FSucces{false};
  std::atomic<bool> FEchec{false};
  std::atomic<bool> FTermine{false};
  std::atomic<int32_t> FCodeErreur{0};
  std::mutex FVerrou;  // guards FMessageErreur, FAttente and FSuite
  String FMessageErreur;
  std::function<void()> FSuite;
  IPtr<IAttente> FAttente;  // the wait in progress, to wake on a report
};

// A new callback with wait. AHorloge: as for TCallbackAvecAttente.
IPtr<ICallbackStatutOperationResult> CreerCallbackAvecAttente(IPtr<IHorlogeTicks> AHorloge = nullptr);

}  // namespace ql

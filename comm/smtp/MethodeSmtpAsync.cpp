#include "comm/smtp/MethodeSmtpAsync.h"

#include "framework/boucle/Attente.h"

namespace ql {

void TMethodeSmtpAsync::Interrompre(StringView ARaison) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FThread) FThread->DemanderInterruption(ARaison);
}

void TMethodeSmtpAsync::Executer(const IPtr<ICallBackClientSmtp>& ACallBack) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // One sending at a time: the calling thread's loop runs during the wait.
  if (FThread) throw Exception(ChargerChaineRessource(EnvoiCourriersHtml_RS_Reentrance));
  const TypeParametresSmtp parametres = GetParametresSmtp();
  FThread = std::make_unique<TThreadClientSmtp>(IPtr<IReveilThread>(FAttente.Get()), parametres.ConfigSmtp);
  // Whatever happens, the thread has ended and is gone when this returns.
  struct TFin {
    std::unique_ptr<TThreadClientSmtp>& Thread;
    ~TFin() {
      if (!Thread->DialogueTermine())
        Thread->DemanderInterruption(ChargerChaineRessource(Attente_RS_ArretApplicationEnCours));
      Thread.reset();
    }
  } fin{FThread};
  FThread->Approvisionner(*ACallBack);
  FThread->Start();
  FAttente->Attendre(Creer<TConditionAttenteThreadClientSmtp>(*FThread, ACallBack), 0);
  FThread->AttendreArret();
}

IPtr<IMethodeEnvoiEMail> TConstructeurMethodeSmtpAsync::CreerMethode(const TypeParametresSmtp& AParametres) {
  return Creer<TMethodeSmtpAsync>(AParametres, FAttente);
}

bool TConditionAttenteThreadClientSmtp::EstAtteinte(bool AForcer, bool) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FFini) return true;
  // Read before draining: whatever was queued before the end is relayed now.
  FFini = FThread.DialogueTermine();
  FThread.RecupererParam(FPileParam);
  std::unique_ptr<TObjetEmpilable> param;
  while (FPileParam.TryDepiler(param)) static_cast<TParamThreadClientSmtp&>(*param).InvoquerCallBack(*FCallBack);
  if (AForcer && !FFini && !FThread.InterruptionDemandee())
    FThread.DemanderInterruption(ChargerChaineRessource(Attente_RS_ArretApplicationEnCours));
  return FFini;
}

}  // namespace ql

/*
 * Runs the SMTP dialogue on its own thread and passes mails and notifications between it and the
 * controlling thread, both under FSectionCritique. The client asks the proxy for mails; the proxy
 * empties FCourriers and, if it found some, queues a request whose invocation on the controlling
 * thread calls Approvisionner for the next batch. A first batch therefore has to be loaded before
 * the client asks.
 */
#include "comm/smtp/ThreadClientSmtp.h"

#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The client's callback, on the SMTP thread: every notification is queued
// for the controlling thread.
class TProxyCallBackClientSmtp final : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  explicit TProxyCallBackClientSmtp(TThreadClientSmtp& AThread) : TImplemente(true), FThread(AThread) {}

  // What was loaded; a reload is asked for when that was not nothing. The
  // thread never waits for mails: an empty answer ends the mail task.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    ACourriers = FThread.RecupererCourriersNonSoumis();
    if (!ACourriers.empty()) FThread.Empiler(std::make_unique<TParamDemanderApprovisionement>(FThread));
  }
  void TraiterTrace(const String& ATrace) override { FThread.Empiler(std::make_unique<TParamTraiterTrace>(ATrace)); }
  void TraiterErreur(const String& AErreur) override {
    FThread.Empiler(std::make_unique<TParamTraiterErreur>(AErreur));
  }
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override {
    FThread.Empiler(std::make_unique<TParamTraiterEchecCourrierEnvoye>(AErreur, ACourrier));
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    FThread.Empiler(std::make_unique<TParamTraiterSuccesCourrierEnvoye>(ACourrier));
  }

 private:
  TThreadClientSmtp& FThread;
};

void TParamDemanderApprovisionement::InvoquerCallBack(ICallBackClientSmtp& ACallBack) {
  FThread.Approvisionner(ACallBack);
}

TThreadClientSmtp::TThreadClientSmtp(IPtr<IReveilThread> AReveilThreadControle, const TypeConfigSmtp& AConfigSmtp)
    : TQLThread(std::move(AReveilThreadControle), false),
      FProxy(Creer<TProxyCallBackClientSmtp>(*this)),
      FClientSmtp(std::make_unique<TClientSmtp>(AConfigSmtp.Dupliquer(), IPtr<ICallBackClientSmtp>(FProxy.Get()),
                                                false)) {}

// The thread is stopped here, while the members still exist: Execute uses FClientSmtp, and the
// proxy reaches the queue and its mutex.
TThreadClientSmtp::~TThreadClientSmtp() { ArreterEtAttendre(); }

void TThreadClientSmtp::Execute() {
  // The destructor of fin marks the end even when EnvoyerTout raises. The flag is set before the
  // wake-up, so the woken thread can already see it.
  struct TFin {
    TThreadClientSmtp& Thread;
    ~TFin() {
      Thread.FDialogueTermine.store(true, std::memory_order_release);
      Thread.ReveillerThreadPrincipal();
    }
  } fin{*this};
  FClientSmtp->EnvoyerTout();
}

void TThreadClientSmtp::Approvisionner(ICallBackClientSmtp& ACallBack) {
  TypeCourriersSmtp lot;
  ACallBack.DemanderApprovisionement(lot);
  if (lot.empty()) return;
  platform::TPriseMutex prise(FSectionCritique);
  for (const TypeCourrierSmtp& courrier : lot) FCourriers.push_back(courrier.Dupliquer());
}

TypeCourriersSmtp TThreadClientSmtp::RecupererCourriersNonSoumis() {
  platform::TPriseMutex prise(FSectionCritique);
  // The list is emptied under the same lock as it is read, so a mail is handed out once.
  return std::exchange(FCourriers, {});
}

void TThreadClientSmtp::RecupererParam(TPileObjetsEmpilables& APileParam) {
  platform::TPriseMutex prise(FSectionCritique);
  APileParam.TransfererDepuis(FPileParam);
}

void TThreadClientSmtp::DemanderInterruption(StringView ARaison) {
  if (FInterruptionDemandee.exchange(true)) return;
  FClientSmtp->DemanderInterruption(ARaison);
}

void TThreadClientSmtp::Empiler(std::unique_ptr<TParamThreadClientSmtp> AParam) {
  bool etaitVide;
  {
    platform::TPriseMutex prise(FSectionCritique);
    etaitVide = FPileParam.EstVide();
    FPileParam.Empiler(std::move(AParam));
  }
  // Woken after the lock is released, so that the controlling thread does not run straight into
  // it. Three notifications queued before a drain cause one wake-up, which is why RecupererParam
  // must take them all.
  if (etaitVide) ReveillerThreadPrincipal();
}

}  // namespace ql

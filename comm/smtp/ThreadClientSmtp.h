// The SMTP client on a thread of its own, so that the thread that asked for
// the sending (the controlling thread) stays responsive. The SMTP thread
// never calls the caller's callback: each notification of the client becomes
// a parameter object, queued, and invoked later on the controlling thread,
// which is woken when the queue passes from empty to not empty and drains it
// whole (RecupererParam). Mails go the other way: the controlling thread
// loads them from its callback (Approvisionner), the client takes them.
// Everything crosses the threads as copies.
#pragma once

#include <atomic>
#include <memory>

#include "comm/courriel/Type_ParametresSmtp.h"
#include "comm/smtp/ClientSmtp.h"
#include "framework/boucle/QLThread.h"
#include "framework/containers/ObjetEmpilable.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

class TThreadClientSmtp;

// A notification of the client, waiting for the controlling thread.
class TParamThreadClientSmtp : public TObjetEmpilable {
 public:
  virtual void InvoquerCallBack(ICallBackClientSmtp& ACallBack) = 0;
};

// The client took the mails loaded so far: the next batch is asked for.
class TParamDemanderApprovisionement final : public TParamThreadClientSmtp {
 public:
  explicit TParamDemanderApprovisionement(TThreadClientSmtp& AThread) : FThread(AThread) {}
  void InvoquerCallBack(ICallBackClientSmtp& ACallBack) override;

 private:
  TThreadClientSmtp& FThread;
};

class TParamTraiterTrace final : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterTrace(String ATrace) : FTrace(std::move(ATrace)) {}
  void InvoquerCallBack(ICallBackClientSmtp& ACallBack) override { ACallBack.TraiterTrace(FTrace); }

 private:
  String FTrace;
};

class TParamTraiterErreur final : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterErreur(String AErreur) : FErreur(std::move(AErreur)) {}
  void InvoquerCallBack(ICallBackClientSmtp& ACallBack) override { ACallBack.TraiterErreur(FErreur); }

 private:
  String FErreur;
};

class TParamTraiterEchecCourrierEnvoye final : public TParamThreadClientSmtp {
 public:
  TParamTraiterEchecCourrierEnvoye(String AErreur, const TypeCourrierSmtp& ACourrier)
      : FErreur(std::move(AErreur)), FCourrier(ACourrier.Dupliquer()) {}
  void InvoquerCallBack(ICallBackClientSmtp& ACallBack) override {
    ACallBack.TraiterEchecCourrierEnvoye(FErreur, FCourrier);
  }

 private:
  String FErreur;
  TypeCourrierSmtp FCourrier;
};

class TParamTraiterSuccesCourrierEnvoye final : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) : FCourrier(ACourrier.Dupliquer()) {}
  void InvoquerCallBack(ICallBackClientSmtp& ACallBack) override { ACallBack.TraiterSuccesCourrierEnvoye(FCourrier); }

 private:
  TypeCourrierSmtp FCourrier;
};

class TProxyCallBackClientSmtp;

class TThreadClientSmtp final : public TQLThread {
 public:
  // Suspended. Raises, without starting anything, when the client's
  // constructor does (incomplete settings, a name that does not resolve).
  TThreadClientSmtp(IPtr<IReveilThread> AReveilThreadControle, const TypeConfigSmtp& AConfigSmtp);
  ~TThreadClientSmtp() override;

  // Controlling thread: asks ACallBack for mails (outside the lock) and
  // keeps copies of them for the client.
  void Approvisionner(ICallBackClientSmtp& ACallBack);
  // The mails loaded and not yet taken, which the thread forgets.
  TypeCourriersSmtp RecupererCourriersNonSoumis();
  // Moves every queued notification, in order, to the end of APileParam.
  void RecupererParam(TPileObjetsEmpilables& APileParam);
  // Only the first call acts.
  void DemanderInterruption(StringView ARaison);
  bool InterruptionDemandee() const { return FInterruptionDemandee.load(); }
  // The dialogue has ended: every notification was queued before this
  // reads true.
  bool DialogueTermine() const { return FDialogueTermine.load(std::memory_order_acquire); }

  // SMTP thread: queues a notification, waking the controlling thread when
  // the queue was empty.
  void Empiler(std::unique_ptr<TParamThreadClientSmtp> AParam);

 protected:
  void Execute() override;

 private:
  IPtr<TProxyCallBackClientSmtp> FProxy;
  std::unique_ptr<TClientSmtp> FClientSmtp;
  platform::TMutex FSectionCritique;
  TypeCourriersSmtp FCourriers QL_GARDE_PAR(FSectionCritique);
  TPileObjetsEmpilables FPileParam QL_GARDE_PAR(FSectionCritique);
  std::atomic<bool> FInterruptionDemandee{false};
  std::atomic<bool> FDialogueTermine{false};
};

}  // namespace ql

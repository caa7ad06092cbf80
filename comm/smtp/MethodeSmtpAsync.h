// The asynchronous SMTP sending method: the dialogue runs on an SMTP client
// thread (ThreadClientSmtp.h) while the calling thread waits on its wait
// object, relays the thread's notifications to the sending's callback in
// their order, and keeps running its own loop. When the application stops
// meanwhile, the client is asked to stop with "Arrêt de l'application en
// cours..." and the wait ends once the thread has. A method and its
// condition belong to the thread that sends.
#pragma once

#include <memory>

#include "comm/smtp/MethodeSmtp.h"
#include "comm/smtp/ThreadClientSmtp.h"
#include "framework/boucle/I_Attente.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TMethodeSmtpAsync : public TMethodeSmtp {
  QL_CLASSE(TMethodeSmtpAsync, TMethodeSmtp)

 public:
  // AAttente: the wait of the thread that sends, which the SMTP thread wakes.
  TMethodeSmtpAsync(const TypeParametresSmtp& AParametres, IPtr<IAttente> AAttente)
      : TMethodeSmtp(AParametres), FAttente(std::move(AAttente)) {}

 protected:
  // Passed to the running thread; nothing outside a sending.
  void Interrompre(StringView ARaison) override;
  // Creates the thread (its client's constructor may raise: nothing starts
  // and no callback is called), loads the first batch, starts it and waits
  // until it has ended. A second sending during the wait raises "Erreur
  // interne (réentrance)".
  void Executer(const IPtr<ICallBackClientSmtp>& ACallBack) override;

 private:
  IPtr<IAttente> FAttente;
  std::unique_ptr<TThreadClientSmtp> FThread;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

class TConstructeurMethodeSmtpAsync : public TConstructeurMethodeEnvoiEMail {
  QL_CLASSE(TConstructeurMethodeSmtpAsync, TConstructeurMethodeEnvoiEMail)

 public:
  explicit TConstructeurMethodeSmtpAsync(IPtr<IAttente> AAttente) : FAttente(std::move(AAttente)) {}
  bool Accepte(const TypeParametresSmtp&) override { return true; }
  IPtr<IMethodeEnvoiEMail> CreerMethode(const TypeParametresSmtp& AParametres) override;

 private:
  IPtr<IAttente> FAttente;
};

// The condition of the wait: relays what the thread queued, asks it to stop
// when the application stops, and is reached once the dialogue has ended and
// everything it queued was relayed.
class TConditionAttenteThreadClientSmtp : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
  QL_CLASSE(TConditionAttenteThreadClientSmtp, TObjetInterfacable)

 public:
  TConditionAttenteThreadClientSmtp(TThreadClientSmtp& AThread, IPtr<ICallBackClientSmtp> ACallBack)
      : TImplemente(true), FThread(AThread), FCallBack(std::move(ACallBack)) {}
  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;

 private:
  TThreadClientSmtp& FThread;
  IPtr<ICallBackClientSmtp> FCallBack;
  TPileObjetsEmpilables FPileParam;
  bool FFini = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

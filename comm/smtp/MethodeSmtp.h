// The SMTP sending methods: TMethodeSmtp sends a batch of SMTP records with
// the SMTP client and collects the outcome of each mail in a
// TResultatEnvoiCourriersHtml; its subclasses say where the dialogue runs.
// TMethodeSmtpSync runs it on the calling thread; TConstructeurMethodeSmtpSync
// builds it for any settings.
#pragma once

#include "comm/courriel/EnvoiCourriersHtml.h"
#include "comm/courriel/GestionnaireMethodeEnvoiEMail.h"
#include "comm/courriel/Type_ParametresSmtp.h"
#include "comm/smtp/ClientSmtp.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The SMTP client's callback of one sending: hands the whole batch over at
// the first request and none after, traces to the tracer, and counts each
// mail in the result (a failure with the recipients of the mail).
class TCallBackClientSmtpEnvoiCourriersHtml : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
  QL_CLASSE(TCallBackClientSmtpEnvoiCourriersHtml, TObjetInterfacable)

 public:
  TCallBackClientSmtpEnvoiCourriersHtml(TypeCourriersSmtp ACourriers, IPtr<TResultatEnvoiCourriersHtml> AResultat,
                                        IPtr<IProgression> AProgression, TCustomTraceur* ATraceur);
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override;
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(const String& AErreur) override;
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override;
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override;

 private:
  TypeCourriersSmtp FCourriers;
  IPtr<TResultatEnvoiCourriersHtml> FResultat;
  IPtr<IProgression> FProgression;
  TCustomTraceur* FTraceur;
};

class TMethodeSmtp : public TImplemente<TObjetInterfacable, IMethodeEnvoiEMail> {
  QL_CLASSE(TMethodeSmtp, TObjetInterfacable)

 public:
  explicit TMethodeSmtp(const TypeParametresSmtp& AParametres)
      : TImplemente(true), FParametres(AParametres.Dupliquer()) {}
  TypeParametresSmtp GetParametresSmtp() const { return FParametres.Dupliquer(); }

  // The result, its copies flag the sender's ConserverUneCopie, filled by
  // the dialogue (Executer); ACallback is told at the end. The client's
  // exceptions pass to the caller (ACallback is then not told).
  [[nodiscard]] IPtr<IResultat> Envoyer(const TypeCourriersSmtp& ACourriers, const IPtr<ICallbackEMail>& ACallback,
                                        bool APrioritaire) override;
  TypeNomEtAdresseEMail GetExpediteurImpose() override { return {}; }
  bool EstPrete() override { return true; }
  void DemanderInterruption(StringView ARaison) override { Interrompre(ARaison); }
  void SetProgression(const IPtr<IProgression>& AProgression) override { FProgression = AProgression; }
  void SetTraceur(TCustomTraceur* ATraceur) override { FTraceur = ATraceur; }

 protected:
  // Asks a dialogue in progress to stop; nothing here.
  virtual void Interrompre(StringView ARaison);
  // Runs the dialogue with the sending's callback; returns at its end.
  virtual void Executer(const IPtr<ICallBackClientSmtp>& ACallBack) = 0;

  TypeParametresSmtp FParametres;

 private:
  IPtr<IProgression> FProgression;
  TCustomTraceur* FTraceur = nullptr;
};

// The dialogue on the calling thread.
class TMethodeSmtpSync : public TMethodeSmtp {
  QL_CLASSE(TMethodeSmtpSync, TMethodeSmtp)

 public:
  using TMethodeSmtp::TMethodeSmtp;

 protected:
  void Executer(const IPtr<ICallBackClientSmtp>& ACallBack) override;
};

class TConstructeurMethodeSmtpSync : public TConstructeurMethodeEnvoiEMail {
  QL_CLASSE(TConstructeurMethodeSmtpSync, TConstructeurMethodeEnvoiEMail)

 public:
  bool Accepte(const TypeParametresSmtp&) override { return true; }
  IPtr<IMethodeEnvoiEMail> CreerMethode(const TypeParametresSmtp& AParametres) override;
};

}  // namespace ql

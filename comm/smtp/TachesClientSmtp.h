// The tasks of the SMTP dialogue. Each knows the command it sends, reads
// the reply lines meant for it, says when it is finished and can be
// cancelled (ADeconnexion: the connection is gone). Asking whether a task is
// finished may advance it: tasks make their sub-tasks lazily there, so a
// list always purges before it hands a line or asks for text.
#pragma once

#include <memory>
#include <vector>

#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/base/Chaine.h"

namespace ql {

class TMoteurClientSmtp;

class TTacheClientSmtp {
 public:
  explicit TTacheClientSmtp(TMoteurClientSmtp& AClientSmtp) : FClientSmtp(AClientSmtp) {}
  virtual ~TTacheClientSmtp() = default;
  TTacheClientSmtp(const TTacheClientSmtp&) = delete;
  TTacheClientSmtp& operator=(const TTacheClientSmtp&) = delete;

  virtual bool GetTerminee() = 0;
  // One reply line, with its CR LF.
  virtual void TraiterMessage(const String& AMessage) = 0;
  // Empty when nothing is to be sent.
  virtual String GetMessageAEnvoyer() = 0;
  virtual void Annuler(bool ADeconnexion) = 0;

 protected:
  TMoteurClientSmtp& FClientSmtp;
};

class TListeTachesClientSmtp {
 public:
  TListeTachesClientSmtp(TMoteurClientSmtp& AClientSmtp, bool APipeliningAutorise)
      : FClientSmtp(AClientSmtp), FPipeliningAutorise(APipeliningAutorise) {}
  void Ajouter(std::unique_ptr<TTacheClientSmtp> ATache) { FTaches.push_back(std::move(ATache)); }
  bool GetTerminee();
  void TraiterMessage(const String& AMessage);
  String GetMessageAEnvoyer();
  void Annuler(bool ADeconnexion);

 private:
  void Purger();
  TMoteurClientSmtp& FClientSmtp;
  bool FPipeliningAutorise;
  std::vector<std::unique_ptr<TTacheClientSmtp>> FTaches;
};

// A command and the reply prefix that ends it ("250 ").
class TTacheSimpleClientSmtp : public TTacheClientSmtp {
 public:
  // ATrace: what the trace shows in place of the command (a secret), empty
  // for the command itself.
  TTacheSimpleClientSmtp(TMoteurClientSmtp& AClientSmtp, String ACommande, String ACodeAttendu, String ATrace = {});
  bool GetTerminee() override { return FTerminee; }
  void TraiterMessage(const String& AMessage) override;
  String GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;

 protected:
  String FCommande;
  String FCodeAttendu;
  String FTrace;
  String FDebutMessage;
  bool FEnvoyee = false;
  bool FAnnulee = false;
  bool FTerminee = false;
};

class TTacheStartTls final : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheStartTls(TMoteurClientSmtp& AClientSmtp);
  bool GetTerminee() override;
  String GetMessageAEnvoyer() override;
  void TraiterMessage(const String& AMessage) override;
};

// DATA: cancelled after it left, a "354" puts the server in data mode, where
// nothing but the mail's data can follow (RFC 5321 has no way out of it): the
// connection closes, so the cancelled mail is never delivered and no QUIT is
// read as mail data.
class TTacheData final : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheData(TMoteurClientSmtp& AClientSmtp);
  void TraiterMessage(const String& AMessage) override;
};

class TTacheQuit final : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheQuit(TMoteurClientSmtp& AClientSmtp);
  String GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;
};

class TTacheDebutTLS final : public TTacheClientSmtp {
 public:
  TTacheDebutTLS(TMoteurClientSmtp& AClientSmtp, bool AApresStartTls)
      : TTacheClientSmtp(AClientSmtp), FApresStartTls(AApresStartTls) {}
  bool GetTerminee() override;
  void TraiterMessage(const String&) override {}
  String GetMessageAEnvoyer() override;
  void Annuler(bool) override { FTerminee = true; }

 private:
  bool FApresStartTls;
  bool FDemarre = false;
  bool FTerminee = false;
};

class TTacheAnnonceServeur final : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override { return FTerminee; }
  void TraiterMessage(const String& AMessage) override;
  String GetMessageAEnvoyer() override { return {}; }
  void Annuler(bool) override { FTerminee = true; }

 private:
  bool FTerminee = false;
};

class TTacheEhlo final : public TTacheClientSmtp {
 public:
  TTacheEhlo(TMoteurClientSmtp& AClientSmtp, bool AApresStartTls)
      : TTacheClientSmtp(AClientSmtp), FApresStartTls(AApresStartTls) {}
  bool GetTerminee() override;
  void TraiterMessage(const String& AMessage) override;
  String GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;

 private:
  bool FApresStartTls;
  bool FMessageEnvoye = false;
  bool FAnnulee = false;
  bool FTerminee = false;
};

class TTacheAuth final : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override;
  void TraiterMessage(const String& AMessage) override;
  String GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;

 private:
  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
  bool FAnnulee = false;
};

class TTacheMailFromRcptTo final : public TTacheClientSmtp {
 public:
  // Raises "Adresse e-mail incorrecte" for an address that cannot be sent.
  TTacheMailFromRcptTo(TMoteurClientSmtp& AClientSmtp, const TypeCourrierSmtp& ACourrier);
  bool GetTerminee() override { return FSousTaches.GetTerminee(); }
  void TraiterMessage(const String& AMessage) override { FSousTaches.TraiterMessage(AMessage); }
  String GetMessageAEnvoyer() override { return FSousTaches.GetMessageAEnvoyer(); }
  void Annuler(bool ADeconnexion) override { FSousTaches.Annuler(ADeconnexion); }

 private:
  TListeTachesClientSmtp FSousTaches;
};

class TTacheEnvoiCourriers final : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override;
  void TraiterMessage(const String& AMessage) override;
  String GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override;

 private:
  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
  TypeCourrierSmtp FCourrier;
  bool FCourrierEnCours = false;
  bool FAnnulee = false;
  bool FEchec = false;
};

class TTacheFinTLS final : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;
  bool GetTerminee() override;
  void TraiterMessage(const String&) override {}
  String GetMessageAEnvoyer() override;
  void Annuler(bool ADeconnexion) override {
    if (ADeconnexion) FTerminee = true;
  }

 private:
  bool FTerminee = false;
};

// The data of a mail as sent after DATA: a leading "." doubled, every
// CR LF "." made CR LF "..", and "." CR LF appended.
String DonneesCourrierPointees(StringView ADonnees);

}  // namespace ql

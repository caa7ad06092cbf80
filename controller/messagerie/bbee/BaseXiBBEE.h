// The sent-mail base as a base of Xi tables: its five tables, made in the
// order senders, keys, mails, recipients, secret questions (each dependent
// table given the one it references), and its query object over the
// recipients and the mails. Its extension dictionary carries the token
// manager, the connected sender and the base's journal.
//
//   std::unique_ptr<TBaseXiBBEE> base = CreerBaseXi<TBaseXiBBEE>(0);
//   base->Emails().NumerosParExpediteur(expediteur);
#pragma once

#include <cstdint>

#include "controller/messagerie/bbee/TablesBBEE.h"
#include "data/bases/BaseXi.h"

namespace ql {

// The base's queries, over its recipient and mail tables; none of its own
// yet.
class TRequetesEmails : public TRequetesXi {
  QL_CLASSE(TRequetesEmails, TRequetesXi)

 public:
  TRequetesEmails(TXiDestinataire* ADestinataires, TXiEmail* AEmails)
      : FDestinataires(ADestinataires), FEmails(AEmails) {}

  TXiDestinataire* GetDestinataires() const { return FDestinataires; }
  TXiEmail* GetEmails() const { return FEmails; }

 private:
  TXiDestinataire* FDestinataires;
  TXiEmail* FEmails;
};

class TBaseXiBBEE : public TBaseXi {
  QL_CLASSE(TBaseXiBBEE, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

  TXiExpediteur& Expediteurs() const { return *FExpediteurs; }
  TXiCleChiffrement& ClesChiffrement() const { return *FClesChiffrement; }
  TXiEmail& Emails() const { return *FEmails; }
  TXiDestinataire& Destinataires() const { return *FDestinataires; }
  TXiQuestionSecrete& QuestionsSecretes() const { return *FQuestionsSecretes; }
  TRequetesEmails& RequetesEmails() const { return *FRequetesEmails; }

  // No sender: after verification, no key, mail or question either.
  [[nodiscard]] bool EstVide() const { return FExpediteurs->GetNbArticles() == 0; }

 protected:
  void CreerTables() override;
  void CreerRequetes() override;

 private:
  TXiExpediteur* FExpediteurs = nullptr;
  TXiCleChiffrement* FClesChiffrement = nullptr;
  TXiEmail* FEmails = nullptr;
  TXiDestinataire* FDestinataires = nullptr;
  TXiQuestionSecrete* FQuestionsSecretes = nullptr;
  TRequetesEmails* FRequetesEmails = nullptr;
};

}  // namespace ql

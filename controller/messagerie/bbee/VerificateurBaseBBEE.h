// The verifier of the sent-mail base: a key, mail or secret question whose
// sender is missing, and a recipient whose mail is missing, are deleted when
// the verification corrects (after a load whose file held a broken
// reference). The senders have no verifier.
//
//   IPtr<TVerificateurBaseBBEE> verificateur = CreerVerificateurBase<TVerificateurBaseBBEE>(base, true, nullptr);
#pragma once

#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "data/verification/VerificateurBase.h"
#include "data/verification/VerificateurTable.h"

namespace ql {

// A table verifier whose one corrector deletes the record whose reference
// field ANom is broken.
class TVerificateurReferenceBBEE : public TVerificateurTable {
  QL_CLASSE(TVerificateurReferenceBBEE, TVerificateurTable)

 public:
  TVerificateurReferenceBBEE(TBaseXi* ABaseXi, TXiClientServeur_* AXi, const char16_t* AChampReference)
      : TVerificateurTable(ABaseXi, AXi), FChampReference(AChampReference) {}

  void Initialiser() override;

 private:
  const char16_t* FChampReference;
};

class TVerificateurCleChiffrement_Base : public TVerificateurReferenceBBEE {
  QL_CLASSE(TVerificateurCleChiffrement_Base, TVerificateurReferenceBBEE)

 public:
  TVerificateurCleChiffrement_Base(TBaseXi* ABaseXi, TXiClientServeur_* AXi)
      : TVerificateurReferenceBBEE(ABaseXi, AXi, u"NumeroExpediteur") {}
};
class TVerificateurCleChiffrement : public TVerificateurCleChiffrement_Base {
  QL_CLASSE(TVerificateurCleChiffrement, TVerificateurCleChiffrement_Base)

 public:
  using TVerificateurCleChiffrement_Base::TVerificateurCleChiffrement_Base;
};

class TVerificateurDestinataire_Base : public TVerificateurReferenceBBEE {
  QL_CLASSE(TVerificateurDestinataire_Base, TVerificateurReferenceBBEE)

 public:
  TVerificateurDestinataire_Base(TBaseXi* ABaseXi, TXiClientServeur_* AXi)
      : TVerificateurReferenceBBEE(ABaseXi, AXi, u"NumeroEmail") {}
};
class TVerificateurDestinataire : public TVerificateurDestinataire_Base {
  QL_CLASSE(TVerificateurDestinataire, TVerificateurDestinataire_Base)

 public:
  using TVerificateurDestinataire_Base::TVerificateurDestinataire_Base;
};

class TVerificateurEmail_Base : public TVerificateurReferenceBBEE {
  QL_CLASSE(TVerificateurEmail_Base, TVerificateurReferenceBBEE)

 public:
  TVerificateurEmail_Base(TBaseXi* ABaseXi, TXiClientServeur_* AXi)
      : TVerificateurReferenceBBEE(ABaseXi, AXi, u"NumeroExpediteur") {}
};
class TVerificateurEmail : public TVerificateurEmail_Base {
  QL_CLASSE(TVerificateurEmail, TVerificateurEmail_Base)

 public:
  using TVerificateurEmail_Base::TVerificateurEmail_Base;
};

class TVerificateurQuestionSecrete_Base : public TVerificateurReferenceBBEE {
  QL_CLASSE(TVerificateurQuestionSecrete_Base, TVerificateurReferenceBBEE)

 public:
  TVerificateurQuestionSecrete_Base(TBaseXi* ABaseXi, TXiClientServeur_* AXi)
      : TVerificateurReferenceBBEE(ABaseXi, AXi, u"NumeroExpediteur") {}
};
class TVerificateurQuestionSecrete : public TVerificateurQuestionSecrete_Base {
  QL_CLASSE(TVerificateurQuestionSecrete, TVerificateurQuestionSecrete_Base)

 public:
  using TVerificateurQuestionSecrete_Base::TVerificateurQuestionSecrete_Base;
};

class TVerificateurBaseBBEE : public TVerificateurBase {
  QL_CLASSE(TVerificateurBaseBBEE, TVerificateurBase)

 public:
  using TVerificateurBase::TVerificateurBase;

 protected:
  // Keys, recipients, mails, questions.
  void AjouterVerificateursTables() override;
};

}  // namespace ql

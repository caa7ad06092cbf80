/*
 * Gives the verification of the sent-mail base a verifier for each of four tables, whose corrector
 * targets the broken reference field.
 */
#include "controller/messagerie/bbee/VerificateurBaseBBEE.h"

#include "data/verification/CorrecteurArticle.h"

namespace ql {

void TVerificateurReferenceBBEE::Initialiser() {
  TVerificateurTable::Initialiser();
  DeclarerCorrecteurReference(Creer<TCorrecteurSuppression>(String(FChampReference)));
}

void TVerificateurBaseBBEE::AjouterVerificateursTables() {
  // The downcast is unchecked, so this verifier must only be created on a TBaseXiBBEE.
  auto& base = static_cast<TBaseXiBBEE&>(*GetBaseXi());
  AjouterVerificateurTable(CreerVerificateurTable<TVerificateurCleChiffrement>(&base, &base.ClesChiffrement()));
  AjouterVerificateurTable(CreerVerificateurTable<TVerificateurDestinataire>(&base, &base.Destinataires()));
  AjouterVerificateurTable(CreerVerificateurTable<TVerificateurEmail>(&base, &base.Emails()));
  AjouterVerificateurTable(CreerVerificateurTable<TVerificateurQuestionSecrete>(&base, &base.QuestionsSecretes()));
}

}  // namespace ql

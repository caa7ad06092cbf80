/*
 * Implements the article checks, the opening of transactions and the lookup of rights by
 * delegating to the table or the base. The two checks return normally when the change is allowed
 * and raise otherwise.
 */
#include "data/resultats/ServiceBase.h"

#include "data/bases/BaseXi.h"
#include "data/resultats/NetResultat.h"
#include "data/tables/XiObj.h"

namespace ql {

namespace {

void LeverArticleParDefaut() {
  const IPtr<IResultat> resultat = Creer<TResultatBaseArticleParDefaut>();
  resultat->CreerException()->Lever();
}

}  // namespace

void TServiceBase::VerifierArticleSupprimable(TCustomXi& ATable, uint32_t ANumero) {
  // Existence is checked first, so a missing article raises its own exception rather than the
  // default-article one.
  ATable.VerifierArticleExiste(ANumero, false);
  if (!ATable.ArticleSupprimable(ANumero)) LeverArticleParDefaut();
}

void TServiceBase::VerifierArticleModifiable(TCustomXi& ATable, uint32_t ANumero) {
  ATable.VerifierArticleExiste(ANumero, false);
  if (!ATable.ArticleModifiable(ANumero)) LeverArticleParDefaut();
}

IPtr<ITransactionBase> TServiceBaseTransactionnel::DemarrerTransaction(bool ASimulation) {
  return GetBaseXi()->DemarrerTransaction(ASimulation);
}

bool TServiceBaseAvecSession::PossedeDroit(const TGUID& ADroit) const {
  IPtr<IInterface> droit;
  // Only the answer matters here; the interface obtained is released on return.
  return FBaseAvecSession->TryGetDroit(ADroit, droit);
}

}  // namespace ql

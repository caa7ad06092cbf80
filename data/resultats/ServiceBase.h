// The invocable services that read and change a base of tables: bound to
// the Xi base, with the checks that refuse to delete or change a default
// article, and, for the transactional ones, the opening of a transaction.
#pragma once

#include <cstdint>

#include "data/bases/I_BaseTrans.h"
#include "framework/invocation/services/ServiceInvocable.h"

namespace ql {

class TBaseXi;
class TCustomXi;

class TServiceBase : public TServiceInvocable {
  QL_CLASSE(TServiceBase, TServiceInvocable)

 public:
  // ABaseXi is not owned.
  TServiceBase(TListeProxiesServicesInvocables* AListeProxies, TBaseXi* ABaseXi)
      : TServiceInvocable(AListeProxies), FBaseXi(ABaseXi) {}

  TBaseXi* GetBaseXi() const { return FBaseXi; }

  // EExceptionArticleInexistant for a number of no article (0 included);
  // the exception of a TResultatBaseArticleParDefaut when the table keeps
  // the article from being deleted (changed).
  static void VerifierArticleSupprimable(TCustomXi& ATable, uint32_t ANumero);
  static void VerifierArticleModifiable(TCustomXi& ATable, uint32_t ANumero);

 private:
  TBaseXi* FBaseXi;
};

class TServiceBaseTransactionnel : public TServiceBase {
  QL_CLASSE(TServiceBaseTransactionnel, TServiceBase)

 public:
  using TServiceBase::TServiceBase;

  // A transaction on the service's base; the caller commits it on success
  // and rolls it back when an exception escapes.
  IPtr<ITransactionBase> DemarrerTransaction(bool ASimulation);
};

}  // namespace ql

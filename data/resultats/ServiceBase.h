// The invocable services that read and change a base of tables: bound to
// the Xi base, with the checks that refuse to delete or change a default
// article, and, for the transactional ones, the opening of a transaction and
// the running of steps in one. Those over a base that knows its current
// session also check the caller's rights:
//
//   VerifierDroit(PossedeDroit<IDroitAdministrationUtilisateurs>());
//   return ExecuterEnTransaction([&] { ...; return resultat; });
#pragma once

#include <cstdint>
#include <type_traits>

#include "data/bases/BaseXiAvecSession.h"
#include "data/bases/I_BaseTrans.h"
#include "data/resultats/OperationTableau.h"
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

  // A transaction on the service's base (nested in the current one when
  // there is one); the caller commits it on success and rolls it back when
  // an exception escapes.
  IPtr<ITransactionBase> DemarrerTransaction(bool ASimulation);

  // Runs AEtapes in a transaction of its own: committed when they return,
  // rolled back when they raise, the exception going on unchanged. Answers
  // what AEtapes answer. A commit that fails has ended the transaction
  // itself (its changes rolled back when their journal failed): its
  // exception goes on as it is.
  template <class F>
  decltype(auto) ExecuterEnTransaction(F&& AEtapes) {
    const IPtr<ITransactionBase> transaction = DemarrerTransaction(false);
    bool commitEngage = false;
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        AEtapes();
        commitEngage = true;
        transaction->Commit();
      } else {
        decltype(auto) resultat = AEtapes();
        commitEngage = true;
        transaction->Commit();
        return resultat;
      }
    } catch (...) {
      if (!commitEngage) transaction->Rollback();
      throw;
    }
  }

  // The array operation of the free ExecuterOperationTableau, run in a
  // transaction of its own with OOT_AnnulerSiErreur: the first failure
  // undoes the steps already done, so the call changes all or nothing. The
  // other options keep what each step did. The services' array operations
  // call this one (it hides the free function in their scope).
  template <class FEtape>
  [[nodiscard]] IPtr<IResultat> ExecuterOperationTableau(std::span<const uint32_t> ANumeros,
                                                         TypeOptionOperationTableau AOption,
                                                         TypeGenreResultatTableauPartiel AGenre,
                                                         TXiClientServeur_* ATable, FEtape&& AEtape) {
    const auto tableau = [&] { return ::ql::ExecuterOperationTableau(ANumeros, AOption, AGenre, ATable, AEtape); };
    if (AOption == OOT_AnnulerSiErreur) return ExecuterEnTransaction(tableau);
    return tableau();
  }
};

// A transactional service over a base that knows the session of the call it
// serves: the current session and its rights. A call without a session
// holds no right.
class TServiceBaseAvecSession : public TServiceBaseTransactionnel {
  QL_CLASSE(TServiceBaseAvecSession, TServiceBaseTransactionnel)

 public:
  // ABaseXi is not owned.
  TServiceBaseAvecSession(TListeProxiesServicesInvocables* AListeProxies, TBaseXiAvecSession* ABaseXi)
      : TServiceBaseTransactionnel(AListeProxies, ABaseXi), FBaseAvecSession(ABaseXi) {}

  TBaseXiAvecSession* GetBaseXiAvecSession() const { return FBaseAvecSession; }
  // The caller's session; nil when the call has none.
  IPtr<ISessionUtilisateur> GetSessionCourante() const { return FBaseAvecSession->GetSessionCourante(); }
  // Whether the current session holds the right of interface ADroit; false
  // without a session.
  [[nodiscard]] bool PossedeDroit(const TGUID& ADroit) const;
  template <class I>
  [[nodiscard]] bool PossedeDroit() const {
    return PossedeDroit(I::IID);
  }
  // EExceptionDroitsInsuffisants "Droits insuffisants" when AAutorise is
  // false: the base's one check, under the name services call.
  static constexpr void (*VerifierDroit)(bool AAutorise) = &TBaseXiAvecSession::VerifierDroit;

 private:
  TBaseXiAvecSession* FBaseAvecSession;
};

}  // namespace ql

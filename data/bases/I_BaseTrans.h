// The transaction side of the database object that persists a base of Xi
// tables: the base opens its transactions through it, keeps its current
// transaction there, and asks it whether a notification of the base is to
// be held back now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/PtrMethode.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"

namespace ql {

class TGestionnaireInvocateursMultiples;

// How a transaction's end concerns a simulation: cRollbackHorsSimu, an
// ordinary transaction; cRollbackRestantSimu, a transaction nested in a
// simulation; cRollBackSortieSimu, the transaction that opened a simulation.
QL_ENUMERATION(TypeCasSimuRollback, cRollbackHorsSimu, cRollbackRestantSimu, cRollBackSortieSimu)

QL_ENUMERATION(TypeEvenementTransaction, evtTransactionDebut, evtTransactionCommit, evtTransactionRollback)

// Information attached to a transaction of a base, told when the
// transaction ends (the journal of password changes, for instance).
class TInfosTransactionSupplementaire {
 public:
  explicit TInfosTransactionSupplementaire(String ANom) : FNom(std::move(ANom)) {}
  virtual ~TInfosTransactionSupplementaire() = default;
  TInfosTransactionSupplementaire(const TInfosTransactionSupplementaire&) = delete;
  TInfosTransactionSupplementaire& operator=(const TInfosTransactionSupplementaire&) = delete;

  virtual void Rollback(TypeCasSimuRollback AEtaitSimulation) = 0;
  virtual void Commit() {}
  const String& Nom() const { return FNom; }

 private:
  String FNom;
};

// The name of a post-commit treatment that lives as long as the program:
// a literal or an array of static storage. The constructor runs when the
// code is compiled, so an array that would end before the treatment (a
// local one) does not compile.
class TNomStatiqueTraitement {
 public:
  template <size_t N>
  consteval TNomStatiqueTraitement(const char16_t (&ANom)[N]) : FVue(ANom, N - 1) {}
  StringView Vue() const { return FVue; }

 private:
  StringView FVue;
};

// A treatment run once a transaction and its tables are committed.
class TTraitementPostCommit {
 public:
  explicit TTraitementPostCommit(String ANom) : FNomPropre(std::move(ANom)), FNom(FNomPropre) {}
  // A name of static storage: kept where it is, not copied for each
  // transaction.
  explicit TTraitementPostCommit(TNomStatiqueTraitement ANom) : FNom(ANom.Vue()) {}
  virtual ~TTraitementPostCommit() = default;
  TTraitementPostCommit(const TTraitementPostCommit&) = delete;
  TTraitementPostCommit& operator=(const TTraitementPostCommit&) = delete;

  virtual void Traiter() = 0;
  StringView Nom() const { return FNom; }

 private:
  String FNomPropre;
  StringView FNom;
};

using TableauInfosTransactionSupplementaires = std::vector<std::unique_ptr<TInfosTransactionSupplementaire>>;

// One transaction of a base: the callers commit or roll it back through it.
struct ITransactionBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B0E4C1A-7F3D-4E2B-9A61-2C8D7E4F1B93}");

  // 0 for an outermost transaction, one more per enclosing one.
  virtual int32_t GetNiveau() = 0;
  virtual void Rollback() = 0;
  virtual void Commit() = 0;
  // A transaction nested in this one, opened by the base; not a simulation
  // of its own, but nested in this one's simulation if any.
  virtual IPtr<ITransactionBase> DemarrerTransaction() = 0;
  // Appends the objects in order (the transaction owns them from then on);
  // answers how many were appended.
  virtual int32_t AjouterInfosSupplementaires(TableauInfosTransactionSupplementaires AInfos) = 0;
  // The first appended with that name; none when there is none.
  virtual TInfosTransactionSupplementaire* ChercherInfoSupplementaire(StringView ANom) = 0;
  virtual void AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) = 0;
  virtual TTraitementPostCommit* ChercherTraitementPostCommit(StringView ANom) = 0;
  virtual IPtr<ITransactionBase> GetTransactionParente() = 0;
  virtual bool EstSimulation() = 0;
};

// A transaction began, was committed or was rolled back; multicast through
// the base's invoker manager.
struct TEvenementTransaction
    : TPtrMethode<TEvenementTransaction, const IPtr<ITransactionBase>&, TypeEvenementTransaction> {};

struct IBaseTrans : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0C7A2F6E-3B18-4D95-8E4C-A1F9D62B7E05}");

  // Opens a transaction; ASimulation: its changes are never journalled.
  virtual IPtr<ITransactionBase> DemarrerTransaction(bool ASimulation) = 0;
  // True when a notification of the base is held back now (while the
  // database loads the base, or when the open transaction takes it over).
  virtual bool NotificationRetenue() = 0;
  // The innermost open transaction; none outside any.
  virtual IPtr<ITransactionBase> GetTransactionCourante() = 0;
  virtual void SetTransactionCourante(IPtr<ITransactionBase> ATransaction) = 0;
  // Where the subscribers of the transaction events are.
  virtual TGestionnaireInvocateursMultiples& GetGestionnaireEvenements() = 0;
};

// Asked of a database's IBaseTrans, when it has this facet: its journalling
// is suspended now (as during a simulation transaction), so changes do not
// mark the base modified.
struct IJournalisationSuspendue : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4E8B2D71-C6A3-4F09-8B5E-1D7A93F0C264}");

  virtual bool JournalisationSuspendue() = 0;
};

}  // namespace ql

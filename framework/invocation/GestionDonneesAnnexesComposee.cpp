/*
 * Groups several annex-data managers, or several backend transactions, behind the interface of a
 * single one. On an incoming call, Lire has each manager read its part in order and composes the
 * transactions they answer; the caller then brackets the method with Commencer and Terminer on the
 * result. Transactions begin in list order and end in reverse, like nested scopes. Nil elements
 * are dropped on construction and on deserialization, which lets the loops dereference without a
 * test.
 */
#include "framework/invocation/GestionDonneesAnnexesComposee.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "framework/base/Flux.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// Keeps order and duplicates: {A, nil, B} gives {A, B}.
template <class I>
std::vector<IPtr<I>> ElementsAssignes(const std::vector<IPtr<I>>& AElements) {
  std::vector<IPtr<I>> assignes;
  for (const auto& element : AElements)
    if (element) assignes.push_back(element);
  return assignes;
}

// Nil, the one assigned element, or a composite over the assigned ones (the
// composite leaves out the nil ones itself).
template <class TComposite, class I>
IPtr<I> Composer(const std::vector<IPtr<I>>& AElements) {
  const auto assigne = [](const IPtr<I>& AElement) { return static_cast<bool>(AElement); };
  const auto premier = std::find_if(AElements.begin(), AElements.end(), assigne);
  if (premier == AElements.end()) return nullptr;
  // Looks for a second assigned element after the first. {nil, A, nil} finds none and answers A
  // itself, while {A, nil, B} goes on to build a composite.
  if (std::find_if(std::next(premier), AElements.end(), assigne) == AElements.end()) return *premier;
  return IPtr<I>(Creer<TComposite>(AElements));
}

// The constant's constructor declares the class's meta information during static initialisation.
// Only the manager composite needs it, as the transaction composite is not serialised.
struct TInitialisationGestionDonneesAnnexesComposee {
  TInitialisationGestionDonneesAnnexesComposee() { QL_DECLARER_META_INFO_CLASSE(TGestionDonneesAnnexesComposee); }
} const InitialisationGestionDonneesAnnexesComposee;

}  // namespace

// ---- TGestionDonneesAnnexesComposee ----

TGestionDonneesAnnexesComposee::TGestionDonneesAnnexesComposee(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TGestionDonneesAnnexesComposee::TGestionDonneesAnnexesComposee(
    const std::vector<IPtr<IGestionDonneesAnnexes>>& AGestions)
    : TImplemente(true), FGestions(ElementsAssignes(AGestions)) {}

// Adds no count or separator of its own, so a manager that reads more or less than its counterpart
// wrote shifts the data of those after it.
void TGestionDonneesAnnexesComposee::Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) {
  for (const auto& gestion : FGestions) gestion->Ecrire(AFormateur, AAutorisations);
}

IPtr<ITransactionBackendServices> TGestionDonneesAnnexesComposee::Lire(IFormatter& AFormateur,
                                                                       uint32_t AAutorisations) {
  std::vector<IPtr<ITransactionBackendServices>> transactions;
  transactions.reserve(FGestions.size());
  // Each manager reads its data even if it answers nil, which keeps the stream aligned. Answers of
  // nil, T and nil come out as T alone.
  for (const auto& gestion : FGestions) transactions.push_back(gestion->Lire(AFormateur, AAutorisations));
  return ComposerTransactionsBackend(transactions);
}

void TGestionDonneesAnnexesComposee::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireInteger(static_cast<int32_t>(FGestions.size()));
  for (const auto& gestion : FGestions) AFormateur.EcrireObjet(IPtr<IInterface>(gestion), AFormat);
}

void TGestionDonneesAnnexesComposee::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  // The count is checked against the data left before it sizes the reserve below.
  const int32_t nombre = LireNombreElements(AFormateur);
  std::vector<IPtr<IGestionDonneesAnnexes>> gestions;
  gestions.reserve(static_cast<size_t>(nombre));
  // The count is of objects to read, not of managers kept: with 3 objects of which one is nil, the
  // loop runs three times and keeps 2.
  for (int32_t i = 0; i < nombre; ++i) {
    // The formatter refuses an instance without the interface before it
    // reads its content.
    const IPtr<IInterface> objet = AFormateur.LireObjet(AFormat, nullptr, IGestionDonneesAnnexes::IID);
    // "NIL" writes nothing more: a nil element is simply left out.
    if (IPtr<IGestionDonneesAnnexes> gestion; Supports<IGestionDonneesAnnexes>(objet, gestion))
      gestions.push_back(std::move(gestion));
  }
  FGestions = std::move(gestions);
}

// ---- TTransactionBackendServicesComposee ----

TTransactionBackendServicesComposee::TTransactionBackendServicesComposee(
    const std::vector<IPtr<ITransactionBackendServices>>& ATransactions)
    : TImplemente(true), FTransactions(ElementsAssignes(ATransactions)) {}

int32_t TTransactionBackendServicesComposee::Commencer(const IPtr<IJournalInvocationsServices>& AJournal) {
  size_t commencees = 0;
  try {
    // The counter moves only after a successful begin. If the element at index 2 raises, it is
    // still 2, so the cleanup ends 1 then 0 and leaves out the one that failed.
    for (; commencees < FTransactions.size(); ++commencees) FTransactions[commencees]->Commencer(AJournal);
  } catch (...) {
    // The failure to begin is what the caller must learn: a failure to end
    // one of the others does not replace it.
    while (commencees > 0) {
      try {
        // The decrement comes before the call, so the loop advances even when Terminer raises.
        FTransactions[--commencees]->Terminer(false);
      } catch (...) {
      }
    }
    // Raises the original exception again, the inner ones having been handled.
    throw;
  }
  // Counts this list's elements, not their own answers: two elements answering 2 and 1 give 2.
  return static_cast<int32_t>(commencees);
}

void TTransactionBackendServicesComposee::Terminer(bool ASucces) {
  std::exception_ptr premiereErreur;
  for (auto transaction = FTransactions.rbegin(); transaction != FTransactions.rend(); ++transaction) {
    try {
      (*transaction)->Terminer(ASucces);
    } catch (...) {
      // Later failures are dropped; the first one met is that of the transaction nearest the end
      // of the list.
      if (!premiereErreur) premiereErreur = std::current_exception();
    }
  }
  // The test is required, as rethrow_exception must not be given a null pointer.
  if (premiereErreur) std::rethrow_exception(premiereErreur);
}

// ---- Builders ----

IPtr<IGestionDonneesAnnexes> ComposerGestionsDonneesAnnexes(
    const std::vector<IPtr<IGestionDonneesAnnexes>>& AGestions) {
  return Composer<TGestionDonneesAnnexesComposee>(AGestions);
}

IPtr<ITransactionBackendServices> ComposerTransactionsBackend(
    const std::vector<IPtr<ITransactionBackendServices>>& ATransactions) {
  return Composer<TTransactionBackendServicesComposee>(ATransactions);
}

}  // namespace ql

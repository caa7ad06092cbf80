// Composition of annex-data managers and of backend transactions.
//
// The composite writes, and reads, the annex data of a call with each of its
// managers in order, so both sides of a connection must hold managers of the
// same kinds in the same order: the serving side's composite is sent to its
// clients when the connection is set up.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

class TGestionDonneesAnnexesComposee : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionDonneesAnnexesComposee, TObjetSerialisable)

 public:
  // Empty: the form deserialization creates.
  explicit TGestionDonneesAnnexesComposee(bool ALibererALaDerniereReference);
  // Over the assigned managers of AGestions, in order (nil ones are left out).
  explicit TGestionDonneesAnnexesComposee(const std::vector<IPtr<IGestionDonneesAnnexes>>& AGestions);

  void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) override;
  // The transactions of the managers, composed.
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t AAutorisations) override;

  // The count, then each manager as an object.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Refuses a count beyond the data left and an object that is not an
  // annex-data manager; the managers change only once all are read.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const std::vector<IPtr<IGestionDonneesAnnexes>>& Gestions() const { return FGestions; }

 private:
  std::vector<IPtr<IGestionDonneesAnnexes>> FGestions;
};

class TTransactionBackendServicesComposee : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
  QL_CLASSE(TTransactionBackendServicesComposee, TObjetInterfacable)

 public:
  // Over the assigned transactions of ATransactions, in order.
  explicit TTransactionBackendServicesComposee(const std::vector<IPtr<ITransactionBackendServices>>& ATransactions);

  // Begins each transaction in order and answers how many were begun. When
  // one raises, those already begun are ended as failed, in reverse order,
  // and the exception goes on.
  int32_t Commencer(const IPtr<IJournalInvocationsServices>& AJournal) override;
  // Ends every transaction in reverse order; each one is ended even when
  // another raises, and the first failure is raised at the end.
  void Terminer(bool ASucces) override;

 private:
  std::vector<IPtr<ITransactionBackendServices>> FTransactions;
};

// Nil when no manager is assigned, the manager itself when one is, else a
// composite over the assigned ones in order.
IPtr<IGestionDonneesAnnexes> ComposerGestionsDonneesAnnexes(const std::vector<IPtr<IGestionDonneesAnnexes>>& AGestions);
// The same rule for transactions.
IPtr<ITransactionBackendServices> ComposerTransactionsBackend(
    const std::vector<IPtr<ITransactionBackendServices>>& ATransactions);

}  // namespace ql

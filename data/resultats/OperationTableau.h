// An operation over an array of article numbers: one single-record step run
// for each number, in array order, the outcome of each recorded in a partial
// result of the kind the operation names:
//
//   return ExecuterOperationTableau(ANumeros, AOption, TypeGenreResultatTableauPartiel::Suppression, table,
//                                   [&](uint32_t ANumero) { SupprimerUn(ANumero); });
//
// A step that raises an Exception is a failure of its number. With
// OOT_AnnulerSiErreur that exception goes on unchanged and ends the call (a
// transaction around the call rolls back; outside one, the numbers already
// done stay done); with the other options the loop goes on. The answer is
// the result with OOT_ContinuerSiErreurRetourSucces or once a failure was
// recorded; nil otherwise. A service calls its own
// TServiceBaseTransactionnel::ExecuterOperationTableau (ServiceBase.h),
// which opens that transaction itself.
#pragma once

#include <cstdint>
#include <span>

#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/base/Exception.h"

namespace ql {

// The partial result of an array operation: deletion, change or creation.
enum class TypeGenreResultatTableauPartiel : uint8_t { Suppression, Modification, Creation };

// A new, empty partial result of that kind, naming the records of ATable
// (none: numbers without names).
[[nodiscard]] IPtr<IEditionResultatOperationTableau> CreerResultatTableauPartiel(TypeGenreResultatTableauPartiel AGenre,
                                                                               TXiClientServeur_* ATable);

template <class FEtape>
[[nodiscard]] IPtr<IResultat> ExecuterOperationTableau(std::span<const uint32_t> ANumeros,
                                                       TypeOptionOperationTableau AOption,
                                                       TypeGenreResultatTableauPartiel AGenre,
                                                       TXiClientServeur_* ATable, FEtape&& AEtape) {
  const IPtr<IEditionResultatOperationTableau> resultat = CreerResultatTableauPartiel(AGenre, ATable);
  for (const uint32_t numero : ANumeros) {
    try {
      AEtape(numero);
    } catch (const Exception& E) {
      if (AOption == OOT_AnnulerSiErreur) throw;
      resultat->AjouterException(E, numero, true);
      continue;
    }
    resultat->AjouterSucces(numero, 0);
  }
  return resultat->GetResultat(AOption);
}

}  // namespace ql

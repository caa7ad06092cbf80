/*
 * Chooses the concrete result class for a deletion, change or creation and attaches the table,
 * before ExecuterOperationTableau records the outcomes in it.
 */
#include "data/resultats/OperationTableau.h"

#include "data/resultats/NetResultat.h"

namespace ql {

IPtr<IEditionResultatOperationTableau> CreerResultatTableauPartiel(TypeGenreResultatTableauPartiel AGenre,
                                                                 TXiClientServeur_* ATable) {
  IPtr<IEditionResultatOperationTableau> resultat;
  switch (AGenre) {
    case TypeGenreResultatTableauPartiel::Suppression:
      resultat = Creer<TResultatBaseSuppressionTableauPartielle>();
      break;
    case TypeGenreResultatTableauPartiel::Modification:
      resultat = Creer<TResultatBaseModificationTableauPartielle>();
      break;
    case TypeGenreResultatTableauPartiel::Creation:
      resultat = Creer<TResultatBaseCreationTableauPartielle>();
      break;
  }
  // Each of the three enumerators has its own case, so a result has been created by this point.
  resultat->SetTable(ATable);
  return resultat;
}

}  // namespace ql

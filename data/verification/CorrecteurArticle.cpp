/*
 * Binds a corrector to a table and its checked field, and repairs an article by deleting it,
 * reporting the outcome as an IErreur.
 */
#include "data/verification/CorrecteurArticle.h"

#include "data/tables/XiCS.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/champs/InfosChamps.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

bool TCorrecteurArticle::Initialiser(TBaseXi* ABaseXi, TXiClientServeur_* ATable) {
  FBaseXi = ABaseXi;
  FTable = ATable;
  // The field is looked up until found once; later calls only replace the base and the table.
  if (FChamp != nullptr) return true;
  if (ATable == nullptr) return false;
  const TInfoChamp* champ = ATable->GetInfosChamps()->GetInfoChamp(FNomChamp);
  if (champ == nullptr || champ->GetTypeInfo() != TypeInfo<uint32_t>()) return false;
  FChamp = champ;
  return true;
}

IPtr<IErreur> TCorrecteurSuppression::Corriger(uint32_t ANumeroArticle) {
  try {
    GetTable()->SupprimerArticles(std::span<const uint32_t>(&ANumeroArticle, 1));
  } catch (const Exception& e) {
    return Creer<TErreur>(Format(CorrecteurArticle_RS_SuppressionImpossible, e.Message()));
  }
  // Success also returns an IErreur, so a non-null result does not mean that the deletion failed.
  return Creer<TErreur>(ChargerChaineRessource(CorrecteurArticle_RS_SuppressionEffectuee));
}

}  // namespace ql

/*
 * Stores limitation events in a table with an index by descending time, and both lists read the
 * rows through that index.
 */
#include "comm/signalement/XiEvenementLimitationDemandeDePresence.h"

#include "data/tables/IndexXi.h"

namespace ql {

namespace {

// Latest first.
int32_t ComparerHeureEvenementLimitation(const TypeEvenementLimitationDemandeDePresence& A,
                                         const TypeEvenementLimitationDemandeDePresence& B, int32_t) {
  // A later time compares as smaller: 10:05 against 10:00 gives -1 and so comes first, while equal
  // times give 0.
  if (A.HeureEvenement == B.HeureEvenement) return 0;
  return A.HeureEvenement > B.HeureEvenement ? -1 : 1;
}

}  // namespace

TXiEvenementLimitationDemandeDePresence::TXiEvenementLimitationDemandeDePresence()
    : FIndexHeure(CreerIndexType<TypeEvenementLimitationDemandeDePresence>(
          this, {}, &ComparerHeureEvenementLimitation, nullptr, false)) {}

std::vector<uint32_t> TXiEvenementLimitationDemandeDePresence::NumerosParHeure() const {
  return FIndexHeure->GetNumeros();
}

std::vector<TDateTime> TXiEvenementLimitationDemandeDePresence::ListeHeures() const {
  std::vector<TDateTime> heures;
  const std::vector<uint32_t> numeros = NumerosParHeure();
  heures.reserve(numeros.size());
  // The row numbers come in index order, so the times need no sorting here.
  for (const uint32_t numero : numeros) heures.push_back(Contenu(numero)->HeureEvenement);
  return heures;
}

}  // namespace ql

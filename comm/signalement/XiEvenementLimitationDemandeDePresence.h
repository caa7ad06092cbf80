// The table of the saturation events of the presence limiter: one row per
// limitation period that began, walked latest first.
#pragma once

#include <vector>

#include "data/tables/XiObj.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TIndexComparaison_;

struct TypeEvenementLimitationDemandeDePresence {
  TDateTime HeureEvenement = 0;

  friend bool operator==(const TypeEvenementLimitationDemandeDePresence&,
                         const TypeEvenementLimitationDemandeDePresence&) = default;
};
QL_ARTICLE(TypeEvenementLimitationDemandeDePresence, HeureEvenement)

class TXiEvenementLimitationDemandeDePresence : public TXi<TypeEvenementLimitationDemandeDePresence> {
  QL_CLASSE(TXiEvenementLimitationDemandeDePresence, TCustomXi)

 public:
  TXiEvenementLimitationDemandeDePresence();

  // Every row's number, latest event first.
  std::vector<uint32_t> NumerosParHeure() const;
  // The time of every event, latest first.
  std::vector<TDateTime> ListeHeures() const;

 private:
  TIndexComparaison_* FIndexHeure;
};

}  // namespace ql

// Test helper: a data-servers table as far as the secondary servers and the
// planning-server list read it (the user base's own takes its place).
#pragma once

#include <cstdint>

#include "controller/Types_BaseUtilisateurs.h"
#include "data/XiCS.h"
#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

struct TypeServeurDonneesDeTest {
  uint32_t Ident = 0;
  String NomSysteme;
  TypeEtatServeur Etat = ES_Arrete;
};
QL_ARTICLE(TypeServeurDonneesDeTest, Ident, NomSysteme, Etat)

class TXiServeurDonneesDeTest : public TXiClientServeur<TypeServeurDonneesDeTest> {
  QL_CLASSE(TXiServeurDonneesDeTest, TXiClientServeur_)
};

}  // namespace ql

// Text values (a String object at the value's address).
#pragma once

#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TSerialisateurParametreString : public TSerialisateurParametreDe<String> {
  QL_CLASSE(TSerialisateurParametreString, TSerialisateurParametre)

 public:
  using TSerialisateurParametreDe::TSerialisateurParametreDe;

  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  // Reads the text into the String at AAdresse, as Lire does into a
  // container.
  static void LireValeur(void* AAdresse, IFormatter& AFormateur);
};

}  // namespace ql

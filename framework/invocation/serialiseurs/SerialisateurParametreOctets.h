// Byte arrays held as std::vector<uint8_t> at the value's address: the
// fields of that type in records (and the values laid out as one, such as an
// enciphered text). On the wire the same as a dynamic array of bytes: the
// count, then the bytes; a count beyond the bytes left is refused before
// anything is allocated.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TSerialisateurParametreOctets : public TSerialisateurParametreDe<std::vector<uint8_t>> {
  QL_CLASSE(TSerialisateurParametreOctets, TSerialisateurParametre)

 public:
  using TSerialisateurParametreDe::TSerialisateurParametreDe;

  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
};

}  // namespace ql

// Open arrays: a data pointer and the high bound (element count - 1), two
// register slots. A container read from a peer keeps the elements in its own
// storage.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"

namespace ql {

struct TypeTableauOuvert {
  void* Donnees = nullptr;
  int64_t Haut = -1;
};
static_assert(sizeof(TypeTableauOuvert) == 16);

// Also holds the elements read from a peer, which its value then points to.
class TConteneurParametreTableauOuvert : public TConteneurParametreValeur {
 public:
  explicit TConteneurParametreTableauOuvert(StringView ANom);

  std::vector<uint8_t> FElements;
  int64_t FNombreElements = 0;
};

class TSerialisateurParametreTableauOuvert
    : public TSerialisateurParametreDe<TypeTableauOuvert, TSerialisateurParametreTableau> {
  QL_CLASSE(TSerialisateurParametreTableauOuvert, TSerialisateurParametreTableau)

 public:
  using TSerialisateurParametreDe::TSerialisateurParametreDe;

  TConteneurParametre* CreerConteneur(StringView ANom) override;
  // The elements held are ended after the value.
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) override;
  // The array does not own its elements: with ALiberer they are released.
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t NombreRegistres() override { return 2; }
};

}  // namespace ql

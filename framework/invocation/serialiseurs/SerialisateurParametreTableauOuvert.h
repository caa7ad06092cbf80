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

class TConteneurParametreTableauOuvert : public TConteneurParametre {
 public:
  explicit TConteneurParametreTableauOuvert(StringView ANom);

  TypeTableauOuvert FValeur;
  std::vector<uint8_t> FStockage;
};

class TSerialisateurParametreTableauOuvert : public TSerialisateurParametreTableau {
  QL_CLASSE(TSerialisateurParametreTableauOuvert, TSerialisateurParametreTableau)

 public:
  using TSerialisateurParametreTableau::TSerialisateurParametreTableau;

  TConteneurParametre* CreerConteneur(StringView ANom) override;
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) override;
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void InitialiserValeur(void* AAdresse) override;
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t Taille() override { return sizeof(TypeTableauOuvert); }
  int32_t Alignement() override { return 8; }
  int32_t NombreRegistres() override { return 2; }
};

}  // namespace ql

// Arrays held as a std::vector at the value's address: the record fields of
// type std::vector<T> whose elements have a serializer of their own (texts,
// records, nested in turn). The vector is handled through its three words
// (first element, end of the elements, end of the storage), the layout of
// the standard library in use, checked before a vector is first made; its
// storage comes from and returns to the global operator new and delete as
// std::allocator's does, so that C++ code and the serializer free each
// other's vectors. On the wire the same as a dynamic array: the count, then
// each element; a count beyond the bytes left, or elements beyond the budget
// of a value read, is refused before anything is allocated.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"

namespace ql {

// A std::vector as its three words.
struct TypeVecteurBrut {
  uint8_t* Debut = nullptr;
  uint8_t* Fin = nullptr;
  uint8_t* FinStockage = nullptr;
};
static_assert(sizeof(std::vector<int32_t>) == sizeof(TypeVecteurBrut) &&
              alignof(std::vector<int32_t>) == alignof(TypeVecteurBrut));

class TSerialisateurParametreVecteur
    : public TSerialisateurParametreDe<TypeVecteurBrut, TSerialisateurParametreTableau> {
  QL_CLASSE(TSerialisateurParametreVecteur, TSerialisateurParametreTableau)

 public:
  using TSerialisateurParametreDe::TSerialisateurParametreDe;

  // A copy of the source's elements; the destination's former ones go.
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  // Ends the elements, frees the storage: an empty vector is left.
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  bool EstGere() override { return true; }
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;

 private:
  int64_t NombreElements(const TypeVecteurBrut& AVecteur) const;
  // ANombre elements made empty in new storage (nothing for 0).
  TypeVecteurBrut Allouer(int64_t ANombre);
};

}  // namespace ql

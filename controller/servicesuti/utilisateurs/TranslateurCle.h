// The key translator of an import: for each table (by the name of its
// class), the number a record had in the imported base mapped to the number
// of the matching record in the current base. Each table's map is made on
// its first pair and owned by the translator.
//
//   const TObjetPossede<TTranslateurCle> translateur =
//   CreerPossede<TTranslateurCle>();
//   translateur->Ajouter(TXiUtilisateur::ClassInfo(), 12, 3);
//   uint32_t numero = 12;
//   translateur->Traduire(TXiUtilisateur::ClassInfo(), numero);   // true,
//   numero 3
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/containers/AssociationCardinalCardinal.h"
#include "framework/containers/AssociationStringObject.h"

namespace ql {

class TTranslateurCle : public TAssociationStringObject<TAssociationCardinalCardinal> {
 public:
  TTranslateurCle() : TAssociationStringObject(true, false) {}

  // Records the pair under the class's name, replacing a former value for
  // AAncien. A pair to 0 forgets AAncien (0 is no record).
  void Ajouter(TClasse AClasse, uint32_t AAncien, uint32_t ANouveau) {
    Ajouter(AClasse->ClassName(), AAncien, ANouveau);
  }
  void Ajouter(const String& ANomClasse, uint32_t AAncien, uint32_t ANouveau);
  // When a pair exists for the class and ANumero, ANumero becomes the current
  // number and the answer is true; otherwise ANumero is left and the answer
  // is false.
  [[nodiscard]] bool Traduire(TClasse AClasse, uint32_t& ANumero) const {
    return Traduire(AClasse->ClassName(), ANumero);
  }
  [[nodiscard]] bool Traduire(const String& ANomClasse, uint32_t& ANumero) const;

 protected:
  ~TTranslateurCle() override = default;
};

}  // namespace ql

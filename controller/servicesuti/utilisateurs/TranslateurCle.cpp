/*
 * Fills and reads a two-level map, class name then old number, in which a result of 0 means no
 * translation.
 */
#include "controller/servicesuti/utilisateurs/TranslateurCle.h"

namespace ql {

void TTranslateurCle::Ajouter(const String& ANomClasse, uint32_t AAncien, uint32_t ANouveau) {
  TAssociationCardinalCardinal* table = Valeur(ANomClasse);
  if (table == nullptr) {
    // A pair to 0 only forgets, so with no map for this class there is nothing to do.
    if (ANouveau == 0) return;
    table = Nouveau<TAssociationCardinalCardinal>(0u, false);
    Affecter(ANomClasse, table);
  }
  table->Affecter(AAncien, ANouveau);
}

bool TTranslateurCle::Traduire(const String& ANomClasse, uint32_t& ANumero) const {
  const TAssociationCardinalCardinal* table = Valeur(ANomClasse);
  if (table == nullptr) return false;
  const uint32_t traduit = table->Valeur(ANumero);
  if (traduit == 0) return false;
  ANumero = traduit;
  return true;
}

}  // namespace ql

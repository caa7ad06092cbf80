// The placements of users and usage profiles into the sub-families of the
// families, and the queries that turn family and sub-family numbers into
// the texts the lists show.
//
//   relations->CreerArticle(TypeRelationFamilleBU{0, GFBU_Utilisateur, utilisateur, famille, sousFamille});
//   relations->GetSousFamillesElement(famille, utilisateur, GFBU_Utilisateur);   // ascending, each once
//   requetes->GetNomsSousFamilles(numeros);                                       // "3e A, 3e B"
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/bases/BaseXi.h"
#include "data/tables/XiCS.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

// What a family column shows for a user placed into none of its sub-families.
QL_RESOURCESTRING(RelationFamilleBU_RS_SansRubrique, u"Sans rubrique")

// One element (a user or a profile, by GenreElement) placed into one
// sub-family of one family.
struct TypeRelationFamilleBU {
  uint32_t Ident = 0;
  TypeGenreFamilleBU GenreElement = GFBU_Utilisateur;
  uint32_t NumeroElement = 0;
  uint32_t NumeroFamille = 0;
  uint32_t NumeroSousFamille = 0;
};
QL_ARTICLE(TypeRelationFamilleBU, Ident, GenreElement, NumeroElement, NumeroFamille, NumeroSousFamille)

class TXiRelationFamilleBU_Base : public TXiClientServeur<TypeRelationFamilleBU> {
  QL_CLASSE(TXiRelationFamilleBU_Base, TXiClientServeur_)
};

class TXiRelationFamilleBU : public TXiRelationFamilleBU_Base {
  QL_CLASSE(TXiRelationFamilleBU, TXiRelationFamilleBU_Base)

 public:
  // Indexes: the placement (kind, element, family, sub-family; unique), the
  // family (family, kind) and the sub-family. The tables are kept for the
  // references (none owned).
  TXiRelationFamilleBU(TXiFamilleBU* ATableFamilles, TXiGroupeUtilisateurs* ATableGroupes,
                       TXiSousFamilleBU* ATableSousFamilles, TXiUtilisateur* ATableUtilisateurs);

  // The family, the sub-family, and the element in the table its kind is
  // associated with by the base: none may be 0 or designate nothing.
  void DeclarerReferencements() override;

  // That placement's number, 0 when none.
  uint32_t ChercherRelation(TypeGenreFamilleBU AGenre, uint32_t ANumeroElement, uint32_t ANumeroFamille,
                            uint32_t ANumeroSousFamille) const;
  // Every placement into the family, users and profiles.
  std::vector<uint32_t> GetRelationsDeFamille(uint32_t ANumeroFamille) const;
  std::vector<uint32_t> GetRelationsDeSousFamille(uint32_t ANumeroSousFamille) const;
  // Every placement of the element, by family then sub-family.
  std::vector<uint32_t> GetRelationsElement(TypeGenreFamilleBU AGenre, uint32_t ANumeroElement) const;
  // The element's placements into the family, by sub-family number.
  std::vector<uint32_t> GetRelationsElementDansFamille(uint32_t ANumeroFamille, uint32_t ANumeroElement,
                                                       TypeGenreFamilleBU AGenre) const;
  // The sub-families of the family holding the element, each once, ascending.
  std::vector<uint32_t> GetSousFamillesElement(uint32_t ANumeroFamille, uint32_t ANumeroElement,
                                               TypeGenreFamilleBU AGenre) const;

  // The tables the base associates with GFBU_Utilisateur and
  // GFBU_GroupeUtilisateurs for the element's reference.
  TXiUtilisateur* GetTableUtilisateurs() const { return FTableUtilisateurs; }
  TXiGroupeUtilisateurs* GetTableGroupes() const { return FTableGroupes; }

 private:
  TXiFamilleBU* FTableFamilles;
  TXiGroupeUtilisateurs* FTableGroupes;
  TXiSousFamilleBU* FTableSousFamilles;
  TXiUtilisateur* FTableUtilisateurs;
  TIndexComparaison_* FIndexPlacement;
  TIndexComparaison_* FIndexFamille;
  TIndexComparaison_* FIndexSousFamille;
};

// The names of families and sub-families for display, among the user base's
// queries; reads the tables at each call and never raises for a number that
// designates nothing.
class TRequetesVisuFamilleBU : public TRequetesXi {
  QL_CLASSE(TRequetesVisuFamilleBU, TRequetesXi)

 public:
  // None of the tables is owned; they outlive the queries.
  TRequetesVisuFamilleBU(const TXiFamilleBU* ATableFamilles, const TXiSousFamilleBU* ATableSousFamilles,
                         const TXiRelationFamilleBU* ATableRelations)
      : FTableFamilles(ATableFamilles), FTableSousFamilles(ATableSousFamilles), FTableRelations(ATableRelations) {}

  // Empty when the number designates no family.
  String GetNomFamille(uint32_t ANumero) const;
  // Empty when the number designates no sub-family.
  String GetNomSousFamille(uint32_t ANumero) const;
  // The names of the live sub-families among ANumeros, by family then name,
  // joined with ", ".
  String GetNomsSousFamilles(std::span<const uint32_t> ANumeros) const;
  const TXiRelationFamilleBU* GetTableRelations() const { return FTableRelations; }

 private:
  const TXiFamilleBU* FTableFamilles;
  const TXiSousFamilleBU* FTableSousFamilles;
  const TXiRelationFamilleBU* FTableRelations;
};

}  // namespace ql

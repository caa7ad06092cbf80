/*
 * Answers questions about placements by filling part of a record as a key and searching an index
 * on its leading fields. The number passed with the key says how many of those fields are
 * compared, and 0 goes with the exact search on the whole key. The field order given when the
 * indexes are created therefore decides which searches are possible and in what order results
 * come. The display queries work apart from this: they take numbers, read the family and
 * sub-family tables and build text from the names.
 */
#include "controller/baseutilisateurs/RelationFamilleBU.h"

#include "controller/baseutilisateurs/CreationIndexBU.h"
#include "data/tables/XiObj.h"

namespace ql {

namespace {

// A key of the placements table; the fields a search does not compare stay 0.
TypeRelationFamilleBU CleRelationFamilleBU(TypeGenreFamilleBU AGenre, uint32_t ANumeroElement,
                                           uint32_t ANumeroFamille, uint32_t ANumeroSousFamille) {
  TypeRelationFamilleBU cle;
  cle.GenreElement = AGenre;
  cle.NumeroElement = ANumeroElement;
  cle.NumeroFamille = ANumeroFamille;
  cle.NumeroSousFamille = ANumeroSousFamille;
  return cle;
}

}  // namespace

// Placement searches use the first two, three or all four fields of FIndexPlacement, so reordering
// its fields breaks them. Being unique, it also refuses a second identical placement, while the
// other two indexes accept repeated keys.
TXiRelationFamilleBU::TXiRelationFamilleBU(TXiFamilleBU* ATableFamilles, TXiGroupeUtilisateurs* ATableGroupes,
                                           TXiSousFamilleBU* ATableSousFamilles, TXiUtilisateur* ATableUtilisateurs)
    : FTableFamilles(ATableFamilles),
      FTableGroupes(ATableGroupes),
      FTableSousFamilles(ATableSousFamilles),
      FTableUtilisateurs(ATableUtilisateurs),
      FIndexPlacement(
          CreerIndex(this, true, {u"GenreElement", u"NumeroElement", u"NumeroFamille", u"NumeroSousFamille"})),
      FIndexFamille(CreerIndex(this, false, {u"NumeroFamille", u"GenreElement"})),
      FIndexSousFamille(CreerIndex(this, false, {u"NumeroSousFamille"})) {}

void TXiRelationFamilleBU::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroFamille", FTableFamilles, false);
  DeclarerReferencementSimple(u"NumeroSousFamille", FTableSousFamilles, false);
  // NumeroElement has no fixed table: GenreElement selects the users or the profiles, so the same
  // number can designate two different elements.
  DeclarerReferencementParGenre<TypeGenreFamilleBU>(u"NumeroElement", u"GenreElement", false);
}

uint32_t TXiRelationFamilleBU::ChercherRelation(TypeGenreFamilleBU AGenre, uint32_t ANumeroElement,
                                                uint32_t ANumeroFamille, uint32_t ANumeroSousFamille) const {
  // All four fields count here, so a 0 passed for a sub-family is searched as 0 and does not mean
  // any sub-family.
  const TypeRelationFamilleBU cle = CleRelationFamilleBU(AGenre, ANumeroElement, ANumeroFamille, ANumeroSousFamille);
  return FIndexPlacement->ChercherNumero(&cle, 0);
}

std::vector<uint32_t> TXiRelationFamilleBU::GetRelationsDeFamille(uint32_t ANumeroFamille) const {
  // GFBU_Utilisateur only fills the key: one field is compared, NumeroFamille, so profiles are
  // found as well. Comparing two fields would restrict the result to users.
  const TypeRelationFamilleBU cle = CleRelationFamilleBU(GFBU_Utilisateur, 0, ANumeroFamille, 0);
  return FIndexFamille->ChercherNumeros(&cle, 1);
}

std::vector<uint32_t> TXiRelationFamilleBU::GetRelationsDeSousFamille(uint32_t ANumeroSousFamille) const {
  const TypeRelationFamilleBU cle = CleRelationFamilleBU(GFBU_Utilisateur, 0, 0, ANumeroSousFamille);
  return FIndexSousFamille->ChercherNumeros(&cle, 1);
}

std::vector<uint32_t> TXiRelationFamilleBU::GetRelationsElement(TypeGenreFamilleBU AGenre,
                                                                uint32_t ANumeroElement) const {
  // The kind must be part of the prefix, otherwise user 12 and profile 12 would be mixed.
  const TypeRelationFamilleBU cle = CleRelationFamilleBU(AGenre, ANumeroElement, 0, 0);
  return FIndexPlacement->ChercherNumeros(&cle, 2);
}

// The family comes before the element here, whereas ChercherRelation takes the element first. Both
// are uint32_t, so swapped arguments compile and search for the wrong placement.
std::vector<uint32_t> TXiRelationFamilleBU::GetRelationsElementDansFamille(uint32_t ANumeroFamille,
                                                                           uint32_t ANumeroElement,
                                                                           TypeGenreFamilleBU AGenre) const {
  const TypeRelationFamilleBU cle = CleRelationFamilleBU(AGenre, ANumeroElement, ANumeroFamille, 0);
  return FIndexPlacement->ChercherNumeros(&cle, 3);
}

std::vector<uint32_t> TXiRelationFamilleBU::GetSousFamillesElement(uint32_t ANumeroFamille, uint32_t ANumeroElement,
                                                                   TypeGenreFamilleBU AGenre) const {
  const TypeRelationFamilleBU cle = CleRelationFamilleBU(AGenre, ANumeroElement, ANumeroFamille, 0);
  std::vector<uint32_t> sousFamilles;
  TypeParcoursXi parcours;
  parcours.InitialiserSurCle(FIndexPlacement, &cle, 3);
  TypeRelationFamilleBU relation;
  // The placement index orders the element's placements into the family by
  // sub-family: the walk stops at the first placement of another key.
  while (parcours.SuivantAvecContenu(&relation) && relation.NumeroFamille == ANumeroFamille &&
         relation.NumeroElement == ANumeroElement && relation.GenreElement == AGenre) {
    // Sub-families arrive in ascending order, so comparing with the last one kept is enough to
    // exclude repeats: placements into 2, 5 and 9 give {2, 5, 9}.
    if (sousFamilles.empty() || sousFamilles.back() != relation.NumeroSousFamille)
      sousFamilles.push_back(relation.NumeroSousFamille);
  }
  return sousFamilles;
}

String TRequetesVisuFamilleBU::GetNomFamille(uint32_t ANumero) const {
  TypeFamilleBU famille;
  return FTableFamilles->LireArticle(ANumero, famille) ? famille.Nom : String();
}

String TRequetesVisuFamilleBU::GetNomSousFamille(uint32_t ANumero) const {
  TypeSousFamilleBU sousFamille;
  return FTableSousFamilles->LireArticle(ANumero, sousFamille) ? sousFamille.Nom : String();
}

String TRequetesVisuFamilleBU::GetNomsSousFamilles(std::span<const uint32_t> ANumeros) const {
  String noms;
  bool premier = true;
  // The order of the names comes from the index and not from ANumeros, so callers need not sort
  // their numbers.
  for (const uint32_t numero : FTableSousFamilles->GetIndexFamilleNom()->TrierNumeros(ANumeros, false)) {
    // A flag marks the first name, because testing whether noms is empty would drop the separator
    // after an empty first name.
    if (!premier) noms += u", ";
    premier = false;
    noms += GetNomSousFamille(numero);
  }
  return noms;
}

}  // namespace ql

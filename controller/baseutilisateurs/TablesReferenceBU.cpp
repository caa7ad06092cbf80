/*
 * Implements lookups and rules over the reference tables, each built on indexes created in its
 * constructor. Searches fill only the compared fields of a blank record, then ask the index for
 * one number or for a list. Usage profiles add more: their origin index asks the table how to hold
 * each record, and a sorted list of protected numbers feeds the answers on whether a profile may
 * be changed or deleted. An option bit chooses whether the administrators' profile is designated
 * or found by search. Assignment models derive their distinct profiles and users from the records
 * of one model.
 */
#include "controller/baseutilisateurs/TablesReferenceBU.h"

#include <algorithm>

#include "controller/baseutilisateurs/CreationIndexBU.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/TypesUtiles.h"

namespace ql {

namespace {

// The article of record type T named ANom in AIndex, an index on Nom alone;
// 0 when none.
template <class T>
uint32_t ChercherParNomTableBU(const TIndexComparaison_* AIndex, StringView ANom) {
  // T needs a Nom field, and AIndex must compare nothing else, since the other fields of the key
  // keep their defaults.
  T cle;
  cle.Nom = String(ANom);
  return AIndex->ChercherNumero(&cle, 0);
}

// The values in ascending order, each once.
std::vector<uint32_t> CardinauxDistinctsTries(std::vector<uint32_t> AValeurs) {
  std::sort(AValeurs.begin(), AValeurs.end());
  // std::unique drops only adjacent equal values, hence the sort before it: {7, 2, 7} becomes {2,
  // 7, 7}, then {2, 7}.
  AValeurs.erase(std::unique(AValeurs.begin(), AValeurs.end()), AValeurs.end());
  return AValeurs;
}

}  // namespace

String LibelleGenreFamilleBU(TypeGenreFamilleBU AGenre) {
  switch (AGenre) {
    case GFBU_Utilisateur: return ChargerChaineRessource(TablesReferenceBU_RS_GenreUtilisateur);
    case GFBU_GroupeUtilisateurs: return ChargerChaineRessource(TablesReferenceBU_RS_GenreGroupeUtilisateurs);
  }
  return String();
}

String LibelleGenresFamillesBU(const TypeGenresFamillesBU& AGenres) {
  std::vector<String> libelles;
  for (int bit = 0; bit < 8; ++bit) {
    // The bit position is the value of the kind. A first byte of 3 has bits 0 and 1 set and yields
    // both labels, which the sort then puts as "Profils d'utilisation, Utilisateurs".
    if ((AGenres.FOctets[0] >> bit) & 1u) libelles.push_back(LibelleGenreFamilleBU(static_cast<TypeGenreFamilleBU>(bit)));
  }
  std::sort(libelles.begin(), libelles.end(), [](const String& A, const String& B) {
    int32_t resultat = 0;
    ComparerTexte(A, B, resultat);
    return resultat < 0;
  });
  // A bit without a kind has no label: it adds nothing to the text.
  return JoindreNonVides(libelles, u", ");
}

// ---- Families

TXiFamilleBU_Base::TXiFamilleBU_Base()
    : FIndexGUID(CreerIndex(this, true, {u"GUID"})), FIndexNom(CreerIndex(this, true, {u"Nom"})) {}

std::vector<uint32_t> TXiFamilleBU_Base::GetNumerosParGenre(TypeGenreFamilleBU AGenre) const {
  std::vector<uint32_t> numeros;
  if (static_cast<uint8_t>(AGenre) > 7) return numeros;
  // No index covers the kinds, so every family is read; walking the name index is what gives the
  // result its order.
  for (const uint32_t numero : FIndexNom->GetNumeros()) {
    if (GetArticle(numero).GenresFamilles.Contient(AGenre)) numeros.push_back(numero);
  }
  return numeros;
}

int32_t TXiFamilleBU_Base::GetNbParGenre(TypeGenreFamilleBU AGenre) const {
  // Builds the whole list to count it, so a caller that also needs the numbers should call
  // GetNumerosParGenre once and take its size.
  return static_cast<int32_t>(GetNumerosParGenre(AGenre).size());
}

// ---- Usage profiles

TXiGroupeUtilisateurs_Base::TXiGroupeUtilisateurs_Base()
    : FIndexNom(CreerIndex(this, true, {u"Nom"})),
      FIndexAutorisation(CreerIndex(this, false, {u"Autorisations", u"Nom"})),
      FIndexOrigine(CreerIndexAvecMode(this, TProcModeIndex_{&ModeOrigineDeTable, this}, {u"OrigineCreation"})) {}

// Static bridge from the index's plain callback to the virtual method. The index is created in the
// base constructor, when the derived override cannot be reached yet, so the mode must be asked
// only once the table is fully constructed.
TypeModeIndexation TXiGroupeUtilisateurs_Base::ModeOrigineDeTable(const void* ATable, const void* AContenu) {
  return static_cast<const TXiGroupeUtilisateurs_Base*>(ATable)->ModeIndexOrigineCreation(
      *static_cast<const TypeGroupeUtilisateurs*>(AContenu));
}

uint32_t TXiGroupeUtilisateurs_Base::ChercherNumeroParNom(StringView ANom) const {
  return ChercherParNomTableBU<TypeGroupeUtilisateurs>(FIndexNom, ANom);
}

std::vector<uint32_t> TXiGroupeUtilisateurs_Base::GetNumerosParNom() const {
  const std::vector<uint32_t> numeros = GetNumerosArticles();
  return FIndexNom->TrierNumeros(numeros, true);
}

std::vector<uint32_t> TXiGroupeUtilisateurs_Base::GetNumerosParAutorisation(
    TypeGenreAutorisation AAutorisation) const {
  TypeGroupeUtilisateurs cle;
  cle.Autorisations = AAutorisation;
  // Only Autorisations is compared; Nom, the second field of the index, orders the profiles found.
  return FIndexAutorisation->ChercherNumeros(&cle, 1);
}

uint32_t TXiGroupeUtilisateurs_Base::ChercherNumeroParOrigineCreation(
    TypeOrigineCreationGroupeUtilisateur AOrigine) const {
  TypeGroupeUtilisateurs cle;
  cle.OrigineCreation = AOrigine;
  // Several profiles may share an origin that is not indexed, so no single number could answer;
  // such an origin gives 0 without a search.
  if (ModeIndexOrigineCreation(cle) == modeNonIndexe) return 0;
  return FIndexOrigine->ChercherNumero(&cle, 0);
}

bool TXiGroupeUtilisateurs_Base::EstGroupeAdministrateurs(uint32_t ANumero) const {
  return GetArticle(ANumero).Autorisations == GA_Admin;
}

TXiGroupeUtilisateurs::TXiGroupeUtilisateurs(uint8_t AOptions) : FOptions(AOptions) {
  // The hook is what makes the table apply the protection: EstNumeroProtege by itself only answers
  // a question.
  AjouterHook(new THookArticlesProteges(this));
}

uint32_t TXiGroupeUtilisateurs::GetNumeroGroupeAdministrateurs() const {
  if ((FOptions & 1u) != 0) return FNumeroGroupeAdministrateurs.Valeur;
  // Names decide between several GA_Admin profiles, so renaming, adding or deleting one can change
  // the answer in this mode.
  const std::vector<uint32_t> admins = GetNumerosParAutorisation(GA_Admin);
  return admins.empty() ? 0 : admins.front();
}

void TXiGroupeUtilisateurs::SetNumeroGroupeAdministrateurs(uint32_t ANumero) {
  // The check comes first so that a refused call leaves both the designation and the protected
  // list untouched.
  if ((FOptions & 1u) == 0) throw Exception(ChargerChaineRessource(TablesReferenceBU_RS_AppelInterdit));
  FNumeroGroupeAdministrateurs.Valeur = ANumero;
  // Designating another profile later does not release this one: with 4 and then 9 designated,
  // both stay protected.
  AjouterNumeroProtege(ANumero);
}

bool TXiGroupeUtilisateurs::AjouterNumeroProtege(uint32_t ANumero) {
  // Inserting at the lower bound keeps the list sorted and free of duplicates, which the binary
  // search in EstNumeroProtege relies on. Adding 5 to {3, 8} gives {3, 5, 8} and true; adding 8
  // again changes nothing and gives false.
  const auto place = std::lower_bound(FNumerosProteges.begin(), FNumerosProteges.end(), ANumero);
  if (place != FNumerosProteges.end() && *place == ANumero) return false;
  FNumerosProteges.insert(place, ANumero);
  return true;
}

bool TXiGroupeUtilisateurs::EstNumeroProtege(uint32_t ANumero) const {
  return std::binary_search(FNumerosProteges.begin(), FNumerosProteges.end(), ANumero);
}

bool TXiGroupeUtilisateurs::ArticleModifiable(uint32_t ANumero) {
  // Protection only adds a refusal: a number the base class refuses stays refused, whether
  // protected or not.
  return TXiGroupeUtilisateurs_Base::ArticleModifiable(ANumero) && !EstNumeroProtege(ANumero);
}

bool TXiGroupeUtilisateurs::ArticleSupprimable(uint32_t ANumero) {
  return TXiGroupeUtilisateurs_Base::ArticleSupprimable(ANumero) && !EstNumeroProtege(ANumero);
}

void TXiGroupeUtilisateurs::ViderTable() {
  // Emptying comes first: if it raises, the designated number is kept.
  TXiGroupeUtilisateurs_Base::ViderTable();
  FNumeroGroupeAdministrateurs.Valeur = 0;
}

void TXiGroupeUtilisateurs::InitialiserNouvelArticle(void* AContenu) {
  // AContenu must point to a constructed TypeGroupeUtilisateurs, because the assignment below
  // replaces its string and vector, clearing whatever they held.
  TypeGroupeUtilisateurs& groupe = *static_cast<TypeGroupeUtilisateurs*>(AContenu);
  groupe = TypeGroupeUtilisateurs();
  // The record's own default is GA_Admin, so without this line a new profile would start with the
  // administrators' kind.
  groupe.Autorisations = GA_Modif;
  groupe.DeconnexionAuto = false;
  groupe.DelaiDeconnexion = 7200;
  groupe.Synchronise = true;
  groupe.OrigineCreation = OCGU_Utilisateur;
}

TypeModeIndexation TXiGroupeUtilisateurs::ModeIndexOrigineCreation(const TypeGroupeUtilisateurs& AContenu) const {
  const auto origine = static_cast<uint8_t>(AContenu.OrigineCreation);
  // Origins 1 to 9 run from OCGU_Admin to OCGU_Mairie, and each may belong to one profile only.
  // OCGU_Utilisateur is 0 and stays out of the index, so administrators can create as many
  // profiles as they like. An origin added after OCGU_Mairie would be 10 and would need this bound
  // raised.
  return origine >= 1 && origine <= 9 ? modeUnique : modeNonIndexe;
}

// ---- Countries, regions, cities

TXiPaysBU_Base::TXiPaysBU_Base()
    : FIndexNom(CreerIndex(this, true, {u"Nom"})), FIndexNationalite(CreerIndex(this, true, {u"Nationalite"})) {}

uint32_t TXiPaysBU_Base::ChercherNumeroParNom(StringView ANom) const {
  return ChercherParNomTableBU<TypePaysBU>(FIndexNom, ANom);
}

uint32_t TXiPaysBU_Base::ChercherNumeroParNationalite(StringView ANationalite) const {
  // The shared name helper fills Nom, whereas this index compares Nationalite, hence a key built
  // here.
  TypePaysBU cle;
  cle.Nationalite = String(ANationalite);
  return FIndexNationalite->ChercherNumero(&cle, 0);
}

TXiRegionBU_Base::TXiRegionBU_Base() : FIndexNom(CreerIndex(this, true, {u"Nom"})) {}

uint32_t TXiRegionBU_Base::ChercherNumeroParNom(StringView ANom) const {
  return ChercherParNomTableBU<TypeRegionBU>(FIndexNom, ANom);
}

TXiVilleBU_Base::TXiVilleBU_Base() : FIndexNom(CreerIndex(this, true, {u"Nom"})) {}

uint32_t TXiVilleBU_Base::ChercherNumeroParNom(StringView ANom) const {
  return ChercherParNomTableBU<TypeVilleBU>(FIndexNom, ANom);
}

// ---- Assignment models

TXiModeleAffectationUtilisateur_Base::TXiModeleAffectationUtilisateur_Base()
    : FIndexModeleUtilisateur(CreerIndex(this, true, {u"NumeroModeleServeurDonnees", u"NumeroUtilisateur"})),
      FIndexGroupe(CreerIndex(this, false, {u"NumeroGroupeUtilisateurs"})),
      FIndexUtilisateur(CreerIndex(this, false, {u"NumeroUtilisateur"})) {}

std::vector<uint32_t> TXiModeleAffectationUtilisateur_Base::GetNumerosDuModele(uint32_t ANumeroModele) const {
  TypeModeleAffectationUtilisateur cle;
  cle.NumeroModeleServeurDonnees = ANumeroModele;
  // The model is the leading field of the (model, user) index, so one compared field returns all
  // its records, ordered by user.
  return FIndexModeleUtilisateur->ChercherNumeros(&cle, 1);
}

std::vector<uint32_t> TXiModeleAffectationUtilisateur_Base::GetNumerosParUtilisateur(
    uint32_t ANumeroUtilisateur) const {
  TypeModeleAffectationUtilisateur cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  // The user comes second in the (model, user) index and cannot be searched there alone, which is
  // why a separate index exists.
  return FIndexUtilisateur->ChercherNumeros(&cle, 1);
}

std::vector<uint32_t> TXiModeleAffectationUtilisateur_Base::GetGroupesDuModele(uint32_t ANumeroModele) const {
  std::vector<uint32_t> groupes;
  for (const uint32_t numero : GetNumerosDuModele(ANumeroModele))
    groupes.push_back(Contenu(numero)->NumeroGroupeUtilisateurs);
  // Several users of a model can share a profile: users 4, 9 and 12 placed into profiles 7, 2 and
  // 7 give {2, 7}.
  return CardinauxDistinctsTries(std::move(groupes));
}

std::vector<uint32_t> TXiModeleAffectationUtilisateur_Base::GetUtilisateursDuGroupeDansModele(
    uint32_t ANumeroModele, uint32_t ANumeroGroupe) const {
  std::vector<uint32_t> utilisateurs;
  for (const uint32_t numero : GetNumerosDuModele(ANumeroModele)) {
    const TypeModeleAffectationUtilisateur& affectation = *Contenu(numero);
    // With the same records, profile 7 gives users {4, 12}. An unknown model or a profile it does
    // not use gives an empty list.
    if (affectation.NumeroGroupeUtilisateurs == ANumeroGroupe) utilisateurs.push_back(affectation.NumeroUtilisateur);
  }
  return CardinauxDistinctsTries(std::move(utilisateurs));
}

void TXiModeleAffectationUtilisateur::DeclarerReferencements() {
  // Fields are named by text, so a renamed record field must be changed here too; the compiler
  // does not link the two. The false refuses 0 as a reference.
  DeclarerReferencementSimple(u"NumeroGroupeUtilisateurs", FTableGroupes, false);
  DeclarerReferencementSimple(u"NumeroModeleServeurDonnees", FTableModelesServeursDonnees, false);
  DeclarerReferencementSimple(u"NumeroUtilisateur", FTableUtilisateurs, false);
}

}  // namespace ql

/*
 * Answers what the user list asks about a column from one constant table indexed by column number:
 * key, titles, hint, width and default visibility all go through DescriptionColonneUtilisateur,
 * which also settles numbers outside the table. Reading a saved key back uses a second table,
 * searched in order, and then the family prefix. Family columns have no row: they are numbered
 * after the fixed ones and keyed by the family's Ident. The list of backups and archives takes its
 * keys from the names of its enumeration instead.
 */
#include "controller/baseutilisateurs/ColonnesListeUtilisateurs.h"

#include <iterator>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// One row per fixed column. The row does not hold its number, since its position in the table is
// the number.
struct TDescriptionColonneUtilisateur {
  const char16_t* Nom;
  const TResourceString* TitreCourt;  // nil: none
  // Null for the deactivation column, which has only a hint.
  const TResourceString* Titre;
  // Null for columns without a hint, such as the name; it reads as an empty string.
  const TResourceString* Conseil;
  int32_t Largeur;
  bool MasqueeParDefaut;
};

// Columns 0 to 24, in order.
constexpr TDescriptionColonneUtilisateur kColonnesUtilisateur[] = {
    {u"ColUtilisateurDesactive", nullptr, nullptr, &ColonnesListeUtilisateurs_RS_ConseilDesactive, 25, false},
    {u"ColUtilisateurIdentifiantConnexion", &ColonnesListeUtilisateurs_RS_TitreCourtIdentifiantConnexion, &ColonnesListeUtilisateurs_RS_TitreIdentifiantConnexion, &ColonnesListeUtilisateurs_RS_TitreIdentifiantConnexion, 102, false},
    {u"ColUtilisateurNom", &ColonnesListeUtilisateurs_RS_TitreCourtNom, &ColonnesListeUtilisateurs_RS_TitreCourtNom, nullptr, 100, false},
    {u"ColUtilisateurPrenom", &ColonnesListeUtilisateurs_RS_TitreCourtPrenom, &ColonnesListeUtilisateurs_RS_TitreCourtPrenom, nullptr, 80, false},
    {u"ColUtilisateurCivilite", &ColonnesListeUtilisateurs_RS_TitreCourtCivilite, &ColonnesListeUtilisateurs_RS_TitreCivilite, &ColonnesListeUtilisateurs_RS_TitreCivilite, 30, false},
    {u"ColUtilisateurStatut", &ColonnesListeUtilisateurs_RS_TitreCourtStatut, &ColonnesListeUtilisateurs_RS_TitreStatut, &ColonnesListeUtilisateurs_RS_ConseilStatut, 35, false},
    {u"ColUtilisateurMotDePasse", &ColonnesListeUtilisateurs_RS_TitreCourtMotDePasse, &ColonnesListeUtilisateurs_RS_TitreMotDePasse, &ColonnesListeUtilisateurs_RS_TitreMotDePasse, 85, false},
    {u"ColUtilisateurEmail", &ColonnesListeUtilisateurs_RS_TitreCourtEmail, &ColonnesListeUtilisateurs_RS_TitreCourtEmail, nullptr, 100, false},
    {u"ColUtilisateurIndicatifTelFixe", &ColonnesListeUtilisateurs_RS_TitreCourtIndicatifTelFixe, &ColonnesListeUtilisateurs_RS_TitreIndicatifTelFixe, &ColonnesListeUtilisateurs_RS_TitreIndicatifTelFixe, 30, true},
    {u"ColUtilisateurTelFixe", &ColonnesListeUtilisateurs_RS_TitreCourtTelFixe, &ColonnesListeUtilisateurs_RS_TitreTelFixe, &ColonnesListeUtilisateurs_RS_TitreTelFixe, 80, true},
    {u"ColUtilisateurIndicatifTelPortable", &ColonnesListeUtilisateurs_RS_TitreCourtIndicatifTelPortable, &ColonnesListeUtilisateurs_RS_TitreIndicatifTelPortable, &ColonnesListeUtilisateurs_RS_TitreIndicatifTelPortable, 30, true},
    {u"ColUtilisateurTelPortable", &ColonnesListeUtilisateurs_RS_TitreCourtTelPortable, &ColonnesListeUtilisateurs_RS_TitreTelPortable, &ColonnesListeUtilisateurs_RS_TitreTelPortable, 80, true},
    {u"ColUtilisateurIdentLDAP", &ColonnesListeUtilisateurs_RS_TitreCourtIdentLDAP, &ColonnesListeUtilisateurs_RS_TitreIdentLDAP, &ColonnesListeUtilisateurs_RS_TitreIdentLDAP, 90, false},
    {u"ColUtilisateurIdentCAS", &ColonnesListeUtilisateurs_RS_TitreCourtIdentCAS, &ColonnesListeUtilisateurs_RS_TitreIdentCAS, &ColonnesListeUtilisateurs_RS_TitreIdentCAS, 90, false},
    {u"ColUtilisateurIdentWsFed", &ColonnesListeUtilisateurs_RS_TitreCourtIdentWsFed, &ColonnesListeUtilisateurs_RS_TitreIdentWsFed, &ColonnesListeUtilisateurs_RS_TitreIdentWsFed, 90, false},
    {u"ColUtilisateurIdentSaml", &ColonnesListeUtilisateurs_RS_TitreCourtIdentSaml, &ColonnesListeUtilisateurs_RS_TitreIdentSaml, &ColonnesListeUtilisateurs_RS_TitreIdentSaml, 90, false},
    {u"ColUtilisateurFamille", nullptr, &ColonnesListeUtilisateurs_RS_TitreFamille, nullptr, 175, false},
    {u"ColUtilisateurAdresse1", &ColonnesListeUtilisateurs_RS_TitreCourtAdresse1, &ColonnesListeUtilisateurs_RS_TitreAdresse1, nullptr, 250, true},
    {u"ColUtilisateurAdresse2", &ColonnesListeUtilisateurs_RS_TitreCourtAdresse2, &ColonnesListeUtilisateurs_RS_TitreAdresse2, nullptr, 250, true},
    {u"ColUtilisateurAdresse3", &ColonnesListeUtilisateurs_RS_TitreCourtAdresse3, &ColonnesListeUtilisateurs_RS_TitreAdresse3, nullptr, 250, true},
    {u"ColUtilisateurAdresse4", &ColonnesListeUtilisateurs_RS_TitreCourtAdresse4, &ColonnesListeUtilisateurs_RS_TitreAdresse4, nullptr, 250, true},
    {u"ColUtilisateurCodePostal", &ColonnesListeUtilisateurs_RS_TitreCourtCodePostal, &ColonnesListeUtilisateurs_RS_TitreCodePostal, nullptr, 40, true},
    {u"ColUtilisateurVilleAdresse", &ColonnesListeUtilisateurs_RS_TitreCourtVilleAdresse, &ColonnesListeUtilisateurs_RS_TitreCourtVilleAdresse, nullptr, 175, true},
    {u"ColUtilisateurRegion", &ColonnesListeUtilisateurs_RS_TitreCourtRegion, &ColonnesListeUtilisateurs_RS_TitreRegion, nullptr, 175, true},
    {u"ColUtilisateurPays", &ColonnesListeUtilisateurs_RS_TitreCourtPays, &ColonnesListeUtilisateurs_RS_TitreCourtPays, nullptr, 175, true},};
// Checks the count alone: 25 rows for columns 0 to 24. Two rows swapped would still compile and
// give each column the other's key, titles and width, so the order has to be kept by hand.
static_assert(std::size(kColonnesUtilisateur) == kDerniereColonneUtilisateurFixe + 1);

// Answered for numbers from 25 up; the width given to family columns at creation is a separate
// constant in the header.
constexpr int32_t kLargeurColonneUtilisateurHorsTable = 50;
// Both the whole key of column 16 and the start of each family column's key. Saved settings
// contain it, so a change here would make the existing ones unreadable.
constexpr char16_t kPrefixeColonneFamilleUtilisateur[] = u"ColUtilisateurFamille";

// The keys read back, in the order they are compared: the family key comes
// before the identifiers, and an older key of the town column reads as it.
constexpr struct {
  const char16_t* Nom;
  // Written out because the position says nothing here: 16 comes before 12, 13 comes after 15, and
  // 22 appears twice.
  TypeColonneUtilisateur Colonne;
} kNomsColonnesUtilisateurLus[] = {
    {u"ColUtilisateurDesactive", 0},
    {u"ColUtilisateurIdentifiantConnexion", 1},
    {u"ColUtilisateurNom", 2},
    {u"ColUtilisateurPrenom", 3},
    {u"ColUtilisateurCivilite", 4},
    {u"ColUtilisateurStatut", 5},
    {u"ColUtilisateurMotDePasse", 6},
    {u"ColUtilisateurEmail", 7},
    {u"ColUtilisateurIndicatifTelFixe", 8},
    {u"ColUtilisateurTelFixe", 9},
    {u"ColUtilisateurIndicatifTelPortable", 10},
    {u"ColUtilisateurTelPortable", 11},
    {u"ColUtilisateurFamille", 16},
    {u"ColUtilisateurIdentLDAP", 12},
    {u"ColUtilisateurIdentWsFed", 14},
    {u"ColUtilisateurIdentSaml", 15},
    {u"ColUtilisateurIdentCAS", 13},
    {u"ColUtilisateurAdresse1", 17},
    {u"ColUtilisateurAdresse2", 18},
    {u"ColUtilisateurAdresse3", 19},
    {u"ColUtilisateurAdresse4", 20},
    {u"ColUtilisateurCodePostal", 21},
    {u"ColUtilisateurVilleAdresse", 22},
    {u"ColUtilisateurVille", 22},
    {u"ColUtilisateurRegion", 23},
    {u"ColUtilisateurPays", 24},
};

// The number is unsigned, so the upper bound is the only test needed: 24 gives the last row, 25
// gives null. Callers must handle null.
const TDescriptionColonneUtilisateur* DescriptionColonneUtilisateur(TypeColonneUtilisateur AColonne) {
  return AColonne < std::size(kColonnesUtilisateur) ? &kColonnesUtilisateur[AColonne] : nullptr;
}

// Shared by the three text getters, which pass the field to read as a pointer to member.
String TexteColonneUtilisateur(TypeColonneUtilisateur AColonne,
                               const TResourceString* TDescriptionColonneUtilisateur::*ATexte) {
  const TDescriptionColonneUtilisateur* colonne = DescriptionColonneUtilisateur(AColonne);
  // Two cases end up empty: a number outside the table, and a column whose field is null, such as
  // the short title of column 0.
  if (!colonne || !(colonne->*ATexte)) return {};
  return ChargerChaineRessource(*(colonne->*ATexte));
}

}  // namespace

// Writes the current key only: column 22 gives "ColUtilisateurVilleAdresse", although the shorter
// town key is still read back.
String NomColonneUtilisateur(TypeColonneUtilisateur AColonne) {
  const TDescriptionColonneUtilisateur* colonne = DescriptionColonneUtilisateur(AColonne);
  return colonne ? String(colonne->Nom) : String();
}

// Ident 12 gives "ColUtilisateurFamille/12", which ColonneUtilisateurDepuisNom turns back into
// column 16 and Ident 12.
String NomColonneFamilleUtilisateur(int32_t AIdentFamille) {
  return Format(u"%s/%d", String(kPrefixeColonneFamilleUtilisateur), AIdentFamille);
}

// The column number depends on the family's rank in the list, whereas the key depends on its
// Ident. Settings saved by key therefore follow the family when others are added before it.
std::vector<TypeColonneFamilleUtilisateur> ColonnesFamillesUtilisateurs(const TXiFamilleBU_Base& AFamilles) {
  std::vector<TypeColonneFamilleUtilisateur> colonnes;
  // Counted in 32 bits, because the 8-bit column type stops at 255 and the number of families is
  // not bounded here.
  int32_t colonne = kPremiereColonneFamilleUtilisateur;
  for (const uint32_t numero : AFamilles.GetNumerosParGenre(GFBU_Utilisateur)) {
    // The record number only serves to fetch the record; the Ident is what goes into the key.
    const auto ident = static_cast<int32_t>(AFamilles.GetArticle(numero).Ident);
    // The first family gets 25, the second 26, and so on without gaps.
    colonnes.push_back({colonne++, ident, NomColonneFamilleUtilisateur(ident)});
  }
  return colonnes;
}

String TitreCourtColonneUtilisateur(TypeColonneUtilisateur AColonne) {
  return TexteColonneUtilisateur(AColonne, &TDescriptionColonneUtilisateur::TitreCourt);
}

String TitreColonneUtilisateur(TypeColonneUtilisateur AColonne) {
  return TexteColonneUtilisateur(AColonne, &TDescriptionColonneUtilisateur::Titre);
}

// Some hints are the same resource as the long title, so a column with an abbreviated header, such
// as "Civ.", shows its full wording as the hint.
String ConseilColonneUtilisateur(TypeColonneUtilisateur AColonne) {
  return TexteColonneUtilisateur(AColonne, &TDescriptionColonneUtilisateur::Conseil);
}

int32_t LargeurParDefautColonneUtilisateur(TypeColonneUtilisateur AColonne) {
  const TDescriptionColonneUtilisateur* colonne = DescriptionColonneUtilisateur(AColonne);
  return colonne ? colonne->Largeur : kLargeurColonneUtilisateurHorsTable;
}

// A number past the table gives false, so this does not tell that family columns start hidden.
bool EstColonneUtilisateurMasqueeParDefaut(TypeColonneUtilisateur AColonne) {
  const TDescriptionColonneUtilisateur* colonne = DescriptionColonneUtilisateur(AColonne);
  return colonne && colonne->MasqueeParDefaut;
}

// Tries the whole key against the table first, then the family prefix. The caller should set
// AColonne to its default beforehand, since an unknown key leaves it alone; AIdentFamille is reset
// in every case.
void ColonneUtilisateurDepuisNom(StringView ANom, TypeColonneUtilisateur& AColonne, int32_t& AIdentFamille) {
  AIdentFamille = 0;
  for (const auto& lu : kNomsColonnesUtilisateurLus) {
    // The whole key must match, so "ColUtilisateurFamille/12" passes through the loop without
    // stopping, while the bare "ColUtilisateurFamille" returns here with Ident 0.
    if (ANom == lu.Nom) {
      AColonne = lu.Colonne;
      return;
    }
  }
  const StringView prefixe = kPrefixeColonneFamilleUtilisateur;
  if (!ANom.starts_with(prefixe)) return;
  // Set before the Ident is read, so a family key with an unreadable ending still gives column 16,
  // with Ident 0.
  AColonne = kColonneUtilisateurFamille;
  StringView suite = ANom.substr(prefixe.size());
  // Parsed into a local so that a failed conversion cannot disturb the 0 already in AIdentFamille.
  int32_t ident = 0;
  // Accepts the number directly after the prefix or after a slash: "ColUtilisateurFamille12" and
  // "ColUtilisateurFamille/12" both give 12.
  if (TryChaineEnEntier(suite, ident) ||
      (suite.starts_with(u'/') && TryChaineEnEntier(suite.substr(1), ident)))
    AIdentFamille = ident;
}

// The key is the enumerator's own name, so renaming an enumerator loses the settings saved under
// the old one.
String TUtilitaireColonneSauvegardesEtArchives::NomColonne(TypeColonneSauvegardesEtArchives AColonne) {
  return TypeInfo<TypeColonneSauvegardesEtArchives>()->NomValeur(AColonne);
}

int32_t TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(TypeColonneSauvegardesEtArchives AColonne) {
  switch (AColonne) {
    case ColSA_Type: return 80;
    case ColSA_Date: return 120;
    // A column added to the enumeration gets this width unless it is given its own case.
    default: return 70;
  }
}

// The cast relies on the enumeration listing the columns in the same order as the table. The
// header's assertions check only positions 2, 16 and 24.
String TitreColonneUtilisateurs(TypeColonneUtilisateurs AColonne) {
  return TitreCourtColonneUtilisateur(static_cast<TypeColonneUtilisateur>(AColonne));
}

// Empty for columns without a hint, such as the name or the town; the long title is not used in
// its place.
String DescriptionColonneUtilisateurs(TypeColonneUtilisateurs AColonne) {
  return ConseilColonneUtilisateur(static_cast<TypeColonneUtilisateur>(AColonne));
}

}  // namespace ql

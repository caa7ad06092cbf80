/*
 * Compares the user-list column functions with one table of expected names, titles, hints, widths
 * and default visibility, so that a mismatch is reported with its column number. Two tests loop
 * over that table; others check how a saved name turns back into a column and a family identifier,
 * and how user families add columns after the fixed ones. Fixed columns run from 0 to 24 and
 * family columns start at 25, yet a family column's saved name reads back as column 16 plus the
 * family's identifier. The last test covers the separate ColSA_ columns.
 */
#include "controller/baseutilisateurs/ColonnesListeUtilisateurs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "framework/base/Chaine.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_ColonnesListeUtilisateurs {
namespace {

// One expected row, shared by the two tests that loop over kColonnes, so a change to a column's
// texts is made here once for both.
struct TColonneAttendue {
  int Colonne;
  const char16_t* Nom;
  const char16_t* TitreCourt;
  const char16_t* Titre;
  const char16_t* Conseil;
  int32_t Largeur;
  bool Masquee;
};

// Row n describes column n, from 0 to 24. An empty text is an expected answer and not a gap:
// column 16, for instance, has no short title although its full title is "Familles".
const TColonneAttendue kColonnes[] = {
    {0, u"ColUtilisateurDesactive", u"", u"", u"Permet de désactiver un utilisateur et ainsi lui interdire de se connecter", 25, false},
    {1, u"ColUtilisateurIdentifiantConnexion", u"Id. connexion", u"Identifiant de connexion", u"Identifiant de connexion", 102, false},
    {2, u"ColUtilisateurNom", u"Nom", u"Nom", u"", 100, false},
    {3, u"ColUtilisateurPrenom", u"Prénom", u"Prénom", u"", 80, false},
    {4, u"ColUtilisateurCivilite", u"Civ.", u"Civilité", u"Civilité", 30, false},
    {5, u"ColUtilisateurStatut", u"Statut", u"Statut de l'utilisateur", u"Indique si l'utilisateur peut être superadministrateur ou Administrateur de base", 35, false},
    {6, u"ColUtilisateurMotDePasse", u"MdP", u"Mot de passe", u"Mot de passe", 85, false},
    {7, u"ColUtilisateurEmail", u"Email", u"Email", u"", 100, false},
    {8, u"ColUtilisateurIndicatifTelFixe", u"I. Fixe", u"Indicatif de téléphone fixe", u"Indicatif de téléphone fixe", 30, true},
    {9, u"ColUtilisateurTelFixe", u"Tél. Fixe", u"Téléphone fixe", u"Téléphone fixe", 80, true},
    {10, u"ColUtilisateurIndicatifTelPortable", u"I. Port", u"Indicatif de téléphone portable", u"Indicatif de téléphone portable", 30, true},
    {11, u"ColUtilisateurTelPortable", u"Tél. port.", u"Téléphone portable", u"Téléphone portable", 80, true},
    {12, u"ColUtilisateurIdentLDAP", u"Ident. LDAP", u"Identifiant LDAP", u"Identifiant LDAP", 90, false},
    {13, u"ColUtilisateurIdentCAS", u"Ident. CAS", u"Identifiant CAS", u"Identifiant CAS", 90, false},
    {14, u"ColUtilisateurIdentWsFed", u"Ident. WsFed", u"Identifiant Ws-Federation", u"Identifiant Ws-Federation", 90, false},
    {15, u"ColUtilisateurIdentSaml", u"Ident. SAML", u"Identifiant Saml", u"Identifiant Saml", 90, false},
    {16, u"ColUtilisateurFamille", u"", u"Familles", u"", 175, false},
    {17, u"ColUtilisateurAdresse1", u"Adr.1", u"Adresse1", u"", 250, true},
    {18, u"ColUtilisateurAdresse2", u"Adr.2", u"Adresse2", u"", 250, true},
    {19, u"ColUtilisateurAdresse3", u"Adr.3", u"Adresse3", u"", 250, true},
    {20, u"ColUtilisateurAdresse4", u"Adr.4", u"Adresse4", u"", 250, true},
    {21, u"ColUtilisateurCodePostal", u"CP", u"Code postal", u"", 40, true},
    {22, u"ColUtilisateurVilleAdresse", u"Ville", u"Ville", u"", 175, true},
    {23, u"ColUtilisateurRegion", u"Prov.", u"Etat/Province/Région", u"", 175, true},
    {24, u"ColUtilisateurPays", u"Pays", u"Pays", u"", 175, true},};

// TitreColonneUtilisateurs, taking TypeColonneUtilisateurs, answers the short title, while the
// almost identically named TitreColonneUtilisateur of the next test answers the full one. For
// column 1 that is "Id. connexion" against "Identifiant de connexion".
TEST(ColonnesListeUtilisateurs, TheNamedColumnsAnswerTheShortTitleAndTheHint) {
  for (const TColonneAttendue& attendue : kColonnes) {
    const auto colonne = static_cast<TypeColonneUtilisateurs>(attendue.Colonne);
    EXPECT_EQ(TitreColonneUtilisateurs(colonne), attendue.TitreCourt) << attendue.Colonne;
    EXPECT_EQ(DescriptionColonneUtilisateurs(colonne), attendue.Conseil) << attendue.Colonne;
  }
  EXPECT_EQ(TitreColonneUtilisateurs(ColUtilisateurDesactive), u"");
  EXPECT_EQ(TitreColonneUtilisateurs(ColUtilisateurFamille), u"");
  EXPECT_EQ(TitreColonneUtilisateurs(ColUtilisateurVille), u"Ville");
}

TEST(ColonnesListeUtilisateurs, ChaqueColonneFixe) {
  // Stops the test if a row is added or lost. The number 25 is also the first value past the fixed
  // columns, used below for the fallbacks and given to the first family column.
  ASSERT_EQ(std::size(kColonnes), 25u);
  for (const TColonneAttendue& c : kColonnes) {
    const auto colonne = static_cast<TypeColonneUtilisateur>(c.Colonne);
    EXPECT_EQ(NomColonneUtilisateur(colonne), c.Nom) << c.Colonne;
    EXPECT_EQ(TitreCourtColonneUtilisateur(colonne), c.TitreCourt) << c.Colonne;
    EXPECT_EQ(TitreColonneUtilisateur(colonne), c.Titre) << c.Colonne;
    EXPECT_EQ(ConseilColonneUtilisateur(colonne), c.Conseil) << c.Colonne;
    EXPECT_EQ(LargeurParDefautColonneUtilisateur(colonne), c.Largeur) << c.Colonne;
    EXPECT_EQ(EstColonneUtilisateurMasqueeParDefaut(colonne), c.Masquee) << c.Colonne;

    // Each key written is read back as its column.
    TypeColonneUtilisateur lue = 1;
    // Starts at -1 so that the 0 expected below proves the function wrote the identifier, even for
    // a column that has no family.
    int32_t ident = -1;
    ColonneUtilisateurDepuisNom(c.Nom, lue, ident);
    EXPECT_EQ(lue, colonne) << c.Colonne;
    EXPECT_EQ(ident, 0) << c.Colonne;
  }
  // Past column 24 the functions fall back instead of failing: empty name and title, a width of
  // 50, and visible by default. Column 25 gets the same answers although family columns are
  // numbered from there.
  for (int colonne : {25, 26, 200, 255}) {
    const auto c = static_cast<TypeColonneUtilisateur>(colonne);
    EXPECT_EQ(NomColonneUtilisateur(c), u"") << colonne;
    EXPECT_EQ(TitreColonneUtilisateur(c), u"") << colonne;
    EXPECT_EQ(LargeurParDefautColonneUtilisateur(c), 50) << colonne;
    EXPECT_FALSE(EstColonneUtilisateurMasqueeParDefaut(c)) << colonne;
  }
}

TEST(ColonnesListeUtilisateurs, ColonneDepuisUnNomSauvegarde) {
  // The caller's value before the call. It must come back unchanged when the name is not
  // recognised, as for the lower-case name and the empty one.
  constexpr int kColonneAppelant = 7;
  // The family number is read with or without the slash, so "/12" and "12" both give 12, while a
  // missing or non-numeric suffix gives 0. Names are case-sensitive, and ColUtilisateurVille is
  // accepted as a second spelling of column 22.
  const struct {
    const char16_t* Nom;
    int Colonne;
    int32_t Ident;
  } cas[] = {
      {u"ColUtilisateurFamille/12", 16, 12},
      {u"ColUtilisateurFamille12", 16, 12},
      {u"ColUtilisateurFamille", 16, 0},
      {u"ColUtilisateurFamille/x", 16, 0},
      {u"colutilisateurnom", kColonneAppelant, 0},
      {u"ColUtilisateurVille", 22, 0},
      {u"ColUtilisateurVilleAdresse", 22, 0},
      {u"", kColonneAppelant, 0},
  };
  for (const auto& c : cas) {
    TypeColonneUtilisateur colonne = kColonneAppelant;
    // The identifier is set to 0 even when the column is left alone, which the -1 start makes
    // visible.
    int32_t ident = -1;
    ColonneUtilisateurDepuisNom(c.Nom, colonne, ident);
    EXPECT_EQ(colonne, c.Colonne) << StringVersUtf8(c.Nom);
    EXPECT_EQ(ident, c.Ident) << StringVersUtf8(c.Nom);
  }
  // A family column's key reads back as column 16 with its family.
  TypeColonneUtilisateur colonne = 1;
  int32_t ident = 0;
  EXPECT_EQ(NomColonneFamilleUtilisateur(345), u"ColUtilisateurFamille/345");
  ColonneUtilisateurDepuisNom(NomColonneFamilleUtilisateur(345), colonne, ident);
  EXPECT_EQ(colonne, kColonneUtilisateurFamille);
  EXPECT_EQ(ident, 345);
}

// Only families that apply to GFBU_Utilisateur get a column, so "Équipes", reserved for groups,
// yields none. "Classes" comes first by name although it was created last.
TEST(ColonnesListeUtilisateurs, UneColonneParFamilleDUtilisateursEnOrdreDeNom) {
  TBaseUtilisateursDeTest base;
  const uint32_t zones = base.CreerFamille(u"Zones", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs}, 1);
  base.CreerFamille(u"Équipes", {GFBU_GroupeUtilisateurs}, 2);
  const uint32_t classes = base.CreerFamille(u"Classes", {GFBU_Utilisateur}, 3);
  // CreerFamille returns the article's number in the table, whereas columns are keyed by the
  // article's Ident, so the Ident has to be read back.
  const auto identZones = static_cast<int32_t>(base.Familles->GetArticle(zones).Ident);
  const auto identClasses = static_cast<int32_t>(base.Familles->GetArticle(classes).Ident);

  const auto colonnes = ColonnesFamillesUtilisateurs(*base.Familles);
  ASSERT_EQ(colonnes.size(), 2u);
  EXPECT_EQ(colonnes[0].Colonne, 25);
  EXPECT_EQ(colonnes[0].IdentFamille, identClasses);
  EXPECT_EQ(colonnes[1].Colonne, 26);
  EXPECT_EQ(colonnes[1].IdentFamille, identZones);
  // The saved name carries the family and not the position: columns 25 and 26 both read back as
  // column 16, told apart by their identifier alone.
  for (const auto& c : colonnes) {
    TypeColonneUtilisateur lue = 1;
    int32_t ident = 0;
    ColonneUtilisateurDepuisNom(c.Nom, lue, ident);
    EXPECT_EQ(lue, kColonneUtilisateurFamille);
    EXPECT_EQ(ident, c.IdentFamille);
  }
}

TEST(ColonnesListeUtilisateurs, ColonnesDesSauvegardesEtArchives) {
  // Pins the highest value of the type, so a column added after it makes this test fail until the
  // number is updated.
  EXPECT_EQ(TypeInfo<TypeColonneSauvegardesEtArchives>()->MaxValue, 36);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::NomColonne(ColSA_Date), u"ColSA_Date");
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::NomColonne(ColSA_PanneauxLumineux), u"ColSA_PanneauxLumineux");
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(ColSA_Type), 80);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(ColSA_Date), 120);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(ColSA_Notes), 70);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(ColSA_Matiere), 70);
}

}  // namespace
}  // namespace ql::test_ColonnesListeUtilisateurs

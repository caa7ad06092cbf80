/*
 * Checks how each administration item is tied to its label and to one Boolean of the rights
 * record. Two arrays hold the expected rows, and VerifierSection walks them, writing each item
 * into fresh rights, reading it back, then trying a value past the end. The later tests cover the
 * administrator enumerations, whose rows are numbered differently but lead to the same items, and
 * the item whose writing also grants a second right.
 */
#include "controller/baseutilisateurs/ItemsAdministrationUtilisateurs.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ql::test_ItemsAdministrationUtilisateurs {
namespace {

using TDroits = TypeDroitsAdministrationUtilisateurs;

// Each right item with the one Boolean it stands for (nil: a heading).
template <class E>
struct TLigneItem {
  E Item;
  const char16_t* Libelle;
  // A pointer to member, so that one loop can set a different Boolean for each row through
  // attendus.*Droit.
  bool TDroits::*Droit;
};

// Rows follow the enumeration's order without gaps, because VerifierSection compares each item
// with its index. A new enumerator needs its row at the same position.
const TLigneItem<TypeUA_Modif_Ens> kEnseignants[] = {
    {TUAMEns__Ens_Enseignant, u"Enseignants", nullptr},
    {TUAMEns_Ens_Creer, u"Créer des enseignants", &TDroits::CreerEnseignants},
    {TUAMEns_Ens_Modif, u"Modifier des enseignants", &TDroits::ModifierEnseignants},
    {TUAMEns_Ens_Suppr, u"Supprimer des enseignants", &TDroits::SupprimerEnseignants},
    {TUAMEns_Ens_Raz_mdp, u"Réinitialiser les mots de passe des enseignants",
     &TDroits::ReinitialiserMotsDePasseEnseignants},
    {TUAMEns_Ens_ApportDepassable, u"Autoriser le dépassement de l'apport d'un professeur",
     &TDroits::DepasserApportProfesseur},
    {TUAMEns__Ens_Personnel, u"Personnels", nullptr},
    {TUAMEns_Ens_VoirGererPersonnel, u"Afficher l'onglet Personnels", &TDroits::VoirGererPersonnels},
};

// Headings take up values as well: TUAMEtu__Org is 5, between the last student right at 4 and the
// first funding right at 6.
const TLigneItem<TypeUA_Modif_Etu> kEtudiants[] = {
    {TUAMEtu__Etu, u"Étudiants", nullptr},
    {TUAMEtu_Etu_Creer, u"Créer des étudiants", &TDroits::CreerEtudiants},
    {TUAMEtu_Etu_Modif, u"Modifier des étudiants", &TDroits::ModifierEtudiants},
    {TUAMEtu_Etu_Suppr, u"Supprimer des étudiants", &TDroits::SupprimerEtudiants},
    {TUAMEtu_Etu_Raz_mdp, u"Réinitialiser les mots de passe des étudiants", &TDroits::ReinitialiserMotsDePasseEtudiants},
    {TUAMEtu__Org, u"Organismes et financements", nullptr},
    {TUAMEtu_Fin_Consulter, u"Consulter les organismes et les financements", &TDroits::ConsulterOrganismesFinancements},
    {TUAMEtu_Fin_Editer, u"Saisir les organismes et financements", &TDroits::SaisirOrganismesFinancements},
    {TUAMEtu__Par, u"Parents", nullptr},
    {TUAMEtu_Par_Creer, u"Créer des parents", &TDroits::CreerParents},
    {TUAMEtu_Par_Modif, u"Modifier des parents", &TDroits::ModifierParents},
    {TUAMEtu_Par_Suppr, u"Supprimer des parents", &TDroits::SupprimerParents},
    {TUAMEtu_Par_Raz_mdp, u"Réinitialiser les mots de passe des parents", &TDroits::ReinitialiserMotsDePasseParents},
};

// Every label, and each right item reads and writes its own Boolean and no
// other (the entry of fundings aside, checked below).
template <class E, size_t N>
void VerifierSection(const TLigneItem<E> (&ALignes)[N]) {
  // MaxValue is the last ordinal, so the 8 teacher rows call for a MaxValue of 7. The check is
  // fatal, since a table of another length would leave items untested or run past the enumeration.
  ASSERT_EQ(static_cast<int64_t>(N), TypeInfo<E>()->MaxValue + 1);
  for (size_t i = 0; i < N; ++i) {
    const TLigneItem<E>& ligne = ALignes[i];
    // Fatal too: once a row is out of place, the label and Boolean checked below belong to another
    // item.
    ASSERT_EQ(ligne.Item, static_cast<E>(i));
    EXPECT_EQ(LibelleItemAdministration(ligne.Item), ligne.Libelle);

    TDroits droits;
    EcrireDroitAdministration(ligne.Item, droits, true);
    TDroits attendus;
    if (ligne.Droit) attendus.*(ligne.Droit) = true;
    // Writing this item sets two Booleans, so the record expected for it has both.
    if (ligne.Droit == &TDroits::SaisirOrganismesFinancements) attendus.ConsulterOrganismesFinancements = true;
    EXPECT_EQ(droits, attendus) << i;

    // The two reads start from the opposite of the stored right, so a read that did nothing would
    // be caught: a right turns false into true here and true into false below, while a heading
    // leaves both as they were.
    bool valeur = false;
    LireDroitAdministration(ligne.Item, valeur, droits);
    EXPECT_EQ(valeur, ligne.Droit != nullptr) << i;  // a heading leaves the value as it was
    bool inchange = true;
    LireDroitAdministration(ligne.Item, inchange, TDroits{});
    EXPECT_EQ(inchange, ligne.Droit == nullptr) << i;
  }
  // Outside the enumeration: no label, nothing read or written.
  const auto hors = static_cast<E>(N);
  EXPECT_EQ(LibelleItemAdministration(hors), u"");
  TDroits droits;
  EcrireDroitAdministration(hors, droits, true);
  EXPECT_EQ(droits, TDroits{});
  // Starts at true while the rights read are all unset, so a stray read would turn it to false.
  bool valeur = true;
  LireDroitAdministration(hors, valeur, TDroits{});
  EXPECT_TRUE(valeur);
}

TEST(ItemsAdministrationUtilisateurs, LibellesEtDroitsDeChaqueItem) {
  VerifierSection(kEnseignants);
  VerifierSection(kEtudiants);
}

// For GA_Admin, row 4 is not the password reset it is for GA_Modif, so the item that follows moves
// up into its place. Treating a row number or an administrator value as a TypeUA_Modif value would
// therefore pick the wrong right.
TEST(ItemsAdministrationUtilisateurs, LignesDUnProfilAdministrateurSansReinitialisation) {
  const struct {
    TypeGenreAutorisation Genre;
    const char16_t* Libelle;
  } cas[] = {
      {GA_Admin, u"Autoriser le dépassement de l'apport d'un professeur"},
      {GA_Modif, u"Réinitialiser les mots de passe des enseignants"},
  };
  for (const auto& c : cas)
    EXPECT_EQ(LibelleItemAdministration(ItemAdministrationEnsDeLigne(c.Genre, 4)), c.Libelle);
  EXPECT_EQ(LibelleItemAdministration(TUAAEns_Ens_ApportDepassable),
            u"Autoriser le dépassement de l'apport d'un professeur");

  TDroits droits;
  // Writing through the administrator item must reach the right its label names, not the reset
  // found at row 4 of the other enumeration.
  EcrireDroitAdministration(TUAAEns_Ens_ApportDepassable, droits, true);
  EXPECT_TRUE(droits.DepasserApportProfesseur);
  EXPECT_FALSE(droits.ReinitialiserMotsDePasseEnseignants);

  // Each administrator row is the item of the same suffix.
  EXPECT_EQ(ItemAdministration(TUAAEns_Ens_VoirGererPersonnel), TUAMEns_Ens_VoirGererPersonnel);
  EXPECT_EQ(ItemAdministration(TUAAEtu__Org), TUAMEtu__Org);
  EXPECT_EQ(ItemAdministration(TUAAEtu_Fin_Editer), TUAMEtu_Fin_Editer);
  EXPECT_EQ(ItemAdministration(TUAAEtu_Par_Suppr), TUAMEtu_Par_Suppr);
  // The same shift among students: TUAMEtu__Org is 5 in its own enumeration but sits on row 4 for
  // an administrator.
  EXPECT_EQ(ItemAdministrationEtuDeLigne(GA_Admin, 4), TUAMEtu__Org);
  EXPECT_EQ(ItemAdministrationEtuDeLigne(GA_Modif, 4), TUAMEtu_Etu_Raz_mdp);
  // Outside the enumeration: the section's heading.
  EXPECT_EQ(ItemAdministration(static_cast<TypeUA_Admin_Ens>(7)), TUAMEns__Ens_Enseignant);
  EXPECT_EQ(ItemAdministration(static_cast<TypeUA_Admin_Etu>(200)), TUAMEtu__Etu);
  // Value 11 is TUAMEtu_Par_Suppr in TypeUA_Modif_Etu but already outside the shorter
  // administrator enumeration, so the label falls back to the heading's.
  EXPECT_EQ(LibelleItemAdministration(static_cast<TypeUA_Admin_Etu>(11)), u"Étudiants");
}

TEST(ItemsAdministrationUtilisateurs, PersonnelsNeChangeAucunDroit) {
  TDroits droits;
  // One right is set beforehand and others are left unset, so that neither the write of false nor
  // the write of true below could pass unnoticed.
  droits.VoirGererPersonnels = true;
  droits.CreerEnseignants = true;
  const TDroits avant = droits;
  EcrireDroitAdministration(TUAMEns__Ens_Personnel, droits, false);
  EcrireDroitAdministration(TUAAEns__Ens_Personnel, droits, true);
  EXPECT_EQ(droits, avant);
}

TEST(ItemsAdministrationUtilisateurs, SaisirLesFinancementsDonneLaConsultation) {
  TDroits droits;
  EcrireDroitAdministration(TUAMEtu_Fin_Editer, droits, true);
  EXPECT_TRUE(droits.SaisirOrganismesFinancements);
  EXPECT_TRUE(droits.ConsulterOrganismesFinancements);
  // The link works one way: withdrawing the entry right leaves consultation granted. The
  // administrator item undoes here what the other enumeration's item granted, as both reach the
  // same Booleans.
  EcrireDroitAdministration(TUAAEtu_Fin_Editer, droits, false);
  EXPECT_FALSE(droits.SaisirOrganismesFinancements);
  EXPECT_TRUE(droits.ConsulterOrganismesFinancements);
  // Withdrawing the consultation is the consultation's own item.
  EcrireDroitAdministration(TUAMEtu_Fin_Consulter, droits, false);
  EXPECT_FALSE(droits.ConsulterOrganismesFinancements);
}

}  // namespace
}  // namespace ql::test_ItemsAdministrationUtilisateurs

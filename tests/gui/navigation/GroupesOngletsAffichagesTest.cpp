// The navigation model: identifiers unique without regard to case, refreshes
// that report what changed and hide tabs whose sub-tabs are all hidden, the
// current tab giving way when it becomes unavailable, and selections that
// ask the whole path before switching it.
#include "gui/navigation/GroupesOngletsAffichages.h"

#include <gtest/gtest.h>

#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql::test_GroupesOngletsAffichages {
namespace {

// A root collection with tabs "A", "B", "C"; "B" holds sub-tabs "B1", "B2".
struct TArbre {
  // Must stay declared before A, B and C: members are initialised in declaration order, and these
  // three are added to it as they are created.
  TCollectionAffichage Racine{nullptr};
  TObjetAffichage* A = Nouveau<TObjetAffichage>(&Racine, u"A");
  TObjetAffichage* B = Nouveau<TObjetAffichage>(&Racine, u"B");
  TObjetAffichage* C = Nouveau<TObjetAffichage>(&Racine, u"C");
  // The sub-tabs wait for the constructor body because B has no sub-collection before that.
  TObjetAffichage* B1 = nullptr;
  TObjetAffichage* B2 = nullptr;
  // What the handlers saw, in order: "+B" for an activation, "+B*" when B is the target of the
  // selection, "-B" for a deactivation.
  std::vector<String> Journal;

  TArbre() {
    B->SetSousCollection(std::make_unique<TCollectionAffichage>(B));
    B1 = Nouveau<TObjetAffichage>(B->SousCollection(), u"B1");
    B2 = Nouveau<TObjetAffichage>(B->SousCollection(), u"B2");
    for (TObjetAffichage* o : {A, B, C, B1, B2}) {
      // The handlers keep this object's address, so a TArbre must not be copied or moved once
      // built.
      o->OnActivation = [this](TObjetAffichage& AObjet, TContexteAffichage, bool AEstCible) {
        Journal.push_back(u"+" + AObjet.ID() + (AEstCible ? u"*" : u""));
      };
      o->OnDesactivation = [this](TObjetAffichage& AObjet, TContexteAffichage) {
        Journal.push_back(u"-" + AObjet.ID());
      };
    }
  }
};

// Changes nothing at once: it replaces the object's update handler, and the two values take effect
// at the next Update of the collection. They are captured by value because the handler outlives
// this call.
void Rendre(TObjetAffichage& AObjet, bool AVisible, bool AActif) {
  AObjet.OnMiseAJour = [AVisible, AActif](TContexteAffichage, TObjetAffichage&, TypeEtatObjetAffichage& AEtat) {
    AEtat.Visible = AVisible;
    AEtat.Actif = AActif;
  };
}

TEST(GroupesOngletsAffichages, AnIdentifierDifferingOnlyInCaseIsRefused) {
  TArbre arbre;
  // Created outside any collection and held by an owner, since a refused object is not taken over
  // by the collection.
  TObjetPossede<TObjetAffichage> doublon(Nouveau<TObjetAffichage>(nullptr, u"b"));
  // "b" clashes with "B". The refusal gives -1 and leaves both the collection and the object as
  // they were.
  EXPECT_EQ(arbre.Racine.Ajouter(doublon.get()), -1);
  EXPECT_EQ(arbre.Racine.Nombre(), 3);
  EXPECT_EQ(doublon->Collection(), nullptr);
  EXPECT_EQ(arbre.Racine.GetItemFromID(u"b"), arbre.B);
  EXPECT_EQ(arbre.B2->Position(), 1);
  EXPECT_EQ(arbre.B2->Proprietaire(), arbre.B);
  // Positions start at 0, so with three tabs 3 is the first index out of range and gives null.
  EXPECT_EQ(arbre.Racine.GetItem(3), nullptr);
}

TEST(GroupesOngletsAffichages, ARenameAloneReportsTextsWithoutStructure) {
  TArbre arbre;
  arbre.A->OnMiseAJour = [](TContexteAffichage, TObjetAffichage& AObjet, TypeEtatObjetAffichage&) {
    AObjet.FLibelle = u"Planning";
  };
  TypeChangementsUpdateCollectionAffichage changements;
  arbre.Racine.Update(nullptr, changements);
  EXPECT_TRUE(changements.Contient(CUCA_Libelles));
  EXPECT_FALSE(changements.Contient(CUCA_Structure));

  arbre.A->OnMiseAJour = [](TContexteAffichage, TObjetAffichage&, TypeEtatObjetAffichage& AEtat) { AEtat.Force = true; };
  // The same result object is passed again. The text change reported before must be gone, so
  // Update does not add to earlier results.
  arbre.Racine.Update(nullptr, changements);
  EXPECT_TRUE(changements.Contient(CUCA_Structure));
  EXPECT_FALSE(changements.Contient(CUCA_Libelles));
}

TEST(GroupesOngletsAffichages, ATabWhoseSubTabsAreAllHiddenHidesItself) {
  TArbre arbre;
  Rendre(*arbre.B1, false, true);
  Rendre(*arbre.B2, false, true);
  TypeChangementsUpdateCollectionAffichage changements;
  arbre.Racine.Update(nullptr, changements);
  EXPECT_TRUE(changements.Structure);
  EXPECT_FALSE(arbre.B->Visible());
  // A and C remain, although nothing asked for B itself to be hidden.
  EXPECT_EQ(arbre.Racine.NombreVisibles(), 2);

  // One visible sub-tab is enough to bring B back, while B1 stays unavailable.
  Rendre(*arbre.B2, true, true);
  arbre.Racine.Update(nullptr, changements);
  EXPECT_TRUE(arbre.B->Visible());
  EXPECT_FALSE(arbre.B1->EstDisponible());
  EXPECT_TRUE(arbre.B2->EstDisponible());
}

TEST(GroupesOngletsAffichages, AnInactiveCurrentTabGivesWayToTheFirstAvailableSiblingOrStays) {
  TArbre arbre;
  arbre.Racine.SetObjetAffichageCourant(arbre.B);
  // A comes first but is made inactive too, so the search has to skip it and settle on C.
  Rendre(*arbre.A, true, false);
  Rendre(*arbre.B, true, false);
  TypeChangementsUpdateCollectionAffichage changements;
  arbre.Racine.Update(nullptr, changements);
  EXPECT_EQ(arbre.Racine.ObjetAffichageCourant(), arbre.C);

  // A and B are still inactive from the step before, so hiding C leaves no candidate at all.
  Rendre(*arbre.C, false, true);
  arbre.Racine.Update(nullptr, changements);
  EXPECT_EQ(arbre.Racine.ObjetAffichageCourant(), arbre.C);  // nothing available: stays
}

TEST(GroupesOngletsAffichages, NextAvailableClimbsToTheOwnerOnlyWhenItIsAvailable) {
  TArbre arbre;
  Rendre(*arbre.B2, true, false);
  TypeChangementsUpdateCollectionAffichage changements;
  arbre.Racine.Update(nullptr, changements);
  EXPECT_EQ(arbre.B1->ObjetSuivantDisponible(true), nullptr);
  // With true the search stays among B1's siblings, where B2 is inactive. With false it goes on to
  // B's level, whose first available tab is A.
  EXPECT_EQ(arbre.B1->ObjetSuivantDisponible(false), arbre.A);  // the owner's first sibling
  Rendre(*arbre.B, true, false);
  arbre.Racine.Update(nullptr, changements);
  // A is still available, but B1's owner no longer is, and that alone stops the climb.
  EXPECT_EQ(arbre.B1->ObjetSuivantDisponible(false), nullptr);
}

TEST(GroupesOngletsAffichages, ARefusalHighInThePathStopsBeforeAnyDeactivation) {
  TArbre arbre;
  // A is made current first so that a refused selection has something it could wrongly deactivate.
  ASSERT_TRUE(TObjetAffichage::SelectionnerObjetAffichage(*arbre.A, true, nullptr));
  arbre.Journal.clear();
  std::vector<String> demandes;
  for (TObjetAffichage* o : {arbre.B, arbre.B2}) {
    o->OnDemandeActivation = [&demandes](TObjetAffichage& AObjet, TContexteAffichage, bool& AAccepte) {
      demandes.push_back(AObjet.ID());
      // B refuses, B2 would accept. The path is asked from the top, so B2 is not even asked and
      // demandes holds only "B".
      AAccepte = AObjet.ID() != u"B";
    };
  }
  EXPECT_FALSE(TObjetAffichage::SelectionnerObjetAffichage(*arbre.B2, true, nullptr));
  EXPECT_EQ(demandes, (std::vector<String>{u"B"}));
  EXPECT_TRUE(arbre.Journal.empty());
  EXPECT_EQ(arbre.Racine.ObjetAffichageCourant(), arbre.A);

  arbre.B->OnDemandeActivation = nullptr;
  EXPECT_TRUE(TObjetAffichage::SelectionnerObjetAffichage(*arbre.B2, true, nullptr));
  // Once the whole path agrees, A is left first, then B and B2 are entered from the top down, and
  // only B2 is marked as the target.
  EXPECT_EQ(arbre.Journal, (std::vector<String>{u"-A", u"+B", u"+B2*"}));
  EXPECT_TRUE(arbre.B2->EstCourant());
  EXPECT_TRUE(arbre.B->EstCourant());
}

TEST(GroupesOngletsAffichages, SelectingTheCurrentTabDeactivatesThenActivatesItAndItsCurrentSubTab) {
  TArbre arbre;
  ASSERT_TRUE(TObjetAffichage::SelectionnerObjetAffichage(*arbre.B1, true, nullptr));
  arbre.Journal.clear();
  EXPECT_TRUE(TObjetAffichage::SelectionnerObjetAffichage(*arbre.B, false, nullptr));
  // B and its current sub-tab B1 are left, B is entered as the target, then B1 is left once more
  // before it is entered again.
  EXPECT_EQ(arbre.Journal, (std::vector<String>{u"-B", u"-B1", u"+B*", u"-B1", u"+B1"}));
}

TEST(GroupesOngletsAffichages, AlwaysVisibleDisplaysForceVisibleAndActive) {
  TArbre arbre;
  // The option is shared by the whole program. The results are copied to locals and the option put
  // back before anything is checked.
  const bool avant = OptionsLibrairies().AffichagesToujoursVisibles;
  OptionsLibrairies().AffichagesToujoursVisibles = true;
  Rendre(*arbre.A, false, false);
  TypeChangementsUpdateCollectionAffichage changements;
  arbre.Racine.Update(nullptr, changements);
  const bool visible = arbre.A->Visible();
  const bool actif = arbre.A->Actif();
  TSetupObjetAffichage::SetVisible(*arbre.C, false);
  const bool cVisible = arbre.C->Visible();
  OptionsLibrairies().AffichagesToujoursVisibles = avant;
  EXPECT_TRUE(visible);
  EXPECT_TRUE(actif);
  EXPECT_TRUE(cVisible);
  // The same call that had no effect while the option was on now hides the tab.
  TSetupObjetAffichage::SetVisible(*arbre.C, false);
  EXPECT_FALSE(arbre.C->Visible());
}

TEST(GroupesOngletsAffichages, AWorkGroupTakesItsColoursFromItsSet) {
  TCollectionAffichage racine(nullptr);
  // Four distinct values show which one each getter reads: the fill takes the third, the tab
  // background the first.
  const TJeuxCouleurs jeu{0x111111, 0x222222, 0x333333, 0x444444, u"Bleu"};
  TGroupeDeTravail* groupe = Nouveau<TGroupeDeTravail>(&racine, u"G", jeu);
  TObjetAffichage* simple = Nouveau<TObjetAffichage>(&racine, u"S");
  EXPECT_EQ(groupe->CouleurRemplissage(), 0x333333);
  EXPECT_EQ(groupe->CouleurFondOnglet(), 0x111111);
  TJeuxCouleurs copie;
  groupe->GetJeuCouleurs(copie);
  EXPECT_EQ(copie, jeu);
  // A plain tab has no colour set and answers with fixed colours.
  EXPECT_EQ(simple->CouleurRemplissage(), clRed);
  EXPECT_EQ(simple->CouleurAccentuation(), TColor{0x00E47501});
  EXPECT_EQ(simple->CouleurContraste(), clBlack);
}

}  // namespace
}  // namespace ql::test_GroupesOngletsAffichages

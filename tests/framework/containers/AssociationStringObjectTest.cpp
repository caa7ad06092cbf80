/*
 * Checks a map from strings to object pointers that may own the objects it holds. Most cases run
 * with and without the reverse lookup, as the rule that a shared object is freed with its last key
 * must not depend on it. Objects write their destruction to a journal, so a test can tell a missed
 * release from a double one. The remaining tests cover value iteration, interfaced objects and a
 * caller-supplied functor that does the freeing.
 */
#include "framework/containers/AssociationStringObject.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace ql::test_AssociationStringObject {
namespace {

// Counts how many times each object was destroyed.
struct TJournalDestructions {
  std::map<int, int> Destructions;
  int Total() const {
    int total = 0;
    for (const auto& [numero, fois] : Destructions) total += fois;
    return total;
  }
};

class TObjetCompte {
 public:
  TObjetCompte(int ANumero, TJournalDestructions* AJournal) : FNumero(ANumero), FJournal(AJournal) {}
  // Writes to the journal, so the journal must outlive every object that points to it.
  ~TObjetCompte() { ++FJournal->Destructions[FNumero]; }
  int Numero() const { return FNumero; }

 private:
  int FNumero;
  TJournalDestructions* FJournal;
};

using TAssociation = TAssociationStringObject<TObjetCompte>;

// With and without the reverse lookup: an object shared by two keys must go
// once either way.
class AssociationStringObject : public ::testing::TestWithParam<bool> {
 protected:
  // Returns an owning raw pointer: either a releasing association takes it over or the test
  // deletes it.
  TObjetCompte* Objet(int ANumero) { return new TObjetCompte(ANumero, &FJournal); }
  TObjetPossede<TAssociation> Creer(bool ALibererValeurs) {
    // The test parameter decides the reverse lookup, while each test chooses whether values are
    // released.
    return CreerPossede<TAssociation>(ALibererValeurs, GetParam());
  }
  TJournalDestructions FJournal;
};

TEST_P(AssociationStringObject, NilRemovesTheKeyAndFreesItsObject) {
  TObjetPossede<TAssociation> association = Creer(true);
  association->Affecter(u"x", Objet(1));
  EXPECT_EQ(association->Valeur(u"x")->Numero(), 1);
  // A null pointer plays the part of the default value: it removes the key, and here the object
  // goes with it because no other key holds it.
  association->Affecter(u"x", nullptr);
  EXPECT_FALSE(association->ContientCle(u"x"));
  EXPECT_EQ(association->Valeur(u"x"), nullptr);
  EXPECT_EQ(FJournal.Destructions[1], 1);
  // Removing a key that was never there must free nothing, so the total stays at 1.
  association->Affecter(u"absente", nullptr);
  EXPECT_EQ(FJournal.Total(), 1);
}

TEST_P(AssociationStringObject, AReplacedObjectIsNotFreed) {
  TObjetPossede<TAssociation> association = Creer(true);
  TObjetCompte* premier = Objet(1);
  association->Affecter(u"x", premier);
  association->Affecter(u"x", Objet(2));
  EXPECT_EQ(FJournal.Total(), 0) << "the caller takes the replaced object back";
  // The test owns this object again. Had the replacement freed it, this would be a second delete.
  delete premier;
  // Destroys the association before the counts are read, so that object 2 is gone as well.
  association.reset();
  EXPECT_EQ(FJournal.Destructions[1], 1);
  EXPECT_EQ(FJournal.Destructions[2], 1);
}

TEST_P(AssociationStringObject, ASharedObjectGoesWithTheLastKeyHoldingIt) {
  TObjetPossede<TAssociation> association = Creer(true);
  TObjetCompte* partage = Objet(1);
  association->Affecter(u"a", partage);
  association->Affecter(u"b", partage);
  // Key b still holds the object, so this removal must find that second holder before deciding
  // whether to free.
  association->Affecter(u"a", nullptr);
  EXPECT_EQ(FJournal.Total(), 0);
  EXPECT_EQ(association->Valeur(u"b")->Numero(), 1) << "still alive";
  association->Affecter(u"b", nullptr);
  EXPECT_EQ(FJournal.Destructions[1], 1);
}

TEST_P(AssociationStringObject, ViderAndDestructionFreeEachObjectOnce) {
  TObjetPossede<TAssociation> association = Creer(true);
  TObjetCompte* partage = Objet(1);
  association->Affecter(u"a", partage);
  association->Affecter(u"b", partage);
  association->Affecter(u"c", Objet(2));
  association->Affecter(u"d", Objet(3));
  association->Affecter(u"d", nullptr);  // a free slot holding nil is not freed again
  association->Vider();
  // Comparing the whole map checks each object separately: a missed release and a double one could
  // cancel out in a total.
  EXPECT_EQ(FJournal.Destructions, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(association->Count(), 0);

  association->Affecter(u"e", Objet(4));
  // A second object with the same number 4, not the one under e. The number is then expected
  // twice: once for e, and once for the object shared by f and g. With the three freed earlier the
  // total is 5.
  association->Affecter(u"f", Objet(4));
  association->Affecter(u"g", association->Valeur(u"f"));
  association.reset();
  EXPECT_EQ(FJournal.Destructions[4], 2);
  EXPECT_EQ(FJournal.Total(), 5);
}

TEST_P(AssociationStringObject, WithoutReleasingNothingIsFreed) {
  TObjetCompte* objet = Objet(1);
  {
    TObjetPossede<TAssociation> association = Creer(false);
    association->Affecter(u"a", objet);
    association->Affecter(u"b", objet);
    // Removal, Vider and the association's destructor are each given a chance to free the object,
    // and none may.
    association->Affecter(u"a", nullptr);
    association->Vider();
    association->Affecter(u"c", objet);
  }
  EXPECT_EQ(FJournal.Total(), 0);
  delete objet;
}

TEST_P(AssociationStringObject, KeysAreCaseSensitiveInCodeUnitOrder) {
  TObjetPossede<TAssociation> association = Creer(true);
  association->Affecter(u"a", Objet(1));
  association->Affecter(u"A", Objet(2));
  association->Affecter(u"B", Objet(3));
  EXPECT_EQ(association->Valeur(u"a")->Numero(), 1);
  EXPECT_EQ(association->Valeur(u"A")->Numero(), 2);
  std::vector<String> cles;
  String cle;
  for (bool encore = association->PremiereCle(cle); encore; encore = association->CleSuivante(cle)) {
    cles.push_back(cle);
  }
  EXPECT_EQ(cles, (std::vector<String>{u"A", u"B", u"a"}));
}

// Runs each parameterized test twice, with the reverse lookup off and then on.
INSTANTIATE_TEST_SUITE_P(RechercheInverse, AssociationStringObject, ::testing::Bool());

TEST(AssociationStringObjectValeurs, ValuesIterateByAddressOncePerObject) {
  TJournalDestructions journal;
  TObjetCompte objets[3] = {{0, &journal}, {1, &journal}, {2, &journal}};  // ascending addresses
  // Values are not released here, because the objects live in an array on the stack.
  TObjetPossede<TAssociation> association = CreerPossede<TAssociation>(false, true);
  association->Affecter(u"z", &objets[0]);
  association->Affecter(u"y", &objets[2]);
  association->Affecter(u"x", &objets[1]);
  // The third object now has two keys but must appear once. The expected 0, 1, 2 also differs from
  // the insertion order 0, 2, 1.
  association->Affecter(u"w", &objets[2]);
  std::vector<int> numeros;
  TObjetCompte* valeur = nullptr;
  for (bool encore = association->PremiereValeur(valeur); encore; encore = association->ValeurSuivante(valeur)) {
    numeros.push_back(valeur->Numero());
  }
  EXPECT_EQ(numeros, (std::vector<int>{0, 1, 2}));
}

// An interfaced value goes through Liberer: at once when unreferenced, else
// at its last interface reference.
class TObjetInterfaceCompte : public TObjetInterfacable {
 public:
  explicit TObjetInterfaceCompte(int* ADestructions) : TObjetInterfacable(false), FDestructions(ADestructions) {}

 protected:
  ~TObjetInterfaceCompte() override { ++*FDestructions; }

 private:
  int* FDestructions;
};

TEST(AssociationStringObjectValeurs, InterfacedObjectsGoThroughLiberer) {
  int destructions = 0;
  auto* libre = Nouveau<TObjetInterfaceCompte>(&destructions);
  auto* reference = Nouveau<TObjetInterfaceCompte>(&destructions);
  // Holds an interface reference across the association's destruction, which is what delays the
  // release of this object.
  IPtr<IInterface> tenue(reference);
  {
    TObjetPossede<TAssociationStringObject<TObjetInterfaceCompte>> association =
        CreerPossede<TAssociationStringObject<TObjetInterfaceCompte>>(true, false);
    association->Affecter(u"libre", libre);
    association->Affecter(u"reference", reference);
  }
  EXPECT_EQ(destructions, 1) << "the referenced object waits for its last reference";
  // Dropping the last reference completes the release that the association had asked for.
  tenue = nullptr;
  EXPECT_EQ(destructions, 2);
}

struct TLiberateurCompte {
  // Static because the functor is given to the association as a type, which leaves the test no
  // instance to inspect.
  static inline std::vector<int> Liberes;
  void operator()(TObjetCompte* AObjet) const {
    Liberes.push_back(AObjet->Numero());
    delete AObjet;
  }
};

TEST(AssociationStringObjectValeurs, AGivenLiberateurFreesTheObjects) {
  TJournalDestructions journal;
  // The list persists between runs in one process, so a repeated test would otherwise see the
  // earlier 7 too.
  TLiberateurCompte::Liberes.clear();
  {
    auto association = CreerPossede<TAssociationStringObject<TObjetCompte, TLiberateurCompte>>(true, true);
    association->Affecter(u"a", new TObjetCompte(7, &journal));
  }
  EXPECT_EQ(TLiberateurCompte::Liberes, (std::vector<int>{7}));
  // One destruction in total: the functor's delete replaces the usual release and is not added to
  // it.
  EXPECT_EQ(journal.Total(), 1);
}

}  // namespace
}  // namespace ql::test_AssociationStringObject

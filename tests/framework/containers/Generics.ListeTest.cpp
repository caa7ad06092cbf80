/*
 * Exercises the list through its positions, order tracking, searches, capacity, copies, iterators
 * and sorting. The thread through many tests is NonTrie: appends, replacements and moves can set
 * it, IndiceDe reads it to choose between binary and linear search, and Trier does nothing while
 * it is false. Comparers belong to the element type and can be installed once, so the tests that
 * install one use a type of their own.
 */
#include "framework/containers/Generics.Liste.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Generics_Liste {
namespace {

// Gives the elements as a plain vector, so that a whole list is compared, and printed on failure,
// in one expectation.
std::vector<int> Contenu(const TypeListe<int>& AListe) { return AListe.CopieElements(); }

// A list built by appending: ascending as long as each value is not below the
// previous last one.
TypeListe<int> ParAjouts(std::initializer_list<int> AValeurs) {
  TypeListe<int> liste;
  for (int valeur : AValeurs) liste.Ajouter(valeur);
  return liste;
}

TEST(TypeListe, NegativePositionsCountFromTheEndAndOthersRaiseRangeError) {
  TypeListe<int> liste{10, 20, 30};
  EXPECT_EQ(liste.GetElement(-1), 30);
  EXPECT_EQ(liste[-3], 10);
  // With three elements the valid positions run from -3 to 2. 3 and -4 are the first ones outside,
  // and INT32_MIN stays negative even after the count is added to it.
  for (int position : {3, -4, 1000, INT32_MIN}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(MessageLeve<ERangeError>([&] { (void)liste.GetElement(position); }), u"Erreur de vérification d'étendue");
    EXPECT_EQ(MessageLeve<ERangeError>([&] { liste.SetElement(position, 0); }), u"Erreur de vérification d'étendue");
    EXPECT_EQ(MessageLeve<ERangeError>([&] { liste.Extraire(position); }), u"Erreur de vérification d'étendue");
    EXPECT_EQ(MessageLeve<ERangeError>([&] { liste.Deplacer(0, position); }), u"Erreur de vérification d'étendue");
    EXPECT_EQ(MessageLeve<ERangeError>([&] { liste.Deplacer(position, 0); }), u"Erreur de vérification d'étendue");
  }
  // Inserting accepts the count itself (append) but nothing beyond.
  EXPECT_EQ(MessageLeve<ERangeError>([&] { liste.Inserer(4, 0); }), u"Erreur de vérification d'étendue");
  // -4 + 3 gives -1, one place before the first element.
  EXPECT_EQ(MessageLeve<ERangeError>([&] { liste.Inserer(-4, 0); }), u"Erreur de vérification d'étendue");
  EXPECT_EQ(Contenu(liste), (std::vector<int>{10, 20, 30}));  // failed operations changed nothing
  // 3 is the count here, so this appends. The next call sees four elements: -1 becomes position 3
  // and 35 goes in front of 40.
  liste.Inserer(3, 40);
  liste.Inserer(-1, 35);  // before the last one
  EXPECT_EQ(Contenu(liste), (std::vector<int>{10, 20, 30, 35, 40}));
  // Neither insertion put a value out of order with its neighbours, so the list is still known as
  // ascending.
  EXPECT_FALSE(liste.NonTrie());
}

TEST(TypeListe, NegativeCountOrCapacityIsAnInvalidArgument) {
  TypeListe<int> liste{1, 2};
  EXPECT_EQ(MessageLeve<EArgumentException>([&] { liste.SetNombre(-1); }), u"Argument non valide");
  EXPECT_EQ(MessageLeve<EArgumentException>([&] { liste.SetCapacite(-1); }), u"Argument non valide");
  EXPECT_EQ(Contenu(liste), (std::vector<int>{1, 2}));
}

TEST(TypeListe, AppendingKeepsTrackOfAscendingOrder) {
  // Equal neighbours such as 2, 2 count as ascending; only a value below its predecessor sets the
  // flag.
  TypeListe<int> liste = ParAjouts({1, 2, 2, 3});
  EXPECT_FALSE(liste.NonTrie());
  liste.Ajouter(0);
  EXPECT_TRUE(liste.NonTrie());
  // Vider forgets the order; appending in any order from a single element starts over.
  liste.Vider();
  EXPECT_FALSE(liste.NonTrie());
  liste.Ajouter(5);
  EXPECT_FALSE(liste.NonTrie());
  // 6 may follow 5, but 4 is below 6: a bulk append also compares the new values with each other.
  liste.AjouterTableau({6, 4});
  EXPECT_TRUE(liste.NonTrie());
}

// The order of appended values is checked when first needed; the answer must
// be the one of checking each append at once, whatever comes first.
TEST(TypeListe, AnOrderBrokenByAnAppendStaysBrokenWhateverFollows) {
  using FSuite = std::function<void(TypeListe<int>&)>;
  // Each step runs before NonTrie has been asked for, on 1 3 5 4 6 where the 4 breaks the order.
  // Extraire(2) and Supprimer(5) both leave 1 3 4 6, which looks ascending, yet the answer must
  // remain true. A step that changes the elements before the pending check is settled would lose
  // the break.
  for (const FSuite& suite : std::vector<FSuite>{
           [](TypeListe<int>& l) { l.Extraire(2); },  // removing the culprit does not restore the order
           [](TypeListe<int>& l) { l.Extraire(-1); },
           [](TypeListe<int>& l) { l.SetElement(0, 0); },
           [](TypeListe<int>& l) { l.Inserer(4, 9); },
           [](TypeListe<int>& l) { l.Supprimer(5); },
           [](TypeListe<int>& l) { l = TypeListe<int>(l); },
           [](TypeListe<int>& l) { l.AjouterTableau({10, 11}); },
       }) {
    TypeListe<int> liste = ParAjouts({1, 3, 5, 4, 6});
    suite(liste);
    EXPECT_TRUE(liste.NonTrie()) << testing::PrintToString(Contenu(liste));
  }
  TypeListe<int> liste = ParAjouts({1, 3, 5, 4});
  // The copy is taken while the order of the appended values is still unchecked, so both lists
  // have to reach their own answer later.
  const TypeListe<int> copie = liste;
  liste.Trier();
  EXPECT_TRUE(copie.NonTrie());
  EXPECT_FALSE(liste.NonTrie());
  // Sorting moved 4 to position 2 in the other list; the copy must still find it at 3.
  EXPECT_EQ(copie.IndiceDe(4), 3);
}

TEST(TypeListe, ReplacingOrInsertingBreaksTheOrderOnlyAgainstANeighbour) {
  struct Cas {
    bool Inserer;
    int Position;
    int Valeur;
    bool NonTrie;
  };
  // The starting list is 1 3 5. Only the values next to the changed position matter, so replacing
  // 3 by 4 is fine between 1 and 5, while 6 exceeds the 5 that follows it.
  for (const Cas& cas : std::vector<Cas>{
           {false, 1, 4, false},   // 1 4 5
           {false, 1, 3, false},   // equal neighbours allowed
           {false, 1, 6, true},    // after its successor
           {false, 1, 0, true},    // before its predecessor
           {false, -1, 9, false},  // the last one has no successor
           {false, 0, -5, false},  // the first one has no predecessor
           {true, 1, 2, false},    // 1 2 3 5
           {true, 1, 4, true},     // 1 4 3 5: after the element it is inserted before
           {true, 3, 0, true},     // appended below the last one
           {true, 0, 0, false},
       }) {
    SCOPED_TRACE(testing::Message() << cas.Inserer << " " << cas.Position << " " << cas.Valeur);
    // A new list for each case is needed because the flag stays set once the order is broken.
    TypeListe<int> liste = ParAjouts({1, 3, 5});
    if (cas.Inserer) {
      liste.Inserer(cas.Position, cas.Valeur);
    } else {
      liste.SetElement(cas.Position, cas.Valeur);
    }
    EXPECT_EQ(liste.NonTrie(), cas.NonTrie);
  }
}

TEST(TypeListe, IndiceDeFindsTheLowestMatchAndComplementsTheCountWhenMissing) {
  // Ten elements known as ascending are enough for the binary search, which may land on any of
  // several equal values. It must still report the first: 2 fills positions 1 to 4, 5 fills 5 and
  // 6, 9 fills 8 and 9.
  TypeListe<int> liste = ParAjouts({1, 2, 2, 2, 2, 5, 5, 7, 9, 9});
  ASSERT_FALSE(liste.NonTrie());
  EXPECT_EQ(liste.IndiceDe(2), 1);
  EXPECT_EQ(liste.IndiceDe(5), 5);
  EXPECT_EQ(liste.IndiceDe(9), 8);
  EXPECT_EQ(liste.IndiceDe(1), 0);
  // A missing value gives the complement of the count, ~10 = -11, and not an insertion point. 0
  // and 10 lie beyond the ends, 3 and 8 fall between stored values.
  for (int absent : {0, 3, 8, 10}) EXPECT_EQ(liste.IndiceDe(absent), -11) << absent;
  EXPECT_EQ(liste.DernierIndiceDe(2), 4);
  EXPECT_EQ(liste.DernierIndiceDe(4), -11);
  EXPECT_TRUE(liste.Contient(7));
  EXPECT_FALSE(liste.Contient(8));
  // For an empty list the complement of 0 is -1.
  EXPECT_EQ(TypeListe<int>().IndiceDe(1), -1);
}

// An element type whose comparer counts its calls: binary or linear search.
struct ValeurComptee {
  int Valeur;
};

// Global because the comparer is installed for the whole element type and the test keeps no
// pointer to it. The count is reset before each measured search, so comparisons made while filling
// the list or checking its order do not weigh in.
int GComparaisons = 0;

class TComparateurCompteur : public IComparer<ValeurComptee> {
 public:
  int Compare(const ValeurComptee& A, const ValeurComptee& B) const override {
    ++GComparaisons;
    return TComparerObjetsParRefs<int>::Comparer(A.Valeur, B.Valeur);
  }
};

TEST(TypeListe, SearchesByBinarySearchOnlyWhenAscendingWithEightElementsOrMore) {
  // This must come once and for this type only: a second installation raises, and the counter
  // would distort any other test sharing the type.
  TypeListe<ValeurComptee>::DefinirComparateur(std::make_unique<TComparateurCompteur>());
  auto comparaisonsPour = [](const TypeListe<ValeurComptee>& AListe, int AValeur) {
    GComparaisons = 0;
    const int32_t position = AListe.IndiceDe({AValeur});
    // Makes sure the value was found, since the count of a failed search would prove nothing.
    EXPECT_GE(position, 0);
    return GComparaisons;
  };

  TypeListe<ValeurComptee> liste;
  for (int i = 0; i < 64; ++i) liste.Ajouter({i});
  ASSERT_FALSE(liste.NonTrie());
  // Halving 64 elements takes about six steps; the bound of 8 leaves a little room for settling on
  // the lowest match and is far below the 64 of a linear search.
  EXPECT_LE(comparaisonsPour(liste, 63), 8);

  // 100 is now in front of 1, which breaks the order at the first pair.
  liste.SetElement(0, {100});  // the list is no longer known as ascending
  ASSERT_TRUE(liste.NonTrie());
  // 63 is the last element, so the linear search compares every one of the 64.
  EXPECT_EQ(comparaisonsPour(liste, 63), 64);

  TypeListe<ValeurComptee> courte;
  for (int i = 0; i < 7; ++i) courte.Ajouter({i});
  ASSERT_FALSE(courte.NonTrie());
  // Seven elements are one short of the threshold: although the list is ascending, finding the
  // last value costs seven comparisons.
  EXPECT_EQ(comparaisonsPour(courte, 6), 7);
}

TEST(TypeListe, AppendsGrowTheCapacityByHalf) {
  TypeListe<int> liste;
  EXPECT_EQ(liste.Capacite(), 0);
  // Entry i holds the capacity after i + 1 appends, so index 8 is the ninth append.
  std::vector<int32_t> capacites;
  for (int i = 0; i < 19; ++i) {
    liste.Ajouter(i);
    capacites.push_back(liste.Capacite());
  }
  EXPECT_EQ(capacites[0], 8);
  EXPECT_EQ(capacites[7], 8);
  // The first append allocates 8. After that a full list grows by half of its capacity: 8 + 4 =
  // 12, 12 + 6 = 18, 18 + 9 = 27.
  EXPECT_EQ(capacites[8], 12);  // the ninth append
  EXPECT_EQ(capacites[11], 12);
  EXPECT_EQ(capacites[12], 18);  // the thirteenth
  EXPECT_EQ(capacites[18], 27);

  // A bulk append grows once, to the growth of the count it must hold.
  TypeListe<int> bloc{1, 2, 3};
  // Building from a braced list follows the growth of appends, so three elements get 8 slots and
  // not 3.
  EXPECT_EQ(bloc.Capacite(), 8);
  bloc.AjouterTableau(std::vector<int>(17, 0));
  EXPECT_EQ(bloc.Capacite(), 30);  // 20 + 10
  EXPECT_EQ(bloc.Nombre(), 20);

  bloc.SetCapacite(10);  // never shrinks
  EXPECT_EQ(bloc.Capacite(), 30);
  bloc.SetCapacite(40);
  EXPECT_EQ(bloc.Capacite(), 40);
  bloc.Compacter();
  // Compacter cuts the storage to the count, here 20.
  EXPECT_EQ(bloc.Capacite(), 20);
  bloc.Vider();
  EXPECT_EQ(bloc.Capacite(), 20);  // keeps the storage
  // The count is 0 by now, so compacting gives up the storage that Vider had kept.
  bloc.Compacter();
  EXPECT_EQ(bloc.Capacite(), 0);
}

TEST(TypeListe, CopiesAreIndependentAfterTheFirstChange) {
  // The same original serves every round. A change that wrote through to it would fail its own
  // round and the following ones, and the flag is checked too because a copy must not pass its
  // broken order back.
  const TypeListe<int> original = ParAjouts({1, 2, 3});
  using FChangement = std::function<void(TypeListe<int>&)>;
  for (const FChangement& changer : std::vector<FChangement>{
           [](TypeListe<int>& l) { l.Ajouter(4); },
           [](TypeListe<int>& l) { l.SetElement(0, 9); },
           [](TypeListe<int>& l) { l.Inserer(0, 9); },
           [](TypeListe<int>& l) { l.Extraire(1); },
           [](TypeListe<int>& l) { l.Deplacer(0, 2); },
           [](TypeListe<int>& l) { l.SetNombre(1); },
           [](TypeListe<int>& l) { l.Trier([](int a, int b) { return b - a; }); },
           [](TypeListe<int>& l) { l.Supprimer(2); },
           [](TypeListe<int>& l) { l.SupprimerTout(2); },
           [](TypeListe<int>& l) { l.AjouterListe(l); },
           [](TypeListe<int>& l) {
             // Vider alone keeps the capacity, so the append that follows is the dangerous step:
             // it must not write 7 into the first slot of the original.
             l.Vider();
             l.Ajouter(7);
           },
       }) {
    TypeListe<int> copie = original;
    changer(copie);
    EXPECT_EQ(Contenu(original), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(original.NonTrie());
  }
}

TEST(TypeListe, IteratorsAndReturnedArraysKeepTheElementsOfTheirTime) {
  TypeListe<String> liste{u"un", u"deux", u"trois"};
  TypeListe<String>::TIterateurFwd iterateur = liste.GetEnumerator();
  // The list has spare capacity after three elements, but the returned array holds only the
  // elements themselves.
  TTableauPartage<String> tableau = liste.GetElements();
  ASSERT_EQ(tableau.size(), 3u);  // shrunk to the count
  // A replacement, an append and a removal follow, so that overwriting in place, growing and
  // shifting would each be visible through the iterator or the array if they followed the list.
  liste.SetElement(0, u"zéro");
  liste.Ajouter(u"quatre");
  liste.Extraire(1);

  std::vector<String> vus;
  while (iterateur.MoveNext()) vus.push_back(iterateur.GetCurrent());
  EXPECT_EQ(vus, (std::vector<String>{u"un", u"deux", u"trois"}));
  EXPECT_EQ(std::vector<String>(tableau.begin(), tableau.end()), (std::vector<String>{u"un", u"deux", u"trois"}));

  std::vector<String> parBoucle;
  for (const String& element : liste) parBoucle.push_back(element);
  EXPECT_EQ(parBoucle, (std::vector<String>{u"zéro", u"trois", u"quatre"}));
}

TEST(TypeListe, MoveNextDoesNotAdvanceGetCurrentDoes) {
  TypeListe<int> liste{7, 8};
  auto iterateur = liste.GetEnumerator();
  EXPECT_TRUE(iterateur.MoveNext());
  // Calling MoveNext twice skips nothing: it only tells whether an element is left. GetCurrent
  // returns the element and steps past it, so a loop has to call it exactly once per turn.
  EXPECT_TRUE(iterateur.MoveNext());
  EXPECT_EQ(iterateur.GetCurrent(), 7);
  EXPECT_EQ(iterateur.GetCurrent(), 8);
  EXPECT_FALSE(iterateur.MoveNext());
  EXPECT_FALSE(TypeListe<int>().GetEnumerator().MoveNext());
}

TEST(TypeListe, TrierSortsOnlyWhatIsNotKnownAscending) {
  TypeListe<int> ascendante = ParAjouts({1, 2, 3});
  ascendante.Trier();
  EXPECT_EQ(ascendante.Capacite(), 8);  // nothing happened, not even the shrink

  TypeListe<int> liste{5, 3, 9, 1, 3};
  ASSERT_TRUE(liste.NonTrie());
  liste.Trier();
  EXPECT_EQ(Contenu(liste), (std::vector<int>{1, 3, 3, 5, 9}));
  EXPECT_FALSE(liste.NonTrie());
  // A sort that really runs also trims the storage to the count.
  EXPECT_EQ(liste.Capacite(), 5);

  // Sorted by another order: searches must then go linear.
  liste.Trier([](int a, int b) { return b - a; });
  EXPECT_EQ(Contenu(liste), (std::vector<int>{9, 5, 3, 3, 1}));
  EXPECT_TRUE(liste.NonTrie());
  liste.Trier(TComparaison<int>());  // an empty function: the type's order
  EXPECT_EQ(Contenu(liste), (std::vector<int>{1, 3, 3, 5, 9}));
}

TEST(TypeListe, DeplacerMovesOneElementAndShiftsThoseBetween) {
  TypeListe<String> liste = TypeListe<String>({u"a", u"b", u"c"});
  ASSERT_FALSE(liste.NonTrie());
  // Moving an element onto itself changes nothing, and the order stays known.
  liste.Deplacer(2, 2);
  EXPECT_FALSE(liste.NonTrie());
  // a goes to the end while b and c each shift down by one.
  liste.Deplacer(0, 2);
  EXPECT_TRUE(liste.EgalTableau({u"b", u"c", u"a"}));
  EXPECT_TRUE(liste.NonTrie());
  // -1 is position 2, where a now stands, so this undoes the previous move. The elements are
  // ascending again, but a move does not examine them.
  liste.Deplacer(-1, 0);
  EXPECT_TRUE(liste.EgalTableau({u"a", u"b", u"c"}));
  EXPECT_TRUE(liste.NonTrie());  // always set by a move
}

TEST(TypeListe, SetNombreFillsWithDefaultsAndResetsDroppedSlots) {
  TypeListe<String> liste{u"x", u"y", u"z"};
  liste.SetNombre(1);
  EXPECT_FALSE(liste.NonTrie());
  // The dropped slots must come back empty: if y and z had been left in the storage, they would
  // reappear here.
  liste.SetNombre(4);
  EXPECT_TRUE(liste.EgalTableau({u"x", u"", u"", u""}));
  // The empty text sorts before x, so growing with defaults broke the order.
  EXPECT_TRUE(liste.NonTrie());
  liste.SetNombre(20);
  // SetNombre allocates exactly what is asked for, without the extra half that appends get.
  EXPECT_EQ(liste.Capacite(), 20);
  EXPECT_EQ(liste[19], u"");
}

TEST(TypeListe, RemovalsByValue) {
  TypeListe<int> liste{4, 1, 4, 2, 4};
  // The second argument searches from the end, so the 4 at position 4 goes first. The next call
  // searches from the front and removes position 0.
  EXPECT_EQ(liste.Supprimer(4, true), 4);
  EXPECT_EQ(liste.Supprimer(4), 0);
  // Three elements are left, and the complement of 3 is -4.
  EXPECT_EQ(liste.Supprimer(7), -4);
  EXPECT_EQ(Contenu(liste), (std::vector<int>{1, 4, 2}));

  liste.SupprimerTableau({2, 9, 1});  // values not found are passed over
  EXPECT_EQ(Contenu(liste), (std::vector<int>{4}));

  TypeListe<int> melange{3, 1, 3, 5, 3};
  ASSERT_TRUE(melange.NonTrie());
  // Returns how many elements were removed. Unlike a single removal, this can make an unordered
  // list known as ascending again.
  EXPECT_EQ(melange.SupprimerTout(3), 3);
  EXPECT_EQ(Contenu(melange), (std::vector<int>{1, 5}));
  EXPECT_FALSE(melange.NonTrie());  // recomputed by the fresh list
  EXPECT_EQ(melange.SupprimerTout(3), 0);
}

TEST(TypeListe, ExtraireReturnsTheElement) {
  TypeListe<String> liste{u"a", u"b", u"c"};
  // -2 + 3 gives position 1.
  EXPECT_EQ(liste.Extraire(-2), u"b");
  EXPECT_TRUE(liste.EgalTableau({u"a", u"c"}));
}

TEST(TypeListe, ConcatenationAndComparison) {
  struct Cas {
    TypeListe<int> Gauche, Droite;
    bool NonTrie;
  };
  // Two ascending lists give an ascending sum only if the join holds: 2 before 2 does, 3 before 2
  // does not. An empty left side takes over the order of the right one, and an empty right side
  // changes nothing.
  for (const Cas& cas : std::vector<Cas>{
           {ParAjouts({1, 2}), ParAjouts({2, 3}), false},
           {ParAjouts({1, 3}), ParAjouts({2, 4}), true},
           {ParAjouts({}), ParAjouts({2, 1}), true},
           {TypeListe<int>(std::vector<int>{1, 2}), ParAjouts({3}), true},  // an array copy is never known ascending
           {ParAjouts({5}), ParAjouts({}), false},
       }) {
    const TypeListe<int> somme = cas.Gauche + cas.Droite;
    std::vector<int> attendu = Contenu(cas.Gauche);
    for (int valeur : Contenu(cas.Droite)) attendu.push_back(valeur);
    EXPECT_EQ(Contenu(somme), attendu);
    EXPECT_EQ(somme.NonTrie(), cas.NonTrie);
  }

  // Equality looks at the elements alone: the array copy is flagged as not ascending and is still
  // equal.
  EXPECT_TRUE(TypeListe<int>({1, 2}) == TypeListe<int>(std::vector<int>{1, 2}));
  EXPECT_TRUE(TypeListe<int>({1, 2}) != TypeListe<int>({2, 1}));
  EXPECT_TRUE(TypeListe<int>({1, 2}) != TypeListe<int>({1, 2, 3}));
  EXPECT_TRUE(TypeListe<int>() == TypeListe<int>());
  EXPECT_TRUE(TypeListe<int>({1, 2}).EgalTableau({1, 2}));
  EXPECT_FALSE(TypeListe<int>({1, 2}).EgalTableau({1}));
}

TEST(TypeListe, AppendingAListToItselfReadsTheOldElements) {
  TypeListe<String> liste{u"a", u"b"};
  // The source grows while it is being read; the append must stop after the two original elements
  // or it would feed on its own output.
  liste.AjouterListe(liste);
  EXPECT_TRUE(liste.EgalTableau({u"a", u"b", u"a", u"b"}));
  TTableauPartage<String> elements = liste.GetElements();
  liste.AjouterTableau(elements);
  EXPECT_EQ(liste.Nombre(), 8);
  // The array lists all eight elements and each entry removes one match. It has to stay whole
  // while the list shrinks, otherwise some elements would be left over.
  liste.SupprimerTableau(liste.GetElements());
  EXPECT_EQ(liste.Nombre(), 0);
}

TEST(TypeListe, ArrayAssignmentCopiesAndIsNotKnownAscending) {
  std::vector<int> tableau{1, 2, 3};
  TypeListe<int> liste;
  liste.AffecterTableau(tableau);
  // Changing the source afterwards shows that the list holds its own elements.
  tableau[0] = 9;
  EXPECT_EQ(Contenu(liste), (std::vector<int>{1, 2, 3}));
  // 1 2 3 is ascending, but an assigned array is not examined. Code that needs fast searches has
  // to call Trier first.
  EXPECT_TRUE(liste.NonTrie());
  EXPECT_EQ(liste.Capacite(), 3);
}

// An element type that gets a comparer of its own.
struct Inverse {
  int Valeur;
};

TEST(TypeListe, TheComparerIsInstalledOncePerElementType) {
  TypeListe<Inverse>::DefinirComparateur(
      CreerComparateur<Inverse>([](const Inverse& A, const Inverse& B) { return B.Valeur - A.Valeur; }));
  // The refused comparer would return 0 for any pair. The 1 expected at the end, from 2 - 1, shows
  // that the first comparer is still in place.
  EXPECT_EQ(MessageLeve<ENotSupportedException>([] {
              TypeListe<Inverse>::DefinirComparateur(CreerComparateur<Inverse>([](auto&, auto&) { return 0; }));
            }),
            u"Réaffectation double non autorisée");

  TypeListe<Inverse> liste;
  // Comparing 3 with its successor 2 gives 2 - 3 = -1, so each append counts as going up.
  for (int valeur : {3, 2, 1}) liste.Ajouter({valeur});
  EXPECT_FALSE(liste.NonTrie());  // descending values are ascending by this comparer
  EXPECT_EQ(TypeListe<Inverse>::Comparateur().Compare({1}, {2}), 1);
}

TEST(TypeListe, StringsFollowTheLocaleAndKeepCase) {
  TypeListe<String> liste{u"b", u"A", u"a", u"B", u"é", u"f"};
  // A search that ignored case would stop at the A in position 1.
  EXPECT_EQ(liste.IndiceDe(u"a"), 2);
  EXPECT_EQ(liste.IndiceDe(u"A"), 1);
  liste.Trier();
  // Case differs, so both forms stay; e-acute sorts with the e's, not after z.
  EXPECT_LT(liste.IndiceDe(u"a"), liste.IndiceDe(u"B"));
  EXPECT_LT(liste.IndiceDe(u"A"), liste.IndiceDe(u"b"));
  EXPECT_LT(liste.IndiceDe(u"é"), liste.IndiceDe(u"f"));
  EXPECT_NE(liste.IndiceDe(u"a"), liste.IndiceDe(u"A"));
  EXPECT_EQ(TypeListe<String>::Comparateur().Compare(u"a", u"A"), TypeListe<String>::Comparer(u"a", u"A"));
}

}  // namespace
}  // namespace ql::test_Generics_Liste

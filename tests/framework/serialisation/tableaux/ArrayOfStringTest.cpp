/*
 * Checks a string array through its edits, searches, storage growth, copies and parameter
 * operations, then through its binary and trace forms. Small builders fill an array with or
 * without sorting, and the results are read back through its iterator as a plain vector, so that
 * order and content are compared together. The serialisation tests lay out the expected bytes by
 * hand and compare them with what the formatter writes, or feed altered bytes to the reader. Those
 * tests need the class declared first, which the fixture does once for the suite.
 */
#include "framework/serialisation/tableaux/ArrayOfString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/parametres/ParametreInteger.h"
#include "framework/serialisation/parametres/ParametreString.h"

namespace ql::test_ArrayOfString {

namespace {

using TOctets = std::vector<uint8_t>;
using TTableau = TObjetPossede<TArrayOfString>;

// Storage starts at 0, so the increment decides the final size: three elements with a step of 7
// leave room for 7.
TTableau Tableau(std::initializer_list<const char16_t*> AElements, int32_t AIncrementTaille = 100) {
  TTableau tableau = CreerPossede<TArrayOfString>(0, AIncrementTaille);
  for (const char16_t* element : AElements) tableau->Ajouter(element);
  return tableau;
}

// An array sorted and kept so from now on.
TTableau TableauTrie(std::initializer_list<const char16_t*> AElements) {
  TTableau tableau = CreerPossede<TArrayOfString>();
  // Set before the first addition, so that each Ajouter finds the place of its element and the
  // caller may list them in any order.
  tableau->SetToujoursTrie(true);
  for (const char16_t* element : AElements) tableau->Ajouter(element);
  return tableau;
}

std::vector<String> Elements(const TArrayOfString& ATableau) {
  std::vector<String> elements;
  // MoveNext comes before the first GetCurrent; as the condition already advances the iterator,
  // the loop has no step of its own.
  for (TIterateurArrayOfString it = ATableau.GetEnumerator(); it.MoveNext();) elements.push_back(it.GetCurrent());
  return elements;
}

TEST(ArrayOfString, ElementsOutsideTheCountAreEmpty) {
  TTableau tableau = Tableau({u"a", u"b"});
  // Reading outside 0 to count - 1 gives an empty text and does not throw; here the count is 2, so
  // -1 and 2 are both outside.
  EXPECT_EQ(tableau->GetElement(-1), u"");
  EXPECT_EQ(tableau->GetElement(2), u"");
  EXPECT_EQ(tableau->GetElement(1), u"b");
  EXPECT_TRUE(tableau->EstValeurNulle(5));
  EXPECT_FALSE(tableau->EstValeurNulle(0));
}

TEST(ArrayOfString, PositionalChangesClearTheSortedFlag) {
  TTableau tableau = CreerPossede<TArrayOfString>();
  // An empty array counts as sorted, but one plain append clears the flag, even though a single
  // element cannot be out of order.
  EXPECT_TRUE(tableau->GetTrie());
  EXPECT_EQ(tableau->Ajouter(u"b"), 0);
  EXPECT_FALSE(tableau->GetTrie());

  // Raised again by hand so that the check after the insertion shows that Inserer itself cleared
  // it.
  tableau->SetTrie(true);
  EXPECT_TRUE(tableau->Inserer(u"a", 0));
  EXPECT_FALSE(tableau->GetTrie());
  EXPECT_TRUE(tableau->Inserer(u"z", 2));  // at the end
  // Inserer accepts positions from 0 to the count. The count is 3 here, so 4 and -1 are refused
  // and the content stays as it was.
  EXPECT_FALSE(tableau->Inserer(u"?", 4));
  EXPECT_FALSE(tableau->Inserer(u"?", -1));
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"a", u"b", u"z"}));

  tableau->SetTrie(true);
  tableau->SetElement(1, u"c");
  EXPECT_FALSE(tableau->GetTrie());
  // Position 3 equals the count: SetElement does not append there, it leaves the array alone.
  tableau->SetElement(3, u"?");
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"a", u"c", u"z"}));

  tableau->SupprimerIndice(0);
  // Two elements are left after the first removal, so position 7 is outside and is ignored without
  // an error.
  tableau->SupprimerIndice(7);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"c", u"z"}));

  tableau->Deplacer(0, 1);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"z", u"c"}));
  tableau->Deplacer(0, 2);  // outside: nothing
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"z", u"c"}));
}

TEST(ArrayOfString, AlwaysSortedPlacesAdditionsAndRefusesPositionalChanges) {
  TTableau tableau = TableauTrie({u"c", u"a", u"B", u"d"});
  // The order ignores case: B lies between a and c, whereas a comparison by character code would
  // put it first.
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"a", u"B", u"c", u"d"}));
  EXPECT_TRUE(tableau->GetTrie());

  // Only Inserer can report the refusal, by its result; SetElement and Deplacer return nothing, so
  // the unchanged content is the only sign.
  EXPECT_FALSE(tableau->Inserer(u"z", 0));
  tableau->SetElement(0, u"z");
  tableau->Deplacer(0, 3);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"a", u"B", u"c", u"d"}));

  // Equal elements are added again next to the first equal one...
  EXPECT_EQ(tableau->Ajouter(u"b"), 1);
  EXPECT_EQ(tableau->GetNombreElements(), 5);
  // ...unless duplicates are refused: nothing is added, the position answers.
  tableau->SetDoublonsAutorises(false);
  // C equals the c at position 3 when case is ignored, so that position is returned and the count
  // stays at 5.
  EXPECT_EQ(tableau->Ajouter(u"C"), 3);
  EXPECT_EQ(tableau->GetNombreElements(), 5);
  // No element equals e, so it is added although duplicates are refused; it is above all five
  // others and lands at position 5.
  EXPECT_EQ(tableau->Ajouter(u"e"), 5);
  EXPECT_EQ(tableau->GetNombreElements(), 6);
}

TEST(ArrayOfString, DuplicateOfAMiddleElementIsRefused) {
  TTableau tableau = TableauTrie({u"a", u"b", u"c"});
  tableau->SetDoublonsAutorises(false);
  EXPECT_EQ(tableau->Ajouter(u"b"), 1);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"a", u"b", u"c"}));
}

TEST(ArrayOfString, DescendingModeKeepsTheReverseOrder) {
  TTableau tableau = CreerPossede<TArrayOfString>();
  tableau->SetToujoursTrie(true);
  // The mode is chosen while the array is still empty, so every addition is placed by the reversed
  // order from the start.
  tableau->SetModeComparaison(1);
  for (const char16_t* element : {u"b", u"d", u"a", u"c"}) tableau->Ajouter(element);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"d", u"c", u"b", u"a"}));
  int32_t position = -1;
  // The search follows the array's own mode: in d, c, b, a the text B matches b at position 2,
  // again without regard to case.
  EXPECT_TRUE(tableau->Trouver(u"B", position));
  EXPECT_EQ(position, 2);
}

TEST(ArrayOfString, ExchangeSwapsInEveryModeAndKeepsTheFlag) {
  TTableau tableau = TableauTrie({u"a", u"b"});
  // Unlike Deplacer, an exchange is carried out even in the always sorted mode. The flag stays
  // true although the order is now b, a, so after an exchange it no longer proves the order.
  tableau->Echanger(0, 1);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"b", u"a"}));
  EXPECT_TRUE(tableau->GetTrie());
  // A position outside throws here, where Deplacer does nothing; 2 is the count, one past the last
  // element.
  EXPECT_THROW(tableau->Echanger(0, 2), EListError);
}

TEST(ArrayOfString, RemovingOccurrences) {
  TTableau tableau = Tableau({u"x", u"y", u"x", u"x"});
  // The limit counts from the front: the x at 0 and the x at 2 go, and the one at 3 stays behind
  // y.
  EXPECT_EQ(tableau->Supprimer(u"x", 2), 2);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"y", u"x"}));
  // A limit of 0 removes nothing, while -1, used further down, means no limit.
  EXPECT_EQ(tableau->Supprimer(u"x", 0), 0);
  EXPECT_TRUE(tableau->SupprimerTout(u"X"));
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"y"}));
  EXPECT_FALSE(tableau->SupprimerTout(u"x"));

  TTableau plusieurs = Tableau({u"x", u"x", u"y", u"x"});
  // Two equal elements side by side check that removing the first does not make the scan step over
  // the one that slides into its place.
  EXPECT_EQ(plusieurs->Supprimer(u"x", -1), 3);
  EXPECT_EQ(Elements(*plusieurs), (std::vector<String>{u"y"}));
}

TEST(ArrayOfString, SortedSearch) {
  // The positions are b 0, d 1 to 3 and f 4; the table below relies on this run of three equal
  // keys.
  TTableau tableau = TableauTrie({u"b", u"d", u"d", u"d", u"f"});
  // Position is expected on failure too. For c backward from 4, f and the three d are above it, so
  // the answer is b at 0; forward from 0 it is the first d, at 1. A start outside comes back
  // unchanged, as 5 or -1.
  const struct {
    const char16_t* Valeur;
    int32_t Debut;
    bool EnAvant;
    bool Trouve;
    int32_t Position;
  } cas[] = {
      {u"b", 0, true, true, 0},    // the first
      {u"f", 0, true, true, 4},    // the last
      {u"d", 0, true, true, 1},    // equal keys: the first of them forward
      {u"d", 4, false, true, 3},   // the last of them backward
      {u"D", 2, true, true, 2},    // from a start inside the run
      {u"d", 2, false, true, 2},   // backward from inside: no further than the start
      {u"a", 0, true, false, 0},   // below every element
      {u"c", 0, true, false, 1},   // between: the first element above
      {u"c", 4, false, false, 0},  // backward: the last element below
      {u"g", 0, true, false, 5},   // above every element: the count
      {u"a", 4, false, false, -1},
      {u"b", 1, true, false, 1},   // the first is before the start
      {u"b", 5, true, false, 5},   // a start outside answers false at the start
      {u"b", -1, false, false, -1},
  };
  for (const auto& c : cas) {
    // No row expects 99, so a search that failed to write the position would be noticed.
    int32_t position = 99;
    EXPECT_EQ(tableau->Trouver(c.Valeur, position, c.Debut, c.EnAvant), c.Trouve)
        << StringVersUtf8(c.Valeur) << " " << c.Debut << " " << c.EnAvant;
    EXPECT_EQ(position, c.Position) << StringVersUtf8(c.Valeur) << " " << c.Debut << " " << c.EnAvant;
  }
}

TEST(ArrayOfString, UnsortedOrOtherModeSearchesElementByElement) {
  TTableau tableau = Tableau({u"d", u"b", u"a", u"b"});
  int32_t position = 0;
  EXPECT_TRUE(tableau->Trouver(u"B", position));
  EXPECT_EQ(position, 1);
  // Going backward, the start itself is examined first, so the b at 3 is found rather than the one
  // at 1.
  EXPECT_TRUE(tableau->Trouver(u"b", position, 3, false));
  EXPECT_EQ(position, 3);
  EXPECT_TRUE(tableau->Trouver(u"b", position, 2));
  EXPECT_EQ(position, 3);
  EXPECT_FALSE(tableau->Trouver(u"z", position));
  // In an unsorted array a failed search says nothing about where the value would fit: it gives
  // the count going forward and -1 going backward.
  EXPECT_EQ(position, 4);
  EXPECT_FALSE(tableau->Trouver(u"z", position, 3, false));
  EXPECT_EQ(position, -1);

  // Sorted, but searched with another mode or parameter: element by element.
  TTableau trie = TableauTrie({u"a", u"b", u"c"});
  // The array was sorted with mode 0, so its order is of no use to a search in mode 1.
  EXPECT_TRUE(trie->Rechercher(u"c", 1, nullptr, position));
  EXPECT_EQ(position, 2);
  EXPECT_FALSE(trie->Rechercher(u"bb", 1, nullptr, position));
  // The count, 3, shows that the elements were walked one by one; a search by order would have
  // stopped at a neighbour of bb.
  EXPECT_EQ(position, 3);
  IPtr<IInterface> parametre(static_cast<IFSTout*>(Creer<TParametreString>(u"p", u"").Get()));
  // The mode matches this time, but the array has no comparison parameter, so passing one is
  // enough to rule out the sorted search.
  EXPECT_FALSE(trie->Rechercher(u"bb", 0, parametre, position));
  EXPECT_EQ(position, 3);
  EXPECT_FALSE(trie->Rechercher(u"bb", 0, nullptr, position));
  // Mode and parameter both match the array's own, so the order is used: bb falls between b at 1
  // and c at 2, and the first element above it answers.
  EXPECT_EQ(position, 2);
}

TEST(ArrayOfString, StorageGrowsByTheIncrement) {
  TTableau tableau = CreerPossede<TArrayOfString>(2, 3);
  EXPECT_EQ(tableau->GetTaille(), 2);
  tableau->Ajouter(u"a");
  tableau->Ajouter(u"b");
  EXPECT_EQ(tableau->GetTaille(), 2);
  tableau->Ajouter(u"c");
  // The third element finds both places taken, so the storage grows by one step, from 2 to 2 + 3 =
  // 5.
  EXPECT_EQ(tableau->GetTaille(), 5);

  // Never below the count, and only above it.
  tableau->SetTaille(1);
  // The count is 3, so sizes 1 and 3 are both ignored; 4 is the smallest size accepted, and it
  // shrinks the storage.
  EXPECT_EQ(tableau->GetTaille(), 5);
  tableau->SetTaille(3);
  EXPECT_EQ(tableau->GetTaille(), 5);
  tableau->SetTaille(4);
  EXPECT_EQ(tableau->GetTaille(), 4);

  // A step of 0 or less still makes room for one more.
  tableau->SetIncrementTaille(0);
  tableau->SetTaille(4);
  // This fills the fourth and last place; the next addition needs a fifth, and with a step of 0
  // the storage grows by exactly one.
  tableau->Ajouter(u"d");
  tableau->Ajouter(u"e");
  EXPECT_EQ(tableau->GetTaille(), 5);
  EXPECT_EQ(tableau->GetNombreElements(), 5);

  // Emptying keeps the storage.
  tableau->Vider();
  EXPECT_EQ(tableau->GetNombreElements(), 0);
  EXPECT_EQ(tableau->GetTaille(), 5);
  // A negative initial size is taken as 0.
  EXPECT_EQ(CreerPossede<TArrayOfString>(-4, 1)->GetTaille(), 0);
}

TEST(ArrayOfString, AssignAndClone) {
  // Every property is moved away from its default, so that one forgotten by the copy shows up.
  TTableau source = Tableau({u"a", u"b", u"c"}, 7);
  source->SetLibererElements(true);
  source->SetModeComparaison(1);
  source->SetDoublonsAutorises(false);
  IPtr<IInterface> parametre(static_cast<IFSTout*>(Creer<TParametreString>(u"p", u"").Get()));
  source->SetParamComparaison(parametre);
  EXPECT_EQ(source->GetTaille(), 7);

  TTableau cible = Tableau({u"z"});
  cible->Assigner(*source);
  EXPECT_EQ(Elements(*cible), Elements(*source));
  // The copy's storage fits its 3 elements; the 7 places of the source are not carried over,
  // though its step of 7 is.
  EXPECT_EQ(cible->GetTaille(), 3);
  EXPECT_EQ(cible->GetIncrementTaille(), 7);
  EXPECT_TRUE(cible->GetLibererElements());
  EXPECT_FALSE(cible->GetTrie());
  EXPECT_EQ(cible->GetModeComparaison(), 1u);
  // Both arrays refer to the same parameter object, so a later change to it is seen by both.
  EXPECT_EQ(cible->GetParamComparaison(), parametre);
  EXPECT_FALSE(cible->GetDoublonsAutorises());

  // Assigning an array to itself must not empty it before its elements are read.
  cible->Assigner(*cible);
  EXPECT_EQ(cible->GetNombreElements(), 3);

  // The caller owns the clone, so it goes straight into an owning holder; the cast pointer below
  // only looks at it.
  TObjetPossede<TCustomArray> clone(source->Cloner());
  auto* chaines = dynamic_cast<TArrayOfString*>(clone.get());
  ASSERT_NE(chaines, nullptr);
  EXPECT_EQ(Elements(*chaines), Elements(*source));
  EXPECT_EQ(chaines->GetIncrementTaille(), 7);
}

TEST(ArrayOfString, AddAndRemoveArrays) {
  TTableau tableau = TableauTrie({u"b"});
  TTableau autre = Tableau({u"c", u"a", u"b"});
  tableau->AjouterTableau(*autre);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"a", u"b", u"b", u"c"}));
  // The array grows while it is being read, so only the 4 elements present at the start may be
  // added; otherwise the loop would never reach its end.
  tableau->AjouterTableau(*tableau);
  EXPECT_EQ(tableau->GetNombreElements(), 8);
  // Each element of the argument removes all its equals: of two a, four b and two c, only the two
  // a are left.
  tableau->SupprimerTableau(*Tableau({u"b", u"c"}));
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"a", u"a"}));
  // An array removed from itself: every element it had goes.
  tableau->SupprimerTableau(*tableau);
  EXPECT_EQ(tableau->GetNombreElements(), 0);
}

TEST(ArrayOfString, ParameterOperations) {
  TTableau tableau = Tableau({u"a", u"b"});
  IPtr<TParametreString> parametre = Creer<TParametreString>(u"p", u"c");
  // Both pointers lead to the same object: p is what the array operations take, parametre gives
  // access to the text in it.
  IPtr<ICustomParametre> p(static_cast<ICustomParametre*>(parametre.Get()));
  EXPECT_EQ(tableau->AjouterParametre(p), 2);
  EXPECT_TRUE(tableau->InsererParametre(p, 0));
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"c", u"a", u"b", u"c"}));
  int32_t position = 0;
  // Starting at 1 skips the c just inserted at 0, so the one at 3 is found.
  EXPECT_TRUE(tableau->RechercherParametre(p, 0, nullptr, position, 1, true));
  EXPECT_EQ(position, 3);
  EXPECT_EQ(tableau->SupprimerParametre(p, -1), 2);

  // This copies from the array into the parameter; SetElementDepuisParametre below goes the other
  // way.
  tableau->GetElementDansParametre(1, p);
  EXPECT_EQ(parametre->GetValeur(), u"b");
  parametre->SetValeur(u"z");
  tableau->SetElementDepuisParametre(0, p);
  EXPECT_EQ(Elements(*tableau), (std::vector<String>{u"z", u"b"}));

  // A parameter that does not hold a string is refused with an exception; its number is not
  // converted to text.
  IPtr<ICustomParametre> entier(static_cast<ICustomParametre*>(Creer<TParametreInteger>(u"n", 3).Get()));
  try {
    tableau->AjouterParametre(entier);
    // Reached only if no exception was thrown, which would otherwise let the test pass.
    ADD_FAILURE();
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), u"Interface non supportée");
  }
  // The failed call added nothing: a and b were replaced by z and b, and the count is still 2.
  EXPECT_EQ(tableau->GetNombreElements(), 2);
}

// ---- Serialization ----

class ArrayOfStringSerialise : public ::testing::Test {
 protected:
  // The unit declares nothing at start: a process reads arrays by their
  // class name once the class is declared (or an array has been written).
  static void SetUpTestSuite() { QL_DECLARER_META_INFO_CLASSE(TArrayOfString); }

  // No stream is passed, so the formatter writes to a memory stream of its own, which Octets
  // fetches afterwards.
  static IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }
  static IPtr<IBinaryFormatter> Lecteur(const TOctets& AOctets) {
    return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  }
  static TOctets Octets(const IPtr<IBinaryFormatter>& AFormateur) {
    // The cast is unchecked, so this may be used only with a formatter made by Ecrivain, not with
    // one that reads a TBytesStream.
    return static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
  }
  static TOctets Ecrire(TArrayOfString& ATableau) {
    IPtr<IBinaryFormatter> f = Ecrivain();
    // Writes the class name ahead of the object's fields, which lets Lire create the right class
    // from the bytes alone.
    f->EcrireObjetClasse(&ATableau, TFSTout::Classe());
    return Octets(f);
  }
  static TTableau Lire(const TOctets& AOctets) {
    IPtr<IBinaryFormatter> l = Lecteur(AOctets);
    TTableau lu(static_cast<TArrayOfString*>(l->LireObjetClasse(TFSTout::Classe(), TArrayOfString::ClassInfo())));
    // The reader must stop exactly at the end: a field left out or read twice would move the final
    // position even if the values looked right.
    EXPECT_EQ(l->GetFlux()->GetPosition(), static_cast<int64_t>(AOctets.size()));
    return lu;
  }
  // Lowest byte first: 5 becomes 05 00 00 00, and -1 becomes FF FF FF FF.
  static TOctets Entier(int32_t AValeur) {
    return {static_cast<uint8_t>(AValeur), static_cast<uint8_t>(AValeur >> 8), static_cast<uint8_t>(AValeur >> 16),
            static_cast<uint8_t>(AValeur >> 24)};
  }
  // The prefix counts bytes, not characters: é takes two bytes in UTF-8, so its length is written
  // as 2.
  static TOctets Texte(std::string_view ATexte) {
    // Sized at once: g++ 12 warns wrongly (-Warray-bounds) on an insert
    // after a list-initialised vector.
    TOctets octets(4 + ATexte.size());
    const TOctets taille = Entier(static_cast<int32_t>(ATexte.size()));
    std::copy(taille.begin(), taille.end(), octets.begin());
    std::copy(ATexte.begin(), ATexte.end(), octets.begin() + 4);
    return octets;
  }
};

// The left side is taken by value, so a chain of additions keeps extending one buffer and leaves
// the named pieces unchanged.
TOctets operator+(TOctets a, const TOctets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ArrayOfStringSerialise, BytesOfASmallArray) {
  TTableau tableau = Tableau({u"ab", u"é"}, 5);
  // Storage 3, step 5, mode 1 and count 2 all differ, so two integers written in the wrong order
  // cannot cancel out.
  tableau->SetTaille(3);
  tableau->SetToujoursTrie(true);
  tableau->SetModeComparaison(1);
  // After the name come storage, step, the flags LibererElements and Trie, the mode, the parameter
  // (NIL when there is none), the flags ToujoursTrie and DoublonsAutorises, the count and the
  // elements. The reader depends on this exact order.
  const TOctets attendu = Texte("TARRAYOFSTRING") + Entier(3) + Entier(5) + TOctets{0, 0} + Entier(1) +
                          Texte("NIL") + TOctets{1, 1} + Entier(2) + Texte("ab") + Texte("\xC3\xA9");
  EXPECT_EQ(Ecrire(*tableau), attendu);

  TTableau lu = Lire(attendu);
  // Neither setting the always sorted mode nor reading it back reorders the elements: ab stays
  // ahead of é although mode 1 is descending.
  EXPECT_EQ(Elements(*lu), (std::vector<String>{u"ab", u"é"}));
  EXPECT_EQ(lu->GetTaille(), 3);
  EXPECT_EQ(lu->GetIncrementTaille(), 5);
  EXPECT_FALSE(lu->GetTrie());
  EXPECT_EQ(lu->GetModeComparaison(), 1u);
  EXPECT_TRUE(lu->GetToujoursTrie());
  EXPECT_TRUE(lu->GetDoublonsAutorises());
  EXPECT_FALSE(lu->GetParamComparaison());
}

TEST_F(ArrayOfStringSerialise, HundredAndFiftyElementsReadBackTheSame) {
  TTableau tableau = CreerPossede<TArrayOfString>(0, 100);
  for (int i = 0; i < 150; ++i) tableau->Ajouter(u"élément " + Utf8VersString(std::to_string(i)));
  tableau->SetLibererElements(true);
  tableau->SetDoublonsAutorises(false);
  IPtr<IInterface> parametre(static_cast<IFSTout*>(Creer<TParametreString>(u"p", u"v").Get()));
  tableau->SetParamComparaison(parametre);
  // With a step of 100, the storage goes from 0 to 100 and then, at the 101st element, to 200.
  ASSERT_EQ(tableau->GetTaille(), 200);

  TTableau lu = Lire(Ecrire(*tableau));
  EXPECT_EQ(lu->GetTaille(), 200);
  EXPECT_EQ(lu->GetNombreElements(), 150);
  EXPECT_EQ(lu->GetIncrementTaille(), 100);
  EXPECT_TRUE(lu->GetLibererElements());
  EXPECT_FALSE(lu->GetTrie());
  EXPECT_FALSE(lu->GetToujoursTrie());
  EXPECT_FALSE(lu->GetDoublonsAutorises());
  EXPECT_EQ(Elements(*lu), Elements(*tableau));
  IPtr<IParametreString> parametreLu;
  // The parameter is written with the array and comes back as an object in its own right, so it is
  // its value that is compared.
  ASSERT_TRUE(Supports<IParametreString>(lu->GetParamComparaison(), parametreLu));
  EXPECT_EQ(parametreLu->GetValeur(), u"v");
}

TEST_F(ArrayOfStringSerialise, ReadingReplacesTheContent) {
  TTableau tableau = Tableau({u"x"});
  TTableau cible = Tableau({u"a", u"b", u"c"});
  IPtr<IBinaryFormatter> l = Lecteur(Ecrire(*tableau));
  // Skip the class name, then read into an existing array.
  (void)l->LireString();
  // Deserialiser expects the fields only. If the class name were still unread, its length, 14,
  // would be taken for the storage size.
  TFSTout::Classe()->Deserialiser(IPtr<IInterface>(static_cast<IFSTout*>(cible.get())), *l);
  EXPECT_EQ(Elements(*cible), (std::vector<String>{u"x"}));
}

TEST_F(ArrayOfStringSerialise, CountsFromTheDataAllocateNothingAhead) {
  const TOctets entete = Texte("TARRAYOFSTRING");
  // These are the fields between the storage size and the count, kept apart so that each case
  // below can vary those two numbers alone.
  const TOctets proprietes = Entier(100) + TOctets{0, 1} + Entier(0) + Texte("NIL") + TOctets{0, 1};
  // A count far above the data: refused at the first element missing.
  EXPECT_THROW(Lire(entete + Entier(0) + proprietes + Entier(0x7FFFFFFF) + Texte("a")), EReadError);
  // A negative count.
  EXPECT_THROW(Lire(entete + Entier(0) + proprietes + Entier(-1)), EReadError);
  // A huge storage size is only a number: nothing is allocated for it.
  TTableau lu = Lire(entete + Entier(0x7FFFFFF0) + proprietes + Entier(1) + Texte("a"));
  EXPECT_EQ(lu->GetTaille(), 0x7FFFFFF0);
  EXPECT_EQ(Elements(*lu), (std::vector<String>{u"a"}));
  // A count above the storage size makes it grow.
  TTableau grandi = Lire(entete + Entier(1) + proprietes + Entier(2) + Texte("a") + Texte("b"));
  // The storage grows from 1 to exactly the count of 2, not by the step of 100 that was read with
  // it.
  EXPECT_EQ(grandi->GetTaille(), 2);
  EXPECT_EQ(grandi->GetNombreElements(), 2);
}

// Records the sections a writer opens and closes.
class TFormateurSections : public TBinaryFormatter {
 public:
  using TBinaryFormatter::TBinaryFormatter;
  // The name is copied into a String, since the view may not outlive the call. Nothing is passed
  // on to the base class, so recording leaves the written bytes alone.
  void EcrireDebutSection(StringView ANom) override { FSections.emplace_back(ANom); }
  void EcrireFinSection() override { FSections.emplace_back(u"/"); }
  std::vector<String> FSections;
};

TEST(ArrayOfStringTrace, SectionsOfTheTraceForm) {
  TTableau tableau = Tableau({u"a", u"b"});
  IPtr<TFormateurSections> f = Creer<TFormateurSections>(TEncoding::UTF8(), nullptr, true);
  TFSPourTrace::Classe()->Serialiser(IPtr<IInterface>(static_cast<IFSTout*>(tableau.get())), *f);
  // Each "/" closes the latest open section, so the list also checks the nesting: NomMetaInfo lies
  // inside Objet, itself inside ParamComparaison. Here the parameter comes after the last two
  // flags, unlike in the binary form.
  const std::vector<String> attendu = {
      u"Classe",          u"/", u"NombreElements", u"/", u"Taille",           u"/", u"IncrementTaille", u"/",
      u"LibererElements", u"/", u"Trie",           u"/", u"ModeComparaison",  u"/", u"ToujoursTrie",    u"/",
      u"DoublonsAutorises", u"/", u"ParamComparaison", u"Objet", u"NomMetaInfo", u"/", u"/", u"/",
      u"Elements", u"Element 0", u"/", u"Element 1", u"/", u"/"};
  EXPECT_EQ(f->FSections, attendu);
  // The class name comes first, as text.
  const TOctets octets = static_cast<TMemoryStream*>(f->GetFlux())->Bytes();
  // 4 bytes of length and 14 letters make 18. The trace form keeps the mixed case of the name,
  // where the binary form has it in capitals.
  const TOctets debut(octets.begin(), octets.begin() + 18);
  EXPECT_EQ(debut, (TOctets{14, 0, 0, 0, 'T', 'A', 'r', 'r', 'a', 'y', 'O', 'f', 'S', 't', 'r', 'i', 'n', 'g'}));
}

}  // namespace

}  // namespace ql::test_ArrayOfString

/*
 * Exercises a tree of typed values addressed by dotted paths: storing, reading, removing,
 * enumerating and comparing them, and binding them to variables. Writing a path creates its
 * missing sub-trees, and reading walks the same path and checks the kind of the value found.
 * Ownership runs through many of the tests: a blob is copied into the tree, a sub-tree is handed
 * over to it, and a value not yet stored is transient and must be consumed or finalised by
 * someone. The exact exception texts are compared, so changing a message or the numbering of the
 * kinds breaks these tests.
 */
#include "framework/proprietes/SauvegardeurProprietes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/base/Format.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_SauvegardeurProprietes {
namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;

// The enumerator starts before the first leaf, so MoveNext has to succeed before Current is read.
// Empty sub-trees do not appear in the result.
std::vector<String> Chemins(const TProprietes& AProps) {
  std::vector<String> chemins;
  for (auto e = AProps.GetEnumerator(); e.MoveNext();) chemins.push_back(e.Current().PathProp);
  return chemins;
}

TEST(TProprietes, AffecterCreatesTheMissingSubTreesOnTheWay) {
  TProprietes props;
  props.Affecter(u"A.B.C", 7);
  // The count covers direct entries only: the root holds A, A holds B, and C does not show in the
  // root's count.
  EXPECT_EQ(props.NbProprietes(), 1);
  EXPECT_EQ(props.GetAvecException(u"A").TypeProp, TProprietes::tvProprietes);
  const TProprietes* a = props.GetAvecException(u"A");
  EXPECT_EQ(a->NbProprietes(), 1);
  EXPECT_EQ(props.GetAvecException(u"A.B").TypeProp, TProprietes::tvProprietes);
  EXPECT_EQ(props.Get(u"A.B.C", 0), 7);
  // A further value under an existing sub-tree joins it.
  props.Affecter(u"A.B.D", 8);
  EXPECT_EQ(static_cast<const TProprietes*>(props.GetAvecException(u"A.B"))->NbProprietes(), 2);
}

TEST(TProprietes, AjouterRefusesAnExistingNameAndAffecterReplacesIt) {
  TProprietes props;
  props.Ajouter(u"Largeur", 10);
  // Names are compared without case, so LARGEUR collides with Largeur. The refused call must leave
  // the old 10 in place, which the next check reads back.
  EXPECT_EQ(MessageLeve<EStringListError>([&] { props.Ajouter(u"LARGEUR", 20); }),
            u"Liste de chaînes n'autorise pas les doublons");
  EXPECT_EQ(props.Get(u"Largeur", 0), 10);
  // Replacing may change the kind as well as the value: the integer 10 becomes a string under the
  // same single entry.
  props.Affecter(u"largeur", u"vingt");
  EXPECT_EQ(props.NbProprietes(), 1);
  EXPECT_EQ(props.Get(u"Largeur", u""), u"vingt");
  // A sub-tree replaced by a leaf is freed with its holder.
  props.Affecter(u"Colonnes.Nom", 1);
  props.Affecter(u"Colonnes", true);
  EXPECT_TRUE(props.Get(u"colonnes", false));
}

TEST(TProprietes, NamesCompareWithoutRegardToCase) {
  TProprietes props;
  props.Affecter(u"A.B", 5);
  props.Affecter(u"Été", 6);
  EXPECT_EQ(props.Get(u"a.b", 0), 5);
  // Case folding has to cover accented letters as well as ASCII.
  EXPECT_EQ(props.Get(u"éTÉ", 0), 6);
  EXPECT_TRUE(props.ProprieteExiste(u"a.B"));
}

TEST(TProprietes, GetAnswersTheDefaultWhenThereIsNoValue) {
  TProprietes props;
  props.Affecter(u"A.X", 1);
  EXPECT_EQ(props.Get(u"Absent", 42), 42);
  EXPECT_EQ(props.Get(u"A.Absent", -1), -1);
  // A path whose first part is missing gives the default, just like a missing last part; reading
  // does not create B on the way.
  EXPECT_EQ(props.Get(u"B.C", u"défaut"), u"défaut");
  EXPECT_EQ(props.Get(u"B.C", String(u"autre")), u"autre");
  EXPECT_TRUE(props.Get(u"B", true));
  EXPECT_FALSE(props.Get(u"B", false));
  EXPECT_TRUE(props.GetBlob(u"Absent").empty());
  TProprietes::TypeByteSet ensemble{};
  // The marker byte shows that a failed GetSet leaves the caller's buffer untouched.
  ensemble[0] = 0xAA;
  EXPECT_FALSE(props.GetSet(u"Absent", ensemble.data(), 32));
  EXPECT_EQ(ensemble[0], 0xAA);
}

TEST(TProprietes, ConversionsCheckTheKindWithItsNumbersInTheMessage) {
  TProprietes props;
  props.Affecter(u"Texte", u"abc");
  props.Affecter(u"Reel", 1.5);
  props.Affecter(u"Entier", 3);
  // The first number is the kind asked for and the second the kind stored: asking for an integer
  // (0) where a string (4) lies gives "0 attendu 4 trouvé".
  EXPECT_EQ(MessageLeve<EExceptionProprieteTypeMismatch>([&] { props.Get(u"Texte", 0); }),
            u"Type mismatch : 0 attendu 4 trouvé");
  EXPECT_EQ(MessageLeve<EExceptionProprieteTypeMismatch>([&] { props.Get(u"Entier", u""); }),
            u"Type mismatch : 4 attendu 0 trouvé");
  EXPECT_EQ(MessageLeve<EExceptionProprieteTypeMismatch>([&] { props.Get(u"Entier", false); }),
            u"Type mismatch : 5 attendu 0 trouvé");
  EXPECT_EQ(MessageLeve<EExceptionProprieteTypeMismatch>([&] { (void)props.GetAvecException(u"Reel").EnDateTime(); }),
            u"Type mismatch : 9 attendu 3 trouvé");
  EXPECT_EQ(MessageLeve<EExceptionProprieteTypeMismatch>([&] { (void)props.GetBlob(u"Entier"); }),
            u"Type mismatch : 8 attendu 0 trouvé");
  TProprietes::TypeByteSet ensemble{};
  EXPECT_EQ(MessageLeve<EExceptionProprieteTypeMismatch>([&] { props.GetSet(u"Entier", ensemble.data(), 4); }),
            u"Type mismatch : 7 attendu 0 trouvé");
  const TypeValeurProp valeur = props.GetAvecException(u"Entier");
  // There is no widening between number kinds: a stored int32 3 is refused as uint32 and as int64,
  // although the value would fit both.
  EXPECT_THROW((void)static_cast<uint32_t>(valeur), EExceptionProprieteTypeMismatch);
  EXPECT_THROW((void)static_cast<int64_t>(valeur), EExceptionProprieteTypeMismatch);
  EXPECT_THROW((void)static_cast<TProprietes*>(valeur), EExceptionProprieteTypeMismatch);
}

TEST(TProprietes, EveryKindIsStoredAndReadBack) {
  TProprietes props;
  TProprietes::TypeByteSet ensemble{};
  // Setting the top bit of the last byte shows that all 32 bytes survive.
  ensemble[31] = 0x80;
  props.Affecter(u"I", int32_t{-5});
  // This value does not fit an int32, so it comes back intact only if it is kept as unsigned.
  props.Affecter(u"C", uint32_t{0xFFFFFFFF});
  props.Affecter(u"L", int64_t{-1234567890123});
  props.Affecter(u"D", 2.25);
  props.Affecter(u"S", u"€ et ü");
  props.Affecter(u"B", true);
  // A plain double would be stored as kind 3; the factory is what marks the number as a date, kind
  // 9.
  props.Affecter(u"T", TypeValeurProp::DepuisDateTime(45000.75));
  props.AjouterSet(u"E", ensemble.data(), 32);
  // The zero byte in the middle shows that the given length decides the size, not a terminator.
  props.AjouterBlob(u"O", "\x01\x00\x02", 3);

  EXPECT_EQ(static_cast<int32_t>(props.GetAvecException(u"I")), -5);
  EXPECT_EQ(static_cast<uint32_t>(props.GetAvecException(u"C")), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<int64_t>(props.GetAvecException(u"L")), -1234567890123);
  EXPECT_EQ(static_cast<double>(props.GetAvecException(u"D")), 2.25);
  const String texte = props.GetAvecException(u"S");
  EXPECT_EQ(texte, u"€ et ü");
  EXPECT_EQ(props.GetAvecException(u"S").VString, "\xE2\x82\xAC et \xC3\xBC");  // held as UTF-8
  EXPECT_TRUE(static_cast<bool>(props.GetAvecException(u"B")));
  EXPECT_EQ(props.GetAvecException(u"T").EnDateTime(), 45000.75);
  EXPECT_EQ(static_cast<TProprietes::TypeByteSet>(props.GetAvecException(u"E")), ensemble);
  EXPECT_EQ(props.GetBlob(u"O"), (std::vector<uint8_t>{1, 0, 2}));
  // An integer and a blob are both checked: a value handed out by the tree is flagged as finalised
  // by its holder whether or not it owns memory.
  for (const TypeValeurProp& valeur : {props.GetAvecException(u"I"), props.GetAvecException(u"O")})
    EXPECT_TRUE(valeur.SeraFinalise);
}

TEST(TProprietes, AValueThatIsNoSubTreeInsideAPathIsAnInvalidPath) {
  TProprietes props;
  props.Affecter(u"A", 1);
  // A is an integer, kind 0, so the path cannot go on below it. Reading raises here instead of
  // giving the default, unlike a path that is simply missing.
  EXPECT_EQ(MessageLeve<EExceptionProprietePathInvalide>([&] { props.Get(u"A.B", 0); }),
            u"Path invalide : sous-propriété de type 0 et non 6 (tvProprietes)");
  EXPECT_EQ(MessageLeve<EExceptionProprietePathInvalide>([&] { props.Affecter(u"a.B", 2); }),
            u"Path invalide : sous-propriete de type 0 et non 6 (tvProprietes)");
  // Asking whether the path exists, or removing it, answers false in the same situation where Get
  // and Affecter raise. A itself keeps its value.
  EXPECT_FALSE(props.ProprieteExiste(u"A.B"));
  EXPECT_FALSE(props.Supprimer(u"A.B", true));
  EXPECT_EQ(props.Get(u"A", 0), 1);
}

TEST(TProprietes, AMisplacedSeparatorNamesTheWholePath) {
  TProprietes props;
  props.Affecter(u"A.X", 1);
  for (const String chemin : {u".A", u"A..B", u"A..", u"."}) {
    // The separator may not lead, be doubled or stand alone. A exists as a sub-tree, so "A..B" and
    // "A.." fail because of the separator and not because of a wrong kind on the way.
    SCOPED_TRACE(StringVersUtf8(chemin));
    const String message = u"Séparateur \".\" mal placé dans \"" + chemin + u"\"";
    EXPECT_EQ(MessageLeve<EExceptionProprietePathInvalide>([&] { props.Affecter(chemin, 2); }), message);
    // Even the existence check raises for a malformed path; false is kept for well-formed paths
    // that lead nowhere.
    EXPECT_EQ(MessageLeve<EExceptionProprietePathInvalide>([&] { props.ProprieteExiste(chemin); }), message);
  }
  // A path refused on writing leaves no sub-tree behind.
  EXPECT_EQ(MessageLeve<EExceptionProprietePathInvalide>([&] { props.Affecter(u"Nouveau..B", 2); }),
            u"Séparateur \".\" mal placé dans \"Nouveau..B\"");
  EXPECT_EQ(Chemins(props), std::vector<String>{u"A.X"});
}

TEST(TProprietes, MissingValuesAndNumbersBeyondTheCountRaiseInexistante) {
  TProprietes props;
  // The insertion order b, A, c differs from the name order, so the numbering checked below cannot
  // come from insertion.
  props.Affecter(u"b", 2);
  props.Affecter(u"A", 1);
  props.Affecter(u"c", 3);
  // The message gives the whole path asked for, not just the part Z where the search stopped.
  EXPECT_EQ(MessageLeve<EExceptionProprieteInexistante>([&] { props.GetAvecException(u"Z.Y"); }),
            u"Propriété non trouvée : Z.Y");
  String nom;
  TypeValeurProp valeur;
  // With three entries the valid numbers are 0 to 2, so 3 is the first one beyond and -1 the first
  // one below.
  for (int32_t numero : {3, -1}) {
    EXPECT_EQ(MessageLeve<EExceptionProprieteInexistante>([&] { props.GetPropNumero(numero, nom, valeur); }),
              Format(u"Index propriété hors limites (%d)", numero));
  }
  // Numbers follow the names' order.
  std::vector<String> noms;
  std::vector<int32_t> valeurs;
  for (int32_t i = 0; i < props.NbProprietes(); ++i) {
    props.GetPropNumero(i, nom, valeur);
    noms.push_back(nom);
    valeurs.push_back(static_cast<int32_t>(valeur));
  }
  EXPECT_EQ(noms, (std::vector<String>{u"A", u"b", u"c"}));
  EXPECT_EQ(valeurs, (std::vector<int32_t>{1, 2, 3}));
}

TEST(TProprietes, SupprimerRemovesEmptiedSubTreesOnlyWhenAsked) {
  TProprietes props;
  props.Affecter(u"A.B.C", 1);
  props.Affecter(u"Z", 2);
  // Without the clean-up flag only the leaf goes: A and the now empty B stay.
  EXPECT_TRUE(props.Supprimer(u"A.B.C", false));
  EXPECT_TRUE(props.ProprieteExiste(u"A.B"));
  EXPECT_EQ(static_cast<const TProprietes*>(props.GetAvecException(u"A.B"))->NbProprietes(), 0);

  props.Affecter(u"A.B.C", 1);
  props.Affecter(u"A.D", 3);
  // The clean-up climbs from the removed leaf and stops at the first sub-tree that still holds
  // something: B goes, A stays because of D.
  EXPECT_TRUE(props.Supprimer(u"a.b.c", true));
  EXPECT_FALSE(props.ProprieteExiste(u"A.B"));  // emptied, so gone
  EXPECT_TRUE(props.ProprieteExiste(u"A.D"));   // A still holds D
  // D was A's last entry, so A goes with it and Z alone remains, which makes the count 1.
  EXPECT_TRUE(props.Supprimer(u"A.D", true));
  EXPECT_FALSE(props.ProprieteExiste(u"A"));
  EXPECT_EQ(props.NbProprietes(), 1);

  EXPECT_FALSE(props.Supprimer(u"Absent", true));
  // Z is an integer, so nothing can lie below it. The call answers false and must not take Z away.
  EXPECT_FALSE(props.Supprimer(u"Z.Y", true));
  EXPECT_TRUE(props.Supprimer(u"Z", true));
  EXPECT_EQ(props.NbProprietes(), 0);
}

TEST(TProprietes, EnumerationYieldsTheLeavesDepthFirstInNameOrder) {
  TProprietes props;
  // Storing a leaf and removing it again is how these tests obtain an empty sub-tree.
  props.Affecter(u"B.D.X", 0);
  EXPECT_TRUE(props.Supprimer(u"B.D.X", false));  // B.D stays, empty
  props.Affecter(u"B.C", 2);
  props.Affecter(u"A", 1);
  props.Affecter(u"C.E.F", 3);
  // After B.C the walk enters the empty B.D, finds no leaf there and has to climb back up to reach
  // C.E.F. The names were stored in another order than they come out.
  EXPECT_EQ(Chemins(props), (std::vector<String>{u"A", u"B.C", u"C.E.F"}));

  auto e = props.GetEnumerator();
  EXPECT_EQ(e.Indice(), -1);
  EXPECT_EQ(e.Prefixe(), u"");
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(static_cast<int32_t>(e.Current().ValeurProp), 1);
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(static_cast<int32_t>(e.Current().ValeurProp), 2);
  EXPECT_EQ(e.Indice(), 1);

  EXPECT_TRUE(Chemins(TProprietes()).empty());
}

TEST(TProprietes, CreateSetKeepsTheBytesBeyondItsSizeZero) {
  const uint8_t source[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  // The source goes on with non-zero bytes after the fourth, so copying more than the 4 asked for
  // would show in the comparison.
  auto valeur = TProprietes::TValeurProp::CreateSet(4, source);
  const TProprietes::TypeByteSet attendu{1, 2, 3, 4};
  EXPECT_EQ(valeur->Valeur().VSet, attendu);

  TProprietes props;
  props.SetValeur(u"E", std::move(valeur), false);
  uint8_t lu[32];
  // The filling shows which bytes GetSet writes: with a size of 2, the stored 3 must not reach
  // lu[2].
  std::memset(lu, 0xFF, sizeof lu);
  EXPECT_TRUE(props.GetSet(u"E", lu, 2));
  EXPECT_EQ(lu[0], 1);
  EXPECT_EQ(lu[1], 2);
  EXPECT_EQ(lu[2], 0xFF);  // only the bytes asked for
  // The set holds 32 bytes: a larger size would read or write beyond it.
  for (int32_t taille : {33, -1}) {
    // A size of 32 is the largest accepted, so 33 is the first one refused. Both building and
    // reading a set must check it.
    EXPECT_THROW(TProprietes::TValeurProp::CreateSet(taille, source), EArgumentOutOfRangeException);
    EXPECT_THROW(props.GetSet(u"E", lu, taille), EArgumentOutOfRangeException);
  }
}

TEST(TProprietes, BlobsAreCopiesOwnedByTheirHolder) {
  std::vector<uint8_t> octets{9, 8, 7};
  TProprietes props;
  props.AjouterBlob(u"Blob", octets.data(), 3);
  // Changing the source after storing shows that the tree does not point into the caller's vector.
  octets[0] = 0;
  EXPECT_EQ(props.GetBlob(u"Blob"), (std::vector<uint8_t>{9, 8, 7}));

  // Storing an owned value elsewhere gives the new holder its own bytes.
  props.Affecter(u"Copie", props.GetAvecException(u"Blob"));
  // Removing the original frees its bytes; Copie could not be read afterwards if the two entries
  // shared them.
  EXPECT_TRUE(props.Supprimer(u"Blob", false));
  EXPECT_EQ(props.GetBlob(u"Copie"), (std::vector<uint8_t>{9, 8, 7}));

  // A null pointer is accepted with a size of 0. The entry exists with the blob kind, which
  // GetBlob alone cannot tell from a missing one since both come back empty.
  props.AjouterBlob(u"Vide", nullptr, 0);
  EXPECT_EQ(props.GetAvecException(u"Vide").TypeProp, TProprietes::tvBlob);
  EXPECT_TRUE(props.GetBlob(u"Vide").empty());
  props.SetValeur(u"Vide2", TProprietes::TValeurProp::CreateBlobVide(), false);
  EXPECT_EQ(props.GetAvecException(u"Vide2").VTaille, 0);
  EXPECT_THROW(props.AjouterBlob(u"Negatif", octets.data(), -1), EArgumentOutOfRangeException);
}

TEST(TProprietes, SubTreesPassToTheirHolderAndCannotSitUnderTwoPaths) {
  TProprietes props;
  auto* colonnes = new TProprietes();
  colonnes->Affecter(u"Largeur", 120);
  props.Ajouter(u"Colonnes", colonnes);  // the tree takes it over
  EXPECT_EQ(props.Get(u"Colonnes.Largeur", 0), 120);
  // The same pointer comes back, so the sub-tree was stored without being copied. The test must
  // not delete it.
  EXPECT_EQ(static_cast<TProprietes*>(props.GetAvecException(u"Colonnes")), colonnes);

  // A blob is copied when stored a second time, but a sub-tree is not. Two paths to one object
  // would mean two holders freeing it, so the second storing is refused.
  EXPECT_EQ(MessageLeve<EExceptionPropriete>([&] { props.Affecter(u"Autre", props.GetAvecException(u"Colonnes")); }),
            u"Sous-arbre de propriétés déjà rangé dans un arbre : il ne peut l'être sous un second chemin");
  // A transient sub-tree that cannot be stored is freed with its holder.
  EXPECT_THROW(props.Ajouter(u"Colonnes", new TProprietes()), EStringListError);
  EXPECT_EQ(props.NbProprietes(), 1);
}

TEST(TypeValeurProp, EqualityByKind) {
  // The kind is compared before the value, so a signed 1 and an unsigned 1 differ.
  EXPECT_FALSE(TypeValeurProp(1) == TypeValeurProp(1u));
  EXPECT_TRUE(TypeValeurProp(-1) == TypeValeurProp(-1));
  EXPECT_TRUE(TypeValeurProp(uint32_t{7}) == TypeValeurProp(uint32_t{7}));
  EXPECT_FALSE(TypeValeurProp(int64_t{1} << 40) == TypeValeurProp(int64_t{1}));
  // At 1e6 a relative margin of 1e-12 allows a difference of about 1e-6: 1e-7 passes and 1e-5 does
  // not. Near zero a relative margin would shrink to nothing, hence the absolute one below.
  EXPECT_TRUE(TypeValeurProp(1e6) == TypeValeurProp(1e6 + 1e-7));   // within 1e-12 relative
  EXPECT_FALSE(TypeValeurProp(1e6) == TypeValeurProp(1e6 + 1e-5));
  EXPECT_TRUE(TypeValeurProp(0.0) == TypeValeurProp(1e-13));        // 1e-12 absolute near 0
  EXPECT_FALSE(TypeValeurProp(0.0) == TypeValeurProp(1e-11));
  EXPECT_TRUE(TypeValeurProp(u"Élan") == TypeValeurProp(u"Élan"));
  EXPECT_FALSE(TypeValeurProp(u"élan") == TypeValeurProp(u"Élan"));  // case counts
  EXPECT_TRUE(TypeValeurProp(true) == TypeValeurProp(true));
  EXPECT_FALSE(TypeValeurProp(true) == TypeValeurProp(false));
  EXPECT_TRUE(TypeValeurProp::DepuisDateTime(2.5) == TypeValeurProp::DepuisDateTime(2.5));
  EXPECT_FALSE(TypeValeurProp::DepuisDateTime(2.5) == TypeValeurProp(2.5));

  TProprietes props;
  const uint8_t ensemble[2] = {1, 2};
  props.AjouterSet(u"E1", ensemble, 2);
  props.AjouterSet(u"E2", ensemble, 2);
  // Here only the first byte is taken, so E3 holds 1 and then zeros, and differs from E1 in its
  // second byte.
  props.AjouterSet(u"E3", ensemble, 1);
  props.AjouterBlob(u"O1", "abc", 3);
  props.AjouterBlob(u"O2", "abc", 3);
  props.AjouterBlob(u"O3", "abd", 3);
  // This blob is a prefix of O1, so only the length tells the two apart.
  props.AjouterBlob(u"O4", "ab", 2);
  EXPECT_TRUE(props.GetAvecException(u"E1") == props.GetAvecException(u"E2"));
  EXPECT_FALSE(props.GetAvecException(u"E1") == props.GetAvecException(u"E3"));
  EXPECT_TRUE(props.GetAvecException(u"O1") == props.GetAvecException(u"O2"));
  EXPECT_FALSE(props.GetAvecException(u"O1") == props.GetAvecException(u"O3"));
  EXPECT_FALSE(props.GetAvecException(u"O1") == props.GetAvecException(u"O4"));
  // Owned operands are not consumed.
  EXPECT_EQ(props.GetBlob(u"O1"), (std::vector<uint8_t>{'a', 'b', 'c'}));

  props.Affecter(u"A.X", 1);
  // B gets the same content as A, so a comparison by content would call them equal; the check
  // below expects them to differ.
  props.Affecter(u"B.X", 1);
  EXPECT_TRUE(props.GetAvecException(u"A") == props.GetAvecException(u"a"));  // by identity
  EXPECT_FALSE(props.GetAvecException(u"A") == props.GetAvecException(u"B"));
}

TEST(TypeValeurProp, ComparingConsumesTransientOperandsOfTheSameKind) {
  // Each transient sub-tree is freed by the comparison (a leak otherwise).
  EXPECT_FALSE(TypeValeurProp(new TProprietes()) == TypeValeurProp(new TProprietes()));
  // Two transient copies of one sub-tree free it once.
  const TypeValeurProp transitoire(new TProprietes());
  // Both operands carry the same pointer, and freeing each in turn would delete it twice. The
  // sub-tree is gone after this line, so transitoire must not be used again.
  EXPECT_TRUE(transitoire == transitoire);

  // With different kinds nothing is consumed: the owner finalises.
  TypeValeurProp sousArbre(new TProprietes());
  EXPECT_FALSE(sousArbre == TypeValeurProp(1));
  // The comparison stopped at the differing kinds, so this call is what frees the sub-tree. It
  // also resets the pointer to null.
  sousArbre.Finaliser();
  EXPECT_EQ(sousArbre.VProprietes, nullptr);
}

TEST(TProprietes, LierReadsWhenPresentAndWritesWithAjouter) {
  enum class TypeTri : uint8_t { Aucun, Croissant, Decroissant };
  TProprietes props;
  int32_t entier = 4;
  uint32_t cardinal = 5;
  int64_t long64 = 6;
  double reel = 7.5;
  TDateTime date = 40000.5;
  String texte = u"huit";
  bool booleen = true;
  TypeTri tri = TypeTri::Decroissant;
  uint8_t ensemble[2] = {0x81, 0x42};
  // One lambda serves both directions, so the names and kinds used for writing and for reading
  // cannot drift apart.
  const auto lier = [&](TProprietes::TypeSensLiaison AMode) {
    props.Lier(u"V.Entier", entier, AMode);
    props.Lier(u"V.Cardinal", cardinal, AMode);
    props.Lier(u"V.Long", long64, AMode);
    props.Lier(u"V.Reel", reel, AMode);
    props.LierDateTime(u"V.Date", date, AMode);
    props.Lier(u"V.Texte", texte, AMode);
    props.Lier(u"V.Booleen", booleen, AMode);
    props.LierEnum(u"V.Tri", tri, AMode);
    props.LierSet(u"V.Ensemble", ensemble, 2, AMode);
  };
  lier(TProprietes::sEcrire);
  EXPECT_EQ(static_cast<const TProprietes*>(props.GetAvecException(u"V"))->NbProprietes(), 9);
  EXPECT_EQ(props.Get(u"V.Tri", 0), 2);  // an enumeration is a tvInteger
  // Writing adds and does not replace, so a second pass already fails at V.Entier.
  EXPECT_THROW(lier(TProprietes::sEcrire), EStringListError);

  // The variables are cleared so that the values checked below can only come from the tree.
  entier = 0;
  cardinal = 0;
  long64 = 0;
  reel = 0;
  date = 0;
  texte.clear();
  booleen = false;
  tri = TypeTri::Aucun;
  ensemble[0] = ensemble[1] = 0;
  lier(TProprietes::sLire);
  EXPECT_EQ(entier, 4);
  EXPECT_EQ(cardinal, 5u);
  EXPECT_EQ(long64, 6);
  EXPECT_EQ(reel, 7.5);
  EXPECT_EQ(date, 40000.5);
  EXPECT_EQ(texte, u"huit");
  EXPECT_TRUE(booleen);
  EXPECT_EQ(tri, TypeTri::Decroissant);
  EXPECT_EQ(ensemble[0], 0x81);
  EXPECT_EQ(ensemble[1], 0x42);

  // Absent: the variable is left as it is. Another kind: refused.
  int32_t inchange = 99;
  props.Lier(u"V.Absent", inchange, TProprietes::sLire);
  EXPECT_EQ(inchange, 99);
  // The stored 5 would fit an int32, but the kind has to match exactly.
  EXPECT_THROW(props.Lier(u"V.Cardinal", inchange, TProprietes::sLire), EExceptionProprieteTypeMismatch);
  // An enumeration takes the low byte of the stored value, unchecked.
  props.Affecter(u"V.Tri", 0x101);
  // 0x101 is 257, whose low byte is 1, so tri becomes Croissant without an error.
  props.LierEnum(u"V.Tri", tri, TProprietes::sLire);
  EXPECT_EQ(tri, TypeTri::Croissant);
}

TEST(TProprietes, ViderFreesEverything) {
  TProprietes props;
  // A sub-tree and a blob are put in so that both kinds of owned storage go through the emptying.
  props.Affecter(u"A.B", 1);
  props.AjouterBlob(u"C", "x", 1);
  props.Vider();
  EXPECT_EQ(props.NbProprietes(), 0);
  EXPECT_FALSE(props.ProprieteExiste(u"A.B"));
  props.Affecter(u"A", 2);  // usable again
  EXPECT_EQ(props.Get(u"A", 0), 2);
}

}  // namespace
}  // namespace ql::test_SauvegardeurProprietes

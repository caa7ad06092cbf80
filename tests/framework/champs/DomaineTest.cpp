/*
 * Checks a set of cycle numbers from 1 to 62 kept in one 64-bit word, where cycle n is bit n. The
 * tests go through its text form and back, its order, its set operations, its bounds and its
 * binary form. Bits 0 and 63 belong to no cycle, which is why numbers outside the range are
 * refused on entry and a word holding either bit is not valid.
 */
#include "framework/champs/Domaine.h"

#include <gtest/gtest.h>

#include "framework/containers/Generics.Liste.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql::test_Domaine {

namespace {

TypeDomaine Domaine(std::initializer_list<TypeNumeroCycle> ACycles) { return TypeNumerosCycles(ACycles); }

// Each case is checked in both directions. Consecutive cycles are written as an interval from two
// upwards, as in [61..62], while a lone cycle stays a plain number.
TEST(Domaine, TextForm) {
  TypeDomaine tous;
  tous.AjouterIntervalle(1, 62);
  const struct {
    TypeDomaine Domaine;
    const char16_t* Texte;
  } cas[] = {
      {Domaine({1, 2, 3, 5, 7, 8, 9}), u"[1..3,5,7..9]"},
      {Domaine({62}), u"[62]"},
      {Domaine({1}), u"[1]"},
      {Domaine({61, 62}), u"[61..62]"},
      {Domaine({1, 3, 62}), u"[1,3,62]"},
      {CDomaineVide, u"[]"},
      {CDomaineComplet, u"[1..62]"},
      {tous, u"[1..62]"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(c.Domaine.ToString(), c.Texte);
    EXPECT_EQ(TypeDomaine::FromString(c.Texte), c.Domaine) << StringVersUtf8(c.Texte);
  }
  EXPECT_EQ(tous, CDomaineComplet);
}

TEST(Domaine, ReadingIsLenientOnSpacesAndOverlaps) {
  EXPECT_EQ(TypeDomaine::FromString(u" [ 1 .. 3 , 5,7..9 ] "), Domaine({1, 2, 3, 5, 7, 8, 9}));
  // 5 is already inside 1..6 and "02" reads as 2, so repeats and a leading zero do no harm.
  EXPECT_EQ(TypeDomaine::FromString(u"[5,1..6,02]"), Domaine({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(TypeDomaine::FromString(u"[ ]"), CDomaineVide);
  EXPECT_EQ(TypeDomaine::FromString(u"[4..4]"), Domaine({4}));
}

TEST(Domaine, MalformedTextIsAConversionError) {
  for (const char16_t* texte :
       {u"", u"[", u"]", u"1..3", u"[1..3", u"1,2]", u"[0]", u"[63]", u"[64]", u"[-1]", u"[1,,2]", u"[1,]", u"[,1]",
        u"[3..1]", u"[1..]", u"[..3]", u"[1...3]", u"[a]", u"[1 2]", u"[100]", u"[1..62..3]", u"[[1]]"}) {
    // Starts with a value none of the texts could give, so that a failed read that touched its
    // target would show.
    TypeDomaine domaine = Domaine({9});
    EXPECT_FALSE(TypeDomaine::TryFromString(texte, domaine)) << StringVersUtf8(texte);
    EXPECT_EQ(domaine, Domaine({9}));
    try {
      TypeDomaine::FromString(texte);
      ADD_FAILURE() << StringVersUtf8(texte);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + String(texte) + u"' n'est pas un domaine de cycles correct");
    }
  }
}

// The order is that of the words as unsigned numbers, so the highest cycle weighs most: {1, 2, 61}
// is below {62} because bit 62 alone exceeds the sum of the lower bits.
TEST(Domaine, OrderOfTheWords) {
  const TypeDomaine un = Domaine({1}), deux = Domaine({2}), avec62 = Domaine({62}), sans62 = Domaine({1, 2, 61});
  EXPECT_EQ(un.Valeur, 2u);
  EXPECT_EQ(deux.Valeur, 4u);
  EXPECT_EQ(TypeDomaine::Comparer(un, deux), -1);
  EXPECT_EQ(TypeDomaine::Comparer(deux, un), 1);
  EXPECT_EQ(TypeDomaine::Comparer(un, un), 0);
  EXPECT_EQ(TypeDomaine::Comparer(sans62, avec62), -1);
  // Both hold cycle 62, so the lower bits decide, and the complete domain has more of them.
  EXPECT_EQ(TypeDomaine::Comparer(CDomaineComplet, avec62 + un), 1);
  EXPECT_EQ(TComparerDomaine::GetComparateur()->Comparer(&avec62, &sans62), 1);

  // Containers of domains sort by the same order, not by their bytes.
  TypeListe<TypeDomaine> liste{avec62, deux, sans62, un};
  liste.Trier();
  EXPECT_EQ(liste[0], un);
  EXPECT_EQ(liste[3], avec62);
}

TEST(Domaine, SetOperations) {
  TypeDomaine a = Domaine({1, 2, 3});
  const TypeDomaine b = Domaine({3, 4});
  EXPECT_EQ(a + b, Domaine({1, 2, 3, 4}));
  EXPECT_EQ(a - b, Domaine({1, 2}));
  EXPECT_EQ(a * b, Domaine({3}));
  EXPECT_EQ(a * TypeNumerosCycles({2, 9}), Domaine({2}));
  EXPECT_EQ(TypeNumerosCycles({2, 9}) + a, Domaine({1, 2, 3, 9}));
  EXPECT_TRUE(Domaine({1, 3}) <= a);
  EXPECT_FALSE(b <= a);
  EXPECT_TRUE(a >= Domaine({2}));
  EXPECT_TRUE(CDomaineVide <= a);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.EstDisjoint(Domaine({4, 5})));
  EXPECT_FALSE(a.EstDisjoint(b));

  a.AjouterDomaine(b);
  EXPECT_EQ(a, Domaine({1, 2, 3, 4}));
  a.EnleverDomaine(Domaine({1}));
  // The domain is {2, 3, 4} at this point; 3 is lost for not being in the other set, and 6 is not
  // gained.
  a.Intersecter(Domaine({2, 4, 6}));
  EXPECT_EQ(a, Domaine({2, 4}));
  a.EnleverCycle(4);
  a.EnleverCycle(0);  // nothing to remove
  EXPECT_EQ(a.ToDynArray(), (std::vector<TypeNumeroCycle>{2}));
  a.Vider();
  EXPECT_TRUE(a.EstVide());
}

TEST(Domaine, CountsAndBounds) {
  const TypeDomaine d = Domaine({5, 9, 62});
  EXPECT_EQ(d.NombreCycles(), 3);
  EXPECT_EQ(d.PremierCycle(), 5);
  EXPECT_EQ(d.DernierCycle(), 62);
  EXPECT_TRUE(d.Contient(9));
  EXPECT_FALSE(d.Contient(10));
  // Asking about a number outside the range answers false, whereas adding one throws.
  EXPECT_FALSE(d.Contient(0));
  EXPECT_FALSE(d.Contient(100));
  // An empty domain gives 0 for both bounds, a value no cycle can have.
  EXPECT_EQ(CDomaineVide.PremierCycle(), 0);
  EXPECT_EQ(CDomaineVide.DernierCycle(), 0);
  EXPECT_EQ(CDomaineComplet.NombreCycles(), 62);
  EXPECT_EQ(TypeDomaine::FromArray(d.ToDynArray()), d);
  EXPECT_TRUE(d.EstValide());
  EXPECT_FALSE(TypeDomaine(1).EstValide());
  EXPECT_FALSE(TypeDomaine(uint64_t{1} << 63).EstValide());
}

// A refusal leaves the domain untouched: the intervals 0..3 and 60..64 contain valid cycles too,
// yet none of them is added.
TEST(Domaine, NumbersOutsideTheCyclesAreRefused) {
  TypeDomaine d;
  EXPECT_THROW(d.AjouterCycle(0), ERangeError);
  EXPECT_THROW(d.AjouterCycle(63), ERangeError);
  EXPECT_THROW(d.AjouterIntervalle(0, 3), ERangeError);
  EXPECT_THROW(d.AjouterIntervalle(60, 64), ERangeError);
  const TypeNumeroCycle horsLimites[] = {1, 200};
  EXPECT_THROW(TypeDomaine::FromArray(horsLimites), ERangeError);
  EXPECT_THROW((TypeNumerosCycles{0}), ERangeError);
  EXPECT_TRUE(d.EstVide());
  // Reversed bounds are accepted here and add nothing, while the text "[3..1]" is refused.
  d.AjouterIntervalle(9, 3);  // an empty interval
  EXPECT_TRUE(d.EstVide());
}

TEST(Domaine, SerializedAsItsWord) {
  const TypeDomaine domaine = Domaine({1, 2, 3, 5, 7, 8, 9, 62});
  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  // The same function writes and reads through one non-const pointer, so the constant cannot be
  // passed directly.
  TypeDomaine copie = domaine;
  TSerializerDomaine::GetSerialiseur()(mSerialise, &copie, *ecrivain);
  const std::vector<uint8_t> octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
  // Eight bytes, lowest first. Cycles 1, 2, 3, 5 and 7 give 2+4+8+32+128 = 174, or 0xAE; 8 and 9
  // are the two low bits of the second byte, 0x03; 62 is bit 6 of the last, 0x40.
  EXPECT_EQ(octets, (std::vector<uint8_t>{0xAE, 0x03, 0, 0, 0, 0, 0, 0x40}));

  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  TypeDomaine relu;
  TSerializerDomaine::SerialiserDomaine(mDeserialise, &relu, *lecteur);
  EXPECT_EQ(relu, domaine);
  // A short payload is a read error, the value left as it was.
  IPtr<IBinaryFormatter> court =
      Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(std::vector<uint8_t>{1, 2, 3}), true);
  // Three bytes are offered where the word needs eight.
  EXPECT_THROW(TSerializerDomaine::SerialiserDomaine(mDeserialise, &relu, *court), EReadError);
  EXPECT_EQ(relu, domaine);
}

}  // namespace

}  // namespace ql::test_Domaine

/*
 * Checks the binary form of the value tree in both directions, down to single bytes. An image is
 * the six letters TLVtlv and a 32-bit count, followed by the entries: name length, name, tag, then
 * a value length and value or, for a sub-tree, a complete nested image. TImage builds expected and
 * damaged images by hand, while the helpers Ecrire and Lire run the real code over memory streams.
 * Damage is reported in two ways: a fixed-size field cut short raises the stream's read error, and
 * an impossible count, length or name raises the store's own exception.
 */
#include "framework/proprietes/SauvegardeurTLV.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_SauvegardeurTLV {
namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;
using TOctets = std::vector<uint8_t>;

// A TLV image put together byte by byte.
class TImage {
 public:
  // The header takes 10 bytes: six letters and a four-byte count. Each builder method returns the
  // image so that calls can be chained in the order of the bytes.
  TImage& Entete(int32_t ANombre) { return Texte("TLVtlv").Entier(ANombre); }
  TImage& Entier(int32_t AValeur) {
    // The least significant byte goes first: 1 gives 1, 0, 0, 0. The value is made unsigned before
    // the shift, so a negative one is cut up by its bit pattern and -1 gives four 0xFF bytes.
    for (int i = 0; i < 4; ++i) FOctets.push_back(static_cast<uint8_t>(static_cast<uint32_t>(AValeur) >> (8 * i)));
    return *this;
  }
  TImage& Octet(uint8_t AValeur) {
    FOctets.push_back(AValeur);
    return *this;
  }
  TImage& Texte(const std::string& ATexte) {
    FOctets.insert(FOctets.end(), ATexte.begin(), ATexte.end());
    return *this;
  }
  // Name length, name and tag of an entry.
  TImage& Nom(const std::string& ANom, uint8_t ATag) {
    return Entier(static_cast<int32_t>(ANom.size())).Texte(ANom).Octet(ATag);
  }
  // Tag 0 is the integer kind and its length is fixed at 4. With a one-letter name the entry takes
  // 4 + 1 + 1 + 4 + 4 = 14 bytes.
  TImage& EntreeInteger(const std::string& ANom, int32_t AValeur) { return Nom(ANom, 0).Entier(4).Entier(AValeur); }

  const TOctets& Octets() const { return FOctets; }

 private:
  TOctets FOctets;
};

TOctets Ecrire(const TProprietes& AProps) {
  TMemoryStream flux;
  TSauvegardeurTLV::EcrireTLV(&AProps, flux);
  return flux.Bytes();
}

// The result is passed on from LireTLV: 0 for an image that was read in full, above 0 when entries
// of an unknown tag were met.
int32_t Lire(TProprietes& AProps, const TOctets& AOctets) {
  TBytesStream flux(AOctets);
  return TSauvegardeurTLV::LireTLV(AProps, flux);
}

// The message of the TErreur that reading AOctets raises.
template <class TErreur>
String MessageLecture(const TOctets& AOctets) {
  TProprietes props;
  return MessageLeve<TErreur>([&] { Lire(props, AOctets); });
}

TEST(TSauvegardeurTLV, AnEmptyTreeIsTheHeaderAndACountOfZero) {
  TProprietes props;
  const TOctets image = Ecrire(props);
  EXPECT_EQ(image, TImage().Entete(0).Octets());
  EXPECT_EQ(image.size(), 10u);
  props.Affecter(u"Ancien", 1);
  EXPECT_EQ(Lire(props, image), 0);
  EXPECT_EQ(props.NbProprietes(), 0);  // reading empties the tree first
}

TEST(TSauvegardeurTLV, AnIntegerEntryIsNameTagLengthAndValue) {
  TProprietes props;
  props.Affecter(u"A", 1);
  // In order: the six letters, count 1, name length 1, the name A, tag 0, value length 4, value 1.
  // Together they make 24 bytes.
  const TOctets attendu{'T', 'L', 'V', 't', 'l', 'v', 1, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 4, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(Ecrire(props), attendu);
  TProprietes lu;
  EXPECT_EQ(Lire(lu, attendu), 0);
  EXPECT_EQ(lu.Get(u"A", 0), 1);
}

TEST(TSauvegardeurTLV, ASubTreeIsFollowedDirectlyByItsImage) {
  TProprietes props;
  props.Affecter(u"S.X", 2);
  // No length follows tag 6, so a reader finds the end of a sub-tree only by reading the nested
  // image through.
  const TOctets attendu = TImage().Entete(1).Nom("S", 6).Entete(1).EntreeInteger("X", 2).Octets();
  EXPECT_EQ(Ecrire(props), attendu);
  TProprietes lu;
  EXPECT_EQ(Lire(lu, attendu), 0);
  EXPECT_EQ(lu.Get(u"S.X", 0), 2);
}

TEST(TSauvegardeurTLV, EveryKindMakesTheRoundTrip) {
  TProprietes props;
  TProprietes::TypeByteSet ensemble{};
  ensemble[0] = 0x01;
  ensemble[31] = 0x80;
  props.Affecter(u"Integer", std::numeric_limits<int32_t>::min());
  props.Affecter(u"Cardinal", std::numeric_limits<uint32_t>::max());
  props.Affecter(u"Int64", std::numeric_limits<int64_t>::min());
  // -0.1 has no exact binary form, so a detour through text or a shorter type could change its
  // bits.
  props.Affecter(u"Double", -0.1);
  props.Affecter(u"String", u"Colonne « prix » €");
  props.Affecter(u"StringVide", u"");
  props.Affecter(u"Vrai", true);
  props.Affecter(u"Faux", false);
  props.AjouterSet(u"Set", ensemble.data(), 32);
  props.AjouterBlob(u"Blob", "\x00\xFF\x10", 3);
  props.AjouterBlob(u"BlobVide", nullptr, 0);
  props.Affecter(u"DateTime", TypeValeurProp::DepuisDateTime(45292.5));
  props.Affecter(u"Sous.Arbre.Profond", 3);
  props.Affecter(u"Sous.Valeur", u"v");
  props.Affecter(u"Vide.X", 0);
  props.Supprimer(u"Vide.X", false);  // an empty sub-tree

  const TOctets image = Ecrire(props);
  TProprietes lu;
  ASSERT_EQ(Lire(lu, image), 0);
  // Comparing the rewritten bytes also covers the empty sub-tree, which the enumeration below does
  // not yield.
  EXPECT_EQ(Ecrire(lu), image);
  for (auto e = props.GetEnumerator(); e.MoveNext();) {
    const TProprietes::TypeCoupleEnumere couple = e.Current();
    SCOPED_TRACE(StringVersUtf8(couple.PathProp));
    EXPECT_TRUE(couple.ValeurProp == lu.GetAvecException(couple.PathProp));
  }
  EXPECT_EQ(lu.GetAvecException(u"Double").VDouble, -0.1);  // exactly, not within a margin
  EXPECT_EQ(static_cast<const TProprietes*>(lu.GetAvecException(u"Vide"))->NbProprietes(), 0);
  EXPECT_EQ(lu.GetAvecException(u"BlobVide").TypeProp, TProprietes::tvBlob);

  // A not-a-number keeps its bits.
  TProprietes nan;
  nan.Affecter(u"N", std::numeric_limits<double>::quiet_NaN());
  TProprietes nanLu;
  Lire(nanLu, Ecrire(nan));
  // A not-a-number is not equal even to itself, so it cannot be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(static_cast<double>(nanLu.GetAvecException(u"N"))));
}

TEST(TSauvegardeurTLV, AnAccentedNameIsStoredInUtf8) {
  TProprietes props;
  props.Affecter(u"Largeur.Clé", 5);
  const TOctets image = Ecrire(props);
  // The length counts UTF-8 bytes, not letters: é takes two, so Clé has length 4. The closing 0 is
  // the integer tag.
  const TOctets cle{4, 0, 0, 0, 'C', 'l', 0xC3, 0xA9, 0};
  EXPECT_NE(std::search(image.begin(), image.end(), cle.begin(), cle.end()), image.end());
  TProprietes lu;
  Lire(lu, image);
  String nom;
  TypeValeurProp valeur;
  static_cast<const TProprietes*>(lu.GetAvecException(u"Largeur"))->GetPropNumero(0, nom, valeur);
  EXPECT_EQ(nom, u"Clé");
}

TEST(TSauvegardeurTLV, EntriesOfAnUnknownTagOrAnUnexpectedLengthAreSkipped) {
  // Written by a later version: tag 12 with 3 bytes, here and in a sub-tree.
  const TOctets image = TImage()
                            .Entete(4)
                            .EntreeInteger("A", 1)
                            .Nom("Futur", 12).Entier(3).Texte("xyz")
                            .Nom("Long", 0).Entier(8).Entier(7).Entier(7)
                            .Nom("S", 6).Entete(2).Nom("F2", 200).Entier(0).EntreeInteger("Z", 9)
                            .Octets();
  // Skipping relies on the length field: the 3 bytes of Futur and the 8 of Long are stepped over,
  // and S is still found at its place. The header's count of 4 includes the entries that are
  // dropped.
  TProprietes props;
  // The result is not simply the number of entries left out: Futur, Long and F2 are all dropped,
  // yet 2 is returned.
  EXPECT_EQ(Lire(props, image), 2);
  EXPECT_EQ(props.NbProprietes(), 2);  // A and S: neither Futur nor Long
  EXPECT_EQ(props.Get(u"A", 0), 1);
  EXPECT_FALSE(props.ProprieteExiste(u"Long"));
  EXPECT_EQ(props.Get(u"S.Z", 0), 9);
}

TEST(TSauvegardeurTLV, AWrongHeaderShowsTheBytesFoundInHexadecimal) {
  // The message lists all six bytes found; just the last one differs, 78 (x) instead of 76 (v).
  EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(TImage().Texte("TLVtlx").Entier(0).Octets()),
            u"Header \"TLVtlv\" non respecté, trouvé $544C56746C78");
  // The same inside a sub-tree.
  EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(
                TImage().Entete(1).Nom("S", 6).Texte("\x01\x02\x03\x04\xFE\xFF").Octets()),
            u"Header \"TLVtlv\" non respecté, trouvé $01020304FEFF");
}

TEST(TSauvegardeurTLV, CorruptImagesRaiseTheStoreError) {
  struct TCas {
    const char* Nom;
    TOctets Octets;
    const char16_t* Message;
  };
  // The remaining bytes in a message are counted after the length field has been read. For the
  // oversized name, the letter A, the tag and four more bytes make the 6 reported. A negative name
  // length gets the same message as an empty name.
  const TCas cas[] = {
      {"negative count", TImage().Entete(-1).Octets(), u"Corruption : header indique -1 propriétés"},
      {"count beyond the bytes", TImage().Entete(2).EntreeInteger("A", 1).Octets(),
       u"Corruption : header indique 2 propriétés"},
      {"huge count", TImage().Entete(0x7FFFFFFF).Octets(), u"Corruption : header indique 2147483647 propriétés"},
      {"empty name", TImage().Entete(1).Entier(0).Octet(0).Entier(4).Entier(0).Octets(),
       u"Corruption : nom de propriété vide"},
      {"negative name length", TImage().Entete(1).Entier(-5).Texte("abcdef").Octets(),
       u"Corruption : nom de propriété vide"},
      {"negative value length", TImage().Entete(1).Nom("A", 4).Entier(-1).Octets(),
       u"Corruption : taille de propriété vide"},
      {"name beyond the end", TImage().Entete(1).Entier(0x7FFFFFFF).Texte("A").Octet(0).Entier(0).Octets(),
       u"Corruption : taille 2147483647 au-delà des 6 octets restants"},
      {"string beyond the end", TImage().Entete(1).Nom("A", 4).Entier(0x7FFFFFF0).Texte("ab").Octets(),
       u"Corruption : taille 2147483632 au-delà des 2 octets restants"},
      {"blob beyond the end", TImage().Entete(1).Nom("A", 8).Entier(100).Octets(),
       u"Corruption : taille 100 au-delà des 0 octets restants"},
      {"skip beyond the end", TImage().Entete(1).Nom("A", 99).Entier(5).Texte("abcd").Octets(),
       u"Corruption : taille 5 au-delà des 4 octets restants"},
      {"wrong length beyond the end", TImage().Entete(1).Nom("A", 0).Entier(9).Texte("abcd").Octets(),
       u"Corruption : taille 9 au-delà des 4 octets restants"},
      {"separator in a name", TImage().Entete(1).EntreeInteger("A.B", 1).Octets(),
       u"Corruption : séparateur \".\" dans le nom de propriété \"A.B\""},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(c.Octets), c.Message);
  }
}

TEST(TSauvegardeurTLV, NestingIsBoundedOnBothSides) {
  // kProfondeurMaxTLV nested sub-trees are read; one more is refused.
  const auto imbrication = [](int32_t ANiveaux) {
    TImage image;
    // Each turn opens one more image whose single entry S is the next sub-tree; the innermost
    // image then holds X.
    for (int32_t i = 0; i < ANiveaux; ++i) image.Entete(1).Nom("S", 6);
    image.Entete(1).EntreeInteger("X", 1);
    return image.Octets();
  };
  TProprietes props;
  EXPECT_EQ(Lire(props, imbrication(kProfondeurMaxTLV)), 0);
  std::u16string chemin;
  for (int32_t i = 0; i < kProfondeurMaxTLV; ++i) chemin += u"S.";
  EXPECT_EQ(props.Get(chemin + u"X", 0), 1);
  EXPECT_EQ(Ecrire(props), imbrication(kProfondeurMaxTLV));

  const String message = u"Sous-propriétés imbriquées sur plus de 64 niveaux";
  EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(imbrication(kProfondeurMaxTLV + 1)), message);
  // This path has one S more than the limit. The tree itself accepts it; it is the writer that
  // refuses.
  props.Affecter(u"S." + chemin + u"X", 1);
  EXPECT_EQ(MessageLeve<EExceptionSauvegardeurTLV>([&] { Ecrire(props); }), message);
}

TEST(TSauvegardeurTLV, EveryTruncatedImageIsRefused) {
  TProprietes props;
  props.Affecter(u"A", 1);
  props.Affecter(u"B", u"texte");
  props.AjouterBlob(u"C", "blob", 4);
  props.Affecter(u"D.E", 2.5);
  const TOctets complet = Ecrire(props);
  // A fixed-size field cut short is the stream's read error; a length or
  // count beyond the end is the store's own.
  for (size_t taille = 0; taille < complet.size(); ++taille) {
    SCOPED_TRACE(taille);
    TProprietes lu;
    try {
      Lire(lu, TOctets(complet.begin(), complet.begin() + static_cast<std::ptrdiff_t>(taille)));
      ADD_FAILURE() << "no exception";
    } catch (const EReadError& erreur) {
      EXPECT_EQ(erreur.Message(), u"Erreur de lecture du flux");
    } catch (const EExceptionSauvegardeurTLV&) {
    }
  }
  // The nested count stops after two of its four bytes, so the stream's error also comes through
  // from inside a sub-tree.
  EXPECT_EQ(MessageLecture<EReadError>(TImage().Entete(1).Nom("S", 6).Texte("TLVtlv").Octet(0).Octet(0).Octets()),
            u"Erreur de lecture du flux");
}

TEST(TSauvegardeurTLV, ADuplicateNameRaisesAndKeepsTheEntriesReadSoFar) {
  const TOctets image = TImage().Entete(3).EntreeInteger("A", 1).EntreeInteger("B", 2).EntreeInteger("a", 3).Octets();
  TProprietes props;
  EXPECT_THROW(Lire(props, image), EStringListError);
  // The third entry a collides with A, as names ignore case. What was read before the exception is
  // not rolled back, so a caller that catches it holds a partly filled tree.
  EXPECT_EQ(props.NbProprietes(), 2);
  EXPECT_EQ(props.Get(u"A", 0), 1);
}

TEST(TSauvegardeurTLV, AnEmptyNameCannotBeWritten) {
  TProprietes props;
  // The tree accepts an empty name, but the reader treats one as corruption, so the writer has to
  // refuse it.
  props.Affecter(u"", 1);
  try {
    Ecrire(props);
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionSauvegardeurTLV& erreur) {
    EXPECT_EQ(erreur.Message(), u"EcrireTLV : écriture d'une propriété de nom vide");
  }
}

TEST(TSauvegardeurTLV, TheStoreWorksAtTheStreamsPositionAndLeavesTheRest) {
  TProprietes un, deux;
  un.Affecter(u"N", 1);
  deux.Affecter(u"N", 2);
  TMemoryStream flux;
  // Two foreign bytes come first, to show that the store starts where the stream stands and not at
  // its beginning.
  flux.WriteBuffer("xy", 2);
  TSauvegardeurTLV sauvegardeur(flux);
  sauvegardeur.Ecrire(&un);
  sauvegardeur.Ecrire(nullptr);  // writes nothing
  sauvegardeur.Ecrire(&deux);
  // Each store takes 24 bytes, a 10-byte header and a 14-byte entry, after the two foreign bytes.
  EXPECT_EQ(flux.GetSize(), 2 + 2 * 24);

  sauvegardeur.Rewind();
  EXPECT_EQ(flux.GetPosition(), 0);
  // Rewind goes to the start of the stream, not to where the first store began, so the two foreign
  // bytes must be stepped over by hand.
  flux.SetPosition(2);
  TProprietes lu;
  EXPECT_EQ(sauvegardeur.Lire(lu), 0);
  EXPECT_EQ(lu.Get(u"N", 0), 1);
  // 2 + 24 = 26 is exactly where the second store begins; reading further ahead would spoil the
  // next call.
  EXPECT_EQ(flux.GetPosition(), 26);
  // The same tree can be reused because reading empties it first; otherwise the second N would be
  // refused as a duplicate.
  EXPECT_EQ(sauvegardeur.Lire(lu), 0);
  EXPECT_EQ(lu.Get(u"N", 0), 2);
}

}  // namespace
}  // namespace ql::test_SauvegardeurTLV

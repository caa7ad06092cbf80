/*
 * Checks the binary encoder against exact byte sequences, in both directions. TBloc and TLecture
 * hold the storage with a position and a remaining count, which the encoder takes by reference and
 * moves, so that each call goes on where the last one stopped and reads have to follow the order
 * of the writes. Refusals are recognised by their message, and the count then shows how much was
 * consumed. A subclass finally replaces the size format under the inherited methods.
 */
#include "framework/serialisation/EncodeurDecodeurSfv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/commun/MessageLeve.h"

namespace ql::test_EncodeurDecodeurSfv {
namespace {

using TOctets = std::vector<uint8_t>;

const String kErreurEncodage = u"Erreur d'encodage.";

// A block of ATaille bytes and the position and count the encoder moves.
struct TBloc {
  // Ecriture points into Octets, so Octets has to be declared first: members are initialised in
  // declaration order. A copied TBloc would still point into the original's bytes. The 0xEE fill
  // keeps an untouched byte from passing for a written zero.
  explicit TBloc(size_t ATaille) : Octets(ATaille, 0xEE), Ecriture(Octets.data()), Restant(int64_t(ATaille)) {}
  // The length is the distance Ecriture has moved, independent of Restant, so the tests can check
  // one against the other.
  TOctets Ecrits() const { return TOctets(Octets.begin(), Octets.begin() + (Ecriture - Octets.data())); }

  TOctets Octets;
  uint8_t* Ecriture;
  int64_t Restant;
};

// A block to read AOctets from.
struct TLecture {
  explicit TLecture(TOctets AOctets) : Octets(std::move(AOctets)), Position(Octets.data()), Restant(int64_t(Octets.size())) {}

  TOctets Octets;
  const uint8_t* Position;
  int64_t Restant;
};

TEST(EncodeurDecodeurSfv, TaillesEnBase128GrosBoutiste) {
  const TEncodeurDecodeurSfv e;
  // Seven bits go in each byte, highest group first, and bit 7 is set on all bytes but the last.
  // 300 is 2 * 128 + 44, hence 0x82 0x2C; 16384 is 128 * 128, the first size to need three bytes.
  // INT64_MAX fills nine groups of seven ones.
  const struct {
    int64_t Taille;
    TOctets Octets;
  } cas[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {300, {0x82, 0x2C}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {INT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cas) {
    TBloc bloc(16);
    e.EcrireTaille(c.Taille, bloc.Ecriture, bloc.Restant);
    EXPECT_EQ(bloc.Ecrits(), c.Octets) << c.Taille;
    EXPECT_EQ(bloc.Restant, int64_t(16 - c.Octets.size())) << c.Taille;
    EXPECT_EQ(e.GetTailleEncodageTaille(c.Taille), int32_t(c.Octets.size())) << c.Taille;

    TLecture lecture(c.Octets);
    EXPECT_EQ(e.LireTaille(lecture.Position, lecture.Restant), c.Taille);
    EXPECT_EQ(lecture.Restant, 0);
  }
}

TEST(EncodeurDecodeurSfv, TaillesRefusees) {
  const TEncodeurDecodeurSfv e;
  // The third case has ten bytes, which is allowed, but its leading 1 stands nine groups up: 2^63,
  // one more than INT64_MAX.
  const struct {
    const char* Nom;
    TOctets Octets;
  } lectures[] = {
      {"ten bytes with bit 7 set", TOctets(10, 0x80)},
      {"eleven bytes needed", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
      {"past 63 bits", {0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
      {"block ends inside", {0x81, 0x80}},
      {"empty block", {}},
  };
  for (const auto& l : lectures) {
    TLecture lecture(l.Octets);
    EXPECT_EQ(MessageLeve([&] { e.LireTaille(lecture.Position, lecture.Restant); }), kErreurEncodage) << l.Nom;
  }
  // Ten bytes are accepted when the value fits (leading empty groups).
  TLecture dix({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x00});
  EXPECT_EQ(e.LireTaille(dix.Position, dix.Restant), 128);

  EXPECT_EQ(MessageLeve([&] { e.GetTailleEncodageTaille(-1); }), kErreurEncodage);
  TBloc petit(1);
  // 128 takes two bytes and the block has one. The room has to be checked before the first byte
  // goes out, or Restant would drop to 0.
  EXPECT_EQ(MessageLeve([&] { e.EcrireTaille(128, petit.Ecriture, petit.Restant); }), kErreurEncodage);
  EXPECT_EQ(petit.Restant, 1) << "a size is written whole or not at all";
  EXPECT_EQ(MessageLeve([&] { e.EcrireTaille(-5, petit.Ecriture, petit.Restant); }), kErreurEncodage);
}

TEST(EncodeurDecodeurSfv, ValeursEtAllerRetour) {
  const TEncodeurDecodeurSfv e;
  const TGUID guid = QL_GUID("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  const TOctets donnees{1, 2, 3};
  TBloc bloc(64);
  e.EcrireInteger(1, bloc.Ecriture, bloc.Restant);
  e.EcrireByte(0xA5, bloc.Ecriture, bloc.Restant);
  e.EcrireGuid(guid, bloc.Ecriture, bloc.Restant);
  e.EcrireBytes({}, bloc.Ecriture, bloc.Restant);
  e.EcrireBytes(donnees, bloc.Ecriture, bloc.Restant);
  e.EcrireString(u"é", bloc.Ecriture, bloc.Restant);
  const uint16_t brut = 0xBEEF;
  // An untyped value is copied as it lies in memory, with no size in front: 0xBEEF gives EF BE on
  // a little-endian machine.
  e.EcrireValeurNonTypee(&brut, sizeof brut, bloc.Ecriture, bloc.Restant);

  // The integer and the first three fields of the GUID are little-endian; the last eight bytes of
  // the GUID keep their text order. The empty array is the lone 0x00, and é is the size 0x02 with
  // two UTF-8 bytes. That makes 31 bytes, leaving 33 of the 64.
  const TOctets attendu{0x01, 0x00, 0x00, 0x00, 0xA5,                                         //
                        0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,                         //
                        0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,                         //
                        0x00, 0x03, 0x01, 0x02, 0x03, 0x02, 0xC3, 0xA9, 0xEF, 0xBE};
  EXPECT_EQ(bloc.Ecrits(), attendu);
  EXPECT_EQ(bloc.Restant, int64_t(64 - attendu.size()));

  TLecture l(attendu);
  EXPECT_EQ(e.LireInteger(l.Position, l.Restant), 1);
  EXPECT_EQ(e.LireByte(l.Position, l.Restant), 0xA5);
  EXPECT_EQ(e.LireGuid(l.Position, l.Restant), guid);
  EXPECT_EQ(e.LireBytes(l.Position, l.Restant), TOctets{});
  EXPECT_EQ(e.LireBytes(l.Position, l.Restant), donnees);
  EXPECT_EQ(e.LireString(l.Position, l.Restant), u"é");
  uint16_t relu = 0;
  e.LireValeurNonTypee(&relu, sizeof relu, l.Position, l.Restant);
  EXPECT_EQ(relu, brut);
  EXPECT_EQ(l.Restant, 0);
  EXPECT_EQ(MessageLeve([&] { e.LireByte(l.Position, l.Restant); }), kErreurEncodage);

  EXPECT_EQ(e.GetTailleEncodageBytes(donnees), 4);
  EXPECT_EQ(e.GetTailleEncodageBytes(TOctets(128)), 130);
  // For a string only a lower bound is checked, one size byte and two UTF-8 bytes: the method may
  // announce more.
  EXPECT_GE(e.GetTailleEncodageString(u"é"), 3);
}

TEST(EncodeurDecodeurSfv, PlaceManquanteLaisseCeQuiEstEcrit) {
  const TEncodeurDecodeurSfv e;
  // The size byte goes in, the five bytes do not fit in the four left.
  TBloc bloc(5);
  EXPECT_EQ(MessageLeve([&] { e.EcrireBytes(TOctets{1, 2, 3, 4, 5}, bloc.Ecriture, bloc.Restant); }), kErreurEncodage);
  // Unlike a size, an array can be left half written: the size byte stays in the block and Restant
  // has gone from 5 to 4. A caller that catches the error cannot take its position as unchanged.
  EXPECT_EQ(bloc.Ecrits(), TOctets{0x05});
  EXPECT_EQ(bloc.Restant, 4);

  TBloc plein(0);
  EXPECT_EQ(MessageLeve([&] { e.EcrireByte(1, plein.Ecriture, plein.Restant); }), kErreurEncodage);
  TBloc trois(3);
  EXPECT_EQ(MessageLeve([&] { e.EcrireInteger(1, trois.Ecriture, trois.Restant); }), kErreurEncodage);
  EXPECT_EQ(trois.Restant, 3);
}

TEST(EncodeurDecodeurSfv, LongueurHostileLueSansAllouer) {
  const TEncodeurDecodeurSfv e;
  // An announced length far beyond the block: refused before the array is
  // allocated, the size itself consumed.
  TLecture l({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x41});
  EXPECT_EQ(MessageLeve([&] { e.LireBytes(l.Position, l.Restant); }), kErreurEncodage);
  EXPECT_EQ(l.Restant, 1);
  TLecture texte({0x03, 0x41, 0x42});
  EXPECT_EQ(MessageLeve([&] { e.LireString(texte.Position, texte.Restant); }), kErreurEncodage);
}

// A subclass writing sizes as 4 little-endian bytes: the arrays follow it.
class TEncodeurTaillesFixes : public TEncodeurDecodeurSfv {
 public:
  // The three overrides have to agree on the format, because the inherited array and string
  // methods use them to compute, write and read the size.
  int32_t GetTailleEncodageTaille(int64_t) const override { return 4; }
  void EcrireTaille(int64_t ATaille, uint8_t*& APtrTampon, int64_t& ATailleRestant) const override {
    EcrireInteger(static_cast<int32_t>(ATaille), APtrTampon, ATailleRestant);
  }
  int64_t LireTaille(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const override {
    return LireInteger(APtrTampon, ATailleRestant);
  }
};

TEST(EncodeurDecodeurSfv, UneSousClasseChangeLesTailles) {
  const TEncodeurTaillesFixes e;
  TBloc bloc(16);
  e.EcrireString(u"ab", bloc.Ecriture, bloc.Restant);
  EXPECT_EQ(bloc.Ecrits(), (TOctets{0x02, 0x00, 0x00, 0x00, 0x61, 0x62}));
  EXPECT_EQ(e.GetTailleEncodageBytes(TOctets{1}), 5);
  TLecture l(bloc.Ecrits());
  EXPECT_EQ(e.LireString(l.Position, l.Restant), u"ab");
}

}  // namespace
}  // namespace ql::test_EncodeurDecodeurSfv

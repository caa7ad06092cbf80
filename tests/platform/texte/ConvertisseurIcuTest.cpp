#include "platform/texte/ConvertisseurIcu.h"

#include <gtest/gtest.h>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform::test_ConvertisseurIcu {
namespace {

TEST(ConvertisseurIcu, EveryCodePageOfTheTableOpens) {
  int connues = 0;
  for (uint32_t page = 0; page <= 65535; ++page) {
    const char* nom = NomConvertisseurIcu(page);
    if (!nom) continue;
    ++connues;
    EXPECT_TRUE(ConvertisseurIcuDisponible(nom)) << page << " " << nom;
  }
  EXPECT_GT(connues, 0);
  EXPECT_STREQ(NomConvertisseurIcu(1252), "windows-1252");
  EXPECT_EQ(NomConvertisseurIcu(1), nullptr);
  EXPECT_FALSE(ConvertisseurIcuDisponible("pas-un-jeu"));
  EXPECT_FALSE(ConvertisseurIcuDisponible(nullptr));
  EXPECT_THROW(EncoderParIcu("pas-un-jeu", u"a"), ErreurPlateforme);
}

TEST(ConvertisseurIcu, UnmappableCharactersBecomeQuestionMarks) {
  // One "?" per code point: the surrogate pair, the lone surrogate, the CJK character.
  EXPECT_EQ(EncoderParIcu("windows-1252", u"é€\U0001F600\xD800中"),
            (std::vector<uint8_t>{0xE9, 0x80, '?', '?', '?'}));
  // The substitute is a "?" of the target code page, not a raw byte.
  EXPECT_EQ(EncoderParIcu("UTF-32BE", u"\xDC00"), (std::vector<uint8_t>{0, 0, 0, '?'}));
}

TEST(ConvertisseurIcu, InvalidBytesBecomeReplacementCharacters) {
  const uint8_t octets[] = {'a', 0x80, 'b'};
  EXPECT_EQ(DecoderParIcu("US-ASCII", octets, 3), u"a\uFFFDb");
  const uint8_t tronque[] = {0x41, 0, 0, 0, 0x42};  // UTF-32LE cut after one byte
  EXPECT_EQ(DecoderParIcu("UTF-32LE", tronque, 5), u"A\uFFFD");
  EXPECT_EQ(DecoderParIcu("windows-1252", nullptr, 0), u"");
}

TEST(ConvertisseurIcu, LongTextsCrossChunksWhole) {
  // A surrogate pair across the boundary of the chunks ICU is given.
  std::u16string texte((size_t{1} << 20) - 1, u'x');
  texte += u"\U0001F600";
  texte.append(1000, u'é');
  const std::vector<uint8_t> octets = EncoderParIcu("UTF-32LE", texte);
  ASSERT_EQ(octets.size(), 4 * (texte.size() - 1));
  EXPECT_EQ(DecoderParIcu("UTF-32LE", octets.data(), octets.size()), texte);
}

}  // namespace
}  // namespace ql::platform::test_ConvertisseurIcu

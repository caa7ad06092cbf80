// The test programs' comparisons of a string with a literal
// (tests/commun/ComparaisonsLitteraux.h, in their precompiled header): the
// same verdicts and the same failure messages as GoogleTest's own comparison
// with the array, for each kind of string the overloads take, a literal
// holding a NUL included.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace ql::test_ComparaisonsLitteraux {
namespace {

TEST(ComparaisonsLitteraux, UneChaineEgaleAuLitteralPasseUneAutreEchoueAvecLeMessageDeGoogleTest) {
  const std::string chaine = "abc";
  const std::u16string texte = u"\u00e9t\u00e9";
  const std::string_view vue = "xyz";
  const std::optional<std::string> presente = "o";
  const std::optional<std::string> absente;
  EXPECT_EQ(chaine, "abc");
  EXPECT_EQ(texte, u"\u00e9t\u00e9");
  EXPECT_EQ(vue, "xyz");
  EXPECT_EQ(presente, "o");

  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(chaine, "abd"), "  chaine\n    Which is: \"abc\"\n  \"abd\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(texte, u"\u00e9t"),
                          "  texte\n    Which is: u\"\\xE9t\\xE9\"\n  u\"\\u00e9t\"\n    Which is: u\"\\xE9t\"");
  // GoogleTest prints a C string compared with anything but a string as its
  // address: the array did the same.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(vue, "xy"), "  vue\n    Which is: \"xyz\"\n  \"xy\"\n    Which is: 0x");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(absente, "o"), "  absente\n    Which is: (nullopt)\n  \"o\"\n    Which is: 0x");
  // Compared as a C string, up to its first NUL, as GoogleTest compares an
  // array with a string.
  const std::string avecNul("a\0b", 3);
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(avecNul, "a\0b"), "    Which is: \"a\\0b\"\n  \"a\\0b\"\n    Which is: \"a\"");
  EXPECT_EQ(std::string("a"), "a\0b");
}

}  // namespace
}  // namespace ql::test_ComparaisonsLitteraux

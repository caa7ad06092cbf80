/*
 * Checks the conversion of a domain name to the ASCII form used on the wire, and the refusal of
 * names that have none. A table pairs each input with its expected text, or with nullopt for a
 * refusal, and one loop compares them. Two names that respect the length limits close the test.
 */
#include "platform/texte/IdnaIcu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ql::platform::test_IdnaIcu {
namespace {

// Makes UTF-16 printable for the messages. A unit outside ASCII becomes "?", which no expected
// name contains, so a result that was not fully converted still fails the comparison.
std::string Utf8(const std::u16string& ATexte) {
  std::string resultat;
  for (char16_t c : ATexte) resultat += c < 0x80 ? static_cast<char>(c) : '?';
  return resultat;
}

// Four labels of ALongueur letters.
std::u16string Etiquettes(size_t ALongueur) {
  const std::u16string etiquette(ALongueur, u'a');
  // The length is 4 × ALongueur + 3 with the dots. With ".fr" added, 62 gives 251 + 3 = 254, one
  // over the 253 that DNS allows, and 61 gives 247 + 3 = 250.
  return etiquette + u"." + etiquette + u"." + etiquette + u"." + etiquette;
}

TEST(IdnaIcu, NamesTakeTheirAsciiFormOrAreRefused) {
  struct TCas {
    const char* Nom;
    std::u16string Domaine;
    std::optional<std::u16string> Attendu;
  };
  const TCas cas[] = {
      {"ASCII unchanged", u"exemple.fr", u"exemple.fr"},
      {"upper case mapped", u"MX.Exemple.FR", u"mx.exemple.fr"},
      {"accented label", u"exémple.fr", u"xn--exmple-cva.fr"},
      {"each label on its own", u"café.exémple.fr", u"xn--caf-dma.xn--exmple-cva.fr"},
      // Non-transitional: the sharp s stays, as IDNA 2008 names travel.
      {"sharp s kept", u"faß.de", u"xn--fa-hia.de"},
      {"ideographic full stop", u"exemple\u3002fr", u"exemple.fr"},
      {"empty name", u"", std::nullopt},
      {"empty label", u"a..fr", std::nullopt},
      {"leading hyphen", u"-exemple.fr", std::nullopt},
      {"leading combining mark", u"\u0301a.fr", std::nullopt},
      {"right-to-left mixed with left-to-right", u"a\u05D0.fr", std::nullopt},
      {"label of 64 characters", std::u16string(64, u'a') + u".fr", std::nullopt},
      {"name of 254 characters", Etiquettes(62) + u".fr", std::nullopt},
      {"input past the bound", std::u16string(2000, u'a'), std::nullopt},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::optional<std::u16string> ascii = DomaineIdnaEnAscii(c.Domaine);
    // Stops the test when only one side has a value, so that neither optional is dereferenced
    // while empty.
    ASSERT_EQ(ascii.has_value(), c.Attendu.has_value()) << (ascii ? Utf8(*ascii) : "refused");
    if (ascii) {
      EXPECT_EQ(Utf8(*ascii), Utf8(*c.Attendu));
    }
  }
  // A label of 63 characters and a name of 250 are accepted.
  EXPECT_TRUE(DomaineIdnaEnAscii(std::u16string(63, u'a') + u".fr"));
  EXPECT_TRUE(DomaineIdnaEnAscii(Etiquettes(61) + u".fr"));
}

}  // namespace
}  // namespace ql::platform::test_IdnaIcu

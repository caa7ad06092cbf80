/*
 * Checks how an address is turned into text, either as sixteen hexadecimal digits or as a module
 * name with an offset. The expected name comes from the path of the running executable, and the
 * address inside the module is that of a function compiled into this test. A stack variable and
 * null serve as addresses outside any module.
 */
#include "framework/serialisation/resultats/AdresseException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "platform/systeme/Processus.h"

namespace ql::test_AdresseException {

namespace {

int FonctionDuProgramme(int a) { return a * 3 + 1; }

const void* AdresseDuProgramme() { return reinterpret_cast<const void*>(&FonctionDuProgramme); }

// The part of the path after the last '/'. Without a '/', rfind gives npos, and npos + 1 wraps to
// 0, so the whole path is kept.
String NomProgramme() {
  const std::string chemin = platform::CheminExecutable();
  return Utf8VersString(chemin.substr(chemin.rfind('/') + 1));
}

// The offset of a "module+offset" text.
uint64_t Decalage(const String& ATexte) {
  return std::stoull(StringVersUtf8(ATexte.substr(ATexte.find(u'+') + 1)), nullptr, 16);
}

TEST(AdresseException, SixteenUpperCaseDigits) {
  EXPECT_EQ(TexteAdresse(nullptr), u"0000000000000000");
  EXPECT_EQ(TexteAdresse(reinterpret_cast<const void*>(uintptr_t{0xABC1234})), u"000000000ABC1234");
  EXPECT_EQ(TexteAdresse(reinterpret_cast<const void*>(~uintptr_t{0})), u"FFFFFFFFFFFFFFFF");
}

TEST(AdresseException, AddressInTheProgramGivesItsNameAndOffset) {
  const String texte = TexteAdresseDansModule(AdresseDuProgramme(), false);
  // rfind with position 0 is a test for a prefix, since no later position is tried.
  ASSERT_EQ(texte.rfind(NomProgramme() + u"+", 0), 0u) << StringVersUtf8(texte);
  EXPECT_EQ(texte, TexteAdresseDansModule(AdresseDuProgramme(), true));
  // Fewest digits, upper case.
  const String chiffres = texte.substr(texte.find(u'+') + 1);
  EXPECT_NE(chiffres.front(), u'0');
  EXPECT_EQ(chiffres.find_first_not_of(u"0123456789ABCDEF"), String::npos);

  // The offset moves with the address, from the same base.
  const auto* suivante = static_cast<const uint8_t*>(AdresseDuProgramme()) + 0x10;
  EXPECT_EQ(Decalage(TexteAdresseDansModule(suivante, false)), Decalage(texte) + 0x10);
  // An offset below the absolute address shows that a module base was subtracted.
  EXPECT_LT(Decalage(texte), reinterpret_cast<uintptr_t>(AdresseDuProgramme()));
}

TEST(AdresseException, AddressInNoModule) {
  int surLaPile = 0;
  EXPECT_EQ(TexteAdresseDansModule(&surLaPile, false), u"");
  // With true, an address in no module falls back to the plain sixteen digits; with false the text
  // is empty.
  EXPECT_EQ(TexteAdresseDansModule(&surLaPile, true), TexteAdresse(&surLaPile));
  EXPECT_EQ(TexteAdresseDansModule(nullptr, false), u"");
  EXPECT_EQ(TexteAdresseDansModule(nullptr, true), u"0000000000000000");
}

TEST(AdresseException, ExceptionAddressIsUnknown) {
  try {
    throw Exception(u"x");
  } catch (const Exception&) {
    EXPECT_EQ(TexteAdresseException(), u"0000000000000000");
  }
}

}  // namespace

}  // namespace ql::test_AdresseException

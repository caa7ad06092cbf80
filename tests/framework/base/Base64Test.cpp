/*
 * Checks Base64 in both directions: padding for each remainder of three bytes, line breaks at a
 * given width, blanks skipped on reading, and refusal of malformed text by a false result or an
 * exception.
 */
#include "framework/base/Base64.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"

namespace ql::test_Base64 {
namespace {

std::vector<uint8_t> Octets(std::string_view ATexte) { return std::vector<uint8_t>(ATexte.begin(), ATexte.end()); }

TEST(Base64, ExemplesDeLaNorme) {
  const struct {
    const char* Octets;
    const char16_t* Texte;
  } cas[] = {{"", u""},         {"f", u"Zg=="},         {"fo", u"Zm8="},        {"foo", u"Zm9v"},
             {"foob", u"Zm9vYg=="}, {"fooba", u"Zm9vYmE="}, {"foobar", u"Zm9vYmFy"}};
  for (const auto& c : cas) {
    EXPECT_EQ(TableauOctetsEnBase64(Octets(c.Octets)), c.Texte);
    EXPECT_EQ(Base64EnOctets(c.Texte), Octets(c.Octets));
  }
  // The bits group as 62, 63 and 60, which gives "+", "/" and "8": the two symbols the texts above
  // never reach.
  EXPECT_EQ(TableauOctetsEnBase64({0xFB, 0xFF}), u"+/8=");
}

TEST(Base64, LignesEtBlancs) {
  const std::vector<uint8_t> octets(57 * 2 + 1, 0xA5);  // two full lines and a bit
  const String texte = TableauOctetsEnBase64(octets, 76);
  // 57 bytes fill a line of 76 characters, and the one byte left over still takes a padded group
  // of 4.
  EXPECT_EQ(texte.size(), 76u + 2 + 76 + 2 + 4);
  EXPECT_EQ(texte.substr(76, 2), u"\r\n");
  EXPECT_EQ(texte.substr(154, 2), u"\r\n");
  EXPECT_EQ(Base64EnOctets(texte), octets);
  // Exactly one line: no line break after it.
  EXPECT_EQ(TableauOctetsEnBase64(std::vector<uint8_t>(57, 1), 76).size(), 76u);
  EXPECT_EQ(Base64EnOctets(u" Zm9v\nYmFy\r\n\t"), Octets("foobar"));
}

TEST(Base64, TextesRefuses) {
  for (const char16_t* texte : {u"Zm9", u"Zm9v!", u"Z===", u"Zg==Zg==", u"Zg=a", u"=Zg=", u"Zm9vé"}) {
    // The initial byte is a marker: a refused text must leave the destination untouched.
    std::vector<uint8_t> octets{1};
    EXPECT_FALSE(TryBase64EnOctets(texte, octets)) << StringVersUtf8(texte);
    EXPECT_EQ(octets, std::vector<uint8_t>{1});
  }
  EXPECT_THROW(Base64EnOctets(u"Zm9"), EConvertError);
}

}  // namespace
}  // namespace ql::test_Base64

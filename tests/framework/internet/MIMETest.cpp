/*
 * Checks the lookup of a MIME type by file extension, first in the table of common types, then in
 * a small table built by hand. Both show that the search follows the order of addition and falls
 * back to a default type.
 */
#include "framework/internet/MIME.h"

#include <gtest/gtest.h>

#include "framework/texte/Chaine.h"

namespace ql::test_MIME {
namespace {

TEST(MIME, TypeOfAnExtension) {
  struct Cas {
    const char16_t* Extension;
    StringView Type;
  };
  // Case is ignored and one leading dot is dropped, so ".PDF" equals "pdf". In "..pdf" a dot
  // remains and nothing matches.
  for (const Cas& c : {
           Cas{u".PDF", u"application/pdf"},
           Cas{u"pdf", u"application/pdf"},
           Cas{u"", TTypesMIME::C_ApplicationOctetStream},
           Cas{u".", TTypesMIME::C_ApplicationOctetStream},
           Cas{u"..pdf", TTypesMIME::C_ApplicationOctetStream},
           // The first type in table order wins.
           Cas{u"mp4", u"video/mp4"},
           Cas{u"m4a", u"audio/mp4"},
           Cas{u"ogg", u"application/ogg"},
           Cas{u"Snd", u"audio/basic"},
           Cas{u"ram", u"audio/x-pn-realaudio"},
           Cas{u".aifc", u"audio/x-aiff"},
           Cas{u"ico", TTypesMIME::C_ImageXIcon},
           Cas{u"svg", u"image/svg+xml"},
           Cas{u"jpg", TTypesMIME::C_ImageJpeg},
           Cas{u"x-msvideo", u"video/x-msvideo"},
           // Not in the table.
           Cas{u"mpg", TTypesMIME::C_ApplicationOctetStream},
           Cas{u"avi", TTypesMIME::C_ApplicationOctetStream},
           Cas{u"mov", TTypesMIME::C_ApplicationOctetStream},
       }) {
    SCOPED_TRACE(StringVersUtf8(c.Extension));
    EXPECT_EQ(TTypesMIMECourants::StrMIMEPourLExtension(c.Extension), c.Type);
  }
}

TEST(MIME, OwnTableInOrderOfAddition) {
  TTypesMIME types;
  auto texte = std::make_unique<TTypesMIME::TTypeMIMEPrincipal>(u"text");
  texte->AjouterSousType(std::make_unique<TTypesMIME::TSousTypeMIME>(u"x-a", std::vector<String>{u"a", u"b"}));
  texte->AjouterSousType(std::make_unique<TTypesMIME::TSousTypeMIME>(u"x-b", std::vector<String>{u"b"}));
  // The table takes ownership here, so the local pointer is empty afterwards.
  types.AjouterTypeMIME(std::move(texte));

  const TTypesMIME::TTypeMIMEPrincipal* type = nullptr;
  const TTypesMIME::TSousTypeMIME* sousType = nullptr;
  // "b" belongs to both subtypes; x-a wins because it was added first.
  ASSERT_TRUE(types.GetTypeEtSousTypeMIMEPourLExtension(u"B", type, sousType));
  EXPECT_EQ(type->Nom(), u"text");
  EXPECT_EQ(sousType->Nom(), u"x-a");
  // A miss must reset both pointers, which still hold the previous hit, or a caller could read a
  // stale type.
  EXPECT_FALSE(types.GetTypeEtSousTypeMIMEPourLExtension(u"c", type, sousType));
  EXPECT_EQ(type, nullptr);
  EXPECT_EQ(sousType, nullptr);
  EXPECT_EQ(types.StrMIMEPourLExtension(u".b"), u"text/x-a");
}

}  // namespace
}  // namespace ql::test_MIME

/*
 * Checks two levels of strictness for mail addresses. The looser test looks only at the shape of
 * the address; the stricter one also bounds its length and refuses characters such as brackets,
 * commas, quotes and letters outside ASCII. The first test feeds each accepted address to a real
 * HTML mail as well, so that the check and the mail cannot drift apart. The second runs both
 * checks over one table, then the variant that takes a list.
 */
#include "comm/courriel/OutilsAdresseMail.h"

#include <gtest/gtest.h>

#include "comm/courriel/CourrierHtml.h"

namespace ql::test_OutilsAdresseMail {
namespace {

// What can be mailed: well-formed plain addresses of a sane length, which
// the mail accepts as recipients too.
TEST(OutilsAdresseMail, AUsableAddressIsWellFormedPlainAndOfASaneLength) {
  // These two pieces build the longest accepted address: 64 characters, the "@", then a domain of
  // 63 + 1 + 63 + 1 + 61 = 189, which makes 254. The last label stops at 61 so that one more
  // letter breaks the total length alone, not the limit of a label.
  const String local64(64, u'a');
  const String domaine189 = String(63, u'd') + u"." + String(63, u'e') + u"." + String(61, u'f');
  for (const String& adresse : {String(u"jean.dupont@exemple.fr"), String(u"a@b.c"), String(u"x_y+z-1@mail.exemple.co.uk"),
                                String(u"o'brien@exemple.fr"), local64 + u"@" + domaine189}) {
    EXPECT_TRUE(TOutilsAdresseMail::EstUtilisable(adresse)) << StringVersUtf8(adresse);
    TCourrierHtml courrier;
    // The two names are left empty so that only the address can make the mail throw. A new mail
    // for each address keeps the cases independent.
    EXPECT_NO_THROW(courrier.AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", adresse),
                                                         gdeDirect))
        << StringVersUtf8(adresse);
  }

  struct TCas {
    String Adresse;
    const char* Pourquoi;
  };
  // Each row breaks one rule, and its reason is printed when the address is wrongly accepted. The
  // local part of 65 makes an address of only 76 characters, so the total length plays no part
  // there. The last row has valid parts, with a final label of 62, but 64 + 1 + 190 = 255
  // characters.
  for (const TCas& cas : {
           TCas{u"", "empty"},
           TCas{u"jean@exemple", "a single domain label"},
           TCas{u"jean..dupont@exemple.fr", "an empty local word"},
           TCas{u".jean@exemple.fr", "a leading dot"},
           TCas{u"jean.@exemple.fr", "a trailing local dot"},
           TCas{u"jean@exemple..fr", "an empty domain label"},
           TCas{u"jean@exemple.fr.", "a trailing domain dot"},
           TCas{u"@exemple.fr", "no local part"},
           TCas{u"jean@", "no domain"},
           TCas{u"jean.exemple.fr", "no @"},
           TCas{u"jean@dupont@exemple.fr", "two @"},
           TCas{u"jean dupont@exemple.fr", "a space"},
           TCas{u" jean@exemple.fr", "a leading space"},
           TCas{u"jean@exemple.fr\r\nBcc: x@y.fr", "a line break"},
           TCas{u"jean\t@exemple.fr", "a tab"},
           TCas{u"<jean@exemple.fr>", "angle brackets"},
           TCas{u"jean,paul@exemple.fr", "a list separator"},
           TCas{u"\"jean\"@exemple.fr", "a quote"},
           TCas{u"jean@[127.0.0.1]", "a literal address"},
           TCas{u"zoé@exemple.fr", "a letter outside ASCII"},
           TCas{String(65, u'a') + u"@exemple.fr", "a local part of 65"},
           TCas{local64 + u"@" + domaine189 + u"f", "255 characters"},
       })
    EXPECT_FALSE(TOutilsAdresseMail::EstUtilisable(cas.Adresse)) << cas.Pourquoi;
}

// The address pattern: dot-separated non-empty words without blank, "@" or
// ".", one "@", at least two domain labels; a list cut at ";".
TEST(OutilsAdresseMail, AWellFormedAddressMatchesThePattern) {
  struct TCas {
    String Adresse;
    bool Formee;
    bool Utilisable;
  };
  // No row is usable without being well formed: the stricter check only narrows the pattern. The
  // literal with \x01 is cut in two because a hexadecimal escape swallows every hex digit after
  // it, and the "b" that follows is one.
  for (const TCas& cas : {
           TCas{u"jean.dupont@exemple.fr", true, true},
           TCas{u"jean@exemple", false, false},
           TCas{u"jean..dupont@exemple.fr", false, false},
           TCas{u"jean dupont@exemple.fr", false, false},
           TCas{u" jean@exemple.fr", false, false},
           TCas{u"jean@exemple.fr\r\n", false, false},
           TCas{u"jean\v@exemple.fr", false, false},
           TCas{u"jean@dupont@exemple.fr", false, false},
           TCas{u"", false, false},
           // Where the usable address is stricter than the pattern.
           TCas{u"zoé@exemple.fr", true, false},
           TCas{u"<jean@exemple.fr>", true, false},
           TCas{u"jean,paul@exemple.fr", true, false},
           TCas{u"\"jean\"@exemple.fr", true, false},
           TCas{u"a(b)@c.fr", true, false},
           TCas{u"a\x01" u"b@c.fr", true, false},
           TCas{String(65, u'a') + u"@exemple.fr", true, false},
       }) {
    EXPECT_EQ(TOutilsAdresseMail::EstCorrectementFormee(cas.Adresse), cas.Formee) << StringVersUtf8(cas.Adresse);
    EXPECT_EQ(TOutilsAdresseMail::EstUtilisable(cas.Adresse), cas.Utilisable) << StringVersUtf8(cas.Adresse);
  }
  // Blanks around an address in a list are ignored, although a single address with a leading blank
  // is refused. A ";" must stand between two addresses: a trailing or doubled one leaves an empty
  // entry, which fails the whole list, as does an empty text.
  EXPECT_TRUE(TOutilsAdresseMail::SontCorrectementFormees(u"a.b@c.fr; d@e.fr"));
  EXPECT_TRUE(TOutilsAdresseMail::SontCorrectementFormees(u" a@b.fr ;\td@e.fr "));
  EXPECT_TRUE(TOutilsAdresseMail::SontCorrectementFormees(u"a@b.fr"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees(u"a@b.fr; d@e.fr;"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees(u"a@b.fr;; d@e.fr"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees(u""));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees(u"a@b.fr, d@e.fr"));
}

}  // namespace
}  // namespace ql::test_OutilsAdresseMail

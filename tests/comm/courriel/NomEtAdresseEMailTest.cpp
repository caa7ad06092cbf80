/*
 * Checks how a name and address pair is cleaned when created, how it is written as text, and how
 * the recipients of a mail are listed.
 */
#include "comm/courriel/NomEtAdresseEMail.h"

#include <gtest/gtest.h>

namespace ql::test_NomEtAdresseEMail {
namespace {

TEST(NomEtAdresseEMail, CleansTheNameAndWritesTheTextForm) {
  // The characters <, > and " delimit the text form, so Create turns each into an underscore in
  // the name.
  const TypeNomEtAdresseEMail nom = TypeNomEtAdresseEMail::Create(u"Zoé <Z> \"D\"", u"zoe@exemple.fr");
  EXPECT_EQ(nom.Nom, u"Zoé _Z_ _D_");
  EXPECT_EQ(nom.Adresse, u"zoe@exemple.fr");
  EXPECT_EQ(String(nom), u"\"Zoé _Z_ _D_\" <zoe@exemple.fr>");
  // Without a name the address stands alone, with neither quotes nor brackets.
  EXPECT_EQ(TypeNomEtAdresseEMail::Create(u"", u"a@b.fr").EnTexte(), u"a@b.fr");
  // Only the name is cleaned: the brackets in the address stay.
  EXPECT_EQ(TypeNomEtAdresseEMail::Create(u"x", u"<a>").Adresse, u"<a>");
  EXPECT_EQ(nom.Dupliquer(), nom);

  TypeDestinatairesEMail destinataires;
  destinataires[gdeDirect] = {nom, {u"", u"b@exemple.fr"}};
  destinataires[gdeEnCopie] = {{u"C", u"c@exemple.fr"}};
  destinataires[gdeEnCopieCachee] = {{u"", u"d@exemple.fr"}};
  EXPECT_EQ(FormaterNomsEtAdresses(destinataires[gdeDirect]),
            (std::vector<String>{u"\"Zoé _Z_ _D_\" <zoe@exemple.fr>", u"b@exemple.fr"}));
  // The three kinds are joined into one list, direct first, then copies, then hidden copies.
  EXPECT_EQ(FormaterDestinataires(destinataires),
            (std::vector<String>{u"\"Zoé _Z_ _D_\" <zoe@exemple.fr>", u"b@exemple.fr", u"\"C\" <c@exemple.fr>",
                                 u"d@exemple.fr"}));
}

}  // namespace
}  // namespace ql::test_NomEtAdresseEMail

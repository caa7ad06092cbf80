/*
 * Checks telephone numbers made of a country code and a number: normalisation, display, the form
 * used for text messages, correction of the code, and encrypted storage. Setters and constructors
 * of TypeTelephone reduce their input to digits, and the other operations work on that form.
 * CorrigerIndicatif and CompleterIndicatif return a telephone and report any change in a message
 * passed by reference. TypeTelephoneChiffre holds the same two fields encrypted and needs a
 * provider of ciphers for every access to the plain text.
 */
#include "framework/application/Type_Telephone.h"

#include <gtest/gtest.h>

#include "tests/commun/ChiffreurDeTest.h"

namespace ql::test_Type_Telephone {
namespace {

TEST(Telephone, SettersKeepDigitsOnlyAndTheLastTwelve) {
  TypeTelephone telephone;
  // The text holds sixteen digits, 3306123456789012; the last twelve are kept, so the excess is
  // lost at the front.
  telephone.SetNumero(u"+33 (0)6 12 34 56 78 90 12");
  EXPECT_EQ(telephone.GetNumero(), u"123456789012");
  telephone.SetNumero(u"06.12-34 56 78");
  EXPECT_EQ(telephone.GetNumero(), u"0612345678");
  telephone.SetIndicatif(u"+ (590)");
  EXPECT_EQ(telephone.GetIndicatif(), u"590");
  // The constructor normalises too: a number without any digit becomes empty.
  EXPECT_EQ(TypeTelephone(u"+33", u"aucun"), TypeTelephone(u"33", u""));
}

TEST(Telephone, DisplayFormsForEachLength) {
  // Digits are grouped in pairs from the right, so an odd count leaves one digit alone in front:
  // eleven digits start with "0 61".
  const std::pair<const char16_t*, const char16_t*> numeros[] = {
      {u"", u""},
      {u"6", u"6"},
      {u"61", u"61"},
      {u"612345678", u"6 12 34 56 78"},
      {u"0612345678", u"06 12 34 56 78"},
      {u"06123456789", u"0 61 23 45 67 89"},
      {u"331234567890", u"33 12 34 56 78 90"},
  };
  for (const auto& [numero, attendu] : numeros)
    EXPECT_EQ(TypeTelephone(u"33", numero).NumeroFormate(), attendu) << StringVersUtf8(numero);

  // The last three digits are aligned to the right in three places after "+ ". A fourth digit goes
  // before the plus sign, as in (1+ 234).
  const std::pair<const char16_t*, const char16_t*> indicatifs[] = {
      {u"", u"(+    )"}, {u"1", u"(+   1)"}, {u"33", u"(+  33)"}, {u"590", u"(+ 590)"}, {u"1234", u"(1+ 234)"},
  };
  for (const auto& [indicatif, attendu] : indicatifs)
    EXPECT_EQ(TypeTelephone(indicatif, u"0612345678").IndicatifFormate(), attendu) << StringVersUtf8(indicatif);
}

TEST(Telephone, ValidNumberNeedsANonZeroNumberAndACode) {
  EXPECT_TRUE(TypeTelephone(u"33", u"0612345678").EstNumeroValide());
  // One digit other than zero is enough for the number; no length is required.
  EXPECT_TRUE(TypeTelephone(u"1", u"0001").EstNumeroValide());
  EXPECT_FALSE(TypeTelephone(u"", u"0612345678").EstNumeroValide());
  EXPECT_FALSE(TypeTelephone(u"33", u"").EstNumeroValide());
  EXPECT_FALSE(TypeTelephone(u"33", u"00 00").EstNumeroValide());
}

TEST(Telephone, NumberForTextMessages) {
  struct TCas {
    const char16_t* Indicatif;
    const char16_t* Numero;
    const char16_t* Attendu;
  };
  // With code 33 the leading zero of the number is dropped, and with 225 it is kept. A code that
  // already starts with 00 gets no plus sign. "+" holds no digit, so it counts as a missing code.
  const TCas cas[] = {
      {u"33", u"0612345678", u"+33612345678"},
      {u"0033", u"0612345678", u"0033612345678"},
      {u"+33", u"0612345678", u"+33612345678"},
      {u"225", u"0712345678", u"+2250712345678"},
      {u"33", u"612345678 ", u"+33612345678"},
      // Not a valid telephone: the number as received.
      {u"", u"06 12", u"06 12"},
      {u"33", u"0000", u"0000"},
      {u"+", u"0612345678", u"0612345678"},
  };
  for (const TCas& c : cas)
    EXPECT_EQ(TypeTelephone::NumeroTelephoneFormatePourSMS(c.Indicatif, c.Numero), c.Attendu)
        << StringVersUtf8(c.Indicatif) << " / " << StringVersUtf8(c.Numero);
}

constexpr StringView kMessagePortable =
    u"L'indicatif du téléphone portable a été modifié.\r\nIl n'était pas compatible avec le n° de téléphone.";

TEST(Telephone, CorrigerIndicatifGivesOverseasMobilesTheirCode) {
  struct TCas {
    const char16_t* Defaut;
    const char16_t* Indicatif;
    const char16_t* Numero;
    const char16_t* IndicatifAttendu;
    bool MessagePortable;
  };
  // The start of the number selects the code: 0690 gives 590, 0694 gives 594, 0696 gives 596 and
  // 0693 gives 262. The check runs for the default codes 33, +33 and 262, and a code that is
  // already right produces no message.
  const TCas cas[] = {
      {u"33", u"33", u"0690123456", u"590", true},
      {u"+33", u"", u"0694123456", u"594", true},
      {u"262", u"33", u"0696123456", u"596", true},
      {u"33", u"33", u"0693123456", u"262", true},
      {u"33", u"33", u"0612345678", u"33", false},
      {u"33", u"590", u"0690123456", u"590", false},
      // Another default code: no check.
      {u"44", u"33", u"0690123456", u"33", false},
      // Three digits are not enough to tell.
      {u"33", u"33", u"069", u"33", false},
  };
  for (const TCas& c : cas) {
    // Starts with old text to show that the message is replaced on each call, and emptied when
    // nothing was corrected.
    String message = u"précédent";
    const TypeTelephone corrige = CorrigerIndicatif(TypeTelephone(c.Indicatif, c.Numero), c.Defaut, message);
    EXPECT_EQ(corrige.GetIndicatif(), c.IndicatifAttendu) << StringVersUtf8(c.Numero);
    // The correction touches the code alone; the number is compared after the same normalisation.
    EXPECT_EQ(corrige.GetNumero(), TypeTelephone(u"", c.Numero).GetNumero());
    EXPECT_EQ(message, c.MessagePortable ? String(kMessagePortable) : String()) << StringVersUtf8(c.Numero);
  }
}

TEST(Telephone, CompleterIndicatifNamesTheDefaultCodeAsReceived) {
  String message;
  // The telephone receives the code reduced to digits, 33, while the message quotes the default as
  // it was passed, +33.
  TypeTelephone complete = CompleterIndicatif(TypeTelephone(u"", u"0612345678"), u"+33", message);
  EXPECT_EQ(complete.GetIndicatif(), u"33");
  EXPECT_EQ(message, u"L'indicatif téléphonique ne peut pas être vide.\r\nL'indicatif par défaut (+33) sera utilisé.");

  // The same step ends CorrigerIndicatif.
  complete = CorrigerIndicatif(TypeTelephone(u"", u"0612345678"), u"0033", message);
  EXPECT_EQ(complete.GetIndicatif(), u"0033");
  EXPECT_EQ(message, u"L'indicatif téléphonique ne peut pas être vide.\r\nL'indicatif par défaut (0033) sera utilisé.");

  // Two telephones need no completion: one without a number, and one that already has a code.
  for (const TypeTelephone& inchange : {TypeTelephone(u"", u""), TypeTelephone(u"32", u"0412345678")}) {
    message = u"précédent";
    EXPECT_EQ(CompleterIndicatif(inchange, u"33", message), inchange);
    EXPECT_EQ(message, u"");
  }
}

TEST(Telephone, EncryptedTelephoneNormalisesAndUsesTheSensitiveCipher) {
  // The provider has a normal and a sensitive cipher with different keys. The separate cipher
  // below uses the second key, so decrypting with it proves which one was used.
  const IPtr<TFournisseurChiffreursDeTest> fournisseur = Creer<TFournisseurChiffreursDeTest>(0x11, 0x22);
  const IPtr<IChiffreur> sensible = Creer<TChiffreurDeTest>(0x22);

  const TypeTelephone clair(u"33", u"0612345678");
  TypeTelephoneChiffre chiffre = TypeTelephoneChiffre::CreateDepuisTypeTelephone(clair, *fournisseur);
  EXPECT_EQ(chiffre.EnTypeTelephone(*fournisseur), clair);
  EXPECT_EQ(DechiffrerTexte(chiffre.Numero().ValeurChiffree(), *sensible), u"0612345678");
  EXPECT_EQ(DechiffrerTexte(chiffre.Indicatif().ValeurChiffree(), *sensible), u"33");

  // Normalisation takes place before encryption: the bytes decrypted directly are already reduced
  // to digits.
  chiffre.SetIndicatif(u"+ 590", *fournisseur);
  chiffre.SetNumero(u"+33 (0)6 12 34 56 78 90 12", *fournisseur);
  EXPECT_EQ(DechiffrerTexte(chiffre.Indicatif().ValeurChiffree(), *sensible), u"590");
  EXPECT_EQ(chiffre.GetIndicatif(*fournisseur), u"590");
  EXPECT_EQ(chiffre.GetNumero(*fournisseur), u"123456789012");
  // Confirms that none of the calls so far asked the provider for its normal cipher.
  EXPECT_EQ(fournisseur->DemandesNormal, 0);

  // Fields stored by another writer are normalised when read.
  const TypeTelephoneChiffre brut(ChiffrerChaineSensible(u"(33)", *fournisseur),
                                  ChiffrerChaineSensible(u"06 12 34 56 78 90 12 34", *fournisseur));
  // This constructor stores the encrypted fields as given, so the getters reduce the text after
  // decryption: sixteen digits become the last twelve, 345678901234.
  EXPECT_EQ(brut.GetIndicatif(*fournisseur), u"33");
  EXPECT_EQ(brut.GetNumero(*fournisseur), u"345678901234");
  EXPECT_EQ(brut.EnTypeTelephone(*fournisseur), TypeTelephone(u"33", u"345678901234"));
  // A record built without any field can be read as well: nothing has to be encrypted first, and
  // the number is empty.
  EXPECT_TRUE(TypeTelephoneChiffre().EnTypeTelephone(*fournisseur).GetNumero().empty());
}

}  // namespace
}  // namespace ql::test_Type_Telephone

/*
 * Checks the conversion of a configuration record to one line of text and back. The text is a list
 * of twenty values, each followed by a semicolon, with a backslash as the escape character; it
 * starts with a format tag. EnChaine writes it and DepuisChaine reads it, raising an exception
 * when the tag, the count or a value is wrong. TexteAvecValeur derives the variants from the
 * default text by changing the value at one index.
 */
#include "framework/application/Type_ParamConfigAdminWindows.h"

#include <gtest/gtest.h>

#include "framework/texte/Chaine.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_ParamConfigAdminWindows {
namespace {

// Written out by hand to pin the format: index 0 is the tag, 3 the pages as two hexadecimal
// digits, 11 the name of the service action and 19 the dependencies.
constexpr StringView kTexteParDefaut = u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;";

TypeParamConfigAdminWindows ParamComplet() {
  TypeParamConfigAdminWindows param;
  param.ModeSilencieux = true;
  param.SansMessageReussite = false;
  param.Affichages = {cawServeurHttp, cawServices};
  param.Titre = u"Config; C:\\Quorlane\\";
  // Semicolons and backslashes are placed in several fields on purpose, a final backslash
  // included, since these are the characters that need escaping.
  param.SignalementSvcMiseAJour = true;
  param.DossierConfig = u"/var/lib/castellan";
  param.ChangerConfigHttpSysteme = true;
  param.UrlAReserver = u"https://+:8295/";
  param.FiltreReservations = u"8295";
  param.HotePourLiaisonSni = u"poste.exemple.fr";
  param.ServiceWindows.Action = GASW_CreationDemarrage;
  param.ServiceWindows.NomApplication = u"Castellan";
  param.ServiceWindows.Identifiant = u"CTRLKX1";
  param.ServiceWindows.Titre = u"Quorlane - Castellan;\\";
  param.ServiceWindows.Description = u"Contrôleur";
  param.ServiceWindows.Executable = u"/usr/bin/castellan";
  param.ServiceWindows.LigneDeCommande = u"\"/usr/bin/castellan\" -svc";
  param.ServiceWindows.CritereTitre = u"Quorlane - ";
  // The three entries cover a separator, a final escape character and an empty entry, which must
  // not vanish from the list.
  param.ServiceWindows.Dependances = {u"x;y", u"z\\", u""};
  return param;
}

TEST(ParamConfigAdminWindows, TextFormOfTheDefaultRecord) {
  const TypeParamConfigAdminWindows parDefaut;
  EXPECT_EQ(parDefaut.EnChaine(), kTexteParDefaut);
  const TypeParamConfigAdminWindows relu = TypeParamConfigAdminWindows::DepuisChaine(kTexteParDefaut);
  EXPECT_EQ(relu, parDefaut);
  EXPECT_TRUE(relu.ServiceWindows.Dependances.empty());
}

TEST(ParamConfigAdminWindows, RoundTripKeepsSeparatorsAndEscapes) {
  const TypeParamConfigAdminWindows param = ParamComplet();
  const String texte = param.EnChaine();
  // The two pages give 03, the sum of 1 and 2, and a true boolean is written as -1.
  EXPECT_TRUE(texte.starts_with(u"CAW3;-1;0;03;Config\\; C:\\\\Quorlane\\\\;-1;/var/lib/castellan;-1;")) << StringVersUtf8(texte);
  EXPECT_NE(texte.find(u";GASW_CreationDemarrage;Castellan;CTRLKX1;Quorlane - Castellan\\;\\\\;"), String::npos);
  // The dependencies joined with escapes, then escaped again as one value.
  EXPECT_TRUE(texte.ends_with(u";x\\\\\\;y\\;z\\\\\\\\\\;\\;;")) << StringVersUtf8(texte);
  // Escaped semicolons do not split, so the count stays at twenty although several values contain
  // some.
  EXPECT_EQ(DecouperAvecEchappement(texte, u';', u'\\').size(), 20u);
  EXPECT_EQ(TypeParamConfigAdminWindows::DepuisChaine(texte), param);

  TypeParamConfigAdminWindows unePage;
  // With this page alone the digits are 02, which shows that its bit is 2 and the other page's is
  // 1.
  unePage.Affichages = {cawServices};
  EXPECT_TRUE(unePage.EnChaine().starts_with(u"CAW3;0;0;02;"));
  EXPECT_EQ(TypeParamConfigAdminWindows::DepuisChaine(unePage.EnChaine()).Affichages, unePage.Affichages);
}

// The default text's values, with one changed.
String TexteAvecValeur(size_t AIndice, StringView AValeur) {
  // Splitting and joining again restores the escapes, so AValeur is given in plain form. An index
  // past the last value makes at() throw.
  std::vector<String> valeurs = DecouperAvecEchappement(kTexteParDefaut, u';', u'\\');
  valeurs.at(AIndice) = AValeur;
  return ConcatenerAvecEchappement(valeurs, u';', u'\\');
}

TEST(ParamConfigAdminWindows, ReadingAcceptsTheClassLibraryForms) {
  // Reading is looser than writing: 3 is taken for 03, True for -1, and the name of an action in
  // any case.
  const TypeParamConfigAdminWindows lu = TypeParamConfigAdminWindows::DepuisChaine(TexteAvecValeur(3, u"3"));
  EXPECT_EQ(lu.Affichages, (TypeAffichagesConfigAdminWindows{cawServeurHttp, cawServices}));
  EXPECT_TRUE(TypeParamConfigAdminWindows::DepuisChaine(TexteAvecValeur(1, u"True")).ModeSilencieux);
  EXPECT_EQ(TypeParamConfigAdminWindows::DepuisChaine(TexteAvecValeur(11, u"gasw_arret")).ServiceWindows.Action,
            GASW_Arret);
}

TEST(ParamConfigAdminWindows, MalformedTextsAreRefused) {
  const String kIncorrect = u"Paramètre incorrect";
  const String texte(kTexteParDefaut);
  // Two kinds of refusal are listed. A wrong tag, count, page bit or action name gives the general
  // message; the tag is compared with its case, unlike the action. A text that ends inside a value
  // or an escape is called truncated, and a boolean or number that cannot be converted is quoted.
  // 100000000 has nine hexadecimal digits and exceeds 32 bits, whereas 04 and FF are numbers but
  // hold bits of no known page.
  const std::pair<String, String> cas[] = {
      {TexteAvecValeur(0, u"CAW2"), kIncorrect},
      {TexteAvecValeur(0, u"caw3"), kIncorrect},
      {texte.substr(0, texte.size() - 1), kIncorrect},  // 19 values
      {texte + u";", kIncorrect},                       // 21 values
      {u"", kIncorrect},
      {TexteAvecValeur(3, u"04"), kIncorrect},
      {TexteAvecValeur(3, u"FF"), kIncorrect},
      {TexteAvecValeur(11, u"GASW_Inconnue"), kIncorrect},
      {TexteAvecValeur(11, u""), kIncorrect},
      {texte + u"\\", u"Chaîne de caractères tronquée"},
      {texte + u"CAW3", u"Chaîne de caractères tronquée"},
      {TexteAvecValeur(2, u"oui"), u"'oui' n'est pas une valeur booléenne correcte"},
      {TexteAvecValeur(7, u""), u"'' n'est pas une valeur booléenne correcte"},
      {TexteAvecValeur(3, u"ZZ"), u"'$ZZ' n'est pas une valeur entière correcte"},
      {TexteAvecValeur(3, u""), u"'$' n'est pas une valeur entière correcte"},
      {TexteAvecValeur(3, u"100000000"), u"'$100000000' n'est pas une valeur entière correcte"},
  };
  for (const auto& [incorrect, message] : cas)
    EXPECT_EQ(MessageLeve([&] { TypeParamConfigAdminWindows::DepuisChaine(incorrect); }), message)
        << StringVersUtf8(incorrect);
  // The table compares messages; this line also fixes the exception type for a failed conversion.
  EXPECT_THROW(TypeParamConfigAdminWindows::DepuisChaine(TexteAvecValeur(2, u"oui")), EConvertError);
}

}  // namespace
}  // namespace ql::test_Type_ParamConfigAdminWindows

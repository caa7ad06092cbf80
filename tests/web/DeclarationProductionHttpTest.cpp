/*
 * Feeds JSON text as raw bytes to the production declaration reader and compares the resulting
 * structure, messages and exceptions with fixed values. Two outcomes are kept apart: a position
 * that names no file is dropped and reported in the caller's list, whereas damaged text raises
 * EDeclarationProductionHttp and leaves that list empty. Messages are compared letter for letter,
 * so rewording one in the reader breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/base/ListeChaines.h"
#include "tests/commun/MessageLeve.h"
#include "web/DeclarationProductionHttp.h"

namespace ql::test_DeclarationProductionHttp {
namespace {

// The span points into the given text without a copy, so that text must outlive it. The size comes
// from the view: a literal's closing zero byte is not counted.
std::span<const uint8_t> Octets(std::string_view ATexte) {
  return {reinterpret_cast<const uint8_t*>(ATexte.data()), ATexte.size()};
}

TEST(DeclarationProductionHttp, TheRequiresChecksumOfAbcIs359A672F) {
  EXPECT_EQ(CrcFichierDeclarationHttp(Octets("abc")), 0x359A672Fu);
  // With no byte to process the checksum is 0xFFFFFFFF, not zero, so zero cannot stand for an
  // empty file.
  EXPECT_EQ(CrcFichierDeclarationHttp(Octets("")), 0xFFFFFFFFu);
}

TEST(DeclarationProductionHttp, ReadsEveryMemberOfAWholeDeclaration) {
  // The first three bytes are a UTF-8 byte order mark, which the reader must skip. They need a
  // literal of their own because a raw string reads no escapes; its doubled backslashes are JSON
  // escapes for single ones.
  const std::string texte = "\xEF\xBB\xBF" R"({
    "espaces": [{"nom": "AdministrationControleur", "numero": 3, "espaceMobile": true,
      "groupesJS": [{"nom": "Ext", "require": [1, 0]},
                    {"nom": "default", "require": [0, 7], "requireV": ["traductions.js"]},
                    {"nom": "lent", "require": [], "defer": true, "estPreDefer": false,
                     "nomPreDefer": "PreDefer_Lent"}],
      "groupesCSS": [{"nom": "default", "require": [2]}]}],
    "cheminCssRegroupement": "AdministrationControleur\\css\\",
    "requires": [{"n": "a.js", "c": 1}, {"n": "ext\\b.js", "c": 4294967295}, {"n": "c.css", "c": 3}],
    "ressources": [{"n": "img\\fond.png", "c": 9}],
    "ressourceDll": ["logo.png"],
    "listeErreursPrecompilation": ["erreur de construction"]})";
  TStringList messages;
  const TDeclarationProductionHttp d = LireDeclarationProductionHttp(Octets(texte), u"decl", messages);
  ASSERT_EQ(d.Espaces.size(), 1u);
  const TypeEspaceDeclarationProduction& espace = d.Espaces[0];
  // Names of spaces and groups come back in lower case, as "Ext" does below, whereas
  // cheminCssRegroupement keeps its case.
  EXPECT_EQ(espace.Nom, u"administrationcontroleur");
  EXPECT_EQ(espace.Numero, 3u);
  EXPECT_TRUE(espace.EspaceMobile);
  ASSERT_EQ(espace.GroupesJS.size(), 3u);
  EXPECT_EQ(espace.GroupesJS[0].Nom, u"ext");
  EXPECT_EQ(espace.GroupesJS[0].Require, (std::vector<int32_t>{1, 0}));
  // Position 7 is past the end of "requires": it names no file.
  EXPECT_EQ(espace.GroupesJS[1].Require, (std::vector<int32_t>{0}));
  EXPECT_EQ(espace.GroupesJS[1].RequireV, (std::vector<String>{u"traductions.js"}));
  EXPECT_FALSE(espace.GroupesJS[1].Defer);
  EXPECT_TRUE(espace.GroupesJS[2].Defer);
  EXPECT_EQ(espace.GroupesJS[2].NomPreDefer, u"predefer_lent");
  ASSERT_EQ(espace.GroupesCSS.size(), 1u);
  EXPECT_EQ(espace.GroupesCSS[0].Require, (std::vector<int32_t>{2}));
  EXPECT_EQ(d.CheminCssRegroupement, u"AdministrationControleur\\css\\");
  ASSERT_EQ(d.Requires.size(), 3u);
  EXPECT_EQ(d.Requires[1].Nom, u"ext\\b.js");
  EXPECT_EQ(d.Requires[1].Crc, 4294967295u);
  ASSERT_EQ(d.Ressources.size(), 1u);
  EXPECT_EQ(d.Ressources[0].Crc, 9u);
  EXPECT_EQ(d.RessourceDll, (std::vector<String>{u"logo.png"}));
  EXPECT_EQ(d.ListeErreursPrecompilation, (std::vector<String>{u"erreur de construction"}));
  // The dropped position leaves one message and the declaration is still returned. The path in it
  // counts from zero: second group, second entry of "require".
  ASSERT_EQ(messages.Count(), 1);
  EXPECT_EQ(messages[0],
            u"Déclaration de projet decl : position 7 de espaces[0].groupesJS[1].require[1] hors de \"requires\"");
}

TEST(DeclarationProductionHttp, AbsentMembersReadAsEmptyOrFalse) {
  TStringList messages;
  // nom and numero are given because a space without them is refused; a group, by contrast, may be
  // an empty object.
  const TDeclarationProductionHttp d =
      LireDeclarationProductionHttp(Octets(R"({"espaces": [{"nom": "a", "numero": 0, "groupesJS": [{}]}]})"), u"d",
                                    messages);
  ASSERT_EQ(d.Espaces.size(), 1u);
  EXPECT_FALSE(d.Espaces[0].EspaceMobile);
  EXPECT_TRUE(d.Espaces[0].GroupesCSS.empty());
  ASSERT_EQ(d.Espaces[0].GroupesJS.size(), 1u);
  const TypeGroupeDeclarationProduction& groupe = d.Espaces[0].GroupesJS[0];
  EXPECT_TRUE(groupe.Nom.empty() && groupe.Require.empty() && groupe.RequireV.empty() && groupe.NomPreDefer.empty());
  EXPECT_FALSE(groupe.Defer || groupe.EstPreDefer);
  EXPECT_TRUE(d.CheminCssRegroupement.empty() && d.Requires.empty() && d.Ressources.empty() &&
              d.RessourceDll.empty() && d.ListeErreursPrecompilation.empty());
  EXPECT_EQ(messages.Count(), 0);
}

// One position more than a list may hold, in one group, as JSON text.
std::string GroupeGeant() {
  // The text opens with one 0 and the loop adds 65536 more, hence 65537 entries. Each is position
  // 0, which "requires" does hold, so nothing but the count can cause the refusal.
  std::string texte =
      R"({"requires": [{"n": "a.js", "c": 1}], "espaces": [{"nom": "a", "numero": 0, "groupesJS": [{"require": [0)";
  for (int i = 1; i <= kNombreMaxElementsDeclarationHttp; ++i) texte += ",0";
  return texte + "]}]}]}";
}

// Objects nested past the bound.
std::string TropImbrique() {
  // Forty levels against a bound of 32. The braces are balanced, so the text is valid JSON and
  // only its depth is at fault.
  std::string texte;
  for (int i = 0; i < 40; ++i) texte += R"({"a":)";
  texte += "1";
  for (int i = 0; i < 40; ++i) texte += "}";
  return texte;
}

TEST(DeclarationProductionHttp, RefusesEachDamagedDeclarationWholeWithItsMessage) {
  // "[]" is valid JSON, yet gets the message for invalid text because the root must be an object.
  // The numeric rows sit just past the bounds: -1 and 4294967296 for numero, while positions, kept
  // as int32_t, stop at 2147483647.
  const struct {
    std::string Texte;
    const char16_t* Message;
  } cas[] = {
      {R"({"espaces": [{"nom": "a", "numero": 0})",
       u"Déclaration de projet d : JSON non valide, ou imbriqué sur plus de 32 niveaux"},
      {"[]", u"Déclaration de projet d : JSON non valide, ou imbriqué sur plus de 32 niveaux"},
      {TropImbrique(), u"Déclaration de projet d : JSON non valide, ou imbriqué sur plus de 32 niveaux"},
      {R"({"espaces": {}})", u"Déclaration de projet d : espaces n'est pas un tableau"},
      {R"({"espaces": [3]})", u"Déclaration de projet d : espaces[0] n'est pas un objet"},
      {R"({"espaces": [{"numero": 0}]})", u"Déclaration de projet d : espaces[0].nom manquant"},
      {R"({"espaces": [{"nom": "a"}]})", u"Déclaration de projet d : espaces[0].numero manquant"},
      {R"({"espaces": [{"nom": "a", "numero": -1}]})",
       u"Déclaration de projet d : espaces[0].numero n'est pas un entier de 0 à 4294967295"},
      {R"({"espaces": [{"nom": "a", "numero": 4294967296}]})",
       u"Déclaration de projet d : espaces[0].numero n'est pas un entier de 0 à 4294967295"},
      {R"({"espaces": [{"nom": 1, "numero": 0}]})", u"Déclaration de projet d : espaces[0].nom n'est pas une chaîne"},
      {R"({"espaces": [{"nom": "a", "numero": 0, "espaceMobile": 1}]})",
       u"Déclaration de projet d : espaces[0].espaceMobile n'est pas un booléen"},
      {R"({"espaces": [{"nom": "a", "numero": 0, "groupesCSS": [{"require": ["0"]}]}]})",
       u"Déclaration de projet d : espaces[0].groupesCSS[0].require[0] n'est pas un entier de 0 à 2147483647"},
      {R"({"requires": [{"n": "a.js", "c": 1.5}]})",
       u"Déclaration de projet d : requires[0].c n'est pas un entier de 0 à 4294967295"},
      {R"({"ressourceDll": [null]})", u"Déclaration de projet d : ressourceDll[0] n'est pas une chaîne"},
      {R"({"cheminCssRegroupement": []})", u"Déclaration de projet d : cheminCssRegroupement n'est pas une chaîne"},
      {GroupeGeant(),
       u"Déclaration de projet d : 65537 éléments dans espaces[0].groupesJS[0].require, au plus 65536"},
  };
  for (const auto& c : cas) {
    // Cut to 80 characters: the text from GroupeGeant runs to more than 131,000.
    SCOPED_TRACE(c.Texte.substr(0, 80));
    TStringList messages;
    EXPECT_EQ(MessageLeve<EDeclarationProductionHttp>(
                  [&] { static_cast<void>(LireDeclarationProductionHttp(Octets(c.Texte), u"d", messages)); }),
              c.Message);
    EXPECT_EQ(messages.Count(), 0);
  }
}

TEST(DeclarationProductionHttp, RefusesADeclarationAboveTheSizeLimitUnparsed) {
  // One byte over the limit, all blanks. Blanks are no JSON document either, so getting the size
  // message rather than the invalid JSON one shows that the length is checked before parsing.
  const std::string texte(static_cast<size_t>(kTailleMaxDeclarationProductionHttp) + 1, ' ');
  TStringList messages;
  EXPECT_EQ(MessageLeve<EDeclarationProductionHttp>(
                [&] { static_cast<void>(LireDeclarationProductionHttp(Octets(texte), u"d", messages)); }),
            u"Déclaration de projet d : 16777217 octets, au plus 16777216");
}

TEST(DeclarationProductionHttp, LeavesNoPositionMessageWhenTheRestFails) {
  // The position past the end is met before the wrong kind: neither the
  // declaration nor its message is kept.
  TStringList messages;
  // Without a "requires" member, position 5 names no file and would by itself be reported. The 4
  // that follows is espaces[1], not an object, and raises; messages written straight to the
  // caller's list would be left behind.
  EXPECT_THROW(static_cast<void>(LireDeclarationProductionHttp(
                   Octets(R"({"espaces": [{"nom": "a", "numero": 0, "groupesJS": [{"require": [5]}]}, 4]})"), u"d",
                   messages)),
               EDeclarationProductionHttp);
  EXPECT_EQ(messages.Count(), 0);
}

}  // namespace
}  // namespace ql::test_DeclarationProductionHttp

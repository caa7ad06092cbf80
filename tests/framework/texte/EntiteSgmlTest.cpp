/*
 * Checks the tables that link entity names, code points and text, for the bare SGML, XML and HTML
 * variants. The HTML table is compared in both directions with a reference list read from the
 * fixtures folder. The other tests cover lookup by character, which falls back to a numeric form,
 * lookup by name, which also accepts numeric references, and the errors for unknown names and
 * duplicates.
 */
#include "framework/texte/EntiteSgml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "framework/texte/EntiteHtml.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test_EntiteSgml {
namespace {

// The reference list of HTML 4.01 entities, "name code point" a line.
std::map<std::string, uint32_t> EntitesHtmlDeReference() {
  const std::filesystem::path dossier = DossierFixtures();
  // EXPECT is used because ASSERT cannot serve in a function that returns a value. The empty map
  // returned instead stops the caller at its size check.
  EXPECT_FALSE(dossier.empty()) << "fixtures folder not found (QL_FIXTURES_DIR)";
  std::map<std::string, uint32_t> entites;
  if (dossier.empty()) return entites;
  std::ifstream fichier(dossier / "entites-html401.txt");
  EXPECT_TRUE(fichier.is_open());
  std::string ligne;
  while (std::getline(fichier, ligne)) {
    if (ligne.empty() || ligne[0] == '#') continue;
    std::istringstream lecture(ligne);
    std::string nom;
    uint32_t code = 0;
    // A line such as "eacute 233" stores 233 under "eacute". If the number is missing, the code
    // stays 0 and the comparison with the table fails.
    lecture >> nom >> code;
    entites[nom] = code;
  }
  return entites;
}

TEST(EntiteSgml, HtmlTableHoldsExactlyTheHtml401Entities) {
  const auto reference = EntitesHtmlDeReference();
  // Must stop the test here: with an empty map the loop below would pass without checking
  // anything.
  ASSERT_EQ(reference.size(), 252u);
  const TEntitesHtml& table = TEntitesHtmlParDefaut::GetEntitesHtml();
  for (const auto& [nom, code] : reference) {
    const String nomTexte = Latin1VersString(nom);
    IPtr<IEntiteSgml> entite;
    ASSERT_TRUE(table.TryChercherEntiteParNom(nomTexte, entite)) << nom;
    EXPECT_EQ(entite->GetCodeCaractere(), code) << nom;
    // The way back from the code point must give the same name, between & and ;.
    EXPECT_EQ(table.ChercherEntiteParCaractere(code)->GetEntite(), u"&" + nomTexte + u";") << nom;
  }
  // No code point beyond the reference has a name.
  int nommees = 0;
  // A code point without a name still yields an entity, whose normal form equals its numeric form.
  // Counting the differences therefore counts the named ones. The bound 0x2800 is 10240, above the
  // highest HTML 4.01 entity, 9830.
  for (uint32_t code = 0; code <= 0x2800; ++code) {
    const IPtr<IEntiteSgml> entite = table.ChercherEntiteParCaractere(code);
    if (entite->GetEntite() != entite->GetEntiteNumerique()) ++nommees;
  }
  EXPECT_EQ(nommees, 252);
  // Repeated calls must hand out the same shared table, hence the comparison of addresses.
  EXPECT_EQ(&TEntitesHtmlParDefaut::GetEntitesHtml(), &table);
}

TEST(EntiteSgml, LookupByCharacterGivesNamedOrNumericForm) {
  const TEntitesHtml html;
  const TEntitesXml xml;
  EXPECT_EQ(html.ChercherEntiteParCaractere(233)->GetEntite(), u"&eacute;");
  EXPECT_EQ(html.ChercherEntiteParCaractere(233)->GetEntiteNumerique(), u"&#233;");
  EXPECT_EQ(html.ChercherEntiteParCaractere(233)->GetTexte(), u"é");
  // XML has no name for é, so both forms are the decimal reference.
  EXPECT_EQ(xml.ChercherEntiteParCaractere(233)->GetEntite(), u"&#233;");
  EXPECT_EQ(xml.ChercherEntiteParCaractere(233)->GetEntiteNumerique(), u"&#233;");
  // The apostrophe is the opposite case: named in XML, numeric in HTML 4.01.
  EXPECT_EQ(xml.ChercherEntiteParCaractere(39)->GetEntite(), u"&apos;");
  EXPECT_EQ(html.ChercherEntiteParCaractere(39)->GetEntite(), u"&#39;");

  const IPtr<IEntiteSgml> emoji = html.ChercherEntiteParCaractere(128512);
  EXPECT_EQ(emoji->GetTexte(), u"\U0001F600");
  // 128512 is 0x1F600, beyond 16 bits, so the text takes a surrogate pair: one character, two
  // units.
  EXPECT_EQ(emoji->GetTexte().size(), 2u);
  EXPECT_EQ(emoji->GetEntite(), u"&#128512;");
}

TEST(EntiteSgml, LookupByNameIsExactAndReadsNumbers) {
  const TEntitesHtml html;
  const TEntitesXml xml;
  const TEntitesSgml sgml;
  struct TCas {
    const char16_t* Nom;
    bool Trouve;
    uint32_t Code;
  };
  // Names are case-sensitive. After "#", the prefixes x, X, $ and 0x all announce hexadecimal, E9
  // being 14 * 16 + 9 = 233. 4294967295 is the largest 32-bit value; one more is refused, and so
  // is 2^64, which would wrap to 0 in 64 bits. Signs, spaces and missing digits are refused too.
  const TCas cas[] = {
      {u"Eacute", true, 201},      {u"eacute", true, 233},     {u"EACUTE", false, 0},
      {u"#233", true, 233},        {u"#xE9", true, 233},       {u"#XE9", true, 233},
      {u"#$e9", true, 233},        {u"#0xE9", true, 233},      {u"#4294967295", true, 4294967295u},
      {u"#4294967296", false, 0},  {u"#abc", false, 0},        {u"#", false, 0},
      {u"#x", false, 0},           {u"#-1", false, 0},         {u"#18446744073709551616", false, 0},
      {u"# 233", false, 0},        {u"", false, 0},            {u"apos", false, 0},
  };
  for (const TCas& c : cas) {
    IPtr<IEntiteSgml> entite;
    EXPECT_EQ(html.TryChercherEntiteParNom(c.Nom, entite), c.Trouve) << StringVersUtf8(c.Nom);
    // A failed lookup must leave the pointer empty, so callers may test either the result or the
    // pointer.
    EXPECT_EQ(static_cast<bool>(entite), c.Trouve) << StringVersUtf8(c.Nom);
    if (c.Trouve) {
      EXPECT_EQ(entite->GetCodeCaractere(), c.Code) << StringVersUtf8(c.Nom);
    }
  }
  IPtr<IEntiteSgml> entite;
  EXPECT_TRUE(xml.TryChercherEntiteParNom(u"#233", entite));
  // Numeric references need no table entry, so even the bare SGML table resolves them, while
  // "eacute" stays unknown there.
  EXPECT_TRUE(sgml.TryChercherEntiteParNom(u"#233", entite));
  EXPECT_FALSE(sgml.TryChercherEntiteParNom(u"eacute", entite));
  EXPECT_EQ(xml.ChercherEntiteParNom(u"apos")->GetTexte(), u"'");
  // A numeric reference to a surrogate or beyond Unicode gives no ill-formed text.
  EXPECT_EQ(html.ChercherEntiteParNom(u"#xD800")->GetTexte(), u"\uFFFD");
  EXPECT_EQ(html.ChercherEntiteParNom(u"#x110000")->GetEntite(), u"&#1114112;");
}

TEST(EntiteSgml, UnknownNameRaisesWithTheName) {
  const TEntitesHtml html;
  // Caught by hand because the message matters too. FAIL covers the case where nothing is thrown.
  try {
    html.ChercherEntiteParNom(u"apos");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"L'entité 'apos' est inconnue");
  }
}

TEST(EntiteSgml, DuplicatesAreRefused) {
  TEntitesSgml table;
  try {
    // Code point 38 is already taken by "amp". The refusal must leave no trace: the new name stays
    // unknown and 38 keeps its entity.
    table.AjouterEntite(38, u"esperluette");
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  IPtr<IEntiteSgml> entite;
  EXPECT_FALSE(table.TryChercherEntiteParNom(u"esperluette", entite));
  EXPECT_EQ(table.ChercherEntiteParCaractere(38)->GetEntite(), u"&amp;");

  // A duplicate name only: the entity stays under its code point.
  EXPECT_THROW(table.AjouterEntite(233, u"amp"), EListError);
  // Although the call threw, 233 now answers with the name it was given, while the name "amp"
  // still leads to 38.
  EXPECT_EQ(table.ChercherEntiteParCaractere(233)->GetEntite(), u"&amp;");
  EXPECT_EQ(table.ChercherEntiteParNom(u"amp")->GetCodeCaractere(), 38u);
}

}  // namespace
}  // namespace ql::test_EntiteSgml

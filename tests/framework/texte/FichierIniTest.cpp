/*
 * Checks the reading of INI files, first from a text in memory that gathers the odd cases, then
 * from files on disk. The parsed object is queried for its sections, keys and values, and a
 * default is returned where nothing matches.
 */
#include "framework/texte/FichierIni.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_FichierIni {
namespace {

using Noms = std::vector<String>;

TEST(FichierIni, ReadsSectionsInFileOrderAndKeysWithoutRegardToCase) {
  // The text mixes \n, \r\n and a lone \r, each of which must end a line. The unclosed bracket
  // opens no section, so "Vide" still belongs to Configuration.
  const TMemIniFile ini = TMemIniFile::DepuisTexte(
      u"Orpheline=avant toute section\n"
      u"[Module_Fr]\n"
      u"Fichier = admin.fr.mo \n"
      u"Langues=1036,2060\n"
      u"[Configuration]\r\n"
      u"  CheminMiseAJour=https://exemple.test/maj?a=b\r\n"
      u"; commentaire=non\r\n"
      u"ligne sans egal\r"
      u"=valeur sans cle\n"
      u"[section pas fermee\n"
      u"Vide=\n"
      u"[ Module_En ]\n"
      u"Fichier=admin.en.mo\n"
      u"fichier=second\n"
      u"[module_fr]\n"
      u"LangueParDefaut=1036\n"
      u"Égal=ÉTÉ\n");
  // The second [module_fr] is merged into the first, which keeps its place and spelling. Spaces
  // inside the brackets are dropped.
  EXPECT_EQ(ini.ReadSections(), (Noms{u"Module_Fr", u"Configuration", u"Module_En"}));
  EXPECT_EQ(ini.ReadSection(u"MODULE_FR"), (Noms{u"Fichier", u"Langues", u"LangueParDefaut", u"Égal"}));
  EXPECT_EQ(ini.ReadSection(u"configuration"), (Noms{u"CheminMiseAJour", u"Vide"}));
  EXPECT_EQ(ini.ReadSection(u"Absente"), Noms{});

  EXPECT_EQ(ini.ReadString(u"module_fr", u"FICHIER", u"d"), u"admin.fr.mo");
  EXPECT_EQ(ini.ReadString(u"Module_Fr", u"langueparDEFAUT", u"d"), u"1036");
  // Case is ignored for accented letters too, but the value keeps its own.
  EXPECT_EQ(ini.ReadString(u"Module_Fr", u"égal", u"d"), u"ÉTÉ");
  // Only the first "=" separates key from value; the later one belongs to the address.
  EXPECT_EQ(ini.ReadString(u"Configuration", u"CheminMiseAJour", u"d"), u"https://exemple.test/maj?a=b");
  // When a key is repeated, its first value wins over "second".
  EXPECT_EQ(ini.ReadString(u"Module_En", u"Fichier", u"d"), u"admin.en.mo");
  // A key with an empty value exists, so the empty text is returned and not the default "d".
  EXPECT_EQ(ini.ReadString(u"Configuration", u"Vide", u"d"), u"");
  EXPECT_TRUE(ini.ValueExists(u"Configuration", u"VIDE"));
  // None of these pairs may be found: a comment, a line without "=", an empty key, a key before
  // any section, a missing section and a missing key.
  for (const auto& [section, cle] : std::vector<std::pair<String, String>>{{u"Configuration", u"; commentaire"},
                                                                            {u"Configuration", u"ligne sans egal"},
                                                                            {u"Configuration", u""},
                                                                            {u"", u"Orpheline"},
                                                                            {u"Absente", u"Fichier"},
                                                                            {u"Module_Fr", u"Absente"}}) {
    EXPECT_EQ(ini.ReadString(section, cle, u"défaut"), u"défaut") << StringVersUtf8(cle);
    EXPECT_FALSE(ini.ValueExists(section, cle));
  }
  EXPECT_TRUE(ini.SectionExists(u"MODULE_EN"));
  EXPECT_FALSE(ini.SectionExists(u"section pas fermee"));
}

TEST(FichierIni, ReadsAUtf8FileWithItsMarkAndAnAbsentFileAsEmpty) {
  const TDossierTemporaireTest dossier;
  const std::filesystem::path chemin = dossier.Chemin() / "admin.lng";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(chemin, std::ios::binary) << "\xEF\xBB\xBF[Module_Fr]\r\nDescription=Français ✓\r\n";
  const TMemIniFile ini(Utf8VersString(chemin.string()));
  // If the mark were kept as text, the first line would not start with "[" and the section would
  // be lost.
  EXPECT_EQ(ini.ReadSections(), Noms{u"Module_Fr"});
  EXPECT_EQ(ini.ReadString(u"Module_Fr", u"Description", u""), u"Français ✓");

  const TMemIniFile absent(Utf8VersString((dossier.Chemin() / "absent.lng").string()));
  EXPECT_TRUE(absent.ReadSections().empty());
  EXPECT_EQ(absent.ReadString(u"Configuration", u"CheminMiseAJour", u"rien"), u"rien");
  // A missing file counts as empty, but a path that exists and is a folder raises.
  EXPECT_THROW(TMemIniFile(Utf8VersString(dossier.Chemin().string())), Exception);
}

}  // namespace
}  // namespace ql::test_FichierIni

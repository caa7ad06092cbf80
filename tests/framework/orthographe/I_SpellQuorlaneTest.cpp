/*
 * Tests what surrounds the spell checker: the HTML message for a language that fails to load, the
 * process-wide slot that publishes the service, and the reading and writing of user word files.
 * The slot is shared state, so its test empties it again with SetNil. Word files live in the
 * fixture's temporary configuration folder and are written byte by byte, so that encoding and
 * header are under the test's control.
 */
#include "framework/orthographe/I_SpellQuorlane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/orthographe/QLMSQuorlaneSpellChecker.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/orthographe/EnvironnementOrthographe.h"

namespace ql::test_I_SpellQuorlane {
namespace {

using FichierDeMots = TEnvironnementOrthographe;
using SpellQuorlane = TEnvironnementOrthographe;

TEST(GenHTML, SpellCheckerNotSupported) {
  EXPECT_EQ(TGenHTML::SpellCheckerNotSupported(u"Français (France)", u"ms-settings:regionlanguage-adddisplaylanguage"),
            u"Le chargement du correcteur pour la langue « Français (France) » a échoué.<br />"
            u"Soit la langue a été installée sans son module de correcteur orthographique soit des mises à jour "
            u"sont en attente.<br />"
            u"Rendez-vous dans les <a href=\"ms-settings:regionlanguage-adddisplaylanguage\">Paramètres des "
            u"langues</a> du système pour régler le problème.");
  // Both arguments end up inside markup, so they must be escaped: the name as text, the address as
  // an attribute, where a raw quote would end the href early.
  const String html = TGenHTML::SpellCheckerNotSupported(u"<b>A & B</b>", u"x\" onclick=\"y&z");
  EXPECT_NE(html.find(u"« &lt;b&gt;A &amp; B&lt;/b&gt; »"), String::npos);
  EXPECT_NE(html.find(u"href=\"x&quot; onclick=&quot;y&amp;z\""), String::npos);
}

TEST_F(SpellQuorlane, EmplacementDuProcessus) {
  IPtr<IQuorlaneSpellChecker> service;
  EXPECT_FALSE(TSpellQuorlane::TryGet(service));
  const IPtr<IQuorlaneSpellChecker> publie = Creer<TMSQuorlaneSpellChecker>();
  TSpellQuorlane::Init(publie);
  ASSERT_TRUE(TSpellQuorlane::TryGet(service));
  EXPECT_EQ(service, publie);
  TSpellQuorlane::SetNil();
  EXPECT_FALSE(TSpellQuorlane::TryGet(service));
  // The reference still held the service from the earlier success, so a failed TryGet also clears
  // what it is given.
  EXPECT_FALSE(service);
}

// The header line apart from the words; saved back as they stand; a file
// too large is refused before it is read.
TEST_F(FichierDeMots, LoadDicEtSaveDic) {
  const std::filesystem::path dossier = CreerDossierLangue("fr-FR");
  TFileDicObj dictionnaire;
  EXPECT_TRUE(dictionnaire.RepertoireDicoIdentifie);
  dictionnaire.FilePath = Utf8VersString((dossier / "default.dic").string());
  EXPECT_FALSE(dictionnaire.DicIsPresent());
  // A directory bearing the file's name does not count as a dictionary, and loading it yields no
  // lines.
  std::filesystem::create_directory(dossier / "default.dic");
  EXPECT_FALSE(dictionnaire.DicIsPresent());
  dictionnaire.LoadDic();
  EXPECT_EQ(dictionnaire.FileLines.Count(), 0);
  std::filesystem::remove(dossier / "default.dic");

  std::ofstream(dossier / "default.dic", std::ios::binary) << OctetsFichierMots({u"#LID 1036", u"été", u"quorlane"});
  ASSERT_TRUE(dictionnaire.DicIsPresent());
  dictionnaire.LoadDic();
  EXPECT_EQ(dictionnaire.DicFileHeaderLangID, u"#LID 1036");
  ASSERT_EQ(dictionnaire.FileLines.Count(), 2);
  EXPECT_EQ(dictionnaire.FileLines[0], u"été");

  // Without a header line, in UTF-8 after its mark.
  std::ofstream(dossier / "default.dic", std::ios::binary) << "\xEF\xBB\xBFmot\r\n#LID 1036\r\n";
  dictionnaire.LoadDic();
  // The header is recognised on the first line only. Here it comes second, so it counts as a word,
  // and the one from the previous load is forgotten.
  EXPECT_EQ(dictionnaire.DicFileHeaderLangID, u"");
  EXPECT_EQ(dictionnaire.FileLines.Count(), 2);

  dictionnaire.FileLines.Clear();
  dictionnaire.FileLines.Add(u"élève");
  dictionnaire.SaveDic();
  std::ifstream lu(dossier / "default.dic", std::ios::binary);
  // Saving gives UTF-16 LE although the file just read was UTF-8, and an empty header adds no
  // line.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lu), {}), OctetsFichierMots({u"élève"}));

  std::filesystem::resize_file(dossier / "default.dic", kTailleMaxFichierMots + 1);
  EXPECT_NE(MessageLeve([&] { dictionnaire.LoadDic(); }).find(u"dépasse la taille permise"), String::npos);
  // The refused load leaves the word already in memory.
  EXPECT_EQ(dictionnaire.FileLines.Count(), 1);
}

}  // namespace
}  // namespace ql::test_I_SpellQuorlane

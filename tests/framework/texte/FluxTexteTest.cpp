/*
 * Checks text streams over memory, resources and files, then the HTML helpers that work on
 * strings. Reading picks the encoding from the byte order mark or else a default, and writing puts
 * the mark first where the encoding has one. The HTML tests cover escaping, line breaks, the
 * marker that flags a text as HTML with a number, and entities in both directions.
 */
#include "framework/texte/FluxTexte.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/texte/EntiteHtml.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_FluxTexte {
namespace {

using TOctets = std::vector<uint8_t>;

TEST(FluxTexte, ReadingTakesTheEncodingFromTheByteOrderMark) {
  struct TCas {
    TOctets Octets;
    const TEncoding* ParDefaut;
    String Attendu;
  };
  // A mark beats the default given; without one the default decides, so C3 A9 is "é" in UTF-8 but
  // "Ã©" in ANSI. A null default reads E9 as "é", as ANSI does. The last row holds only a mark and
  // gives an empty text.
  const TCas cas[] = {
      {{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 'a'}, TEncoding::ANSI(), u"éa"},
      {{0xC3, 0xA9, 'a'}, TEncoding::ANSI(), u"Ã©a"},
      {{0xC3, 0xA9, 'a'}, TEncoding::UTF8(), u"éa"},
      {{0xE9, 'a'}, nullptr, u"éa"},
      {{0xFF, 0xFE, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, TEncoding::UTF8(), u"é\U0001F600"},
      {{0xFE, 0xFF, 0x00, 0xE9}, TEncoding::ANSI(), u"é"},
      {{0xEF, 0xBB, 0xBF}, TEncoding::ANSI(), u""},
  };
  for (const TCas& c : cas) {
    TFluxMemoireTexte flux(c.Octets);
    flux.Seek(0, soEnd);  // reading starts from the start whatever the position
    // The old content must be replaced, even when the result is empty.
    String texte = u"ancien";
    // The result counts bytes, mark included, not characters: 6 for "éa" in the first row.
    EXPECT_EQ(flux.LireContenu(texte, c.ParDefaut), static_cast<int64_t>(c.Octets.size()));
    EXPECT_EQ(texte, c.Attendu);
  }
  String texte = u"ancien";
  TFluxMemoireTexte vide;
  EXPECT_EQ(vide.LireContenu(texte, TEncoding::UTF8()), 0);
  EXPECT_EQ(texte, u"");

  // Resources are read the same way, from the bytes handed in.
  TRessourceTexte ressource({0xEF, 0xBB, 0xBF, 'o', 'k'});
  // 3 bytes of mark and 2 of text.
  EXPECT_EQ(ressource.LireContenu(texte, TEncoding::ANSI()), 5);
  EXPECT_EQ(texte, u"ok");
}

// Gives each test its own temporary folder, named after the test so that two tests never share
// files, and deletes it afterwards.
class FichierTexte : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = std::filesystem::temp_directory_path() /
               ("fluxtexte-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(FDossier);
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }
  String Chemin(const char* ANom) const { return Utf8VersString((FDossier / ANom).string()); }
  // Reads the raw bytes through the standard library, so that the class under test does not vouch
  // for itself. Binary mode keeps line ends as they are.
  TOctets Octets(const String& ANom) const {
    std::ifstream lu(StringVersUtf8(ANom), std::ios::binary);
    return TOctets((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path FDossier;
};

TEST_F(FichierTexte, WritesTheMarkThenTheTextAndReadsItBack) {
  const String nom = Chemin("texte.txt");
  TFichierTexte fichier(nom, fmCreate);
  // 3 bytes of mark, then 2 + 1 + 2 for "été" in UTF-8.
  EXPECT_EQ(fichier.EcrireContenu(u"été", TEncoding::UTF8()), 8);
  // The file is read while the writer is still open, so the content must have reached it by the
  // time EcrireContenu returns.
  EXPECT_EQ(Octets(nom), (TOctets{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 't', 0xC3, 0xA9}));
  String texte;
  // The mark wins over the ANSI default, and reading starts at the beginning although writing left
  // off at the end.
  EXPECT_EQ(fichier.LireContenu(texte, TEncoding::ANSI()), 8);
  EXPECT_EQ(texte, u"été");

  // A shorter content replaces the whole file; the ANSI encoding has no mark.
  EXPECT_EQ(fichier.EcrireContenu(u"é", TEncoding::ANSI()), 1);
  EXPECT_EQ(Octets(nom), (TOctets{0xE9}));
  // 2 bytes of mark and 2 for the single UTF-16 unit, low byte first.
  EXPECT_EQ(fichier.EcrireContenu(u"é", TEncoding::Unicode()), 4);
  EXPECT_EQ(Octets(nom), (TOctets{0xFF, 0xFE, 0xE9, 0x00}));

  // An empty text leaves an empty file, without mark.
  EXPECT_EQ(fichier.EcrireContenu(u"", TEncoding::UTF8()), 0);
  EXPECT_EQ(std::filesystem::file_size(FDossier / "texte.txt"), 0u);
  EXPECT_EQ(fichier.LireContenu(texte, TEncoding::UTF8()), 0);
  EXPECT_EQ(texte, u"");
}

TEST_F(FichierTexte, WritingAReadOnlyFileFails) {
  const String nom = Chemin("lecture.txt");
  // The temporary object closes the file at the end of the statement, before it is opened again
  // for reading only.
  TFichierTexte(nom, fmCreate).EcrireContenu(u"abc", TEncoding::ANSI());
  TFichierTexte lecture(nom, fmOpenRead);
  EXPECT_THROW(lecture.EcrireContenu(u"x", TEncoding::ANSI()), Exception);
}

TEST(TexteHtml, EscapingAndItsReverse) {
  struct TCas {
    const char16_t* Texte;
    bool AvecGuillemets;
    const char16_t* Html;
  };
  const TCas cas[] = {
      {u"&lt;", false, u"&amp;lt;"},
      {u"a<b>\"c\" & d", false, u"a&lt;b&gt;\"c\" &amp; d"},
      {u"a<b>\"c\" & d", true, u"a&lt;b&gt;&quot;c&quot; &amp; d"},
      {u"&quot;", true, u"&amp;quot;"},
  };
  // Each row is checked both ways with the same flag. "&amp;lt;" must decode to "&lt;" and stop
  // there; a second pass over the result would wrongly give "<".
  for (const TCas& c : cas) {
    EXPECT_EQ(EncoderEntitesHtml(c.Texte, c.AvecGuillemets), c.Html);
    EXPECT_EQ(DecoderEntitesHtml(c.Html, c.AvecGuillemets), c.Texte);
  }
  // Without the quotes flag, "&quot;" is left as it is.
  EXPECT_EQ(DecoderEntitesHtml(u"&quot;&amp;", false), u"&quot;&");
  // Only \r\n gets a tag, placed before the break, which is kept. A lone \n is left alone.
  EXPECT_EQ(SautsDeLigneEnHtml(u"a\r\nb\nc\r\n"), u"a<br>\r\nb\nc<br>\r\n");
  EXPECT_EQ(TexteEnHtml(u"x<y\r\n\"z\""), u"x&lt;y<br>\r\n\"z\"");
}

TEST(TexteHtml, CaptionsEscapeQuotesAndBreakLinesWithSelfClosingTags) {
  // Here the tag replaces the \r\n, and quotes are escaped as well; a lone \n still passes
  // through.
  EXPECT_EQ(TexteEnHtmlAvecSauts(u"a & <b>\r\n\"c\"\nd\r\n\r\n"),
            u"a &amp; &lt;b&gt;<br />&quot;c&quot;\nd<br /><br />");
  EXPECT_EQ(TexteEnHtmlAvecSauts(u""), u"");
}

TEST(TexteHtml, MarkingPutsTheMarkerAndTheNumberInBracketsBeforeTheText) {
  struct TCas {
    const char16_t* Texte;
    int32_t Numero;
    const char16_t* Marque;
  };
  // The number is written even when it is 0 or negative. The text follows unescaped, and brackets
  // inside it do no harm because the number comes first.
  const TCas cas[] = {
      {u"", 0, u"<quorlanehtml!>[0]"},
      {u"texte", 0, u"<quorlanehtml!>[0]texte"},
      {u"[1] entre ] et [", 12, u"<quorlanehtml!>[12][1] entre ] et ["},
      {u"<b>&amp;</b>", -3, u"<quorlanehtml!>[-3]<b>&amp;</b>"},
      {u"x", 2147483647, u"<quorlanehtml!>[2147483647]x"},
  };
  for (const TCas& c : cas) EXPECT_EQ(MarquerTexteHTML(c.Texte, c.Numero), c.Marque) << c.Numero;
}

TEST(TexteHtml, AMarkedTextIsRecognisedAndGivesBackItsTextAndWidth) {
  struct TCas {
    const char16_t* Texte;
    bool Html;
    const char16_t* Extrait;
    int32_t Valeur;  // with a default of 240
  };
  // The marker is recognised in any case, but only at the very start. A bracket that holds no
  // valid 32-bit number stays in the text, and the width falls back to 240. Only the first bracket
  // is read as the number, so "[1]" after "[-5]" is text.
  const TCas cas[] = {
      {u"<quorlanehtml!>[300]<b>gras</b>", true, u"<b>gras</b>", 300},
      {u"<QuorlaneHTML!>[0]texte", true, u"texte", 240},  // 0: the default
      {u"<quorlanehtml!><i>x</i>", true, u"<i>x</i>", 240},
      {u"<quorlanehtml!>[-5][1]", true, u"[1]", -5},
      {u"<quorlanehtml!>[2147483648]x", true, u"[2147483648]x", 240},  // beyond 32 bits: no number
      {u"<quorlanehtml!>[12a]x", true, u"[12a]x", 240},
      {u"<quorlanehtml!>[]x", true, u"[]x", 240},
      {u"<quorlanehtml!>[7", true, u"[7", 240},
      {u"<quorlanehtml", false, u"<quorlanehtml", 240},
      {u" <quorlanehtml!>[1]x", false, u" <quorlanehtml!>[1]x", 240},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Texte));
    EXPECT_EQ(EstTexteHTML(c.Texte), c.Html);
    // Starts at a value that no row expects, to show that the output is set every time, even for a
    // plain text.
    int32_t valeur = -1;
    EXPECT_EQ(ExtraireTexteHTML(c.Texte, valeur, 240), c.Extrait);
    EXPECT_EQ(valeur, c.Valeur);
  }
  int32_t largeur = 0;
  EXPECT_EQ(ExtraireTexteHTML(MarquerTexteHTML(u"<b>[x]</b>", 180), largeur, 240), u"<b>[x]</b>");
  EXPECT_EQ(largeur, 180);
}

TEST(TexteHtml, DecodingEntitiesProducesAmpersandsLast) {
  const TEntitesHtml& html = TEntitesHtmlParDefaut::GetEntitesHtml();
  struct TCas {
    const char16_t* Texte;
    bool SeulementNonAscii;
    const char16_t* Attendu;
  };
  // Decoding "&amp;" too early would turn "&amp;lt;" into "<" instead of "&lt;"; the numeric forms
  // &#38; and &#x26; follow the same rule. With SeulementNonAscii, entities for ASCII characters
  // such as &lt; stay encoded.
  const TCas cas[] = {
      {u"&amp;&lt;", false, u"&<"},
      {u"&amp;lt; &#38;gt; &#x26;amp; &lt;", false, u"&lt; &gt; &amp; <"},
      {u"&lt;&eacute;&lt;", true, u"&lt;é&lt;"},
      {u"&amp;&#233;", true, u"&amp;é"},
      {u"&#233;&#x1F600;&Omega;&eacute;", false, u"é\U0001F600Ωé"},
      {u"sans entité", false, u"sans entité"},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(DecoderEntitesSgml(c.Texte, html, c.SeulementNonAscii), c.Attendu) << StringVersUtf8(c.Texte);
  }
  EXPECT_EQ(DecoderEntitesSgml(u"l&apos;été", TEntitesXml(), false), u"l'été");
}

TEST(TexteHtml, DecodingEntitiesRefusesBadText) {
  const TEntitesHtml& html = TEntitesHtmlParDefaut::GetEntitesHtml();
  // An "&" without a closing ";" raises, and the message quotes the whole text.
  EXPECT_EQ(MessageLeve([&] { DecoderEntitesSgml(u"Dupont & fils", html, false); }),
            u"Une entité n'est pas terminée dans la chaîne \"Dupont & fils\".");
  // An unknown name raises even when only non-ASCII characters are decoded and an earlier entity
  // was valid.
  EXPECT_EQ(MessageLeve([&] { DecoderEntitesSgml(u"&eacute; &zz;", html, true); }), u"L'entité 'zz' est inconnue");
  EXPECT_EQ(MessageLeve([&] { DecoderEntitesSgml(u"l&apos;été", html, false); }), u"L'entité 'apos' est inconnue");
}

TEST(TexteHtml, EntitiesForCharactersTheEncodingCannotHold) {
  const TEntitesHtml& html = TEntitesHtmlParDefaut::GetEntitesHtml();
  // Windows-1252 holds é, € and Œ; not the arrow, the smiley, Omega or the emoji.
  EXPECT_EQ(EncoderEntitesPourEncodage(u"é€Œ → ☺ Ω → \U0001F600", *TEncoding::ANSI(), html),
            u"é€Œ &rarr; &#9786; &Omega; &rarr; &#128512;");
  EXPECT_EQ(EncoderEntitesPourEncodage(u"été ☺", *TEncoding::UTF8(), html), u"été ☺");
  // 20127 is the code page of US-ASCII, where even é has to become an entity.
  const std::unique_ptr<TEncoding> ascii = TEncoding::GetEncoding(20127);
  EXPECT_EQ(EncoderEntitesPourEncodage(u"été", *ascii, html), u"&eacute;t&eacute;");
  // A lone surrogate is no character of UTF-8: its numeric form.
  const String isole = String(u"a") + char16_t(0xD800) + u"b";
  // 0xD800 is 55296.
  EXPECT_EQ(EncoderEntitesPourEncodage(isole, *TEncoding::UTF8(), html), u"a&#55296;b");
}

}  // namespace
}  // namespace ql::test_FluxTexte

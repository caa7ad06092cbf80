#include "framework/base/Chaine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace ql::test_Chaine {
namespace {

TEST(Chaine, Utf8RoundTripKeepsEveryPlane) {
  const String texte = u"Arrêt du contrôleur \U0001F600 €";
  EXPECT_EQ(Utf8VersString(StringVersUtf8(texte)), texte);
  EXPECT_EQ(StringVersUtf8(u"é"), "\xC3\xA9");
}

TEST(Chaine, IllFormedInputBecomesReplacementCharacters) {
  struct Cas {
    std::string Entree;
    String Attendu;
  };
  const Cas cas[] = {
      {"a\xFF" "b", u"a\uFFFDb"},           // byte never valid
      {"\xC3", u"\uFFFD"},                  // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong slash
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE2\x82" "A", u"\uFFFDA"},         // cut sequence then ASCII
      {"\x80\xBF", u"\uFFFD\uFFFD"},        // continuation bytes alone
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},        // lead byte never valid
      {"\xF0\x9F\x98", u"\uFFFD"},          // four-byte sequence cut at the end
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // the same, whole
  };
  for (const Cas& c : cas) EXPECT_EQ(Utf8VersString(c.Entree), c.Attendu);
  EXPECT_EQ(StringVersUtf8(String(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(StringVersUtf8(u"x" + String(1, char16_t(0xDC00)) + String(1, char16_t(0xD800))),
            "x\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Runs of ASCII are converted by blocks (of 16 and 8 bytes, the last ones
// read again overlapping those before): a character or an ill-formed part
// at every place before, inside and after a block, with the pair or the
// sequence cut by the end of a block.
TEST(Chaine, EveryPlaceAroundAsciiBlocks) {
  struct Cas {
    std::string Utf8;
    String Utf16;
    std::string Utf8Relu;  // StringVersUtf8(Utf16)
  };
  const Cas cas[] = {
      {"\xC3\xA9", u"é", "\xC3\xA9"},
      {"\xE2\x82\xAC", u"€", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"\xFF", u"\uFFFD", "\xEF\xBF\xBD"},
      {"\xE2\x82", u"\uFFFD", "\xEF\xBF\xBD"},
      {"\xED\xB0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Cas& c : cas) {
    for (size_t avant = 0; avant <= 33; ++avant) {
      for (size_t apres : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{7}, size_t{8}, size_t{9}, size_t{15},
                           size_t{16}, size_t{17}}) {
        const std::string a(avant, 'a'), b(apres, 'b');
        const String a16(avant, u'a'), b16(apres, u'b');
        EXPECT_EQ(Utf8VersString(a + c.Utf8 + b), a16 + c.Utf16 + b16) << avant << " " << apres;
        EXPECT_EQ(StringVersUtf8(a16 + c.Utf16 + b16), a + c.Utf8Relu + b) << avant << " " << apres;
      }
    }
  }
  // A high surrogate closing the text, after a block.
  EXPECT_EQ(StringVersUtf8(String(8, u'a') + String(1, char16_t(0xD83D))), std::string(8, 'a') + "\xEF\xBF\xBD");
}

TEST(Chaine, Utf8VersStringDansReplacesWhatIsThere) {
  // The destination reused from one text to the next: longer, shorter,
  // ill-formed, plain ASCII of one block and more, then empty; nothing of
  // the text before survives.
  String destination = u"une destination plus longue que tout ce qui suit";
  const std::string entrees[] = {"abc\xC3\xA9", "\xF0\x9F\x98\x80", "a\xFF" "b\xE2\x82", "x", "12345678",
                                 "0123456789abcdef!", "", "ab"};
  for (const std::string& entree : entrees) {
    Utf8VersString(entree, destination);
    EXPECT_EQ(destination, Utf8VersString(entree)) << entree;
  }
  // Then texts beyond its room, plain ASCII and not.
  Utf8VersString(std::string(70, 'z'), destination);
  EXPECT_EQ(destination, String(70, u'z'));
  Utf8VersString(std::string(80, 'y') + "\xC3\xA9", destination);
  EXPECT_EQ(destination, String(80, u'y') + u"é");
}

// AUtf8 converted into a destination with the room (APlace units) and into
// one without.
void VerifierAvecEtSansPlace(const std::string& AUtf8, const String& AAttendu, size_t APlace) {
  String avecPlace(APlace, u'#');
  Utf8VersString(AUtf8, avecPlace);
  EXPECT_EQ(avecPlace, AAttendu) << AUtf8;
  String sansPlace = u"xy";
  Utf8VersString(AUtf8, sansPlace);
  EXPECT_EQ(sansPlace, AAttendu) << AUtf8;
}

TEST(Chaine, Utf8VersStringWidensEveryLength) {
  // Plain ASCII of each length up to five blocks of 8 (the last block
  // widened overlapping the one before), alone and followed by a two-byte
  // sequence, into a destination with the room and into one without.
  for (size_t n = 0; n <= 40; ++n) {
    std::string ascii;
    String attendu;
    for (size_t i = 0; i < n; ++i) {
      ascii += static_cast<char>('a' + i % 26);
      attendu += static_cast<char16_t>(u'a' + i % 26);
    }
    for (const bool suivi : {false, true}) {
      const std::string texte = suivi ? ascii + "\xC3\xA9" : ascii;
      const String texteAttendu = suivi ? attendu + u"é" : attendu;
      VerifierAvecEtSansPlace(texte, texteAttendu, 64);
    }
  }
}

// Texts made of pieces whose conversions do not run into each other (each
// starts with ASCII or a lead byte, an ill-formed one ends where the next
// starts), in any order and of any length around the blocks and around the
// texts decoded on the stack: each converts to its pieces' conversions.
TEST(Chaine, Utf8VersStringOfPiecesInAnyOrder) {
  struct Morceau {
    std::string Utf8;
    String Utf16;
  };
  const Morceau morceaux[] = {
      {"a", u"a"},
      {"Z", u"Z"},
      {"\x7F", u"\x7F"},
      {"\xC3\xA9", u"é"},
      {"\xC2\x80", u"\u0080"},
      {"\xE2\x82\xAC", u"€"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"\xFF", u"\uFFFD"},
      {"\xC0", u"\uFFFD"},
      {"\xC3", u"\uFFFD"},
      {"\xE2\x82", u"\uFFFD"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xE0\x80", u"\uFFFD\uFFFD"},
      {"a\x80\xBF", u"a\uFFFD\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
  };
  // Bytes that would change a text if they were taken for its own.
  const std::string apres = "\x80\xBF\xC3\xFF\xE2\x82\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80";
  std::mt19937 alea(20261215);
  for (int essai = 0; essai < 3000; ++essai) {
    // Mostly ASCII, as texts are, or mostly not.
    const bool asciiSurtout = essai % 2 == 0;
    const size_t cible = essai % 3 == 0 ? 500 + alea() % 40 : alea() % 70;
    std::string utf8;
    String attendu;
    while (utf8.size() < cible) {
      const size_t k = asciiSurtout && alea() % 8 != 0 ? alea() % 2 : alea() % std::size(morceaux);
      utf8 += morceaux[k].Utf8;
      attendu += morceaux[k].Utf16;
    }
    EXPECT_EQ(Utf8VersString(utf8), attendu) << essai;
    VerifierAvecEtSansPlace(utf8, attendu, 600);
    // Inside a block that ends 0 to 20 bytes after it, in a buffer of that
    // exact size (a read past the block is a fault under AddressSanitizer):
    // what follows the text changes nothing.
    const size_t suite = static_cast<size_t>(essai) % (apres.size() + 1);
    const auto bloc = std::make_unique<char[]>(utf8.size() + suite);
    std::memcpy(bloc.get(), utf8.data(), utf8.size());
    std::memcpy(bloc.get() + utf8.size(), apres.data(), suite);
    String dansBloc = essai % 4 == 0 ? String(600, u'#') : String();
    Utf8VersString(std::string_view(bloc.get(), utf8.size()), utf8.size() + suite, dansBloc);
    EXPECT_EQ(dansBloc, attendu) << essai << " " << suite;
  }
}

// A text read inside a block, of every length up to 40, with an accented
// letter at every place (or none), the block ending at each distance after
// it: blocks of 16 read past the text's end never take in what follows.
TEST(Chaine, Utf8VersStringInsideABlockEveryLengthAndPlace) {
  for (size_t n = 0; n <= 40; ++n) {
    for (size_t place = 0; place <= n; ++place) {
      std::string utf8;
      String attendu;
      for (size_t i = 0; i < n; ++i) {
        if (i == place) {
          utf8 += "\xC3\xA9";
          attendu += u'é';
        }
        utf8 += static_cast<char>('a' + i % 26);
        attendu += static_cast<char16_t>(u'a' + i % 26);
      }
      for (size_t suite = 0; suite <= 17; ++suite) {
        const auto bloc = std::make_unique<char[]>(utf8.size() + suite);
        std::memcpy(bloc.get(), utf8.data(), utf8.size());
        std::memset(bloc.get() + utf8.size(), 0xC3, suite);
        String texte;
        Utf8VersString(std::string_view(bloc.get(), utf8.size()), utf8.size() + suite, texte);
        EXPECT_EQ(texte, attendu) << n << " " << place << " " << suite;
      }
    }
  }
}

TEST(Chaine, AjouterUtf8AppendsAfterWhatIsThere) {
  std::string sortie = "x=";
  AjouterUtf8(sortie, u"é\U0001F600");
  AjouterUtf8(sortie, u"");
  // A surrogate pair cut between two appends: each half alone is replaced.
  AjouterUtf8(sortie, String(1, char16_t(0xD83D)));
  AjouterUtf8(sortie, String(1, char16_t(0xDE00)));
  EXPECT_EQ(sortie, "x=\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

// UTF-8 of a UTF-16 text code point by code point, a lone surrogate
// replaced: what the conversion gives, by its simplest means.
std::string Utf8DeReference(StringView ATexte) {
  std::string sortie;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    char32_t code = ATexte[i];
    if (code >= 0xD800 && code <= 0xDFFF) {
      const bool paire = code <= 0xDBFF && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] <= 0xDFFF;
      code = paire ? 0x10000 + ((code - 0xD800) << 10) + (ATexte[++i] - 0xDC00) : 0xFFFD;
    }
    if (code < 0x80) {
      sortie += static_cast<char>(code);
    } else if (code < 0x800) {
      sortie += static_cast<char>(0xC0 | (code >> 6));
      sortie += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      sortie += static_cast<char>(0xE0 | (code >> 12));
      sortie += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      sortie += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      sortie += static_cast<char>(0xF0 | (code >> 18));
      sortie += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      sortie += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      sortie += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return sortie;
}

// ATexte through the three ways to UTF-8: a new string, appended after
// bytes already there, and written into a heap block of exactly
// OctetsUtf8AuPlus bytes (a byte stored past it is a fault under
// AddressSanitizer).
void VerifierVersUtf8(const String& ATexte, const std::string& AContexte) {
  const std::string attendu = Utf8DeReference(ATexte);
  EXPECT_EQ(StringVersUtf8(ATexte), attendu) << AContexte;
  std::string ajoute = "x=";
  AjouterUtf8(ajoute, ATexte);
  EXPECT_EQ(ajoute, "x=" + attendu) << AContexte;
  const size_t borne = OctetsUtf8AuPlus(ATexte);
  const auto bloc = std::make_unique<char[]>(borne);
  const size_t ecrits = EcrireUtf8(bloc.get(), ATexte);
  ASSERT_LE(ecrits, borne) << AContexte;
  EXPECT_EQ(std::string(bloc.get(), ecrits), attendu) << AContexte;
}

// Texts of every script the encoding treats apart (ASCII, two and three
// bytes, pairs, lone halves, the bounds of each range), mixed at random in
// runs and one by one, short and around the blocks of 8 units, and longer
// than the pieces the text is encoded by.
TEST(Chaine, VersUtf8OfMixedScriptsInAnyOrder) {
  const String morceaux[] = {
      u"a",      u"Z",          u"\x7F",       u"\u0080",     u"é",       u"\u07FF",     u"\u0800",
      u"€",      u"中",         u"\uD7FF",     u"\uE000",     u"\uFFFF",  u"\U0001F600", u"\U0010FFFF",
      String(1, char16_t(0xD800)), String(1, char16_t(0xDBFF)), String(1, char16_t(0xDC00)),
      String(1, char16_t(0xDFFF)),
  };
  std::mt19937 alea(20260402);
  for (int essai = 0; essai < 2000; ++essai) {
    const size_t cible = essai % 10 == 0 ? 1000 + alea() % 2200 : alea() % 80;
    // Runs of one piece (blocks of one kind), or each unit drawn anew.
    const size_t longueurRun = essai % 3 == 0 ? 1 : 1 + alea() % 12;
    String texte;
    while (texte.size() < cible) {
      const String& morceau = morceaux[alea() % std::size(morceaux)];
      for (size_t k = 0; k < longueurRun; ++k) texte += morceau;
    }
    VerifierVersUtf8(texte, "essai " + std::to_string(essai));
  }
}

// A pair, a lone high half and a lone low half at every place around the
// end of the first and second pieces of encoding (1024 units) and of a
// block, amid ASCII, Greek and Chinese; and the empty text.
TEST(Chaine, VersUtf8KeepsPairsAcrossPiecesAndBlocks) {
  const String paire = u"\U0001F600";
  const String hauteSeule = String(1, char16_t(0xD83D)) + u"a";
  const String basseSeule = String(1, char16_t(0xDE00));
  for (const char16_t fond : {u'a', u'λ', u'中'}) {
    for (const String* insere : {&paire, &hauteSeule, &basseSeule}) {
      for (const size_t place : {size_t{0}, size_t{7}, size_t{8}, size_t{15}, size_t{16}, size_t{1015}, size_t{1022},
                                 size_t{1023}, size_t{1024}, size_t{2046}, size_t{2047}, size_t{2048}}) {
        for (const size_t apres : {size_t{0}, size_t{1}, size_t{9}, size_t{40}, size_t{1030}}) {
          String texte = String(place, fond) + *insere + String(apres, fond);
          VerifierVersUtf8(texte, std::to_string(place) + " " + std::to_string(apres));
        }
      }
    }
  }
  // A high half closing the text after a piece.
  VerifierVersUtf8(String(1024, u'a') + String(1, char16_t(0xD83D)), "fin");
  // Nothing in, nothing out, nothing added.
  VerifierVersUtf8(String(), "vide");
  std::string sortie = "abc";
  AjouterUtf8(sortie, u"");
  EXPECT_EQ(sortie, "abc");
  // The most a unit takes, three bytes, for every unit: the bound exactly.
  const String surrogatsSeuls(3000, char16_t(0xDC00));
  EXPECT_EQ(OctetsUtf8AuPlus(surrogatsSeuls), 9000u);
  VerifierVersUtf8(surrogatsSeuls, "surrogats");
  VerifierVersUtf8(String(3000, u'中'), "chinois");
}

// Short texts (their first and last units checked and narrowed at once) of
// every length up to 20, with a non-ASCII unit or a lone surrogate at every
// place (or none), read from and written to blocks of their exact size (a
// read or write past either is a fault under AddressSanitizer).
TEST(Chaine, EcrireUtf8OfShortTextsEveryLengthAndPlace) {
  for (const char16_t insere : {u'é', u'€', char16_t(0xD800), u'\x7F'}) {
    const std::string insereUtf8 = StringVersUtf8(String(1, insere));
    for (size_t n = 0; n <= 20; ++n) {
      for (size_t place = 0; place <= n; ++place) {
        const auto texte = std::make_unique<char16_t[]>(n);
        std::string attendu;
        for (size_t i = 0; i < n; ++i) {
          texte[i] = i == place ? insere : static_cast<char16_t>(u'a' + i);
          attendu += i == place ? insereUtf8 : std::string(1, static_cast<char>('a' + i));
        }
        const auto sortie = std::make_unique<char[]>(3 * n);
        const size_t ecrits = EcrireUtf8(sortie.get(), StringView(texte.get(), n));
        EXPECT_EQ(std::string(sortie.get(), ecrits), attendu) << n << " " << place;
      }
    }
  }
}

}  // namespace
}  // namespace ql::test_Chaine

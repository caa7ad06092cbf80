/*
 * Checks the glyph table of the icon font and the string list built from it. The list must follow
 * the table entry by entry, with the code of each glyph readable at the same index as its name.
 * Other tests go through the table itself for duplicates, code range and names that spell out
 * their code. The last one ties named constants to fixed codes, since a shifted code would draw
 * another icon.
 */
#include "framework/dessin/QLTabulaFontCodes.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/base/ListeChaines.h"

namespace ql::test_QLTabulaFontCodes {
namespace {

TEST(QLTabulaFontCodes, ListHoldsEveryGlyphInTableOrder) {
  const std::unique_ptr<TStringList> liste = ListeCodesGlyphes();
  // Fatal on purpose: the reads at index 560 below need all 561 entries.
  ASSERT_EQ(liste->Count(), 561);
  // Sorting would move the names away from their table positions, which the index comparisons
  // below rely on.
  EXPECT_FALSE(liste->Sorted());
  EXPECT_EQ(liste->Strings(0), u"C_icon_deja_present");
  EXPECT_EQ(CodeGlypheListe(*liste, 0), 0xE97C);
  EXPECT_EQ(liste->Strings(560), u"C_icon_uniF2D4");
  EXPECT_EQ(CodeGlypheListe(*liste, 560), 0xF2D4);
  const int index = liste->IndexOf(u"C_icon_uniF2A0");
  // A failed search gives a negative index, which must not reach CodeGlypheListe.
  ASSERT_GE(index, 0);
  EXPECT_EQ(CodeGlypheListe(*liste, index), 0xF2A0);

  const auto table = GlyphesTabulaFont();
  ASSERT_EQ(table.size(), 561u);
  for (int i = 0; i < liste->Count(); ++i) {
    EXPECT_EQ(liste->Strings(i), table[static_cast<size_t>(i)].Nom);
    EXPECT_EQ(CodeGlypheListe(*liste, i), table[static_cast<size_t>(i)].Code);
  }
}

TEST(QLTabulaFontCodes, NamesAndCodesAreUniqueInThePrivateUseRange) {
  std::set<String> noms;
  std::set<char16_t> codes;
  for (const TGlypheTabulaFont& glyphe : GlyphesTabulaFont()) {
    const String nom = glyphe.Nom;
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(nom.rfind(u"C_icon_", 0), 0u) << StringVersUtf8(nom);
    // The prefix has 7 characters; a longer name has something after it.
    EXPECT_GT(nom.size(), 7u);
    EXPECT_TRUE(noms.insert(nom).second) << StringVersUtf8(nom);
    EXPECT_TRUE(codes.insert(glyphe.Code).second) << StringVersUtf8(nom);
    EXPECT_GE(glyphe.Code, 0xE900) << StringVersUtf8(nom);
    EXPECT_LE(glyphe.Code, 0xF2D4) << StringVersUtf8(nom);
  }
  // The set is ordered, so its first and last elements are the lowest and highest codes, and both
  // bounds are really used.
  EXPECT_EQ(*codes.begin(), 0xE900);
  EXPECT_EQ(*codes.rbegin(), 0xF2D4);
}

// "C_icon_uniXXXX" is the glyph of code XXXX.
TEST(QLTabulaFontCodes, UniNamesCarryTheirCode) {
  int nombre = 0;
  for (const TGlypheTabulaFont& glyphe : GlyphesTabulaFont()) {
    const String nom = glyphe.Nom;
    // The prefix takes 10 characters and the code 4, hence 14; other names are skipped.
    if (nom.size() != 14 || nom.rfind(u"C_icon_uni", 0) != 0) continue;
    int code = 0;
    for (char16_t chiffre : nom.substr(10)) {
      ASSERT_GE(ValeurChiffreHexa(chiffre), 0) << StringVersUtf8(nom);
      // For "F2A0" the value goes 15, 242, 3882, 62112, which is 0xF2A0.
      code = code * 16 + ValeurChiffreHexa(chiffre);
    }
    EXPECT_EQ(glyphe.Code, code) << StringVersUtf8(nom);
    ++nombre;
  }
  // Without this count the test would also pass if the filter matched no name.
  EXPECT_EQ(nombre, 14);
}

// Codes that the table fixes, and those the drawing code of the console
// uses by name or by number with a meaning.
TEST(QLTabulaFontCodes, FixedCodes) {
  struct Cas {
    char16_t Constante;
    char16_t Code;
  };
  for (const Cas& cas : {
           Cas{C_icon_deja_present, 0xE97C},
           Cas{C_icon_notdef, 0xE967},
           Cas{C_icon_num_0, 0xE91B},
           Cas{C_icon_observation_attention_parents, 0xE900},
           Cas{C_icon_diagramme_camembert, 0xF200},
           Cas{C_icon_f0fe, 0xF0FE},
           Cas{C_icon_uniF2C0, 0xF2C0},
           Cas{C_icon_file_text_alt, 0xF0F6},
           Cas{C_icon_question_sign, 0xF059},
           Cas{C_icon_fullscreen, 0xF0B2},
           Cas{C_icon_warning_sign, 0xF071},
           Cas{C_icon_signin, 0xF090},
           Cas{C_icon_curseur_souris, 0xF245},
           Cas{C_icon_ol, 0xF0CB},
           Cas{C_icon_eye_close, 0xF070},
           Cas{C_icon_tel_fax, 0xE936},              // the fax line
           Cas{C_icon_fleche_num, 0xE95D},           // expand (a level)
           Cas{C_icon_fleche_num_bas, 0xE96C},       // collapse (expanded)
           Cas{C_icon_base_connaissance, 0xE919},    // the custom dictionaries
           Cas{C_icon_super_administrateur, 0xE96A},
           Cas{C_icon_administrateur_base, 0xE96B},
           Cas{C_icon_strategie_notif, 0xE996},
           Cas{C_icon_strategie_code_pin, 0xE997},
           Cas{C_icon_fermeture_widget, 0xE98A},     // the cross
           Cas{C_icon_check_fin, 0xE9B3},            // the check mark
           Cas{C_icon_sens_interdit, 0xE945},
           Cas{C_icon_mobile_phone, 0xF10B},
           Cas{C_icon_arobase, 0xF1FA},
       })
    EXPECT_EQ(cas.Constante, cas.Code) << std::hex << int(cas.Code);
}

}  // namespace
}  // namespace ql::test_QLTabulaFontCodes

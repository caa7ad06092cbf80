/*
 * Checks the folding of texts by option flags, then the lower-case and mark-removal helpers.
 * Folding and lower-casing a text return an error code, 0 for success, and write to an output
 * string, so code and text are checked apart.
 */
#include "platform/texte/MappageTexte.h"

#include <gtest/gtest.h>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform::test_MappageTexte {
namespace {

// A failed folding is reported with its options but does not stop the test; the text is still
// returned for the caller's comparison.
std::u16string Replier(std::u16string_view ATexte, uint32_t AOptions) {
  std::u16string resultat;
  EXPECT_EQ(ReplierTexte(ATexte, AOptions, resultat), 0) << AOptions;
  return resultat;
}

TEST(MappageTexte, FoldsAsEachOptionSays) {
  EXPECT_EQ(Replier(u"\u00C9t\u00E9", MAP_COMPOSITE), u"E\u0301te\u0301");
  EXPECT_EQ(Replier(u"E\u0301te\u0301", MAP_PRECOMPOSED), u"\u00C9t\u00E9");
  EXPECT_EQ(Replier(u"\u0663\u00B2\u0969", MAP_FOLDDIGITS), u"323");  // Arabic-Indic, superscript, Devanagari
  EXPECT_EQ(Replier(u"\u0153uvre \uFB01n \u00C6", MAP_EXPAND_LIGATURES), u"oeuvre fin AE");
  EXPECT_EQ(Replier(u"\uFF21\uFF22\uFF11 \u00B2", MAP_FOLDCZONE), u"AB1 \u00B2");  // full-width forms only
  // Options add up in a single call: the full-width 3 becomes "3" and the ligature becomes "ae".
  EXPECT_EQ(Replier(u"\uFF13\u00E6", MAP_FOLDCZONE | MAP_FOLDDIGITS | MAP_EXPAND_LIGATURES), u"3ae");
  // A lone surrogate goes through unchanged.
  EXPECT_EQ(Replier(u"a\xD800z", MAP_EXPAND_LIGATURES), u"a\xD800z");
}

TEST(MappageTexte, RefusesOptionsThePlatformRefuses) {
  // Refused are no option at all, a bit that is not an option, and pairs that cannot go together,
  // such as composing and decomposing at once.
  for (uint32_t options : {0u, 0x1u, MAP_PRECOMPOSED | MAP_COMPOSITE, MAP_EXPAND_LIGATURES | MAP_COMPOSITE,
                           MAP_EXPAND_LIGATURES | MAP_PRECOMPOSED}) {
    // Filled beforehand to show that a refusal empties the output instead of leaving the old text.
    std::u16string resultat = u"avant";
    EXPECT_EQ(ReplierTexte(u"texte", options, resultat), ERROR_INVALID_PARAMETER) << options;
    EXPECT_TRUE(resultat.empty());
  }
}

TEST(MappageTexte, CaseAndMarks) {
  std::u16string minuscules;
  ASSERT_EQ(MinusculesInvariantes(u"\u00C9T\u00C9 \u0130", minuscules), 0);
  EXPECT_EQ(minuscules, u"\u00E9t\u00E9 i\u0307");  // no Turkish rule in the invariant locale
  EXPECT_EQ(MinusculeCaractere(u'\u00C9'), u'\u00E9');
  EXPECT_EQ(MinusculeCaractere(u'1'), u'1');
  EXPECT_EQ(SansMarquesNonEspacantes(u"\u00C9v\u00E9 \u0107"), u"Eve c");
}

}  // namespace
}  // namespace ql::platform::test_MappageTexte

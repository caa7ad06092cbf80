// What the smart search ranks, whatever the accents or letter case typed:
// whole matches first, then contained text by its position, then words
// found one by one, with the characters that matched marked.
#include "gui/recherche/ResultatsRecherche.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ql::test_ResultatsRecherche {
namespace {

// Entrees and Normalisees are parallel: the constructor pushes one element to both for each text,
// so the same index means the same entry in the two arrays handed to RechercherEntrees. Adding to
// only one of them would pair an entry with another's normalised text.
struct TListe {
  std::vector<TEntreeRecherche> Entrees;
  std::vector<String> Normalisees;
  explicit TListe(std::initializer_list<const char16_t*> ATextes) {
    for (const char16_t* t : ATextes) {
      Entrees.push_back({t, nullptr});
      Normalisees.push_back(NormaliserRecherche(t));
    }
  }
  TSearchResults Chercher(StringView ATexte, TypeSearchDepth AProfondeur = sdPosIndependant, int32_t AMax = 8) const {
    TSearchResults resultats;
    RechercherEntrees(Entrees, Normalisees, ATexte, AProfondeur, AMax, resultats);
    return resultats;
  }
};

// Writes the mask as digits, one per element, so that a failed comparison shows at a glance which
// characters were marked.
std::u16string Masque(const TResultInfo& AResultat) {
  std::u16string m;
  for (const uint8_t b : AResultat.FWordMask) m.push_back(b != 0 ? u'1' : u'0');
  return m;
}

TEST(ResultatsRecherche, NormalisingUpperCasesThenDropsAccents) {
  EXPECT_EQ(NormaliserRecherche(u"Élève"), u"ELEVE");
  // Normalising can change the length: ß becomes two letters, so the 6 letters of "straße" give 7.
  // The Œ ligature is upper-cased but stays one character.
  EXPECT_EQ(NormaliserRecherche(u"straße œuvre"), u"STRASSE ŒUVRE");
  // Quotes hold a phrase with its space together as one word, and the double space after PROF
  // yields no empty word.
  EXPECT_EQ(MotsRecherche(u"PROF  \"SALLE B\" ELEVE"), (std::vector<String>{u"PROF", u"SALLE B", u"ELEVE"}));
}

TEST(ResultatsRecherche, WholeMatchesRankAboveContainedTextWhateverTheAccentsTyped) {
  const TListe liste{u"Élève", u"ELEVE", u"Professeur élève"};
  const TSearchResults r = liste.Chercher(u"eleve");
  ASSERT_EQ(r.size(), 3u);
  // Two entries normalise to ELEVE. The one already spelt that way gets 100, the one whose accents
  // and case had to be changed gets 99, although it comes first in the list.
  EXPECT_EQ(r[0].FString, u"ELEVE");
  EXPECT_EQ(r[0].FMatchLevel, 100);
  EXPECT_EQ(r[0].FMatchType, mtPerfect);
  EXPECT_EQ(r[1].FString, u"Élève");
  EXPECT_EQ(r[1].FMatchLevel, 99);
  EXPECT_EQ(r[2].FString, u"Professeur élève");
  EXPECT_EQ(r[2].FMatchType, mtMediumPos);
  // The level is 50 minus the position counted from 1: "élève" starts at character 12, so 50 - 12
  // = 38.
  EXPECT_EQ(r[2].FMatchLevel, 38);
  EXPECT_EQ(Masque(r[2]), u"0000000000011111");
}

TEST(ResultatsRecherche, WordsOutOfOrderAreFoundOnlyWhenThePositionDoesNotMatter) {
  const TListe liste{u"Professeur élève", u"Salle"};
  struct TCas {
    const char16_t* Texte;
    TypeSearchDepth Profondeur;
    int32_t Niveau;  // 0: not found
  };
  // PROF is at 1 and ELEVE at 12, and the level found word by word is minus their sum, -13. Taken
  // out of order the words cost 50 more, hence -63. The exact search finds nothing because "prof
  // eleve" is not one unbroken piece of the text.
  const TCas cas[] = {
      {u"prof eleve", sdPosDependant, -13},  {u"eleve prof", sdPosDependant, 0},
      {u"prof eleve", sdPosIndependant, -13}, {u"eleve prof", sdPosIndependant, -63},
      {u"prof eleve", sdExactContains, 0},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(std::string(c.Texte, c.Texte + std::char_traits<char16_t>::length(c.Texte)));
    const TSearchResults r = liste.Chercher(c.Texte, c.Profondeur);
    if (c.Niveau == 0) {
      EXPECT_TRUE(r.empty());
    } else {
      ASSERT_EQ(r.size(), 1u);
      EXPECT_EQ(r[0].FMatchType, mtLow);
      EXPECT_EQ(r[0].FMatchLevel, c.Niveau);
      EXPECT_EQ(Masque(r[0]), u"1111000000011111");
    }
  }
  // A word already taken is not found twice.
  EXPECT_TRUE(TListe{u"Eleve"}.Chercher(u"eleve eleve").empty());
}

TEST(ResultatsRecherche, TextFromPositionFiftyOnIsRankedByTheSecondPassAndEqualLevelsByOrdinalText) {
  const std::u16string loin = std::u16string(49, u'x') + u" eleve";  // ELEVE at 51
  const TListe liste{loin.c_str(), u"b eleve", u"a eleve", u"B eleve"};
  const TSearchResults r = liste.Chercher(u"eleve");
  ASSERT_EQ(r.size(), 4u);
  // The three short entries tie at 50 - 3 = 47. Ordinal order compares character codes, so the
  // capital B comes before a and b.
  EXPECT_EQ(r[0].FString, u"B eleve");
  EXPECT_EQ(r[1].FString, u"a eleve");
  EXPECT_EQ(r[2].FString, u"b eleve");
  EXPECT_EQ(r[0].FMatchLevel, 47);
  EXPECT_EQ(r[3].FString, loin);
  EXPECT_EQ(r[3].FMatchType, mtLow);
  EXPECT_EQ(r[3].FMatchLevel, -51);
}

TEST(ResultatsRecherche, TheSecondPassIsSkippedOnceTheFirstFoundEnough) {
  // The first two entries contain the typed text whole; the third has its words apart. A limit of
  // 2 is met by the first pass alone, while 3 leaves room for the word search to add the third.
  const TListe liste{u"a prof eleve", u"b prof eleve", u"prof zz eleve"};
  EXPECT_EQ(liste.Chercher(u"prof eleve", sdPosIndependant, 2).size(), 2u);
  EXPECT_EQ(liste.Chercher(u"prof eleve", sdPosIndependant, 3).size(), 3u);
}

}  // namespace
}  // namespace ql::test_ResultatsRecherche

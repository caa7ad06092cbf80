/*
 * Checks how copy names are generated and how a suffix is put into a file name. A name generator
 * is advanced several times and its successive answers are compared, covering the marker, the
 * numbering, the length limit and the attempt count. The suffix function rewrites its argument in
 * place.
 */
#include "data/tables/UtilitaireDuplication.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_UtilitaireDuplication {
namespace {

// ANom is taken by value, so drawing names advances a copy and the caller's generator keeps its
// position.
std::vector<String> Noms(TNomCopie ANom, int ANombre) {
  std::vector<String> noms;
  for (int i = 0; i < ANombre; ++i) noms.push_back(ANom.ProchainNomDestination());
  return noms;
}

TEST(UtilitaireDuplication, CopyNamesWithMarkerNumbersAndCut) {
  EXPECT_EQ(Noms(TNomCopie(u"Profs", u"", u"", 32, 100, false, false), 3),
            (std::vector<String>{u"Profs - Copie", u"Profs - Copie (2)", u"Profs - Copie (3)"}));
  // With a maximum of 12, " - Copie" takes 8 characters and leaves 4 for "Prof". " - Copie (2)"
  // fills all 12, so nothing of the name remains and trimming drops the leading space.
  EXPECT_EQ(Noms(TNomCopie(u"Profs", u"", u"", 12, 100, false, false), 2),
            (std::vector<String>{u"Prof - Copie", u"- Copie (2)"}));
  EXPECT_EQ(Noms(TNomCopie(u"Profs", u"", u"", 32, 100, false, true), 3),
            (std::vector<String>{u"Profs", u"Profs - Copie", u"Profs - Copie (2)"}));
  EXPECT_EQ(Noms(TNomCopie(u"Profs", u"", u"", 32, 100, true, false), 2),
            (std::vector<String>{u"Profs (1)", u"Profs (2)"}));
  // The whole name is trimmed at both ends.
  EXPECT_EQ(Noms(TNomCopie(u" Profs", u"", u"", 32, 100, false, false), 1), (std::vector<String>{u"Profs - Copie"}));
  // An empty name, or a maximum below the marker's length + 4, gives nothing.
  EXPECT_EQ(Noms(TNomCopie(u"", u"", u"", 32, 100, false, false), 1), (std::vector<String>{u""}));
  EXPECT_EQ(Noms(TNomCopie(u"Profs", u"", u"", 11, 100, false, false), 1), (std::vector<String>{u""}));
}

TEST(UtilitaireDuplication, AttemptsRunOut) {
  // Two attempts are allowed: the first call answers the name itself, the next two use them up.
  TNomCopie nom(u"Profs", u"", u"", 32, 2, false, true);
  nom.ProchainNomDestination();
  EXPECT_FALSE(nom.NombreMaximalEssaiAtteint());  // the name itself is no attempt
  nom.ProchainNomDestination();
  nom.ProchainNomDestination();
  EXPECT_TRUE(nom.NombreMaximalEssaiAtteint());
}

TEST(UtilitaireDuplication, SuffixBeforeTheLastDot) {
  for (const auto& [avant, apres] : std::vector<std::pair<String, String>>{{u"photo.jpg", u"photo_dupl.jpg"},
                                                                            {u"liste", u"liste_dupl"},
                                                                            {u"a.b.c", u"a.b_dupl.c"},
                                                                            {u"", u"_dupl"}}) {
    String valeur = avant;
    AjouterSuffixeDupl(valeur);
    EXPECT_EQ(valeur, apres);
  }
}

}  // namespace
}  // namespace ql::test_UtilitaireDuplication

/*
 * Checks a periodic text journal through the file it leaves on disk and through its getters. Each
 * test builds its journal on a path in the fixture's temporary folder, activates it where lines
 * are expected, then reads back the file the journal says it writes to. No test sets a clock here,
 * so dated lines are matched by pattern.
 */
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

#include <gtest/gtest.h>


#include "framework/base/Format.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/framework/traces/DossierTemporaireTraces.h"

namespace ql::test_JournalHttpPeriodiqueSimple {
namespace {

class JournalHttpPeriodiqueSimple : public DossierTemporaireTraces {};

TEST_F(JournalHttpPeriodiqueSimple, WritesDatedLinesToTheFileOfTheDayOnceActive) {
  auto journal = Creer<TJournalHttpPeriodiqueSimple>(u"Essai", Chemin("Essai/.log"), hjLocal, 0);
  journal->Ecrire(u"perdue");  // inactive at creation
  // A line given while inactive leaves nothing on disk, not even the folder.
  EXPECT_FALSE(std::filesystem::exists(FDossier / "Essai"));

  journal->SetActif(true);
  journal->Ecrire(u"première");
  journal->Indenter();
  journal->EcrireFormat(u"%s n°%d", u"ligne", 2);
  const TypeSystemTime jour = SystemTimeLocal(GetHorodatageUtcMs());
  // The path given ends in a bare ".log", so the date becomes the whole base name: 9 March 2026
  // gives 2026-03-09.log.
  const String attendu = Chemin("Essai/") + Format(u"%.4d-%.2d-%.2d.log", jour.wYear, jour.wMonth, jour.wDay);
  EXPECT_EQ(journal->GetNomFichier(), attendu);
  // The indentation comes after the stamp and its " : ", as two spaces before the text. Either
  // line ending is accepted.
  const test::TRegexDeTest lignes(
      "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3} : première\r?\n"
      "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3} :   ligne n°2\r?\n");
  const std::string contenu = Lire(StringVersUtf8(attendu));
  EXPECT_TRUE(lignes.Correspond(contenu)) << contenu;
}

TEST_F(JournalHttpPeriodiqueSimple, WithoutTimeStampALineIsTheIndentedText) {
  auto journal = Creer<TJournalHttpPeriodiqueSimple>(u"Essai", Chemin(".log"), hjAucun, 0);
  journal->SetActif(true);
  journal->Indenter();
  journal->Ecrire(u"seule");
  const std::string contenu = Lire(StringVersUtf8(journal->GetNomFichier()));
  // Without a time stamp the " : " separator goes too; the two spaces come from the single
  // Indenter.
  EXPECT_TRUE(contenu == "  seule\r\n" || contenu == "  seule\n") << contenu;
}

// The short form is the full one with a lifetime bound to the last
// reference, a file a day and no activation lines.
TEST_F(JournalHttpPeriodiqueSimple, KeepsItsOptionsAsGiven) {
  // Neither journal of this test is activated: the getters alone are compared.
  const auto complet = Creer<TJournalHttpPeriodiqueSimple>(u"Essai", Chemin("Essai/.log"), 1, false, hjAucun, true,
                                                           5, 1, u" (essai)");
  EXPECT_EQ(complet->GetModeDuree(), 1);
  EXPECT_FALSE(complet->GetQuotidien());
  EXPECT_EQ(complet->GetHorodatage(), hjAucun);
  EXPECT_TRUE(complet->GetJournaliserActivation());
  EXPECT_EQ(complet->GetTailleMaxMo(), 5);
  EXPECT_EQ(complet->GetOption(), 1);
  EXPECT_EQ(complet->GetSuffixe(), u" (essai)");
  const auto court = Creer<TJournalHttpPeriodiqueSimple>(u"Essai", Chemin("Essai/.log"), hjLocal, 40);
  EXPECT_EQ(court->GetModeDuree(), 1);
  EXPECT_TRUE(court->GetQuotidien());
  EXPECT_EQ(court->GetHorodatage(), hjLocal);
  EXPECT_FALSE(court->GetJournaliserActivation());
  EXPECT_EQ(court->GetTailleMaxMo(), 40);
  EXPECT_EQ(court->GetOption(), 0);
}

}  // namespace
}  // namespace ql::test_JournalHttpPeriodiqueSimple

#include "controller/journaux/GestionMessageJournalAdmin.h"

#include <gtest/gtest.h>

#include "framework/configuration/PileGestionMessageSimple.h"
#include "tests/commun/JournalOperationsDeTest.h"

namespace ql::test_GestionMessageJournalAdmin {
namespace {

using test::TJournalOperationsDeTest;

// Each message is one "TRACE" entry of level 0, its title, "-", then the
// message (an empty title leaves the dash), answered "OK" at once: a
// question asked through the stack is never answered "yes".
TEST(GestionMessageJournalAdmin, JournaliseTitreEtMessageEtRepondOk) {
  const IPtr<TJournalOperationsDeTest> journal = Creer<TJournalOperationsDeTest>();
  const IPtr<IGestionMessageSimple> gestion = Creer<TGestionMessageJournalAdmin>(journal, true);
  EXPECT_TRUE(gestion->GetIndicateur());
  EXPECT_FALSE(Creer<TGestionMessageJournalAdmin>(journal, false)->GetIndicateur());
  const IPtr<IPileGestionMessageSimple> pile = Creer<TPileGestionMessageSimple>(gestion);
  EXPECT_EQ(pile->AfficherMessage(u"Mettre hors service ?", u"Serveur"), kResultatMessageOk);
  EXPECT_EQ(pile->AfficherMessage(u"ligne 1\nligne 2", u""), kResultatMessageOk);
  ASSERT_EQ(journal->Entrees.size(), 2u);
  EXPECT_EQ(journal->Entrees[0].Categories, TCategoriesJournal{u"TRACE"});
  EXPECT_EQ(journal->Entrees[0].Niveau, kStatutJournalInformation);
  EXPECT_EQ(journal->Entrees[0].Message, u"Serveur-Mettre hors service ?");
  EXPECT_EQ(journal->Entrees[1].Message, u"-ligne 1\nligne 2");
}

}  // namespace
}  // namespace ql::test_GestionMessageJournalAdmin

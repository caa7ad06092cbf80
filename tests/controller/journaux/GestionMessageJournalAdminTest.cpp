#include "controller/journaux/GestionMessageJournalAdmin.h"

#include <gtest/gtest.h>

#include <thread>

#include "framework/configuration/PileGestionMessageSimple.h"
#include "framework/objets/DictionnaireExtensions.h"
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
  EXPECT_EQ(pile->AfficherMessage(1, u"Mettre hors service ?", u"Serveur", 1, 3, nullptr, 0, 1, 0, 0),
            kResultatMessageOk);
  EXPECT_EQ(pile->AfficherMessage(1, u"ligne 1\nligne 2", u"", 0, 8, nullptr, 0, 1, 0, 0), kResultatMessageOk);
  EXPECT_EQ(pile->AfficherMessageTemporise(u"Activation impossible", u"Castellan", 10000, 3, 8, 0, 1, 0),
            kResultatMessageOk);
  ASSERT_EQ(journal->Entrees.size(), 3u);
  EXPECT_EQ(journal->Entrees[0].Categories, TCategoriesJournal{u"TRACE"});
  EXPECT_EQ(journal->Entrees[0].Niveau, kStatutJournalInformation);
  EXPECT_EQ(journal->Entrees[0].Message, u"Serveur-Mettre hors service ?");
  EXPECT_EQ(journal->Entrees[1].Message, u"-ligne 1\nligne 2");
  EXPECT_EQ(journal->Entrees[2].Categories, TCategoriesJournal{u"TRACE"});
  EXPECT_EQ(journal->Entrees[2].Message, u"Castellan-Activation impossible");
}

// The controller's stack, as its composition root registers it: a question
// is answered 1, so code that goes on only on 6 does not; the journal holds
// the title, "-" and the question. Another thread gets the defaults and
// reaches no handler.
TEST(GestionMessageJournalAdmin, InTheControllerAQuestionIsJournalledAndNotConfirmed) {
  const IPtr<TJournalOperationsDeTest> journal = Creer<TJournalOperationsDeTest>();
  TSingletonDictionnaireExtensions::AjouterExtensions(
      {IPileGestionMessageSimple::IID},
      Creer<TPileGestionMessageSimple>(Creer<TGestionMessageJournalAdmin>(journal, true)));
  const int32_t reponse = PoserQuestion(u"Des clients sont connectés, mettre hors service ?", u"Serveur SRV1");
  const int32_t sansTitre = AfficherErreur(u"Base illisible");
  int32_t autreThread = -1;
  std::thread autre([&] { autreThread = PoserQuestion(u"ailleurs", u"t"); });
  autre.join();
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);

  EXPECT_EQ(reponse, kResultatMessageOk);
  EXPECT_NE(reponse, kResultatMessageOui);
  EXPECT_EQ(sansTitre, kResultatMessageOk);
  EXPECT_EQ(autreThread, kResultatMessageOui);
  ASSERT_EQ(journal->Entrees.size(), 2u);
  EXPECT_EQ(journal->Entrees[0].Message, u"Serveur SRV1-Des clients sont connectés, mettre hors service ?");
  EXPECT_EQ(journal->Entrees[1].Message, u"-Base illisible");
}

}  // namespace
}  // namespace ql::test_GestionMessageJournalAdmin

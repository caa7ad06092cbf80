// The exception journal and the mail-outbox journal, on their real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "controller/journaux/JournalException.h"
#include "controller/journaux/JournalisationBEE.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"

namespace ql::test_JournauxControleur {
namespace {

using test::HorodatageUtc;

// The lines of a journal's current file.
std::vector<std::string> LignesCourantes(const IPtr<TJournalHttpPeriodiqueSimple>& AJournal) {
  return tests::LignesFichier(StringVersUtf8(AJournal->GetNomFichier()));
}

class JournauxControleur : public ::testing::Test {
 protected:
  String DossierJournaux() const { return Utf8VersString(FDossier.Chemin().string()) + u"/"; }
  std::filesystem::path Chemin(const char* ARelatif) const { return FDossier.Chemin() / ARelatif; }

  TDossierTemporaireTest FDossier;
  tests::TFuseauTemporaire FFuseau{"Europe/Paris"};
};

// An exception whose result has two details is one line: the three bracketed
// fields, then the result's text with its details.
TEST_F(JournauxControleur, AnExceptionWithTwoDetailsIsOneLine) {
  const auto journal = Creer<TJournalException>(DossierJournaux());
  journal->Journal()->SetHorloge([] { return HorodatageUtc(2026, 1, 15, 12) + 5007; });
  IPtr<IResultat> resultat = Creer<TErreur>(String(u"Envoi impossible"));
  resultat->Ajouter(Creer<TErreur>(String(u"Adresse refusée")));
  resultat->Ajouter(Creer<TErreur>(String(u"Serveur muet")));
  journal->JournaliserException(EResultat(resultat), u"Messagerie");
  journal->JournaliserException(std::runtime_error("disque plein"), u"Sauvegarde");
  journal->JournaliserMessage(u"BASE", u"ouverte");
  EXPECT_EQ(LignesCourantes(journal->Journal()),
            (std::vector<std::string>{
                "15/01/2026 13:00:05:007 : [Messagerie][EResultat][0000000000000000] Envoi impossible (Détail : "
                "Adresse refusée - Serveur muet)",
                "15/01/2026 13:00:05:007 : [Sauvegarde][runtime_error][0000000000000000] disque plein",
                "15/01/2026 13:00:05:007 : [BASE] ouverte",
            }));
}

// The exception journal changes file each month, the mail-outbox journal
// each day; both by the local date.
TEST_F(JournauxControleur, MonthlyAndDailyFiles) {
  const auto exceptions = Creer<TJournalException>(DossierJournaux());
  const auto bee = Creer<TJournalisationBEE>(Utf8VersString(FDossier.Chemin().string()));
  int64_t maintenant = HorodatageUtc(2026, 1, 31, 22);  // 23:00 in Paris
  for (const auto& journal : {exceptions->Journal(), bee->Journal()}) {
    journal->SetHorloge([&maintenant] { return maintenant; });
  }
  bee->Ecrire(u"premier");
  exceptions->JournaliserMessage(u"A", u"premier");
  maintenant = HorodatageUtc(2026, 1, 31, 23);  // midnight in Paris, still January in UTC
  bee->EcrireFormat(u"%s n°%d", u"second", 2);
  exceptions->JournaliserMessage(u"A", u"second");
  maintenant = HorodatageUtc(2026, 2, 1, 9);
  exceptions->JournaliserMessage(u"A", u"troisième");

  EXPECT_EQ(tests::LignesFichier(Chemin("JournalExceptions/2026-01.log")).size(), 1u);
  EXPECT_EQ(tests::LignesFichier(Chemin("JournalExceptions/2026-02.log")).size(), 2u);
  // The mail-outbox journal is active from its creation and says so.
  EXPECT_EQ(tests::LignesFichier(Chemin("JournalisationBEE/2026-01-31.log")),
            (std::vector<std::string>{"31/01/2026 23:00:00:000 : premier"}));
  EXPECT_EQ(tests::LignesFichier(Chemin("JournalisationBEE/2026-02-01.log")),
            (std::vector<std::string>{"01/02/2026 00:00:00:000 : second n°2"}));
  EXPECT_TRUE(bee->Journal()->GetJournaliserActivation());
  EXPECT_EQ(bee->Journal()->GetTailleMaxMo(), 1);
  EXPECT_EQ(exceptions->Journal()->GetTailleMaxMo(), 5);
  EXPECT_FALSE(exceptions->Journal()->GetJournaliserActivation());
}

// Writes never raise: a journal whose folder cannot be made loses its lines.
TEST_F(JournauxControleur, WritesNeverRaise) {
  std::ofstream(Chemin("JournalExceptions")) << "un fichier à la place du dossier";
  const auto journal = Creer<TJournalException>(DossierJournaux());
  EXPECT_NO_THROW(journal->JournaliserException(std::runtime_error("perdue"), u"X"));
  EXPECT_NO_THROW(journal->JournaliserMessage(u"A", u"perdue"));
  std::ofstream(Chemin("JournalisationBEE")) << "un fichier à la place du dossier";
  const auto bee = Creer<TJournalisationBEE>(Utf8VersString(FDossier.Chemin().string()));
  EXPECT_NO_THROW(bee->EcrireFormat(u"%s", u"perdue"));
}

}  // namespace
}  // namespace ql::test_JournauxControleur

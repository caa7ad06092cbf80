/*
 * Runs a daily journal against real files in a temporary folder. The journal builds its file name
 * from a date the test holds, so changing that date is how a test starts a new day. Writing goes
 * through the base class, which hands each line back to the subclass for indentation. The tests
 * follow the file through its life: header, day change with purge, listing, deletion, and recovery
 * after a failed opening.
 */
#include "framework/traces/CustomJournal.h"

#include <gtest/gtest.h>

#include <chrono>

#include "framework/base/Flux.h"
#include "framework/base/ValeurJson.h"
#include "framework/traces/GestionPeriodiciteJournal.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/framework/traces/DossierTemporaireTraces.h"

namespace ql::test_CustomJournal {
namespace {

constexpr int64_t kKo = 1024;

// A journal of one file a day, named by a date the test sets, each line
// indented as the journal says.
class JournalQuotidien : public TCustomJournal {
 public:
  // The size limit goes to the base class. FPeriodicite gets 0, meaning no limit, because this
  // class only asks it for file names.
  JournalQuotidien(String AModele, bool AActif, int32_t ATailleMaxMo, TypeTriFichiersJournal ATri = tfjParNom)
      : TCustomJournal(u"Test", std::move(AModele), ATri, true, AActif, ATailleMaxMo, 7),
        FPeriodicite(Creer<TGestionPeriodiciteJournalQuotidien>(0)) {
    FDate.wYear = 2025;
    FDate.wMonth = 8;
    FDate.wDay = 9;
  }

  String GetTypeMime() override { return u"text/plain"; }
  // The name is worked out again from FDate on each call, so changing wDay is enough to send the
  // next line to another file.
  String GetNomFichier() override { return Dossier() + FPeriodicite->GetNomFichier(FDate, u"", Extension()); }

  TypeSystemTime FDate;

 protected:
  void EcrireLigne(StringView ATexte) override { EcrireTexte(EspacesIndentation() + String(ATexte)); }

 private:
  IPtr<IGestionPeriodiciteJournal> FPeriodicite;
};

class CustomJournal : public DossierTemporaireTraces {
 protected:
  // Each call makes a separate journal starting at the same date, so two journals on the same
  // subfolder share one file.
  IPtr<JournalQuotidien> Journal(bool AActif = true, int32_t ATailleMaxMo = 0, TypeTriFichiersJournal ATri = tfjParNom,
                                 const std::string& ASousDossier = "journaux") {
    // The model has nothing before its extension, so a file name is just the date, as in
    // 2025-08-09.log.
    return Creer<JournalQuotidien>(Chemin(ASousDossier + "/.log"), AActif, ATailleMaxMo, ATri);
  }
};

TEST_F(CustomJournal, WritesLinesJsonAndHeaderOnlyWhenActive) {
  auto journal = Journal(false);
  journal->SetEntete(u"En-tête");
  journal->Ecrire(u"rien");
  journal->EcrireJson(nlohmann::json{{"perdu", true}});
  // An inactive journal must leave no trace on disk, not even its folder.
  EXPECT_FALSE(std::filesystem::exists(FDossier / "journaux"));

  journal->SetActif(true);
  EXPECT_TRUE(journal->GetActif());
  journal->Ecrire(u"première");
  journal->Indenter();
  journal->EcrireFormat(u"%s n°%d", u"ligne", 2);
  journal->Desindenter();
  journal->Desindenter();  // at 0: unchanged
  journal->EcrireJson(nlohmann::json{{"clé", "été"}, {"n", 3}});
  // The header comes once, before the first line, and the two texts written while inactive are
  // lost rather than kept for later. One level of indentation is two spaces, and the JSON stays
  // compact on one line with its accents as UTF-8.
  EXPECT_EQ(Lire("journaux/2025-08-09.log"),
            "En-tête\r\npremière\r\n  ligne n°2\r\n{\"clé\":\"été\",\"n\":3}\r\n");

  // A file that already holds lines gets no second header.
  auto autre = Journal();
  autre->SetEntete(u"En-tête");
  autre->Ecrire(u"suite");
  EXPECT_EQ(Lire("journaux/2025-08-09.log"),
            "En-tête\r\npremière\r\n  ligne n°2\r\n{\"clé\":\"été\",\"n\":3}\r\nsuite\r\n");
  EXPECT_EQ(journal->GetNom(), u"Test");
  EXPECT_EQ(journal->GetDureeConservation(), 7);
}

TEST_F(CustomJournal, FirstWriteOfANewDayCreatesTheFolderAndPurgesToTheLimit) {
  auto journal = Journal(true, 1, tfjParNom, "a/b");
  journal->Ecrire(u"crée");
  EXPECT_EQ(Lire("a/b/2025-08-09.log"), "crée\r\n");

  // These files are added after the first write, so it is the change of day below that has to find
  // and purge them.
  Ecrire(FDossier / "a/b/2025-08-06.log", std::string(200 * kKo, 'a'));
  Ecrire(FDossier / "a/b/2025-08-07.log", std::string(300 * kKo, 'b'));
  Ecrire(FDossier / "a/b/2025-08-08.log", std::string(600 * kKo, 'c'));
  journal->FDate.wDay = 10;
  // The limit of 1 Mo is 1024 Ko. Counting from the newest, 600 + 300 Ko and the few bytes of the
  // 9th fit, but 200 more would make over 1100 Ko, so only the file of the 6th goes.
  journal->Ecrire(u"nouveau jour");
  EXPECT_FALSE(std::filesystem::exists(FDossier / "a/b/2025-08-06.log"));
  EXPECT_TRUE(std::filesystem::exists(FDossier / "a/b/2025-08-07.log"));
  EXPECT_TRUE(std::filesystem::exists(FDossier / "a/b/2025-08-08.log"));
  EXPECT_TRUE(std::filesystem::exists(FDossier / "a/b/2025-08-09.log"));
  EXPECT_EQ(Lire("a/b/2025-08-10.log"), "nouveau jour\r\n");
}

TEST_F(CustomJournal, ListsItsFilesByNameOrByDate) {
  // A folder whose name ends in .log must not be listed as a file, nor must a file with another
  // extension.
  std::filesystem::create_directories(FDossier / "journaux" / "dossier.log");
  Ecrire(FDossier / "journaux/b.log", "bb");
  Ecrire(FDossier / "journaux/a.log", "a");
  Ecrire(FDossier / "journaux/c.txt", "autre extension");
  // b is the oldest file, a the newest.
  std::filesystem::last_write_time(FDossier / "journaux/b.log",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));

  auto parNom = Journal(true, 0, tfjParNom)->ListerFichiers();
  ASSERT_EQ(parNom.size(), 2u);
  EXPECT_EQ(parNom[0].Nom, u"a.log");
  EXPECT_EQ(parNom[1].Nom, u"b.log");
  EXPECT_EQ(parNom[1].Taille, 2);

  auto parDate = Journal(true, 0, tfjParDate)->ListerFichiers();
  ASSERT_EQ(parDate.size(), 2u);
  EXPECT_EQ(parDate[0].Nom, u"b.log");
  EXPECT_EQ(parDate[1].Nom, u"a.log");
  EXPECT_LT(parDate[0].Date, parDate[1].Date);

  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(Journal(true, 0, tfjParNom, "absent")->ListerFichiers().empty());
}

TEST_F(CustomJournal, DeletesTheFileBeingWrittenAndRecreatesItOnTheNextLine) {
  auto journal = Journal();
  journal->SetEntete(u"Entête");
  journal->Ecrire(u"un");
  EXPECT_EQ(journal->NomFichierComplet(u"2025-08-09"), Chemin("journaux/2025-08-09.log"));
  // Names are given without their extension. The journal has just written to this file, so
  // deleting it must not leave the journal writing to a file that is gone.
  journal->SupprimerFichier(u"2025-08-09");
  EXPECT_FALSE(std::filesystem::exists(FDossier / "journaux/2025-08-09.log"));
  journal->Ecrire(u"deux");
  // The recreated file counts as new, so it gets the header again.
  EXPECT_EQ(Lire("journaux/2025-08-09.log"), "Entête\r\ndeux\r\n");

  // Names from outside never leave the folder.
  Ecrire(FDossier / "secret.log", "x");
  EXPECT_THROW(journal->NomFichierComplet(u"../secret"), EArgumentException);
  // Deletion stays silent both for a name that NomFichierComplet rejects and, below, for a name
  // that has no file.
  EXPECT_NO_THROW(journal->SupprimerFichier(u"../secret"));
  EXPECT_TRUE(std::filesystem::exists(FDossier / "secret.log"));
  EXPECT_NO_THROW(journal->SupprimerFichier(u"absent"));
}

TEST_F(CustomJournal, AFileThatCannotBeOpenedReachesTheCallerAndIsRetried) {
  // A plain file stands where the journal needs a folder, so the folder cannot be created until
  // that file is removed.
  Ecrire(FDossier / "bloque", "x");
  auto journal = Journal(true, 0, tfjParNom, "bloque/journaux");
  EXPECT_THROW(journal->Ecrire(u"perdue"), EStreamError);
  std::filesystem::remove(FDossier / "bloque");
  journal->Ecrire(u"écrite");
  // The same journal object recovers by itself, but the line whose write threw is not replayed.
  EXPECT_EQ(Lire("bloque/journaux/2025-08-09.log"), "écrite\r\n");
}

}  // namespace
}  // namespace ql::test_CustomJournal

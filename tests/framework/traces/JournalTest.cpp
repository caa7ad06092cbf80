/*
 * Tests the JSON journal and the simple journals by writing lines and reading back the files of a
 * temporary folder. Most of the timing rests on an atomic instant in the fixture: the JSON journal
 * reads it through its options, the simple journals through SetHorloge, so stamps and file names
 * can be compared exactly. A journal may write a last line when it is destroyed, so tests that
 * expect this line end the journal's scope before they read. The JSON files are also counted with
 * jq, to show that their lines parse.
 */
#include "framework/traces/Journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>

#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/traces/GestionPeriodiciteJournal.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/commun/VerdictJq.h"
#include "tests/framework/traces/DossierTemporaireTraces.h"

namespace ql::test_Journal {
namespace {

using tests::LignesFichier;
using tests::LignesLuesParJq;

using test::HorodatageUtc;

// The journals read the fixture's clock through a closure, so they must be gone before the fixture
// is; the tests keep them in locals.
class Journal : public DossierTemporaireTraces {
 protected:
  // A daily JSON journal of the folder "Json", prefix "trace-", on the
  // test's clock.
  TOptionsJournal Options(bool AActif, bool AHorodatage, bool AActivation) {
    TOptionsJournal options;
    options.Nom = u"Essai";
    options.Dossier = Chemin("Json");
    options.PrefixeFichier = u"trace-";
    options.Extension = u".log";
    options.Actif = AActif;
    options.InsererHorodatage = AHorodatage;
    options.JournaliserActivation = AActivation;
    // Starts with a comma because it goes in after the last member of the activation object, just
    // before its closing brace. The deactivation line does not carry it.
    options.SuffixeActivation = u",\"Version\":3";
    options.Periodicite = Creer<TGestionPeriodiciteJournalQuotidien>(0);
    options.NomDossierStatistiques = u"Evenements";
    options.Horloge = [this] { return FMaintenant.load(); };
    return options;
  }
  // Rebuilds the path from the same folder, prefix and extension as Options, so the two must
  // change together: "2026-03-14" gives Json/trace-2026-03-14.log.
  std::filesystem::path FichierJson(const char* AJour) const {
    return FDossier / "Json" / (std::string("trace-") + AJour + ".log");
  }

  // Until a test stores another instant, lines go to the file of 2026-03-14 and are stamped
  // 09:26:53.589Z.
  std::atomic<int64_t> FMaintenant{HorodatageUtc(2026, 3, 14, 9, 26, 53, 589)};
};

// The edge cases of the JSON journal's lines, one table: the lines given
// (activation changes as "+"/"-") and the lines the file then holds.
TEST_F(Journal, JsonLinesEdgeCases) {
  // Horodatage sets InsererHorodatage, and Attendu includes the line written by the journal's
  // destruction, if there is one.
  struct Cas {
    const char* Nom;
    bool Horodatage;
    std::vector<std::u16string> Entrees;
    std::vector<std::string> Attendu;
  };
  // The stamp ends in a comma because it goes between the opening brace and the first member. "{}"
  // has no member to follow that comma, and is expected unchanged.
  const std::string ts = "\"TimeStamp\":\"2026-03-14T09:26:53.589Z\",";
  const std::vector<Cas> cas = {
      {"an empty object keeps no time stamp", true, {u"{}"}, {"{}"}},
      {"a longer line gets it first",
       true,
       {u"{\"Event\":\"Login\"}"},
       {"{" + ts + "\"Event\":\"Login\"}"}},
      {"without insertion the line is unchanged", false, {u"{\"Event\":\"Login\"}"}, {"{\"Event\":\"Login\"}"}},
      {"switched on: one activation line with its suffix, off at its destruction",
       true,
       {u"+"},
       {"{" + ts + "\"Event\":\"ActivationTrace\",\"Version\":3}", "{" + ts + "\"Event\":\"DesactivationTrace\"}"}},
      {"switched off: one deactivation line", true, {u"+", u"-"},
       {"{" + ts + "\"Event\":\"ActivationTrace\",\"Version\":3}", "{" + ts + "\"Event\":\"DesactivationTrace\"}"}},
      {"the same state again writes nothing", true, {u"+", u"+", u"-", u"-", u"{}"},
       {"{" + ts + "\"Event\":\"ActivationTrace\",\"Version\":3}", "{" + ts + "\"Event\":\"DesactivationTrace\"}"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The cases share one day file, so lines left by the case before would be counted in this one.
    std::filesystem::remove_all(FDossier / "Json");
    // A case that opens with "+" starts inactive with activation lines on; the others start active
    // with them off. For the entries "+", "+", "-", "-", "{}" this gives two lines: the repeated
    // states write nothing and "{}" arrives when the journal is inactive again.
    const bool actifAuDepart = c.Entrees.front() != u"+";
    {
      auto journal = Creer<TJournalJSon>(Options(actifAuDepart, c.Horodatage, !actifAuDepart));
      for (const std::u16string& entree : c.Entrees) {
        if (entree == u"+" || entree == u"-") {
          journal->SetActif(entree == u"+");
        } else {
          journal->Ecrire(entree);
        }
      }
    }
    // Read after the inner scope has ended, because a journal still active writes its deactivation
    // line as it is destroyed.
    const std::vector<std::string> lignes = LignesFichier(FichierJson("2026-03-14"));
    EXPECT_EQ(lignes, c.Attendu);
    EXPECT_EQ(LignesLuesParJq(FichierJson("2026-03-14")), static_cast<int64_t>(c.Attendu.size()));
  }
}

// Lines written in turn at the given instants: each carries its time stamp
// digit for digit and goes to the file of its own UTC day, the clock moving
// across midnight within a second of the last file's naming, and back.
TEST_F(Journal, TimeStampsAndDayFilesFollowTheClockToTheMillisecond) {
  struct Cas {
    int64_t Instant;
    const char* Jour;
    const char* Horodatage;
  };
  const Cas cas[] = {
      {HorodatageUtc(2026, 3, 14, 23, 59, 59, 998), "2026-03-14", "2026-03-14T23:59:59.998Z"},
      {HorodatageUtc(2026, 3, 14, 23, 59, 59, 999), "2026-03-14", "2026-03-14T23:59:59.999Z"},
      {HorodatageUtc(2026, 3, 15, 0, 0, 0, 0), "2026-03-15", "2026-03-15T00:00:00.000Z"},
      {HorodatageUtc(2026, 3, 14, 23, 59, 59, 500), "2026-03-14", "2026-03-14T23:59:59.500Z"},
      {HorodatageUtc(2026, 3, 15, 0, 0, 0, 7), "2026-03-15", "2026-03-15T00:00:00.007Z"},
      {HorodatageUtc(2027, 1, 2, 3, 4, 5, 60), "2027-01-02", "2027-01-02T03:04:05.060Z"},
  };
  auto journal = Creer<TJournalJSon>(Options(true, true, false));
  std::map<std::string, std::vector<std::string>> attendu;
  int n = 0;
  for (const Cas& c : cas) {
    FMaintenant = c.Instant;
    // The number runs across the files, so a line in the wrong file or out of order shows in the
    // comparison.
    journal->Ecrire(Format(u"{\"n\":%d}", n));
    attendu[c.Jour].push_back(std::string("{\"TimeStamp\":\"") + c.Horodatage + "\",\"n\":" + std::to_string(n) +
                              "}");
    ++n;
  }
  // Lets go of the journal before the files are read. Activation lines are off, so this adds none.
  journal = nullptr;
  for (const auto& [jour, lignes] : attendu) {
    SCOPED_TRACE(jour);
    EXPECT_EQ(LignesFichier(FichierJson(jour.c_str())), lignes);
    EXPECT_EQ(LignesLuesParJq(FichierJson(jour.c_str())), static_cast<int64_t>(lignes.size()));
  }
}

TEST_F(Journal, TheDestructionWritesTheDeactivationLineAndTheHeaderStartsEachFile) {
  {
    TOptionsJournal options = Options(true, true, true);
    options.Entete = u"{\"Entete\":1}";
    auto journal = Creer<TJournalJSon>(options);
    journal->Ecrire(u"{\"n\":1}");
  }
  const std::vector<std::string> lignes = LignesFichier(FichierJson("2026-03-14"));
  // The four lines are the header, the activation of a journal created active, the line n = 1 and
  // the deactivation written when the scope ends.
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0], "{\"Entete\":1}");  // no time stamp in the header
  // The capital A tells the two events apart: "DesactivationTrace" has a small a there and does
  // not contain this text.
  EXPECT_NE(lignes[1].find("ActivationTrace"), std::string::npos);
  EXPECT_NE(lignes[3].find("DesactivationTrace"), std::string::npos);
  EXPECT_EQ(LignesLuesParJq(FichierJson("2026-03-14")), 4);
}

TEST_F(Journal, FilesOfTheDayAndOfTheFolder) {
  auto journal = Creer<TJournalJSon>(Options(true, false, false));
  // Yesterday's UTC file, although none was ever written.
  EXPECT_EQ(journal->GetFichiersDuJour(1), std::vector<String>{Chemin("Json/trace-2026-03-13.log")});
  // The argument counts days back from the clock's date, so 0 is 14 March. The name is worked out
  // before a line has been written.
  EXPECT_EQ(journal->GetFichiersDuJour(0), std::vector<String>{Chemin("Json/trace-2026-03-14.log")});
  EXPECT_EQ(journal->GetNomDossier(), u"Evenements");
  EXPECT_FALSE(journal->GetIndicateur());

  journal->Ecrire(u"{\"n\":1}");
  FMaintenant = HorodatageUtc(2026, 3, 15, 0, 0, 1);
  journal->Ecrire(u"{\"n\":2}");
  Ecrire(FDossier / "Json" / "autre.log", "x");   // another prefix
  Ecrire(FDossier / "Json" / "trace-x.txt", "x"); // another extension
  // Prefix and extension both fit, so this entry stays out of the list just because it is a
  // folder.
  std::filesystem::create_directories(FDossier / "Json" / "trace-dossier.log");
  // A set, so that the check does not rest on the order in which GetFichiers lists the files.
  std::set<String> noms;
  for (const TypeInfosFichierDossier& f : journal->GetFichiers()) {
    noms.insert(f.NomRelatif);
    EXPECT_EQ(f.NomComplet, Chemin("Json/") + f.NomRelatif);
  }
  EXPECT_EQ(noms, (std::set<String>{u"trace-2026-03-14.log", u"trace-2026-03-15.log"}));

  // The name is given without its extension. The next line must go to a new file and not to the
  // one just removed, which is why n = 3 is then found alone.
  journal->EffacerFichier(u"trace-2026-03-15");  // the file being written
  EXPECT_FALSE(std::filesystem::exists(FichierJson("2026-03-15")));
  journal->Ecrire(u"{\"n\":3}");
  EXPECT_EQ(LignesFichier(FichierJson("2026-03-15")), std::vector<std::string>{"{\"n\":3}"});
}

TEST_F(Journal, IndentationStepsByTwoAndNeverBelowZero) {
  auto journal = Creer<TJournalJSon>(Options(false, false, false));
  // At 0 this must change nothing. If it went down to -2, the two steps up and one down that
  // follow would end at 0 instead of 2.
  journal->Desindenter();
  EXPECT_EQ(journal->GetIndentation(), 0);
  journal->Indenter();
  journal->Indenter();
  journal->Desindenter();
  EXPECT_EQ(journal->GetIndentation(), 2);
}

TEST_F(Journal, EightThreadsWriteWholeLines) {
  constexpr int kThreads = 8;
  // Thousands of writes overlap across the threads, enough for a line torn
  // by a missing lock to show; each line read back costs a parse.
  constexpr int kLignes = 2000;
  {
    TOptionsJournal options = Options(true, true, true);
    options.Entete = u"{\"Entete\":\"essai\"}";
    options.Horloge = nullptr;  // the system's clock: it moves while the threads write
    auto journal = Creer<TJournalJSon>(options);
    test::EnMemeTemps(kThreads, [&](int AThread) {
      // The pair of thread and line numbers identifies each line, so a loss or a repeat can be
      // found when the files are read back.
      for (int i = 0; i < kLignes; ++i) journal->EcrireFormat(u"{\"Thread\":%d,\"Ligne\":%d}", AThread, i);
    });
    journal->SetActif(false);
  }
  // The lines are in the files of the UTC days the writes fell on.
  int64_t lues = 0;
  // One set of line numbers for each thread, which a repeated line does not make larger.
  std::vector<std::set<int>> vues(kThreads);
  for (const auto& entree : std::filesystem::directory_iterator(FDossier / "Json")) {
    EXPECT_EQ(LignesLuesParJq(entree.path()), static_cast<int64_t>(LignesFichier(entree.path()).size()));
    for (const std::string& ligne : LignesFichier(entree.path())) {
      const nlohmann::json valeur = test::LireJson(ligne);
      // The header and the activation and deactivation lines have no "Thread" member and are left
      // out of the count.
      if (!valeur.contains("Thread")) continue;
      ++lues;
      vues[valeur["Thread"].get<size_t>()].insert(valeur["Ligne"].get<int>());
    }
  }
  // The total and the sets are both needed. With one line lost and another written twice the total
  // is still 8 x 2000 = 16000, but one set holds 1999.
  EXPECT_EQ(lues, kThreads * kLignes);
  for (const std::set<int>& lignes : vues) EXPECT_EQ(lignes.size(), static_cast<size_t>(kLignes));
}

// ---- The simple journals ----

class JournalSimple : public Journal {};

TEST_F(JournalSimple, ActivationLinesCarryTheSuffixAndTheDeactivationIsWritten) {
  // After the path come the lifetime mode, a file a day, no time stamp, activation lines on, size
  // 0, option 1 and the suffix.
  auto journal = Creer<TJournalHttpPeriodiqueSimple>(u"Essai", Chemin("Simple/.log"), 1, true, hjAucun, true, 0, 1,
                                                     u" (essai)");
  // Set before the activation, whose line would otherwise go to the file of the system's current
  // day.
  journal->SetHorloge([this] { return FMaintenant.load(); });
  journal->SetActif(true);
  journal->SetActif(true);
  journal->Ecrire(u"ligne");
  journal->SetActif(false);
  journal->SetActif(false);
  journal->Ecrire(u"perdue");
  // The journal is still alive here, so its lines must be in the file without waiting for its
  // destruction. Three are left: the repeated SetActif calls add none and "perdue" comes after the
  // deactivation.
  EXPECT_EQ(LignesFichier(FDossier / "Simple" / "2026-03-14.log"),
            (std::vector<std::string>{"Trace activée (essai)", "ligne", "Trace désactivée (essai)"}));
}

TEST_F(JournalSimple, TimeStampsOfEachKind) {
  struct Cas {
    const char* Zone;
    TypeHorodatageJournal Type;
    int64_t Instant;
    std::string Attendu;
  };
  // One instant, 12:00:05.007 UTC, is 13:00 in Paris in January and 14:00 in July, with the offset
  // following summer time. St. John's checks an offset with minutes, 12:00 less 3:30 being 08:30,
  // and UTC is written as Z. The hjLocal form puts a colon before the milliseconds, not a point.
  const std::vector<Cas> cas = {
      {"Europe/Paris", hjLocal, HorodatageUtc(2026, 1, 15, 12, 0, 5, 7), "15/01/2026 13:00:05:007 : ligne"},
      {"Europe/Paris", hjIso8601, HorodatageUtc(2026, 1, 15, 12, 0, 5, 7), "2026-01-15T13:00:05.007+01:00 : ligne"},
      {"Europe/Paris", hjIso8601, HorodatageUtc(2026, 7, 15, 12, 0, 5, 7), "2026-07-15T14:00:05.007+02:00 : ligne"},
      {"America/St_Johns", hjIso8601, HorodatageUtc(2026, 1, 15, 12, 0, 0), "2026-01-15T08:30:00.000-03:30 : ligne"},
      {"UTC", hjIso8601, HorodatageUtc(2026, 1, 15, 12, 0, 0), "2026-01-15T12:00:00.000Z : ligne"},
      {"UTC", hjAucun, HorodatageUtc(2026, 1, 15, 12, 0, 0), "ligne"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.Zone) + " " + c.Attendu);
    // Declared before the journal, so it is destroyed after it and the zone holds for as long as
    // the journal exists.
    tests::TFuseauTemporaire fuseau(c.Zone);
    std::filesystem::remove_all(FDossier / "Simple");
    auto journal = Creer<TJournalHttpPeriodiqueSimple>(u"Essai", Chemin("Simple/.log"), c.Type, 0);
    // Holds a reference to the current case, which lives in the vector and outlasts the journal of
    // this turn.
    journal->SetHorloge([&c] { return c.Instant; });
    journal->SetActif(true);
    journal->Ecrire(u"ligne");
    // The folder was emptied at the start of the turn, so a second file would mean that the
    // journal had also used another date.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(FDossier / "Simple"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(LignesFichier(StringVersUtf8(journal->GetNomFichier())), std::vector<std::string>{c.Attendu});
  }
}

// Around UTC midnight far from Greenwich, the journal of UTC days and the
// simple journal of local days write to files of different dates; monthly
// files change only with the local month.
TEST_F(JournalSimple, FilesFollowTheirOwnDatesAndPeriods) {
  tests::TFuseauTemporaire fuseau("Pacific/Kiritimati");  // UTC+14
  struct Cas {
    int64_t Instant;
    const char* JourUtc;
    const char* JourLocal;
    const char* MoisLocal;
  };
  // Local time is UTC plus 14 hours: 31 January 23:59:30 UTC is already 1 February 13:59:30, and 1
  // February 10:00:30 UTC is 2 February 00:00:30. The UTC day thus changes between the first two
  // rows and the local day between the last two.
  const std::vector<Cas> cas = {
      {HorodatageUtc(2026, 1, 31, 23, 59, 30), "2026-01-31", "2026-02-01", "2026-02"},  // before UTC midnight
      {HorodatageUtc(2026, 2, 1, 0, 0, 30), "2026-02-01", "2026-02-01", "2026-02"},     // just after it
      {HorodatageUtc(2026, 2, 1, 10, 0, 30), "2026-02-01", "2026-02-02", "2026-02"},    // just after local midnight
  };
  auto utc = Creer<TJournalJSon>(Options(true, false, false));
  auto quotidien = Creer<TJournalHttpPeriodiqueSimple>(u"Q", Chemin("Jour/.log"), 1, true, hjLocal, false, 0, 1);
  // The false after the mode asks for monthly files, whose names stop at the month.
  auto mensuel = Creer<TJournalHttpPeriodiqueSimple>(u"M", Chemin("Mois/.log"), 1, false, hjLocal, false, 0, 1);
  // Raw pointers let one loop set up both journals; the two variables above keep them alive.
  for (auto* journal : {quotidien.Get(), mensuel.Get()}) {
    journal->SetHorloge([this] { return FMaintenant.load(); });
    journal->SetActif(true);
  }
  for (const Cas& c : cas) {
    FMaintenant = c.Instant;
    utc->Ecrire(u"{\"n\":1}");
    quotidien->Ecrire(u"ligne");
    mensuel->Ecrire(u"ligne");
    EXPECT_EQ(quotidien->GetNomFichier(), Chemin(std::string("Jour/") + c.JourLocal + ".log"));
    EXPECT_EQ(mensuel->GetNomFichier(), Chemin(std::string("Mois/") + c.MoisLocal + ".log"));
    EXPECT_TRUE(std::filesystem::exists(FichierJson(c.JourUtc))) << c.JourUtc;
    EXPECT_TRUE(std::filesystem::exists(FDossier / "Jour" / (std::string(c.JourLocal) + ".log"))) << c.JourLocal;
  }
  // The three instants fall in the local February, even the one that is still January in UTC. The
  // UTC file of 1 February gets the last two lines and the local file of that day the first two.
  // Activation lines are off, so they do not alter these counts.
  EXPECT_EQ(LignesFichier(FDossier / "Mois" / "2026-02.log").size(), 3u);
  EXPECT_EQ(LignesFichier(FichierJson("2026-02-01")).size(), 2u);
  EXPECT_EQ(LignesFichier(FDossier / "Jour" / "2026-02-01.log").size(), 2u);
}

// The "date" member of the JSON flavour: first, added only when missing,
// and an object without members stays valid JSON.
TEST_F(JournalSimple, JsonObjectsGetTheirDateFirst) {
  tests::TFuseauTemporaire fuseau("Europe/Paris");
  struct Cas {
    const char* Nom;
    nlohmann::json Objet;
    std::string Attendu;
  };
  const std::string date = "\"date\":\"2026-01-15T13:00:05.007+01:00\"";
  // An object with its own "date" keeps the value, and the member is not moved to the front: the
  // keys come out in nlohmann::json's sorted order, "a" before "date". An array has no place for a
  // date and is written as it stands.
  const std::vector<Cas> cas = {
      {"empty object", nlohmann::json::object(), "{" + date + "}"},
      {"object without date", {{"a", 1}, {"b", "x"}}, "{" + date + ",\"a\":1,\"b\":\"x\"}"},
      {"object with its date", {{"date", "hier"}, {"a", 1}}, "{\"a\":1,\"date\":\"hier\"}"},
      {"not an object", nlohmann::json::array({1, 2}), "[1,2]"},
  };
  auto journal = Creer<TJournalHttpPeriodiqueSimpleJSON>(u"Json", Chemin("SimpleJson/.log"), 1, true, 0, 1);
  journal->SetHorloge([] { return HorodatageUtc(2026, 1, 15, 12, 0, 5, 7); });
  journal->SetActif(true);
  std::vector<std::string> attendu;
  for (const Cas& c : cas) {
    journal->EcrireJson(TValeurJson(c.Objet));
    attendu.push_back(c.Attendu);
  }
  // Plain text is wrapped in an object with the date first and the text as "message". Its quotes
  // must be escaped for the line to stay valid JSON.
  journal->Ecrire(u"texte \"cité\"");
  attendu.push_back("{" + date + ",\"message\":\"texte \\\"cité\\\"\"}");
  const std::filesystem::path fichier = FDossier / "SimpleJson" / "2026-01-15.log";
  EXPECT_EQ(LignesFichier(fichier), attendu);
  // The array line counts as well: five lines, five values read.
  EXPECT_EQ(LignesLuesParJq(fichier), static_cast<int64_t>(attendu.size()));
}

}  // namespace
}  // namespace ql::test_Journal

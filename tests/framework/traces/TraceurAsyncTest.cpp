/*
 * Tests a tracer that queues dated traces in memory while a writer puts them into one file for
 * each UTC day. A test sets the clock and calls Tracer, then either waits with AttendreEcriture,
 * which tells whether the writing succeeded, or destroys the tracer, which writes out what is
 * still queued. Failures are provoked with obstacles in the file system and seen through the
 * tracer's state and through the event log, whose factory is replaced during each fixture test.
 * The batch container behind the queue's trimming has its own test without a fixture.
 */
#include "framework/traces/TraceurAsync.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "framework/base/Format.h"
#include "framework/boucle/QLThread.h"
#include "framework/traces/EchappementJournal.h"
#include "framework/traces/EventLogger.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/services/JournalSysteme.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/framework/traces/DossierTemporaireTraces.h"

namespace ql::test_TraceurAsync {
namespace {

// The entries the tracer leaves in the event log.
class JournalCapture {
 public:
  struct Entree {
    platform::PrioriteJournal Priorite;
    std::string Message;
  };

  // Installs a factory whose channels write into this object, and keeps the one it replaces. The
  // factory and its channels hold plain references, so this object must outlive the tracers that
  // log through them.
  JournalCapture() : FPrecedente(platform::RemplacerFabriqueJournal(std::make_shared<Fabrique>(*this))) {}
  ~JournalCapture() { platform::RemplacerFabriqueJournal(FPrecedente); }

  // Returns a copy made under the lock, so the caller can go through it while further entries
  // arrive.
  std::vector<Entree> Entrees() {
    std::lock_guard verrou(FVerrou);
    return FEntrees;
  }
  size_t Nombre(platform::PrioriteJournal APriorite) {
    size_t n = 0;
    for (const Entree& entree : Entrees()) n += entree.Priorite == APriorite;
    return n;
  }

 private:
  struct Canal : platform::CanalJournal {
    explicit Canal(JournalCapture& AJournal) : FJournal(AJournal) {}
    bool Envoyer(const platform::EntreeJournal& AEntree) override {
      // An entry may come from the tracer's writer while the test reads the list.
      std::lock_guard verrou(FJournal.FVerrou);
      FJournal.FEntrees.push_back({AEntree.Priorite, AEntree.Message});
      return true;
    }
    JournalCapture& FJournal;
  };
  struct Fabrique : platform::FabriqueJournal {
    explicit Fabrique(JournalCapture& AJournal) : FJournal(AJournal) {}
    // The name asked for is ignored: the channels opened all feed the same list.
    std::unique_ptr<platform::CanalJournal> Ouvrir(const std::string&) override {
      return std::make_unique<Canal>(FJournal);
    }
    JournalCapture& FJournal;
  };

  std::mutex FVerrou;
  std::vector<Entree> FEntrees;
  // Must stay the last member. Its initialiser installs the factory, after which entries may
  // arrive, so the mutex and the list have to be built by then.
  std::shared_ptr<platform::FabriqueJournal> FPrecedente;
};

using test::HorodatageUtc;

class TraceurAsync : public DossierTemporaireTraces {
 protected:
  // A tracer of the test's folder whose clock the test sets.
  TObjetPossede<TTraceurAsync> Creer(int32_t ANbFichiersMax = 30, size_t ACapacite = 1000,
                                     const std::filesystem::path& ADossier = {},
                                     std::function<void(const String&)> ASurFichierOuvert = {}) {
    TOptionsTraceurAsync options;
    options.SurFichierOuvert = std::move(ASurFichierOuvert);
    options.Horloge = [this] { return FMaintenant.load(); };
    // Counted in traces: with 3 and a blocked writer, the fourth trace pushes out the first.
    options.CapaciteFile = ACapacite;
    options.JournalEvenements = std::make_shared<TEventLogger>(u"/opt/castellan/castellan", u"2025");
    // An empty path, the default, stands for the fixture's own folder; the tests that block the
    // way give another.
    const std::filesystem::path dossier = ADossier.empty() ? FDossier : ADossier;
    return CreerPossede<TTraceurAsync>(Utf8VersString(dossier.string()), ANbFichiersMax, std::move(options));
  }

  std::atomic<int64_t> FMaintenant{HorodatageUtc(2025, 8, 9, 10, 20, 30, 45)};
  // Built with the fixture and destroyed after the test's body, so it is in place before a tracer
  // is created and outlives those held in locals.
  JournalCapture FJournal;
};

TEST_F(TraceurAsync, WritesDatedUtcLinesInTheFileOfTheDay) {
  auto traceur = Creer();
  traceur->Tracer(u"première");
  // The clock moves on without waiting for a write, yet the first line must keep 30.045: a trace
  // is dated when Tracer is called, not when it is written.
  FMaintenant = HorodatageUtc(2025, 8, 9, 10, 20, 31, 7);
  traceur->Tracer(u"seconde");
  traceur.reset();  // the stop writes what was queued
  EXPECT_EQ(Lire("2025-08-09.log"),
            std::string(kBom) + "10:20:30.045Z première\r\n10:20:31.007Z seconde\r\n");
  // An ordinary run leaves nothing in the event log.
  EXPECT_TRUE(FJournal.Entrees().empty());
}

TEST_F(TraceurAsync, SplitsAtMidnightIntoTwoDailyFiles) {
  auto traceur = Creer();
  FMaintenant = HorodatageUtc(2025, 8, 9, 23, 59, 59, 999);
  traceur->Tracer(u"avant minuit");
  FMaintenant = HorodatageUtc(2025, 8, 10, 0, 0, 0, 1);
  traceur->Tracer(u"après minuit");
  // The wait is needed before the next check, since the change of file happens when the second
  // trace is written.
  EXPECT_TRUE(traceur->AttendreEcriture());
  EXPECT_EQ(traceur->GetAvantDernierFichier(), Utf8VersString((FDossier / "2025-08-09.log").string()));
  traceur.reset();
  EXPECT_EQ(Lire("2025-08-09.log"), std::string(kBom) + "23:59:59.999Z avant minuit\r\n");
  EXPECT_EQ(Lire("2025-08-10.log"), std::string(kBom) + "00:00:00.001Z après minuit\r\n");
}

TEST_F(TraceurAsync, ReopensTheDayFileWithoutASecondMark) {
  // The temporary tracer is destroyed at the end of the statement, so "un" is in the file before
  // the second tracer opens it.
  Creer()->Tracer(u"un");
  FMaintenant = FMaintenant + 1000;
  Creer()->Tracer(u"deux");
  EXPECT_EQ(Lire("2025-08-09.log"), std::string(kBom) + "10:20:30.045Z un\r\n10:20:31.045Z deux\r\n");
}

TEST_F(TraceurAsync, KeepsAtMostTheGivenNumberOfFiles) {
  std::vector<std::string> anciens;
  for (int jour = 0; jour < 35; ++jour) {
    // UTC days are 86400000 ms long, so this gives 35 consecutive dates, with none skipped or
    // repeated.
    const TypeSystemTime date = HorodatageUtcMsEnSystemTime(HorodatageUtc(2025, 7, 1, 0, 0, 0, 0) + jour * 86400000LL);
    anciens.push_back(StringVersUtf8(Format(u"%.4d-%.2d-%.2d.log", date.wYear, date.wMonth, date.wDay)));
    Ecrire(FDossier / anciens.back(), "x");
  }
  Ecrire(FDossier / "notes.txt", "gardé");
  Creer(30)->Tracer(u"nouveau jour");  // 2025-08-09, after the 35 days from 07-01 to 08-04

  size_t restants = 0;
  for (size_t i = 0; i < anciens.size(); ++i) {
    const bool existe = std::filesystem::exists(FDossier / anciens[i]);
    // The new day's file counts among the 30, which leaves room for 29 older ones. Of the 35, the
    // six oldest go, 1 to 6 July, so index 6 is the first to stay. A file without a dated name is
    // neither counted nor removed.
    EXPECT_EQ(existe, i >= 6) << anciens[i];
    restants += existe;
  }
  EXPECT_EQ(restants, 29u);
  EXPECT_TRUE(std::filesystem::exists(FDossier / "2025-08-09.log"));
  EXPECT_TRUE(std::filesystem::exists(FDossier / "notes.txt"));
}

TEST_F(TraceurAsync, TimesAreUtcWhateverTheTimeZone) {
  std::optional<std::string> tzInitial;
  // Copied into a string at once, because the pointer from getenv may no longer be valid after
  // setenv.
  if (const char* tz = getenv("TZ")) tzInitial = tz;
  setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: every local hour differs
  tzset();

  // Built without Creer, which would put in the test's clock; here the tracer must read the
  // system's.
  TOptionsTraceurAsync options;
  options.JournalEvenements = std::make_shared<TEventLogger>(u"castellan", u"2025");
  auto traceur = CreerPossede<TTraceurAsync>(Utf8VersString(FDossier.string()), 30, std::move(options));
  const int64_t avant = GetHorodatageUtcMs();
  traceur->Tracer(u"horloge");
  const int64_t apres = GetHorodatageUtcMs();
  traceur.reset();

  // The zone belongs to the whole process, so it is restored before a skip or a failed assertion
  // below can leave the test.
  if (tzInitial) setenv("TZ", tzInitial->c_str(), 1);
  else unsetenv("TZ");
  tzset();

  const TypeSystemTime jourAvant = HorodatageUtcMsEnSystemTime(avant);
  const TypeSystemTime jourApres = HorodatageUtcMsEnSystemTime(apres);
  // If the UTC day changed between the two readings, the file could bear either date.
  if (jourAvant.wDay != jourApres.wDay) GTEST_SKIP() << "midnight passed during the test";
  const std::string contenu = Lire(StringVersUtf8(
      Format(u"%.4d-%.2d-%.2d.log", jourAvant.wYear, jourAvant.wMonth, jourAvant.wDay)));
  // 3 bytes of byte order mark, 14 for a time such as "10:20:30.045Z " with its space, 7 for
  // "horloge" and 2 for the line end.
  ASSERT_EQ(contenu.size(), 3 + 14 + 7 + 2u) << contenu;
  int heure = 0, minute = 0, seconde = 0, milli = 0;
  ASSERT_EQ(std::sscanf(contenu.c_str() + 3, "%2d:%2d:%2d.%3dZ", &heure, &minute, &seconde, &milli), 4);
  const int64_t debutJour = HorodatageUtc(jourAvant.wYear, jourAvant.wMonth, jourAvant.wDay, 0, 0, 0, 0);
  // Rebuilds the full instant: 10:20:30.045 is 37230045 ms after midnight. It must fall between
  // the two readings, which a time shifted by 14 hours could not do.
  const int64_t lu = debutJour + ((heure * 60LL + minute) * 60 + seconde) * 1000 + milli;
  EXPECT_GE(lu, avant);
  EXPECT_LE(lu, apres);
}

// A folder that cannot be made (a file stands in its way) is reported once;
// the traces wait in memory and are written once the way is clear.
TEST_F(TraceurAsync, SurvivesAFolderThatCannotBeMade) {
  Ecrire(FDossier / "bloque", "x");
  auto traceur = Creer(30, 1000, FDossier / "bloque" / "traces");
  traceur->Tracer(u"un");
  // The wait returns with false when the writing fails, instead of lasting until the folder can be
  // made.
  EXPECT_FALSE(traceur->AttendreEcriture());
  EXPECT_TRUE(traceur->EnErreur());
  traceur->Tracer(u"deux");
  EXPECT_FALSE(traceur->AttendreEcriture());
  // Two attempts have failed but one error is logged, since the tracer was already in error at the
  // second.
  EXPECT_EQ(FJournal.Nombre(platform::PrioriteJournal::Erreur), 1u);

  std::filesystem::remove(FDossier / "bloque");
  // No new trace is given after the obstacle is removed: the wait alone is enough to get the two
  // pending ones written.
  EXPECT_TRUE(traceur->AttendreEcriture());
  EXPECT_FALSE(traceur->EnErreur());
  EXPECT_EQ(Lire(FDossier / "bloque" / "traces" / "2025-08-09.log"),
            std::string(kBom) + "10:20:30.045Z un\r\n10:20:30.045Z deux\r\n");
  EXPECT_EQ(FJournal.Nombre(platform::PrioriteJournal::Erreur), 1u);
  // The recovery is logged too, once, as information.
  EXPECT_EQ(FJournal.Nombre(platform::PrioriteJournal::Information), 1u);
  const std::vector<JournalCapture::Entree> entrees = FJournal.Entrees();
  EXPECT_NE(entrees.front().Message.find("bloque/traces"), std::string::npos) << entrees.front().Message;
}

// A full disk: the day's file leads to /dev/full, where every write fails.
TEST_F(TraceurAsync, SurvivesAFullDiskAndResumes) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The file opens without trouble through the link and the failure comes at the write, unlike a
  // folder that cannot be made.
  std::filesystem::create_symlink("/dev/full", FDossier / "2025-08-09.log");
  auto traceur = Creer();
  traceur->Tracer(u"un");
  EXPECT_FALSE(traceur->AttendreEcriture());
  traceur->Tracer(u"deux");
  EXPECT_FALSE(traceur->AttendreEcriture());
  EXPECT_EQ(FJournal.Nombre(platform::PrioriteJournal::Erreur), 1u);

  // Removes the link and not the device it leads to. The tracer must then open the path again to
  // get a real file.
  std::filesystem::remove(FDossier / "2025-08-09.log");
  traceur->Tracer(u"trois");
  EXPECT_TRUE(traceur->AttendreEcriture());
  traceur.reset();
  // The failed attempts cost nothing: the mark still comes first and the three traces follow in
  // order, each once.
  EXPECT_EQ(Lire("2025-08-09.log"),
            std::string(kBom) + "10:20:30.045Z un\r\n10:20:30.045Z deux\r\n10:20:30.045Z trois\r\n");
  EXPECT_EQ(FJournal.Nombre(platform::PrioriteJournal::Information), 1u);
}

TEST_F(TraceurAsync, RecreatesAFileRemovedUnderIt) {
  auto traceur = Creer();
  traceur->Tracer(u"un");
  EXPECT_TRUE(traceur->AttendreEcriture());
  // On POSIX systems an open file can be removed and still be written to, without an error. The
  // tracer must therefore notice that the path is gone, or "deux" would be lost with the old file.
  std::filesystem::remove(FDossier / "2025-08-09.log");
  traceur->Tracer(u"deux");
  traceur.reset();
  EXPECT_EQ(Lire("2025-08-09.log"), std::string(kBom) + "10:20:30.045Z deux\r\n");
}

// The folder goes in the instant between the opening of the day's file and
// the first write: the writer opens a new file rather than write into the
// removed one, now and later.
TEST_F(TraceurAsync, NeverWritesIntoAFileRemovedRightAfterItsOpening) {
  // Declared before the tracer, whose callback holds a reference to it, so it outlives the tracer.
  int ouvertures = 0;
  auto traceur = Creer(30, 1000, {}, [&](const String&) {
    // The count is compared before it goes up, so the folder is removed at the first opening and
    // left alone at later ones. The writer has to make the folder again as well as the file.
    if (ouvertures++ == 0) std::filesystem::remove_all(FDossier);
  });
  traceur->Tracer(u"un");
  EXPECT_TRUE(traceur->AttendreEcriture());
  traceur->Tracer(u"deux");
  EXPECT_TRUE(traceur->AttendreEcriture());
  EXPECT_EQ(Lire("2025-08-09.log"), std::string(kBom) + "10:20:30.045Z un\r\n10:20:30.045Z deux\r\n");
  // One opening for the removed file and one for its replacement, which also takes "deux" without
  // being opened again.
  EXPECT_EQ(ouvertures, 2);
}

// A line break inside a trace cannot make a line of its own.
TEST_F(TraceurAsync, EachTraceStaysOneLine) {
  auto traceur = Creer();
  traceur->Tracer(u"appel\r\n10:20:30.045Z faux \\ fin");
  traceur.reset();
  // Backslashes are doubled as well. Otherwise a text holding the two characters \r would look the
  // same as an escaped carriage return, and DesechapperDeJournal could not restore it.
  const std::string attendu = "10:20:30.045Z appel\\r\\n10:20:30.045Z faux \\\\ fin";
  EXPECT_EQ(Lire("2025-08-09.log"), std::string(kBom) + attendu + "\r\n");
  EXPECT_EQ(DesechapperDeJournal(Utf8VersString(attendu)), u"10:20:30.045Z appel\r\n10:20:30.045Z faux \\ fin");
}

// Beyond its capacity the queue drops the oldest traces, and the file tells
// how many were lost where they would have been.
TEST_F(TraceurAsync, DropsTheOldestBeyondCapacityAndSaysSo) {
  Ecrire(FDossier / "bloque", "x");
  auto traceur = Creer(30, 3, FDossier / "bloque");
  for (int i = 1; i <= 5; ++i) traceur->Tracer(Format(u"ligne %d", i));
  traceur->AttendreEcriture();
  EXPECT_EQ(traceur->NbTracesPerdues(), 2);

  std::filesystem::remove(FDossier / "bloque");
  EXPECT_TRUE(traceur->AttendreEcriture());
  traceur.reset();
  EXPECT_EQ(Lire(FDossier / "bloque" / "2025-08-09.log"),
            std::string(kBom) +
                "10:20:30.045Z 2 trace(s) perdue(s) : la file d'attente des traces était pleine.\r\n"
                "10:20:30.045Z ligne 3\r\n10:20:30.045Z ligne 4\r\n10:20:30.045Z ligne 5\r\n");
}

// Many more traces than the capacity while the writer is stuck: exactly the
// newest stay, in order.
TEST_F(TraceurAsync, KeepsTheNewestTracesInOrderUnderAFlood) {
  Ecrire(FDossier / "bloque", "x");
  auto traceur = Creer(30, 100, FDossier / "bloque");
  for (int i = 1; i <= 1000; ++i) traceur->Tracer(Format(u"ligne %d", i));
  // Every trace has met the blocked folder before the way is cleared, so the
  // writer cannot slip an early batch through while the flood is trimmed.
  EXPECT_FALSE(traceur->AttendreEcriture());
  std::filesystem::remove(FDossier / "bloque");
  EXPECT_TRUE(traceur->AttendreEcriture());
  EXPECT_EQ(traceur->NbTracesPerdues(), 900);
  traceur.reset();

  std::string attendu = std::string(kBom) +
                        "10:20:30.045Z 900 trace(s) perdue(s) : la file d'attente des traces était pleine.\r\n";
  for (int i = 901; i <= 1000; ++i) attendu += "10:20:30.045Z ligne " + std::to_string(i) + "\r\n";
  EXPECT_EQ(Lire(FDossier / "bloque" / "2025-08-09.log"), attendu);
}

TEST(LotTraces, ForgetsTheOldestAndKeepsTheRestIntact) {
  // The millisecond field numbers each date to match its text, so a shift between dates and texts
  // shows: after 150 removals, entry 0 must have both 150 and "texte 150".
  TLotTraces lot;
  TypeSystemTime date;
  for (uint16_t i = 0; i < 200; ++i) {
    date.wMilliseconds = i;
    lot.Ajouter(date, Format(u"texte %d", i));
  }
  lot.RetirerPremiers(150);  // compacts
  ASSERT_EQ(lot.Nombre(), 50u);
  EXPECT_EQ(lot.Date(0).wMilliseconds, 150);
  EXPECT_EQ(lot.Texte(0), u"texte 150");
  EXPECT_EQ(lot.Texte(49), u"texte 199");

  TLotTraces autre;
  // An empty text must keep its own entry when the batches are joined, and not merge with the next
  // one.
  autre.Ajouter(date, u"");
  autre.Ajouter(date, u"dernier");
  lot.AjouterLot(autre);
  ASSERT_EQ(lot.Nombre(), 52u);
  EXPECT_EQ(lot.Texte(50), u"");
  EXPECT_EQ(lot.Texte(51), u"dernier");
  // Asks for more than the 52 entries held, which must empty the batch and not run past its end.
  lot.RetirerPremiers(100);
  EXPECT_TRUE(lot.EstVide());
}

// Traces still unwritable at the stop are not dropped silently.
TEST_F(TraceurAsync, ReportsTracesLeftUnwrittenAtTheStop) {
  Ecrire(FDossier / "bloque", "x");
  auto traceur = Creer(30, 1000, FDossier / "bloque" / "traces");
  traceur->Tracer(u"un");
  traceur->Tracer(u"deux");
  // The destruction makes its last attempt against the blocked folder and must end without
  // raising.
  EXPECT_NO_THROW(traceur.reset());
  const std::vector<JournalCapture::Entree> entrees = FJournal.Entrees();
  // The first entry reports the folder that cannot be made, the second the number of traces left.
  // The rfind from position 0 checks that the message begins with that number.
  ASSERT_EQ(entrees.size(), 2u);
  EXPECT_EQ(entrees[1].Message.rfind("2 trace(s) non écrite(s)", 0), 0u) << entrees[1].Message;
}

// Traces lines that carry the thread's index and a running number, so the reader can check the
// order within each thread. It keeps a reference to the tracer and must end before it.
class Producteur : public TQLThread {
 public:
  Producteur(TTraceurAsync& ATraceur, int AIndice, int ANombre)
      : TQLThread(nullptr, false), FTraceur(ATraceur), FIndice(AIndice), FNombre(ANombre) {}
  // The wait has to be here and not be left to the base class: Execute uses this class's members,
  // which are gone by the time the base destructor runs.
  ~Producteur() override { ArreterEtAttendre(); }

 protected:
  void Execute() override {
    for (int i = 0; i < FNombre; ++i) FTraceur.Tracer(Format(u"t%d %d", FIndice, i));
  }

 private:
  TTraceurAsync& FTraceur;
  const int FIndice;
  const int FNombre;
};

TEST_F(TraceurAsync, EveryLineOfSeveralThreadsArrivesOnceAndInOrder) {
  constexpr int kThreads = 4;
  constexpr int kLignes = 5000;
  // The capacity is well above the 4 x 5000 = 20000 traces, so none can be dropped however slow
  // the writer is.
  auto traceur = Creer(30, 100000);
  {
    std::vector<TThreadPossede<Producteur>> producteurs;
    for (int t = 0; t < kThreads; ++t) producteurs.emplace_back(new Producteur(*traceur, t, kLignes));
    // Started once they have all been built, so that their work overlaps more.
    for (auto& producteur : producteurs) producteur->Start();
  }  // each producer is joined here
  EXPECT_EQ(traceur->NbTracesPerdues(), 0);
  traceur.reset();

  // Skips the three bytes of the mark, which would keep the first line from matching.
  std::istringstream contenu(Lire("2025-08-09.log").substr(3));
  std::vector<int> suivant(kThreads, 0);
  std::string ligne;
  int total = 0;
  while (std::getline(contenu, ligne)) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(ligne.c_str(), "10:20:30.045Z t%d %d\r", &t, &i), 2) << ligne;
    ASSERT_TRUE(t >= 0 && t < kThreads) << ligne;
    // Lines of different threads may mix freely, but within one thread each number must be the
    // next one expected. This catches a loss, a repeat or a wrong order.
    ASSERT_EQ(i, suivant[t]) << "thread " << t;
    ++suivant[t];
    ++total;
  }
  // Catches lines missing from a thread's end, which leave no gap in the numbers.
  EXPECT_EQ(total, kThreads * kLignes);
}

}  // namespace
}  // namespace ql::test_TraceurAsync

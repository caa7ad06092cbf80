/*
 * Checks how a daily journal names its files and which old ones it deletes. The size rule is first
 * tested on plain lists of numbers, then on real files through a small folder object that lists
 * them. Both need the files in order from oldest to newest, since the purge removes them from the
 * front.
 */
#include "framework/traces/GestionPeriodiciteJournal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/framework/traces/DossierTemporaireTraces.h"

namespace ql::test_GestionPeriodiciteJournal {
namespace {

constexpr int64_t kKo = 1024;
// The 64-bit type matters: 5000 * kMo is 5,242,880,000, more than 32 bits can hold.
constexpr int64_t kMo = 1024 * kKo;

TEST(GestionPeriodiciteJournal, NamesOneFileADay) {
  auto periodicite = Creer<TGestionPeriodiciteJournalQuotidien>(0);
  TypeSystemTime date;
  date.wYear = 2025;
  date.wMonth = 8;
  date.wDay = 9;
  // The hour is set to show that it plays no part in the name.
  date.wHour = 23;
  EXPECT_EQ(periodicite->GetNomFichier(date, u"P", u"S"), u"P2025-08-09S");
  EXPECT_TRUE(periodicite->GetFichiersDuJour().empty());
}

TEST(GestionPeriodiciteJournal, KeepsTheNewestFilesWithinTheLimit) {
  struct Cas {
    std::vector<int64_t> TaillesDuPlusAncien;
    int64_t Limite;
    // Number of files to delete, counted from the start of the list, so from the oldest.
    size_t Purges;
  };
  // Sizes add up from the newest. In the first case 600 + 300 = 900 Ko fits in 1024, but 200 more
  // makes 1100, so one file goes. In the second, 524 + 300 + 200 is exactly 1024 and none does.
  const Cas cas[] = {
      {{200 * kKo, 300 * kKo, 600 * kKo}, 1 * kMo, 1},  // the newest two stay
      {{200 * kKo, 300 * kKo, 524 * kKo}, 1 * kMo, 0},  // exactly the limit stays
      {{1, 2 * kMo}, 1 * kMo, 2},                       // the newest alone exceeds it: all go
      {{5 * kMo, 5 * kMo}, 0, 0},                       // no limit
      {{3000 * kMo, 3000 * kMo}, 5000 * kMo, 1},        // limits beyond 32 bits
      {{}, 1 * kMo, 0},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(NombreFichiersAPurger(c.TaillesDuPlusAncien, c.Limite), c.Purges) << c.Limite;
  }
  // The limit is given in Ko and returned in bytes; this product also exceeds 32 bits.
  EXPECT_EQ(Creer<TGestionPeriodiciteJournalQuotidien>(5000000)->TailleMax(), 5000000LL * 1024);
}

// The folder of a journal: its ".log" files, oldest (smallest name) first.
class DossierDeTest : public TImplemente<TObjetInterfacable, IGestionDossierJournal> {
 public:
  explicit DossierDeTest(std::filesystem::path ADossier) : TImplemente(true), FDossier(std::move(ADossier)) {}

  std::vector<TypeInfosFichierDossier> GetFichiers() override {
    std::vector<TypeInfosFichierDossier> fichiers;
    // Throws when the folder does not exist, which is how the last check of the purge test makes
    // the listing fail.
    for (const auto& entree : std::filesystem::directory_iterator(FDossier)) {
      fichiers.push_back({Utf8VersString(entree.path().filename().string()), Utf8VersString(entree.path().string()),
                          0, static_cast<int64_t>(entree.file_size())});
    }
    // Directory iteration has no guaranteed order. Names that start with year, month and day sort
    // by age, so sorting them puts the oldest first.
    std::sort(fichiers.begin(), fichiers.end(),
              [](const auto& A, const auto& B) { return A.NomRelatif < B.NomRelatif; });
    return fichiers;
  }
  String GetNomFichier(const TypeSystemTime&) override { return String(); }
  String GetDossier() override { return Utf8VersString(FDossier.string()); }

 private:
  std::filesystem::path FDossier;
};

using PurgeDossierJournal = DossierTemporaireTraces;

TEST_F(PurgeDossierJournal, DeletesTheOldestFilesBeyondTheLimit) {
  Ecrire(FDossier / "2025-08-06.log", std::string(200 * kKo, 'a'));
  Ecrire(FDossier / "2025-08-07.log", std::string(300 * kKo, 'b'));
  Ecrire(FDossier / "2025-08-08.log", std::string(600 * kKo, 'c'));
  // 1024 Ko is 1 Mo: the files of the 8th and 7th take 900 Ko, and the 200 Ko of the 6th no longer
  // fit.
  auto periodicite = Creer<TGestionPeriodiciteJournalQuotidien>(1024);
  periodicite->Purger(Creer<DossierDeTest>(FDossier));
  EXPECT_FALSE(std::filesystem::exists(FDossier / "2025-08-06.log"));
  EXPECT_TRUE(std::filesystem::exists(FDossier / "2025-08-07.log"));
  EXPECT_TRUE(std::filesystem::exists(FDossier / "2025-08-08.log"));

  // A folder that cannot be listed is left alone, silently.
  EXPECT_NO_THROW(periodicite->Purger(Creer<DossierDeTest>(FDossier / "absent")));
}

}  // namespace
}  // namespace ql::test_GestionPeriodiciteJournal

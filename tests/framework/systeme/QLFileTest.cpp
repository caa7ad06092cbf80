/*
 * Checks file dates, sizes, comparisons, write tests and temporary files against a folder created
 * for each test and removed after it. Expected values are mostly computed independently of the
 * functions under test, through the standard library or from literal tables. The tests also fix
 * what a missing file gives: zero for a date or a size, an exception for a comparison.
 */
#include "framework/systeme/QLFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/valeurs/Horodatage.h"

namespace ql::test_QLFile {
namespace {

namespace fs = std::filesystem;

class QLFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps simultaneous runs apart, and the accented letter makes the paths go
    // through a real conversion between UTF-8 and UTF-16.
    FDossier = fs::temp_directory_path() / ("qlfile-é-" + std::to_string(std::random_device{}()));
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }

  static String EnString(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

  fs::path FDossier;
};

TEST_F(QLFile, LaDateDeDerniereEcritureEstLueEnHeureLocale) {
  const fs::path fichier = FDossier / "donnees.bin";
  std::ofstream(fichier) << "x";
  // 2021-06-15 12:34:56.789 UTC.
  using namespace std::chrono;
  const sys_time<milliseconds> instant = sys_days{year{2021} / 6 / 15} + 12h + 34min + 56s + 789ms;
  fs::last_write_time(fichier, file_clock::from_sys(instant));
  // 134,774 days separate 1601-01-01 from 1970-01-01, and 134,774 x 86,400 s x 1000 gives this
  // number of milliseconds.
  constexpr int64_t kMsDe1601A1970 = 11644473600000;
  const int64_t horodatage = instant.time_since_epoch().count() + kMsDe1601A1970;

  EXPECT_DOUBLE_EQ(TFile::LastWriteTime(EnString(fichier)), HorodatageUtcMsEnDateTime(horodatage, false));
}

TEST_F(QLFile, UnDossierADateEtUnCheminAbsentDonneZeroSansErreur) {
  EXPECT_GT(TFile::LastWriteTime(EnString(FDossier)), 0);
  EXPECT_EQ(TFile::LastWriteTime(EnString(FDossier / "absent.bin")), 0);
  EXPECT_EQ(TFile::LastWriteTime(u""), 0);
}

TEST(QLFileTaille, TailleEnChaineTakesTheLargestUnitReached) {
  // The unit changes at powers of 1024: 1023 stays in bytes, 1024 becomes 1,00Ko and 1536 / 1024
  // gives 1,50Ko. Decimals shrink as the number grows: two for 1,50, one for 15,0, none for 500.
  // Beyond To no larger unit is used, hence 2000To, and a negative size stays in bytes.
  const std::pair<int64_t, const char16_t*> cas[] = {
      {0, u"0,00o."},           {500, u"500o."},          {1023, u"1023o."},       {1024, u"1,00Ko"},
      {1536, u"1,50Ko"},        {15 * 1024, u"15,0Ko"},   {1 << 20, u"1,00Mo"},    {int64_t{3} << 30, u"3,00Go"},
      {int64_t{2} << 40, u"2,00To"}, {int64_t{2000} << 40, u"2000To"}, {-5, u"-5,00o."},
  };
  for (const auto& [taille, texte] : cas) EXPECT_EQ(TFile::TailleEnChaine(taille), texte) << taille;
}

TEST_F(QLFile, SizesAndComparisons) {
  std::ofstream(FDossier / "a") << "contenu";
  std::ofstream(FDossier / "b") << "contenu";
  // Same length as a and b but another last letter, so the content has to be compared; d already
  // differs by its length.
  std::ofstream(FDossier / "c") << "contenU";
  std::ofstream(FDossier / "d") << "court";
  EXPECT_EQ(TFile::GetSize(EnString(FDossier / "a")), 7);
  EXPECT_EQ(TFile::GetSize(EnString(FDossier / "absent")), 0);
  EXPECT_TRUE(TFile::SameFile(EnString(FDossier / "a"), EnString(FDossier / "b")));
  EXPECT_FALSE(TFile::SameFile(EnString(FDossier / "a"), EnString(FDossier / "c")));
  EXPECT_FALSE(TFile::SameFile(EnString(FDossier / "a"), EnString(FDossier / "d")));
  // A missing file raises instead of being reported as different, unlike GetSize, which gives 0.
  EXPECT_THROW(TFile::SameFile(EnString(FDossier / "a"), EnString(FDossier / "absent")), Exception);
  EXPECT_EQ(TFile::ExpandName(u"/x/y.txt"), u"/x/y.txt");
  // Neither file needs to exist: a relative name is simply placed in the current folder.
  EXPECT_EQ(TFile::ExpandName(u"y.txt"), Utf8VersString(fs::current_path().string()) + u"/y.txt");
}

TEST_F(QLFile, WriteTests) {
  EXPECT_TRUE(TFile::DroitReelDEcrireDansRepertoire(EnString(FDossier)));
  // Testing the right to write must leave nothing behind in the folder.
  EXPECT_TRUE(fs::is_empty(FDossier));
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(EnString(FDossier / "absent")));
  String erreur;
  // The file does not exist yet, and being able to create it is enough.
  EXPECT_TRUE(TFile::PossibiliteReelleDEcrireLeFichier(EnString(FDossier / "f"), erreur));
  EXPECT_FALSE(TFile::PossibiliteReelleDEcrireLeFichier(EnString(FDossier / "absent" / "f"), erreur));
  EXPECT_FALSE(erreur.empty());
}

TEST_F(QLFile, TemporaryFilesAreCreatedForTheCallerAlone) {
  const String nom = TFile::GetNomFichierTemporaire(EnString(FDossier), u"pre", u".tmp");
  EXPECT_FALSE(fs::exists(StringVersUtf8(nom)));
  // The expected length is 4 for "pre_", 38 for a GUID of 32 digits, 4 hyphens and 2 braces, and 4
  // for ".tmp", so 46 in all.
  const String nomSeul = Utf8VersString(fs::path(StringVersUtf8(nom)).filename().string());
  // "pre_{GUID}.tmp"
  ASSERT_EQ(nomSeul.size(), 4u + 38u + 4u);
  EXPECT_TRUE(nomSeul.starts_with(u"pre_{"));
  EXPECT_TRUE(nomSeul.ends_with(u"}.tmp"));

  const String cree = TFile::CreerFichierTemporaire(EnString(FDossier), u"pre", u".tmp");
  const fs::path chemin = StringVersUtf8(cree);
  ASSERT_TRUE(fs::is_regular_file(chemin));
  EXPECT_EQ(fs::file_size(chemin), 0u);
  // Reading and writing for the owner, nothing for the group or others.
  EXPECT_EQ(fs::status(chemin).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The system's temporary folder when none is given.
  EXPECT_EQ(TFile::GetNomFichierTemporaire(u"", u"p", u"").rfind(Utf8VersString(fs::temp_directory_path().string()), 0),
            0u);
  EXPECT_THROW(TFile::CreerFichierTemporaire(EnString(FDossier / "absent"), u"p", u""), Exception);
}

}  // namespace
}  // namespace ql::test_QLFile

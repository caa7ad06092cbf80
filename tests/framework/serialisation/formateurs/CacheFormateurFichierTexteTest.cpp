#include "framework/serialisation/formateurs/CacheFormateurFichierTexte.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "framework/base/Flux.h"

namespace ql::test_CacheFormateurFichierTexte {
namespace {

namespace fs = std::filesystem;

class CacheFormateurFichierTexte : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = fs::temp_directory_path() / ("cache-formateur-" + std::to_string(std::random_device{}()));
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }

  String Chemin(const char* ANom) const { return Utf8VersString((FDossier / ANom).string()); }
  static std::string Contenu(const String& AChemin) {
    std::ifstream fichier(StringVersUtf8(AChemin), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  }

  fs::path FDossier;
};

TEST_F(CacheFormateurFichierTexte, EnteteSeulementDansUnFichierNeuf) {
  const String neuf = Chemin("neuf.txt");
  const String ancien = Chemin("ancien.txt");
  std::ofstream(StringVersUtf8(ancien), std::ios::binary) << "existant\r\n";
  {
    TCacheFormateurFichierTexte cache(u"# en-tête\r\n");
    cache.GetFormateur(neuf)->EcrireString(u"un");
    cache.GetFormateur(neuf)->EcrireString(u"deux");
    cache.GetFormateur(ancien)->EcrireString(u"suite");
  }
  EXPECT_EQ(Contenu(neuf), "# en-t\xC3\xAAte\r\nun\r\ndeux\r\n");
  EXPECT_EQ(Contenu(ancien), "existant\r\nsuite\r\n");
  // Opened again later: appended, no second header.
  TCacheFormateurFichierTexte cache(u"# en-tête\r\n");
  cache.GetFormateur(neuf)->EcrireString(u"trois");
  EXPECT_EQ(Contenu(neuf), "# en-t\xC3\xAAte\r\nun\r\ndeux\r\ntrois\r\n");
}

TEST_F(CacheFormateurFichierTexte, UnFichierOuvertALaFois) {
  const String premier = Chemin("premier.txt");
  const String second = Chemin("second.txt");
  TCacheFormateurFichierTexte cache(u"");
  const IFormatter* formateur = cache.GetFormateur(premier).Get();
  EXPECT_EQ(cache.GetFormateur(premier).Get(), formateur);
  // Other writers are denied while the file is open.
  EXPECT_THROW(TFileStream(premier, fmOpenWrite | fmShareExclusive), EFOpenError);
  EXPECT_NE(cache.GetFormateur(second).Get(), nullptr);
  EXPECT_EQ(cache.NomFichier(), second);
  // The first file is closed: it can be taken exclusively.
  EXPECT_NO_THROW(TFileStream(premier, fmOpenWrite | fmShareExclusive));
  EXPECT_THROW(TFileStream(second, fmOpenWrite | fmShareExclusive), EFOpenError);
}

TEST_F(CacheFormateurFichierTexte, EchecPuisNouvelEssai) {
  TCacheFormateurFichierTexte cache(u"");
  const String chemin = Chemin("absent/fichier.txt");
  EXPECT_THROW(cache.GetFormateur(chemin), EFCreateError);
  EXPECT_EQ(cache.NomFichier(), u"");
  fs::create_directories(FDossier / "absent");
  cache.GetFormateur(chemin)->EcrireString(u"ok");
  EXPECT_EQ(cache.NomFichier(), chemin);
  EXPECT_EQ(Contenu(chemin), "ok\r\n");
}

}  // namespace
}  // namespace ql::test_CacheFormateurFichierTexte

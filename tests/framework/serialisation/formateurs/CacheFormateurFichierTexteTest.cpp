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

// Lines counted by the cache: the header still goes only into an empty file,
// whatever was written before through a formatter or by another program.
TEST_F(CacheFormateurFichierTexte, LignesEnteteSeulementDansUnFichierVide) {
  struct Cas {
    const char* Nom;
    const char* Existant;  // nullptr: no file
    bool ParFormateurAvant;
    const char* Attendu;
  };
  const Cas cas[] = {
      {"neuf", nullptr, false, "# t\xC3\xAAte\r\nun\r\ndeux\r\n"},
      {"vide", "", false, "# t\xC3\xAAte\r\nun\r\ndeux\r\n"},
      {"ancien", "existant\r\n", false, "existant\r\nun\r\ndeux\r\n"},
      {"formateur", nullptr, true, "# t\xC3\xAAte\r\nzero\r\nun\r\ndeux\r\n"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const String chemin = Chemin(c.Nom);
    if (c.Existant) std::ofstream(StringVersUtf8(chemin), std::ios::binary) << c.Existant;
    TCacheFormateurFichierTexte cache(u"# tête\r\n");
    if (c.ParFormateurAvant) cache.GetFormateur(chemin)->EcrireString(u"zero");
    cache.EcrireLigne(chemin, u"un");
    cache.EcrireLigne(chemin, u"deux");
    EXPECT_EQ(Contenu(chemin), c.Attendu);
  }
}

// A line after a formatter write, and lines to two files in turn: each file
// gets its header once.
TEST_F(CacheFormateurFichierTexte, LignesEnAlternance) {
  const String premier = Chemin("premier.txt");
  const String second = Chemin("second.txt");
  {
    TCacheFormateurFichierTexte cache(u"H\r\n");
    cache.EcrireLigne(premier, u"1");
    cache.GetFormateur(premier)->EcrireString(u"2");
    cache.EcrireLigne(premier, u"3");
    cache.EcrireLigne(second, u"a");
    cache.EcrireLigne(premier, u"4");
    cache.EcrireLigne(second, u"b");
  }
  EXPECT_EQ(Contenu(premier), "H\r\n1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(Contenu(second), "H\r\na\r\nb\r\n");
}

// A line before a closing text goes over the closing text the previous
// line left, so that the file ends with it after every line: in the same
// cache, after another file was written, and in a cache opened later; a
// file shorter than the closing text is appended to.
TEST_F(CacheFormateurFichierTexte, LineBeforeClosingTextGoesOverThePreviousOne) {
  const String xml = Chemin("journal.xml");
  const String autre = Chemin("autre.txt");
  const String court = Chemin("court.xml");
  constexpr char16_t kFermeture[] = u"\r\n</R>";
  {
    TCacheFormateurFichierTexte cache(u"<R>\r\n");
    cache.EcrireLigneAvantFermeture(xml, u"<a/>", kFermeture);
    EXPECT_EQ(Contenu(xml), "<R>\r\n<a/>\r\n</R>\r\n");
    cache.EcrireLigneAvantFermeture(xml, u"<\u00e9/>", kFermeture);
    cache.EcrireLigne(autre, u"ailleurs");
    cache.EcrireLigneAvantFermeture(xml, u"<c/>", kFermeture);
  }
  EXPECT_EQ(Contenu(xml), "<R>\r\n<a/>\r\n<\xC3\xA9/>\r\n<c/>\r\n</R>\r\n");
  TCacheFormateurFichierTexte cache(u"<R>\r\n");
  cache.EcrireLigneAvantFermeture(xml, u"<d/>", kFermeture);
  EXPECT_EQ(Contenu(xml), "<R>\r\n<a/>\r\n<\xC3\xA9/>\r\n<c/>\r\n<d/>\r\n</R>\r\n");

  std::ofstream(StringVersUtf8(court), std::ios::binary) << "x";
  cache.EcrireLigneAvantFermeture(court, u"<e/>", kFermeture);
  EXPECT_EQ(Contenu(court), "x<e/>\r\n</R>\r\n");
}

}  // namespace
}  // namespace ql::test_CacheFormateurFichierTexte

/*
 * Checks how a unit name is turned into a source path and lists of includes by way of a project
 * listing. Before each test the fixture builds a small source tree and its listing in a temporary
 * folder, and it deletes them afterwards. A lookup starts from a programme's folder and a project
 * name, finds the listing higher up, picks the unit in it and then reads the unit's files. The
 * failure test overwrites the fixture's files step by step, so the order of its checks matters.
 */
#include "framework/programme/ResolutionUnites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace ql::test_ResolutionUnites {
namespace {

namespace fs = std::filesystem;

// An ofstream does not create folders, so the parents are made first. Binary mode keeps each
// newline as a single byte on every platform.
void Ecrire(const fs::path& AChemin, const std::string& ATexte) {
  fs::create_directories(AChemin.parent_path());
  std::ofstream(AChemin, std::ios::binary) << ATexte;
}

// A source tree of two units, and a program's folder two levels below the
// project file.
class ResolutionUnitesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test processes running side by side from deleting each other's tree.
    FRacine = fs::temp_directory_path() / ("ql-unites-" + std::to_string(std::random_device{}()));
    FSources = FRacine / "src";
    // The header mixes what must be kept with what must be dropped: a leading comment, a system
    // include, a comment between two includes, an .inc file, and an include after the namespace
    // has opened.
    Ecrire(FSources / "lib/dessin/Trace.h",
           "// Traces.\n#pragma once\n\n#include <string>\n\n#include \"lib/base/Outils.h\"\n"
           "// the colours\n#include \"lib/base/Couleurs.h\"\n#include \"genere/Table.inc\"\n\nnamespace x {\n"
           "#include \"lib/base/Ignore.h\"\n}\n");
    Ecrire(FSources / "lib/dessin/Trace.cpp", "#include \"lib/dessin/Trace.h\"\n\n#include <vector>\n\nint f();\n");
    Ecrire(FSources / "lib/base/Outils.h", "#pragma once\n");
    Ecrire(FSources / "lib/base/Couleurs.h", "#pragma once\n");
    FProgramme = FRacine / "build" / "bin" / "outil";
    fs::create_directories(FProgramme);
    std::string projet;
    for (const char* nom : {"lib/base/Couleurs.h", "lib/base/Outils.h", "lib/dessin/Trace.cpp", "lib/dessin/Trace.h"}) {
      projet += (FSources / nom).string() + "\n";
    }
    Ecrire(FRacine / "build" / "essai.sources", projet);
  }
  void TearDown() override {
    std::error_code erreur;
    // The overload with an error code does not throw when a file cannot be deleted.
    fs::remove_all(FRacine, erreur);
  }

  bool Resoudre(const String& AUnite, TSearchPathUses& AResultat, bool AAvecUses = true) {
    return ResoudreCheminUnite(AUnite, AResultat, AAvecUses, Utf8VersString(FProgramme.string()), u"essai");
  }
  String Chemin(const char* ANom) { return Utf8VersString((FSources / ANom).string()); }

  fs::path FRacine;
  fs::path FSources;
  fs::path FProgramme;
};

TEST_F(ResolutionUnitesTest, FindsTheProjectFileAboveAndTheUnitsIncludes) {
  // The name is matched without regard to case, and the .cpp is the path returned although the .h
  // is listed too.
  for (const String& unite : {String(u"Trace"), String(u"TRACE")}) {
    TSearchPathUses resultat;
    ASSERT_TRUE(Resoudre(unite, resultat)) << StringVersUtf8(resultat.ErrorNotFound);
    EXPECT_EQ(resultat.FilePath, Chemin("lib/dessin/Trace.cpp"));
    EXPECT_EQ(resultat.UsesInterfaces, (std::vector<String>{Chemin("lib/base/Outils.h"), u"// the colours",
                                                            Chemin("lib/base/Couleurs.h")}));
    EXPECT_EQ(resultat.UsesImplementation, (std::vector<String>{Chemin("lib/dessin/Trace.h")}));
    EXPECT_TRUE(resultat.ErrorNotFound.empty());
  }
  TSearchPathUses sansUses;
  ASSERT_TRUE(Resoudre(u"Trace", sansUses, false));
  EXPECT_TRUE(sansUses.UsesInterfaces.empty());
}

TEST_F(ResolutionUnitesTest, AMissingProjectFileAnUnlistedUnitOrAnOversizedFileAnswerFalse) {
  TSearchPathUses resultat;
  // Outils has a listed header but no listed .cpp, and that is not enough to resolve it.
  EXPECT_FALSE(Resoudre(u"Outils", resultat));
  EXPECT_NE(resultat.ErrorNotFound.find(u"Outils"), String::npos);
  EXPECT_TRUE(resultat.FilePath.empty());

  EXPECT_FALSE(ResoudreCheminUnite(u"Trace", resultat, true, Utf8VersString(FProgramme.string()), u"autre"));
  EXPECT_NE(resultat.ErrorNotFound.find(u"autre.sources"), String::npos);

  // A line beyond the bound, in the project file or in the unit's header.
  Ecrire(FSources / "lib/dessin/Trace.h", "#include \"" + std::string(kLongueurMaxLigneUnites + 1, 'a') + "\"\n");
  EXPECT_FALSE(Resoudre(u"Trace", resultat));
  EXPECT_NE(resultat.ErrorNotFound.find(u"Trace.h"), String::npos);
  EXPECT_TRUE(resultat.UsesInterfaces.empty());
  Ecrire(FRacine / "build" / "essai.sources", std::string(kLongueurMaxLigneUnites + 1, 'x') + "\n");
  // Trace.h is still oversized here, yet the error names the listing, because the listing is read
  // before the unit's files.
  EXPECT_FALSE(Resoudre(u"Trace", resultat));
  EXPECT_NE(resultat.ErrorNotFound.find(u"essai.sources"), String::npos);
}

}  // namespace
}  // namespace ql::test_ResolutionUnites

/*
 * Checks path handling on two levels. Joining, expanding, splitting and comparing paths work on
 * the text alone, and are tested with tables of inputs and expected results, whose failure
 * messages name the case concerned. Existence, the executable's folder and the temporary folder
 * depend on the system, so those tests prepare links or environment variables, or read the
 * expected value from the running process.
 */
#include "framework/systeme/QLPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/base/Exception.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_QLPath {
namespace {

namespace fs = std::filesystem;

String Natif(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

// Without the third argument, Make joins the two texts and adds a separator where one is missing.
// "." and ".." stay as written, and an empty name still gives the folder its final separator: "/a"
// becomes "/a/".
TEST(TPath, MakePlacesTheNameInTheFolderUnlessAbsolute) {
  struct Cas {
    String Dossier, Nom, Attendu;
  };
  const Cas cas[] = {
      {u"/a", u"/b.txt", u"/b.txt"},      // an absolute name ignores the folder
      {u"/a", u"b.txt", u"/a/b.txt"},
      {u"/a/", u"b.txt", u"/a/b.txt"},    // no second separator
      {u"", u"b.txt", u"b.txt"},          // no folder: the name unchanged
      {u"", u"x/../b", u"x/../b"},        // nothing expanded unless asked
      {u"a", u"b", u"a/b"},               // relative folders stay relative
      {u"/a", u"", u"/a/"},
      {u"/a", u"./b", u"/a/./b"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(TPath::Make(c.Dossier, c.Nom), c.Attendu)
        << StringVersUtf8(c.Dossier) << " + " << StringVersUtf8(c.Nom);
}

// ".." removes the name before it in the text, without consulting the disk: "/a/./b" joined with
// "../c.txt" loses "." and "b" and gives "/a/c.txt". The folders used here therefore need not
// exist.
TEST(TPath, MakeExpandsByNamesOnly) {
  struct Cas {
    String Dossier, Nom, Attendu;
  };
  const Cas cas[] = {
      {u"/a/./b", u"../c.txt", u"/a/c.txt"},
      {u"/a//b", u"c", u"/a/b/c"},       // repeated separators merged
      {u"/a", u"b/", u"/a/b/"},          // a final separator kept
      {u"/a/b", u".", u"/a/b"},
      {u"/a/b", u"..", u"/a"},
      {u"/", u"../../x", u"/x"},         // ".." stops at the root
      {u"/a", u"/b/../c", u"/c"},        // the absolute name is expanded alone
      {u"", u"", u""},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(TPath::Make(c.Dossier, c.Nom, true), c.Attendu)
        << StringVersUtf8(c.Dossier) << " + " << StringVersUtf8(c.Nom);

  // A relative result is placed in the current folder.
  const String courant = Natif(fs::current_path());
  // "../z.txt" cancels y and "." disappears, leaving x/z.txt, which is then placed under the
  // current folder.
  EXPECT_EQ(TPath::Make(u"x/./y", u"../z.txt", true), TPath::Make(courant, u"x/z.txt"));
  EXPECT_EQ(TPath::Make(u"", u"z.txt", true), TPath::Make(courant, u"z.txt"));
}

TEST(TPath, CombineJoinsAndRestartsAtTheLastAbsolutePart) {
  struct Cas {
    std::vector<String> Parties;
    String Attendu;
  };
  // In the first case "/a" and "b" have already been joined when "/c" discards them, so "/c/d"
  // remains. A single separator is placed between parts, whether or not the left one already ends
  // with it.
  const Cas cas[] = {
      {{u"/a", u"b", u"/c", u"d"}, u"/c/d"},
      {{u"a/", u"", u"b"}, u"a/b"},      // empty parts skipped
      {{u"a/", u"b/", u"c"}, u"a/b/c"},
      {{u"a/", u"b/c/"}, u"a/b/c/"},
      {{u"a", u"/b"}, u"/b"},            // an absolute part starts over
      {{u"", u"/", u"x"}, u"/x"},
      {{u"a", u""}, u"a"},
      {{}, u""},
  };
  for (const Cas& c : cas) {
    String parties;
    // Brackets keep empty parts visible in the failure message.
    for (const String& p : c.Parties) parties += u"[" + p + u"]";
    EXPECT_EQ(TPath::Combine(c.Parties), c.Attendu) << StringVersUtf8(parties);
  }
}

TEST(TPath, CombineRefusesForbiddenCharactersInAnyPart) {
  try {
    // The call must raise; otherwise FAIL reports that no exception came.
    TPath::Combine({u"a", u"b|c"});
    FAIL() << "no exception";
  } catch (const EArgumentException& e) {
    // The message quotes the offending part, not the whole path.
    EXPECT_EQ(e.Message(), u"b|c contient des caractères interdits.");
  }
  for (const String partie : {u"\"x\"", u"<x", u"x>"})
    EXPECT_THROW(TPath::Combine({u"a", partie}), EArgumentException) << StringVersUtf8(partie);
  // Parts before a restart are checked as well.
  EXPECT_THROW(TPath::Combine({u"a<b", u"/c"}), EArgumentException);
}

TEST(TPath, RepertoireCommunGivesTheDeepestSharedFolder) {
  struct Cas {
    String Chemin1, Chemin2, Attendu;
  };
  // Names are compared whole and with case, and the result ends with a separator unless it is
  // empty. For "/data/ab/f" and "/data/abc/g" the common text "/data/ab" is cut back to "/data/".
  // A path that contains the other counts as a folder itself, so "/a/b" with "/a/b/c" gives
  // "/a/b/".
  const Cas cas[] = {
      {u"/Data/X/f.txt", u"/Data/Y/g.txt", u"/Data/"},
      {u"/Data/X/f.txt", u"/data/Y/g.txt", u"/"},   // names differ by case
      {u"/data/ab/f", u"/data/abc/g", u"/data/"},   // a shared start of a name is not a folder
      {u"/a/b", u"/a/b/c", u"/a/b/"},               // a folder and a path inside it
      {u"/a/b/", u"/a/b", u"/a/b/"},
      {u"/a/x", u"/b/y", u"/"},                     // absolute paths share the root
      {u"a/x", u"a/y", u"a/"},
      {u"a/x", u"b/y", u""},                        // no common folder
      {u"/a/x", u"a/x", u""},
      {u"", u"", u""},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(TPath::RepertoireCommun(c.Chemin1, c.Chemin2), c.Attendu)
        << StringVersUtf8(c.Chemin1) << " | " << StringVersUtf8(c.Chemin2);
}

TEST(TPath, SubstituerVariablesDEnvironnementReplacesDefinedNamesOnly) {
  const TVariableEnvironnementTemporaire variable("QL_TEST_QLPATH_RACINE", "/opt/données");
  // The null value stands for an undefined variable, so the result does not depend on the
  // environment the tests are started from.
  const TVariableEnvironnementTemporaire absente("QL_TEST_QLPATH_ABSENTE", nullptr);
  struct Cas {
    String Entree, Attendu;
  };
  // Text is replaced only between two '%' enclosing a defined name; everything else stays as it
  // is, '%' included. After an undefined name the search resumes past its closing '%', so the
  // defined name that follows has just one '%' left and is not replaced.
  const Cas cas[] = {
      {u"%QL_TEST_QLPATH_RACINE%/bin", u"/opt/données/bin"},
      {u"x%QL_TEST_QLPATH_RACINE%%QL_TEST_QLPATH_RACINE%", u"x/opt/données/opt/données"},
      {u"%QL_TEST_QLPATH_ABSENTE%/bin", u"%QL_TEST_QLPATH_ABSENTE%/bin"},
      // The closing '%' of an undefined name does not open another one.
      {u"%QL_TEST_QLPATH_ABSENTE%QL_TEST_QLPATH_RACINE%", u"%QL_TEST_QLPATH_ABSENTE%QL_TEST_QLPATH_RACINE%"},
      {u"100%", u"100%"},
      {u"a%%b", u"a%%b"},
      {u"%QL_TEST_QLPATH_RACINE", u"%QL_TEST_QLPATH_RACINE"},
      {u"sans variable", u"sans variable"},
      {u"", u""},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(c.Entree), c.Attendu) << StringVersUtf8(c.Entree);
}

TEST(TPath, PartsOfAPath) {
  struct Cas {
    String Chemin, Dossier, Nom, Extension, SansExtension;
  };
  // The folder keeps its final separator, so folder and name together give back the path. The
  // extension starts at the last dot of the name and includes it: ".gz" for b.tar.gz, the whole
  // name for .profil, and "." alone for "b.".
  const Cas cas[] = {
      {u"/a/b.txt", u"/a/", u"b.txt", u".txt", u"/a/b"},
      {u"/a/b.tar.gz", u"/a/", u"b.tar.gz", u".gz", u"/a/b.tar"},
      {u"b.txt", u"", u"b.txt", u".txt", u"b"},
      {u"/a.d/b", u"/a.d/", u"b", u"", u"/a.d/b"},  // a dot in a folder is no extension
      {u"a/.profil", u"a/", u".profil", u".profil", u"a/"},
      {u"/a/", u"/a/", u"", u"", u"/a/"},
      {u"/b", u"/", u"b", u"", u"/b"},
      {u"b.", u"", u"b.", u".", u"b"},
      {u"", u"", u"", u"", u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Chemin));
    EXPECT_EQ(TPath::DossierDe(c.Chemin), c.Dossier);
    EXPECT_EQ(TPath::NomDe(c.Chemin), c.Nom);
    EXPECT_EQ(TPath::ExtensionDe(c.Chemin), c.Extension);
    // An empty extension removes the current one, dot included.
    EXPECT_EQ(TPath::ChangerExtension(c.Chemin, u""), c.SansExtension);
    // The new extension is added even when there was none: "/a.d/b" becomes "/a.d/b.ini", and
    // "/a/" becomes "/a/.ini".
    EXPECT_EQ(TPath::ChangerExtension(c.Chemin, u".ini"), c.SansExtension + u".ini");
  }
}

// Builds a folder with one file, one subfolder, a link to the file and a link whose target does
// not exist. The folder is named after the running test, so two tests do not share it.
class TPathSurDisque : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Under the build folder the test runs in, so that builds side by side do not meet.
    FDossier = fs::current_path() / (std::string("ql-qlpath-") + test->name());
    // Clears what an interrupted earlier run may have left; otherwise creating the links again
    // would fail.
    fs::remove_all(FDossier);
    fs::create_directories(FDossier / "dossier");
    std::ofstream(FDossier / "fichier.txt") << "x";
    fs::create_symlink(FDossier / "fichier.txt", FDossier / "lien");
    fs::create_symlink(FDossier / "absent.txt", FDossier / "lien-casse");
  }
  void TearDown() override { fs::remove_all(FDossier); }

  String Chemin(const char* ANom) const { return Natif(FDossier / ANom); }

  fs::path FDossier;
};

TEST_F(TPathSurDisque, ExistsForFilesFoldersAndFollowedLinks) {
  EXPECT_TRUE(TPath::Exists(Chemin("fichier.txt")));
  EXPECT_TRUE(TPath::Exists(Chemin("dossier")));
  EXPECT_TRUE(TPath::Exists(Chemin("lien")));
  // The link itself is there, but existence is judged on its target, which is missing.
  EXPECT_FALSE(TPath::Exists(Chemin("lien-casse")));
  EXPECT_FALSE(TPath::Exists(Chemin("absent.txt")));
  EXPECT_FALSE(TPath::Exists(u""));
  // A null character must not cut the name down to one that exists.
  EXPECT_FALSE(TPath::Exists(Chemin("fichier.txt") + String(1, u'\0') + u"x"));
}

TEST(DossierBinaire, DevelopmentLayoutRule) {
  struct Cas {
    String Dossier, Nom, Plateforme, Configuration, Icu;
  };
  // The development layout is bin, then any configuration, then linux64, with exact case.
  // "/opt/q/bin/Release/linux64/" is cut back to "/opt/q/bin/", and its components go under
  // icu/linux64/. When one level does not match, as with Bin, Linux64, win64 or mybin, the folder
  // is kept whole, platform and configuration stay empty, and the component goes directly below
  // it.
  const Cas cas[] = {
      {u"/opt/q/bin/Release/linux64/", u"/opt/q/bin/", u"linux64", u"Release", u"/opt/q/bin/icu/linux64/"},
      {u"/opt/q/bin/Debug/linux64", u"/opt/q/bin/", u"linux64", u"Debug", u"/opt/q/bin/icu/linux64/"},
      {u"/bin/R/linux64/", u"/bin/", u"linux64", u"R", u"/bin/icu/linux64/"},
      // Any other folder stays as it is.
      {u"/opt/q/app", u"/opt/q/app/", u"", u"", u"/opt/q/app/icu/"},
      {u"/opt/q/bin/linux64/", u"/opt/q/bin/linux64/", u"", u"", u"/opt/q/bin/linux64/icu/"},
      {u"/opt/q/Bin/R/linux64/", u"/opt/q/Bin/R/linux64/", u"", u"", u"/opt/q/Bin/R/linux64/icu/"},
      {u"/opt/q/bin/R/Linux64/", u"/opt/q/bin/R/Linux64/", u"", u"", u"/opt/q/bin/R/Linux64/icu/"},
      {u"/opt/q/bin/R/win64/", u"/opt/q/bin/R/win64/", u"", u"", u"/opt/q/bin/R/win64/icu/"},
      {u"/opt/q/mybin/R/linux64/", u"/opt/q/mybin/R/linux64/", u"", u"", u"/opt/q/mybin/R/linux64/icu/"},
  };
  for (const Cas& c : cas) {
    // Filled with other values beforehand, so a field that InitDepuisDossier failed to reset would
    // show.
    TypeNomEtPlateformeDossierBin infos{u"ancien", u"x", u"y"};
    infos.InitDepuisDossier(c.Dossier);
    SCOPED_TRACE(StringVersUtf8(c.Dossier));
    EXPECT_EQ(infos.Nom, c.Nom);
    EXPECT_EQ(infos.Plateforme, c.Plateforme);
    EXPECT_EQ(infos.Configuration, c.Configuration);
    EXPECT_EQ(infos.DossierComposant(u"icu"), c.Icu);
  }
}

TEST(DossierBinaire, RecordsGiveTheExecutablesFolder) {
  // The tests do not run from the development layout.
  const String dossier = Natif(fs::read_symlink("/proc/self/exe").parent_path()) + u"/";
  // The test program is itself the main executable, so both values must lead to the same folder.
  for (const bool exePrincipal : {true, false}) {
    const TypeNomEtPlateformeDossierBin infos = InfosDossierBinaire(exePrincipal);
    EXPECT_EQ(infos.Nom, dossier);
    EXPECT_EQ(infos.Plateforme, u"");
    EXPECT_EQ(infos.Configuration, u"");
    EXPECT_EQ(DossierBinaire(exePrincipal), dossier);
    EXPECT_EQ(DossierBinaireComposant(u"icu", exePrincipal), dossier + u"icu/");
  }
  // Init keeps a record already filled.
  TypeNomEtPlateformeDossierBin rempli{u"/deja/", u"", u""};
  // Had it been filled again, Nom would hold the folder of the test program.
  rempli.Init(true);
  EXPECT_EQ(rempli.Nom, u"/deja/");
}

TEST(CheminTemporaireWindows, TmpdirElseTmpWithTrailingSeparator) {
  {
    // Each block limits the variable's lifetime, so one value of TMPDIR does not reach into the
    // next case.
    const TVariableEnvironnementTemporaire tmpdir("TMPDIR", "/var/tmp/ql");
    EXPECT_EQ(CheminTemporaireWindows(), u"/var/tmp/ql/");
  }
  {
    const TVariableEnvironnementTemporaire tmpdir("TMPDIR", "/var/tmp/ql/");
    // A value that already ends with a separator does not get a second one.
    EXPECT_EQ(CheminTemporaireWindows(), u"/var/tmp/ql/");
  }
  // An undefined TMPDIR and an empty one both lead to /tmp/. The cast gives the list a single
  // element type, which nullptr beside a string literal would not.
  for (const char* valeur : {static_cast<const char*>(nullptr), ""}) {
    const TVariableEnvironnementTemporaire tmpdir("TMPDIR", valeur);
    EXPECT_EQ(CheminTemporaireWindows(), u"/tmp/");
  }
}

}  // namespace
}  // namespace ql::test_QLPath

#include "framework/application/VersionFichier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/NoteVersionElf.h"
#include "platform/Processus.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "framework/base/Exception.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_VersionFichier {
namespace {

TEST(VersionFichier, ReadsTheCatalogueHeaderVersion) {
  const TDossierTemporaireTest dossier;
  struct TCas {
    const char* ProjectIdVersion;
    TypeVersion Attendue;
  };
  const TCas cas[] = {
      {"3.2.0.17", TypeVersion::Create({3, 2, 0, 17})},
      {"Quorlane 1.0.0.0", TypeVersion::Create({1, 0, 0, 0})},
      {"Module fr 2.5", TypeVersion::Create({2, 5})},
      {"4294967295.0.0.1", TypeVersion::Create({4294967295u, 0, 0, 1})},
      {"PACKAGE VERSION", {}},
      {"", {}},
      {"1.2.3.4.5", {}},
      {"4294967296.0.0.0", {}},
      {"1..2", {}},
      {"1.2.", {}},
      {"+1.2", {}},
      {"1.-2", {}},
      {"3.2.0.17 beta", {}},
  };
  int numero = 0;
  for (const TCas& c : cas) {
    const std::string po = EnTetePo(c.ProjectIdVersion) + "msgid \"A_RS_B\"\nmsgstr \"b\"\n";
    const std::filesystem::path chemin = CompilerCatalogueMsgfmt(dossier.Chemin(), "v" + std::to_string(numero++), po);
    ASSERT_FALSE(chemin.empty()) << c.ProjectIdVersion;
    EXPECT_EQ(VersionDuFichier(Utf8VersString(chemin.string())), c.Attendue) << c.ProjectIdVersion;
  }
}

TEST(VersionFichier, FileWithoutVersionOrUnreadable) {
  const TDossierTemporaireTest dossier;
  const std::filesystem::path sansEnTete =
      CompilerCatalogueMsgfmt(dossier.Chemin(), "nu", "msgid \"A_RS_B\"\nmsgstr \"b\"\n");
  ASSERT_FALSE(sansEnTete.empty());
  EXPECT_TRUE(VersionDuFichier(Utf8VersString(sansEnTete.string())).EstVide());
  const std::filesystem::path texte = dossier.Chemin() / "module.mo";
  std::ofstream(texte) << "Project-Id-Version: 1.2.3.4\n";
  EXPECT_TRUE(VersionDuFichier(Utf8VersString(texte.string())).EstVide());
  EXPECT_THROW(VersionDuFichier(Utf8VersString((dossier.Chemin() / "absent.mo").string())), Exception);
}

TEST(VersionFichier, ReadsTheVersionNoteOfAProgram) {
  // The test program carries the note its build wrote (tests/framework/CMakeLists.txt).
  const TypeVersion attendue = TypeVersion::Create({7, 512, 3, 41});
  EXPECT_EQ(TypeVersion::Create(std::vector<uint32_t>(std::begin(platform::kVersionProgramme),
                                                      std::end(platform::kVersionProgramme))),
            attendue);
  EXPECT_EQ(VersionDuFichier(Utf8VersString(platform::CheminExecutable())), attendue);
  // A program without the note has no version.
  EXPECT_TRUE(VersionDuFichier(u"/bin/sh").EstVide());
}

}  // namespace
}  // namespace ql::test_VersionFichier

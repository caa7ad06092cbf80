/*
 * Checks how a version is read from a file, either from the Project-Id-Version header of a
 * compiled message catalogue or from the note inside a program, and how a failure is reported. The
 * catalogues are compiled during the test in a temporary folder, while the program examined is the
 * test executable itself.
 */
#include "framework/application/VersionFichier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "platform/systeme/NoteVersionElf.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/MessageLeve.h"
#include "framework/base/Exception.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_VersionFichier {
namespace {

// The message of a file without version: the pattern's text up to the path.
String MessageSansVersion(const String& AChemin) {
  return MessageLeve([&] { VersionFichier(AChemin); });
}

// Only the start is compared, because the message goes on with an error code that depends on the
// cause.
bool EstMessageSansVersion(const String& AMessage, const String& AChemin) {
  return AMessage.starts_with(u"Impossible de lire les informations de version du fichier " + AChemin + u"\r\n");
}

TEST(VersionFichier, ReadsTheCatalogueHeaderVersion) {
  const TDossierTemporaireTest dossier;
  struct TCas {
    const char* ProjectIdVersion;
    TypeVersion Attendue;  // empty: no version, which raises
  };
  const TCas cas[] = {
      {"3.2.0.17", TypeVersion::Create({3, 2, 0, 17})},
      {"Quorlane 1.0.0.0", TypeVersion::Create({1})},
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
    // The counter gives each catalogue its own name: v0, v1 and so on.
    const std::filesystem::path chemin = CompilerCatalogueMsgfmt(dossier.Chemin(), "v" + std::to_string(numero++), po);
    ASSERT_FALSE(chemin.empty()) << c.ProjectIdVersion;
    const String fichier = Utf8VersString(chemin.string());
    if (c.Attendue.EstVide()) {
      EXPECT_TRUE(EstMessageSansVersion(MessageSansVersion(fichier), fichier)) << c.ProjectIdVersion;
    } else {
      EXPECT_EQ(VersionFichier(fichier), c.Attendue) << c.ProjectIdVersion;
    }
  }
}

TEST(VersionFichier, FileWithoutVersionOrUnreadableRaises) {
  const TDossierTemporaireTest dossier;
  const std::filesystem::path sansEnTete =
      CompilerCatalogueMsgfmt(dossier.Chemin(), "nu", "msgid \"A_RS_B\"\nmsgstr \"b\"\n");
  ASSERT_FALSE(sansEnTete.empty());
  const std::filesystem::path texte = dossier.Chemin() / "module.mo";
  // The extension and the header text are right, but this is not a compiled catalogue, so the
  // content has to decide.
  std::ofstream(texte) << "Project-Id-Version: 1.2.3.4\n";
  for (const std::filesystem::path& chemin : {sansEnTete, texte, std::filesystem::path("/bin/sh")}) {
    const String fichier = Utf8VersString(chemin.string());
    const String message = MessageSansVersion(fichier);
    EXPECT_TRUE(EstMessageSansVersion(message, fichier)) << StringVersUtf8(message);
    // A file that exists but has no version ends with code 1813; the absent file below ends with
    // 2.
    EXPECT_TRUE(message.ends_with(u" (1813)")) << StringVersUtf8(message);
    TInfosVersionFixe infos;
    // The failure is raised as an exception, not returned as false.
    EXPECT_THROW(LireInfosVersionFichier(fichier, infos), Exception);
  }
  const String absent = Utf8VersString((dossier.Chemin() / "absent.mo").string());
  const String message = MessageSansVersion(absent);
  EXPECT_TRUE(EstMessageSansVersion(message, absent)) << StringVersUtf8(message);
  EXPECT_TRUE(message.ends_with(u" (2)")) << StringVersUtf8(message);
}

TEST(VersionFichier, ReadsTheVersionNoteOfAProgram) {
  // The test program carries the note its build wrote (tests/framework/CMakeLists.txt).
  const TypeVersion attendue = TypeVersion::Create({7, 512, 3, 41});
  EXPECT_EQ(TypeVersion::Create(std::vector<uint32_t>(std::begin(platform::kVersionProgramme),
                                                      std::end(platform::kVersionProgramme))),
            attendue);
  const String executable = Utf8VersString(platform::CheminExecutable());
  EXPECT_EQ(VersionFichier(executable), attendue);
  TInfosVersionFixe infos;
  EXPECT_TRUE(LireInfosVersionFichier(executable, infos));
  EXPECT_EQ(infos.Numeros, (std::array<uint32_t, 4>{7, 512, 3, 41}));
  // The running program's version is the same note (other tests put back
  // what they set).
  EXPECT_EQ(VersionExecutable(), attendue);
  EXPECT_EQ(PlateformeExecutable(), win64);
  EXPECT_EQ(LibellePlateforme(PlateformeExecutable()), u"64bit");
  EXPECT_EQ(LibellePlateforme(win32), u"32bit");

  // The system's own tool shows the same note.
  const std::string commande = "readelf --notes '" + platform::CheminExecutable() + "'";
  // The pipe is closed by pclose even when an assertion leaves the test early; a null pointer from
  // popen is not passed to it.
  std::unique_ptr<FILE, int (*)(FILE*)> sortie(popen(commande.c_str(), "r"), pclose);
  ASSERT_TRUE(sortie);
  std::string texte;
  char tampon[256];
  while (fgets(tampon, sizeof tampon, sortie.get())) texte += tampon;
  EXPECT_NE(texte.find("Quorlane"), std::string::npos) << texte;
  // The note holds four 32-bit numbers, low byte first: 512 is 0x0200 and shows as 00 02 00 00,
  // and 41 is 0x29.
  EXPECT_NE(texte.find("07 00 00 00 00 02 00 00 03 00 00 00 29 00 00 00"), std::string::npos) << texte;
}

}  // namespace
}  // namespace ql::test_VersionFichier

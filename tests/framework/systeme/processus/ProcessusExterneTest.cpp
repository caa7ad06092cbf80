/*
 * Runs real programs through /bin/sh to check the launch-and-wait function: exit code and
 * arguments on a normal end, termination of the whole process group when the wait runs out, and an
 * exception when nothing can be started. Results come back through files in a temporary folder.
 */
#include "framework/systeme/processus/ProcessusExterne.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ProcessusExterne {
namespace {

TEST(LancerProcessusExterneEtAttendre, AnswersTheExitCodeAndHandsEachArgumentOverWhole) {
  TDossierTemporaireTest dossier;
  const std::string sortie = (dossier.Chemin() / "arguments.txt").string();
  // With "sh -c", the first argument after the script becomes $0, here the output file, and the
  // rest become "$@". The quotes and "$HOME; rm -rf x" must come out literally, one argument per
  // line.
  const int32_t code = LancerProcessusExterneEtAttendre(
      u"/bin/sh",
      {u"-c", u"for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0\"; exit 7", Utf8VersString(sortie),
       u"un argument avec blancs", u"\"entre guillemets\"", u"$HOME; rm -rf x"},
      60000);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(test::ContenuFichier(sortie), "un argument avec blancs\n\"entre guillemets\"\n$HOME; rm -rf x\n");
}

TEST(LancerProcessusExterneEtAttendre, AProgramOutlivingTheWaitIsEndedWithItsWholeGroup) {
  TDossierTemporaireTest dossier;
  // The script starts a sleep in the background, writes its identifier ($!) and waits. That sleep
  // is a grandchild of the test, so ending the shell alone would leave it running.
  const std::string pid = (dossier.Chemin() / "pid.txt").string();
  const int32_t code = LancerProcessusExterneEtAttendre(
      u"/bin/sh", {u"-c", u"sleep 600 & echo $! > \"$0\"; wait", Utf8VersString(pid)}, 200);
  EXPECT_EQ(code, kCodeSortieDelaiDepasse);
  const std::string texte = test::ContenuFichier(pid);
  // Stops here if the shell had no time to write, since std::stoul throws on an empty text.
  ASSERT_FALSE(texte.empty());
  const auto petitEnfant = static_cast<uint32_t>(std::stoul(texte));
  EXPECT_TRUE(platform::AttendreFinProcessus(petitEnfant, 10000));
  // A wait of 0 only asks whether the process has ended. If the expectation failed, this keeps the
  // sleep from outliving the test by ten minutes.
  if (!platform::AttendreFinProcessus(petitEnfant, 0)) platform::TuerProcessus(petitEnfant);
}

TEST(LancerProcessusExterneEtAttendre, AProgramThatCannotStartRaisesThePlatformsError) {
  TDossierTemporaireTest dossier;
  const std::string texte = (dossier.Chemin() / "texte.txt").string();
  std::ofstream(texte) << "pas un programme";
  // Three ways to fail: a missing path, a file created without execute permission, and a folder.
  for (const std::string& programme : {(dossier.Chemin() / "absent").string(), texte, dossier.Chemin().string()})
    EXPECT_THROW((void)LancerProcessusExterneEtAttendre(Utf8VersString(programme), {}, 1000), Exception) << programme;
}

}  // namespace
}  // namespace ql::test_ProcessusExterne

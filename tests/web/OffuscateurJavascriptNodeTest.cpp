// The obfuscator against a real JavaScript engine: node checks the syntax of
// every output of the fixture scripts (tests/fixtures/js/, written in the web
// client's style) and runs the input and the fully normalised output, which
// must print the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "web/OffuscateurJavascript.h"

namespace ql::test_OffuscateurJavascriptNode {
namespace {

struct TResultatNode {
  // The value Attendre() returns for the process; the tests below take 0 as success, both for a
  // run and for a syntax check.
  int Statut;
  std::string Sortie;  // standard output and error
};

// Starts node through env, so it is looked up on the PATH instead of at a fixed place. "env" comes
// first in the list because it is the program's own argv[0]; the caller's arguments follow "node".
TResultatNode Node(const std::vector<std::string>& AArguments) {
  std::vector<std::string> arguments = {"env", "node"};
  arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
  platform::TProcessusEnfant node("/usr/bin/env", arguments, true);
  TResultatNode resultat{0, {}};
  while (std::optional<std::string> ligne = node.LireLigne()) resultat.Sortie += *ligne + "\n";
  // Waits only once the output has been read to its end: a child blocked on a full pipe would not
  // exit, and waiting first could hang.
  resultat.Statut = node.Attendre();
  return resultat;
}

class OffuscateurJavascriptNode : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test runs going on at the same time out of each other's folder,
    // which TearDown removes whole.
    FDossier = std::filesystem::temp_directory_path() / ("offuscateur-node-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(FDossier);
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }

  std::filesystem::path Ecrire(const std::string& ANom, const String& ATexte) {
    const std::filesystem::path chemin = FDossier / ANom;
    // Binary mode keeps the "\r\n" of the output as it is on every platform. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before node opens
    // it.
    std::ofstream(chemin, std::ios::binary) << StringVersUtf8(ATexte);
    return chemin;
  }

  std::filesystem::path FDossier;
};

TEST_F(OffuscateurJavascriptNode, NodeAcceptsEveryOutputAndTheNormalisedScriptPrintsTheSame) {
  struct TPasse {
    const char* Nom;
    TypeOptionsOffuscation Options;
    int32_t MaxLigne;
  };
  // The first four passes try one option alone, without a line limit; "complet" combines four
  // options and a limit of 80.
  const TPasse passes[] = {
      {"commentaires", {TOO_SupprimerCommentaires}, 0},
      {"zones-supprimees", {TOO_SupprimerZoneDEBUG}, 0},
      {"zones-commentees", {TOO_CommenterZoneDEBUG}, 0},
      {"asserts", {TOO_SupprimerAssert}, 0},
      {"complet",
       {TOO_SupprimerCommentaires, TOO_SupprimerZoneDEBUG, TOO_SupprimerAssert, TOO_SupprimerCaracteresInutile},
       80},
  };
  const std::filesystem::path corpus = DossierFixtures() / "js";
  int scripts = 0;
  for (const auto& entree : std::filesystem::directory_iterator(corpus)) {
    if (entree.path().extension() != ".js") continue;
    ++scripts;
    const std::string nom = entree.path().stem().string();
    SCOPED_TRACE(nom);
    const String source = Utf8VersString(test::ContenuFichier(entree.path()));
    const TResultatNode attendu = Node({entree.path().string()});
    ASSERT_EQ(attendu.Statut, 0) << attendu.Sortie;
    // An empty reference output would let the comparison below succeed without proving anything.
    ASSERT_FALSE(attendu.Sortie.empty());

    for (const TPasse& passe : passes) {
      SCOPED_TRACE(passe.Nom);
      TOffuscateurJavascript offuscateur(TLO_Javascript, nullptr);
      const String sortie = offuscateur.OffuscerChaine(source, Utf8VersString(nom), passe.Options, passe.MaxLigne);
      const std::filesystem::path fichier = Ecrire(nom + "." + passe.Nom + ".js", sortie);
      const TResultatNode verification = Node({"--check", fichier.string()});
      EXPECT_EQ(verification.Statut, 0) << verification.Sortie;
      // Only the full pass is executed and compared with the reference; the others stop at the
      // syntax check.
      if (std::string(passe.Nom) == "complet") {
        const TResultatNode execution = Node({fichier.string()});
        EXPECT_EQ(execution.Statut, 0);
        EXPECT_EQ(execution.Sortie, attendu.Sortie);
      }
    }
  }
  // With an empty or misplaced corpus the loop would check nothing and the test would still pass.
  EXPECT_GE(scripts, 2) << corpus;
}

}  // namespace
}  // namespace ql::test_OffuscateurJavascriptNode

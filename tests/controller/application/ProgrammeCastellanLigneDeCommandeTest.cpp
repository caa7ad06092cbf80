// The controller's program asked for its help or its version, or given a
// command line it does not know, as a user types them: what it writes on its
// standard output and error, its exit status, and that nothing starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controller/application/LigneDeCommandeCastellan.h"
#include "platform/systeme/NoteVersionElf.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"

namespace ql::test_ProgrammeCastellanLigneDeCommande {
namespace {

class ProgrammeCastellanLigneDeCommande : public test::TProgrammeCastellanDeTest {
 protected:
  struct TSorties {
    int Statut = -1;
    std::vector<std::string> Sortie;   // standard output
    std::vector<std::string> Erreurs;  // standard error
  };

  // Runs the program with AArguments to its end, its standard error kept
  // apart by the shell; a program that starts instead of answering is
  // stopped after 60 s (status 124).
  TSorties Executer(const std::vector<std::string>& AArguments) {
    const std::filesystem::path erreurs = FSorties.Chemin() / "erreurs";
    std::vector<std::string> arguments = {"sh", "-c", "e=$1; shift; exec timeout 60 \"$0\" \"$@\" 2>\"$e\"",
                                          FCastellan, erreurs.string()};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    platform::TProcessusEnfant enfant("/bin/sh", arguments);
    TSorties sorties;
    while (const std::optional<std::string> ligne = enfant.LireLigne()) sorties.Sortie.push_back(*ligne);
    sorties.Statut = enfant.Attendre();
    sorties.Erreurs = tests::LignesFichier(erreurs);
    return sorties;
  }

  // Nothing started: the program's home (its default data root and its
  // runtime folder) is still empty.
  bool RienDemarre() const { return std::filesystem::is_empty(FHome.Chemin()); }

  TDossierTemporaireTest FSorties;
};

// The line of the help that begins with ADebut, or nothing.
std::optional<std::string> LigneCommencantPar(const std::vector<std::string>& ALignes, const std::string& ADebut) {
  const auto ligne = std::find_if(ALignes.begin(), ALignes.end(),
                                  [&](const std::string& ALigne) { return ALigne.starts_with(ADebut); });
  if (ligne == ALignes.end()) return std::nullopt;
  return *ligne;
}

// The help names every launch form and every switch a user gives, one line
// each with what it does, on the standard output; status 0.
TEST_F(ProgrammeCastellanLigneDeCommande, TheHelpListsTheLaunchFormsAndTheSwitches) {
  const TSorties sorties = Executer({"--help"});
  EXPECT_EQ(sorties.Statut, 0);
  EXPECT_TRUE(sorties.Erreurs.empty()) << ::testing::PrintToString(sorties.Erreurs);
  ASSERT_FALSE(sorties.Sortie.empty());
  EXPECT_EQ(sorties.Sortie.front(), "Usage :");
  for (const char* forme : {"castellan -console", "castellan -svc", "castellan INSTALLATION_SERVICEWINDOWS",
                            "castellan INSTALLATION_HB '<ordres>'", "castellan SIGNALEMENT_APPADMIN",
                            "castellan FERMETUREAPPSOEURS"})
    EXPECT_TRUE(LigneCommencantPar(sorties.Sortie, std::string("  ") + forme)) << forme;
  // Each switch: its name, its value's name, then what it does.
  for (const char* option : {"-console ", "-svc ", "-donnees <dossier> ", "-instance <nom> ",
                             "-administration <port> ", "--help", "--version "}) {
    const std::optional<std::string> ligne = LigneCommencantPar(sorties.Sortie, std::string("  ") + option);
    ASSERT_TRUE(ligne) << option;
    EXPECT_NE(ligne->find_first_not_of(' ', 2 + std::string(option).size()), std::string::npos) << *ligne;
  }
  EXPECT_NE(LigneCommencantPar(sorties.Sortie, "  -donnees")->find("QL_DONNEES"), std::string::npos);
  EXPECT_NE(LigneCommencantPar(sorties.Sortie, "  -administration")->find("127.0.0.1:<port>"), std::string::npos);
  // The other spellings of the help give the same.
  EXPECT_EQ(Executer({"/?"}).Sortie, sorties.Sortie);
  EXPECT_TRUE(RienDemarre());
}

// The version: the program's name and the version its build stamped in it.
TEST_F(ProgrammeCastellanLigneDeCommande, TheVersionIsTheOneTheBuildStamped) {
  const std::optional<std::array<uint32_t, 4>> note = platform::LireNoteVersionElf(FCastellan);
  ASSERT_TRUE(note);
  const std::string version = std::to_string((*note)[0]) + "." + std::to_string((*note)[1]) + "." +
                              std::to_string((*note)[2]) + "." + std::to_string((*note)[3]);
  const TSorties sorties = Executer({"--version"});
  EXPECT_EQ(sorties.Statut, 0);
  EXPECT_EQ(sorties.Sortie, std::vector<std::string>{"castellan " + version});
  EXPECT_TRUE(sorties.Erreurs.empty()) << ::testing::PrintToString(sorties.Erreurs);
  EXPECT_TRUE(RienDemarre());
}

// A command line the program does not know ends at once: one line on the
// standard error names the parameter at fault, the help follows it there,
// and the status says the command line was refused. Nothing starts, not
// even on the default data root.
TEST_F(ProgrammeCastellanLigneDeCommande, AnUnknownCommandLineIsRefusedBeforeAnythingStarts) {
  const std::string racine = (FHome.Chemin() / "donnees").string();
  struct TCas {
    std::vector<std::string> Arguments;
    std::string Ligne;
  };
  const TCas cas[] = {
      {{"-console", "-donees", racine}, "Option inconnue : -donees"},
      {{"-console", "/zzz"}, "Option inconnue : /zzz"},
      {{"installation_hb"}, "Option inconnue : installation_hb"},
      {{"-console", "-donnees"}, "Valeur manquante après l'option -donnees"},
  };
  for (const TCas& c : cas) {
    const TSorties sorties = Executer(c.Arguments);
    EXPECT_EQ(sorties.Statut, kCodeSortieLigneDeCommandeRefusee) << c.Ligne;
    EXPECT_TRUE(sorties.Sortie.empty()) << ::testing::PrintToString(sorties.Sortie);
    ASSERT_GE(sorties.Erreurs.size(), 2u) << c.Ligne;
    EXPECT_EQ(sorties.Erreurs[0], c.Ligne);
    EXPECT_EQ(sorties.Erreurs[1], "Usage :");
    EXPECT_TRUE(LigneCommencantPar(sorties.Erreurs, "  -donnees <dossier> ")) << c.Ligne;
    EXPECT_TRUE(RienDemarre()) << c.Ligne;
  }
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanLigneDeCommande

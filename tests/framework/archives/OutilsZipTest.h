// Test helper for zip archives: runs the outside tools (unzip, zip,
// python3's zipfile) the archives are checked against.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"

namespace ql {

// The lines a command writes on its standard output, and its exit status.
struct TSortieCommandeZip {
  std::vector<std::string> Lignes;
  int Statut = -1;
};

inline TSortieCommandeZip ExecuterCommandeZip(std::vector<std::string> AArguments) {
  AArguments.insert(AArguments.begin(), "env");
  platform::TProcessusEnfant processus("/usr/bin/env", AArguments);
  TSortieCommandeZip sortie;
  while (std::optional<std::string> ligne = processus.LireLigne()) sortie.Lignes.push_back(*ligne);
  sortie.Statut = processus.Attendre();
  return sortie;
}

// python3 running AScript with AArguments (sys.argv[1:]).
inline TSortieCommandeZip ExecuterPythonZip(const std::string& AScript, const std::vector<std::string>& AArguments) {
  std::vector<std::string> arguments = {"python3", "-c", AScript};
  arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
  return ExecuterCommandeZip(arguments);
}

}  // namespace ql

// xmllint's verdict on an XML text, for the tests of XML writers, and its
// remarks on an HTML text, for the tests of HTML writers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "platform/systeme/ProcessusEnfant.h"

namespace ql::tests {

// 0 when ATexte is well-formed XML (no network access).
inline int VerdictXmllint(const std::string& ATexte) {
  const std::filesystem::path fichier =
      std::filesystem::temp_directory_path() / ("verdict-xmllint-" + std::to_string(std::random_device{}()) + ".xml");
  std::ofstream(fichier, std::ios::binary) << ATexte;
  const int verdict = std::system(("xmllint --noout --nonet '" + fichier.string() + "' 2>/dev/null").c_str());
  std::filesystem::remove(fichier);
  return verdict;
}

// What xmllint's HTML parser says of AHtml (no network access): empty when
// it reads the text without a remark and exits with 0, else its remarks and
// exit status.
inline std::string RemarquesXmllintHtml(const std::string& AHtml) {
  platform::TProcessusEnfant xmllint("/usr/bin/env", {"env", "xmllint", "--html", "--noout", "--nonet", "-"}, true);
  xmllint.EcrireEntree(AHtml);
  xmllint.FermerEntree();
  std::string remarques;
  while (std::optional<std::string> ligne = xmllint.LireLigne()) remarques += *ligne + "\n";
  const int statut = xmllint.Attendre();
  if (statut != 0) remarques += "exit status " + std::to_string(statut) + "\n";
  return remarques;
}

// What xmllint prints of the nodes AXPath selects in the file AFichier (no
// network access), its remarks included; then "exit status N" when it does
// not exit with 0 (10: nothing selected).
inline std::string XPathXmllint(const std::string& AFichier, const std::string& AXPath) {
  platform::TProcessusEnfant xmllint("/usr/bin/env", {"env", "xmllint", "--nonet", "--xpath", AXPath, AFichier}, true);
  xmllint.FermerEntree();
  std::string sortie;
  while (std::optional<std::string> ligne = xmllint.LireLigne()) sortie += *ligne + "\n";
  const int statut = xmllint.Attendre();
  if (statut != 0) sortie += "exit status " + std::to_string(statut) + "\n";
  return sortie;
}

}  // namespace ql::tests

// xmllint's verdict on an XML text, for the tests of XML writers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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

}  // namespace ql::tests

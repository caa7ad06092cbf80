// The whole content of a file as bytes (empty when it cannot be read).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ql::test {

inline std::string ContenuFichier(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

}  // namespace ql::test

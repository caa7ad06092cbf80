// The whole content of a file as bytes (empty when it cannot be read), read
// by the stream library's block copies: a test's own byte-by-byte read
// (istreambuf_iterator) costs about 0.2 s per MiB under the sanitizers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ql::test {

inline std::string ContenuFichier(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

inline std::vector<uint8_t> OctetsFichier(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary | std::ios::ate);
  if (!flux) return {};
  std::vector<uint8_t> octets(static_cast<size_t>(flux.tellg()));
  flux.seekg(0);
  if (!flux.read(reinterpret_cast<char*>(octets.data()), static_cast<std::streamsize>(octets.size()))) return {};
  return octets;
}

}  // namespace ql::test

// Seeds a target makes at start with the project's own writers, so that they
// follow the wire form as it changes: written into the corpus folders named
// on the command line (LLVMFuzzerInitialize's arguments), before libFuzzer
// reads them. Nothing is written when no folder is named (a crash replayed
// from one file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace ql::fuzz {

using TGraines = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

inline void EcrireGraines(int AArgc, char** AArgv, const TGraines& AGraines) {
  for (int i = 1; i < AArgc; ++i) {
    const std::string argument = AArgv[i];
    if (argument.empty() || argument[0] == '-' || !std::filesystem::is_directory(argument)) continue;
    for (const auto& [nom, octets] : AGraines) {
      std::ofstream fichier(std::filesystem::path(argument) / ("graine-" + nom), std::ios::binary | std::ios::trunc);
      fichier.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
    }
  }
}

}  // namespace ql::fuzz

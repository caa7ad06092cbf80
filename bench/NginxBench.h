// nginx-light on loopback as a benchmark's outside peer: one worker serving
// a temporary folder of its own, on a port drawn at random, pinned to a core
// when one is given (CoeurPair), and removed with its folder at the end.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"

namespace ql::mesure {

inline constexpr char kNginxBench[] = "/usr/sbin/nginx";

class TNginxBench {
 public:
  // AContenu is called with the served folder before nginx starts, to write
  // the files it serves (made readable to nginx's worker afterwards);
  // ADirectivesHttp are added to the http block.
  template <typename FContenu>
  TNginxBench(const std::string& APrefixeDossier, int ACoeur, FContenu&& AContenu,
              const std::string& ADirectivesHttp = "") {
    std::random_device alea;
    FDossier = std::filesystem::temp_directory_path() / (APrefixeDossier + std::to_string(alea()));
    std::filesystem::create_directories(FDossier);
    FPort = static_cast<uint16_t>(20000 + alea() % 30000);
    AContenu(FDossier);
    std::ofstream(FDossier / "nginx.conf")
        << "worker_processes 1;\ndaemon off;\npid " << (FDossier / "nginx.pid").string() << ";\nerror_log "
        << (FDossier / "erreurs.log").string() << ";\nevents {}\nhttp {\n  access_log off;\n"
        << ADirectivesHttp << "  server {\n    listen 127.0.0.1:" << FPort << ";\n    root " << FDossier.string()
        << ";\n  }\n}\n";
    ::chmod(FDossier.c_str(), 0755);
    for (const auto& entree : std::filesystem::directory_iterator(FDossier)) {
      ::chmod(entree.path().c_str(), entree.is_directory() ? 0755 : 0644);
    }
    std::vector<std::string> arguments{"nginx", "-c", (FDossier / "nginx.conf").string(), "-p", FDossier.string(),
                                       "-e", (FDossier / "erreurs.log").string()};
    if (ACoeur >= 0) {
      arguments[0] = kNginxBench;
      arguments.insert(arguments.begin(), {"taskset", "-c", std::to_string(ACoeur)});
      FProcessus.emplace("/usr/bin/taskset", arguments);
    } else {
      FProcessus.emplace(kNginxBench, arguments);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ~TNginxBench() {
    FProcessus->Tuer();
    std::error_code ignore;
    std::filesystem::remove_all(FDossier, ignore);
  }
  TNginxBench(const TNginxBench&) = delete;
  TNginxBench& operator=(const TNginxBench&) = delete;

  uint16_t Port() const { return FPort; }
  const std::filesystem::path& Dossier() const { return FDossier; }

 private:
  std::filesystem::path FDossier;
  uint16_t FPort = 0;
  std::optional<platform::TProcessusEnfant> FProcessus;
};

}  // namespace ql::mesure

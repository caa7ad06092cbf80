// jq's verdict on a JSON journal file: every line must be one JSON value.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace ql::tests {

// The number of lines of AFichier (its byte-order mark aside) that
// `jq -c .` reads back as JSON values, or -1 when jq refuses one of them
// (or cannot be run). A file whose lines all parse gives its line count.
inline int64_t LignesLuesParJq(const std::filesystem::path& AFichier) {
  std::ifstream entree(AFichier, std::ios::binary);
  std::string texte((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
  if (texte.starts_with("\xEF\xBB\xBF")) texte.erase(0, 3);
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("verdict-jq-" + std::to_string(std::random_device{}()));
  const std::filesystem::path source = base.string() + ".json";
  const std::filesystem::path sortie = base.string() + ".out";
  std::ofstream(source, std::ios::binary) << texte;
  const int verdict =
      std::system(("jq -c . '" + source.string() + "' > '" + sortie.string() + "' 2>/dev/null").c_str());
  int64_t lignes = -1;
  if (verdict == 0) {
    std::ifstream lu(sortie, std::ios::binary);
    lignes = 0;
    for (std::string ligne; std::getline(lu, ligne);) ++lignes;
  }
  std::error_code ignore;
  std::filesystem::remove(source, ignore);
  std::filesystem::remove(sortie, ignore);
  return lignes;
}

// The lines of a file (its byte-order mark aside), without their CR LF.
inline std::vector<std::string> LignesFichier(const std::filesystem::path& AFichier) {
  std::ifstream entree(AFichier, std::ios::binary);
  std::vector<std::string> lignes;
  bool premiere = true;
  for (std::string ligne; std::getline(entree, ligne);) {
    if (premiere && ligne.starts_with("\xEF\xBB\xBF")) ligne.erase(0, 3);
    premiere = false;
    if (ligne.ends_with('\r')) ligne.pop_back();
    lignes.push_back(std::move(ligne));
  }
  return lignes;
}

// The machine's time zone set to AZone (an IANA name) for the life of the
// object, then put back.
class TFuseauTemporaire {
 public:
  explicit TFuseauTemporaire(const char* AZone) {
    if (const char* avant = getenv("TZ")) FAvant = avant;
    setenv("TZ", AZone, 1);
    tzset();
  }
  ~TFuseauTemporaire() {
    if (FAvant)
      setenv("TZ", FAvant->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TFuseauTemporaire(const TFuseauTemporaire&) = delete;
  TFuseauTemporaire& operator=(const TFuseauTemporaire&) = delete;

 private:
  std::optional<std::string> FAvant;
};

}  // namespace ql::tests

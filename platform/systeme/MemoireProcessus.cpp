/*
 * Measures the calling process's own memory from the counters the Linux kernel sums up in
 * smaps_rollup. Each public call reads the text afresh, picks its counters by name and converts kB
 * to bytes; a failed read or a missing counter raises instead of counting as zero.
 */
#include "platform/systeme/MemoireProcessus.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

constexpr const char* kOperationMemoire = "GetProcessMemoryInfo";
// The file is a header line and some twenty counters.
constexpr size_t kTailleMaxRollup = 64 * 1024;

[[noreturn]] void EchecMemoireProcessus(int32_t ACode) { throw ErreurPlateforme(kOperationMemoire, ACode); }

std::string LireRollupMemoire() {
  const int descripteur = ::open("/proc/self/smaps_rollup", O_RDONLY | O_CLOEXEC);
  if (descripteur < 0) EchecMemoireProcessus(CodeDerniereErreur());
  std::string contenu;
  char tampon[4096];
  for (;;) {
    const ssize_t lu = ::read(descripteur, tampon, sizeof tampon);
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0) {
      // The code is taken before close, which may overwrite errno.
      const int32_t code = CodeDerniereErreur();
      ::close(descripteur);
      EchecMemoireProcessus(code);
    }
    if (lu == 0) break;
    contenu.append(tampon, static_cast<size_t>(lu));
    // The limit stops the loop after the read that passes it, so the text may exceed it by up to
    // one buffer.
    if (contenu.size() > kTailleMaxRollup) break;
  }
  ::close(descripteur);
  return contenu;
}

// The value in kB of the counter named ANom ("Swap" is not "SwapPss"); false
// when the text has no such line.
bool LireCompteurKo(std::string_view ATexte, std::string_view ANom, uint64_t& AValeur) {
  size_t debut = 0;
  while (debut < ATexte.size()) {
    size_t fin = ATexte.find('\n', debut);
    if (fin == std::string_view::npos) fin = ATexte.size();
    std::string_view ligne = ATexte.substr(debut, fin - debut);
    debut = fin + 1;
    if (ligne.size() <= ANom.size() || ligne.substr(0, ANom.size()) != ANom || ligne[ANom.size()] != ':') continue;
    ligne.remove_prefix(ANom.size() + 1);
    while (!ligne.empty() && ligne.front() == ' ') ligne.remove_prefix(1);
    // "Rss:     12 kB" is down to "12 kB" here: 12 is parsed, and the rest must be exactly " kB".
    const auto [fin_nombre, erreur] = std::from_chars(ligne.data(), ligne.data() + ligne.size(), AValeur);
    return erreur == std::errc() && std::string_view(fin_nombre, ligne.data() + ligne.size()) == " kB";
  }
  return false;
}

}  // namespace

uint64_t OctetsPrivesProcessus() {
  const std::string rollup = LireRollupMemoire();
  uint64_t total = 0;
  // Pages shared with other processes are left out, while memory moved to swap still counts.
  for (std::string_view compteur : {"Private_Clean", "Private_Dirty", "Swap"}) {
    uint64_t ko = 0;
    if (!LireCompteurKo(rollup, compteur, ko)) EchecMemoireProcessus(ERROR_NOT_SUPPORTED);
    total += ko * 1024;
  }
  return total;
}

uint64_t OctetsResidentsProcessus() {
  uint64_t ko = 0;
  // The temporary text lives until the end of this full expression, so the view passed to
  // LireCompteurKo stays valid. Rss includes shared pages but not swapped ones.
  if (!LireCompteurKo(LireRollupMemoire(), "Rss", ko)) EchecMemoireProcessus(ERROR_NOT_SUPPORTED);
  return ko * 1024;
}

}  // namespace ql::platform

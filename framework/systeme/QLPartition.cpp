/*
 * Answers questions about the drive under a path by asking the platform layer, after setting empty
 * texts aside.
 */
#include "framework/systeme/QLPartition.h"

#include "platform/fichiers/SystemeFichiers.h"

namespace ql {

bool TQLPartition::EstDisqueDistant(StringView APartionName) {
  if (APartionName.empty()) return false;
  return platform::GenreLecteurDuChemin(StringVersUtf8(APartionName)) != platform::GenreLecteur::Fixe;
}

uint32_t TQLPartition::GetVolumeInformation(StringView APartionName) {
  if (APartionName.empty()) return 0;
  const std::string chemin = StringVersUtf8(APartionName);
  // The kind is tested first, so only a fixed drive is asked for its serial number.
  if (platform::GenreLecteurDuChemin(chemin) != platform::GenreLecteur::Fixe) return 0;
  return platform::NumeroSerieVolume(chemin).value_or(0);
}

}  // namespace ql

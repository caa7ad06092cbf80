#include "framework/systeme/QLPartition.h"

#include "platform/SystemeFichiers.h"

namespace ql {

bool TQLPartition::EstDisqueDistant(StringView APartionName) {
  if (APartionName.empty()) return false;
  return platform::GenreLecteurDuChemin(StringVersUtf8(APartionName)) != platform::GenreLecteur::Fixe;
}

}  // namespace ql

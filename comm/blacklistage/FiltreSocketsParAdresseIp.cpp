#include "comm/blacklistage/FiltreSocketsParAdresseIp.h"

#include "framework/reseau/UtilitairesWinsock.h"

namespace ql {

bool TFiltreSocketsParAdresseIp::Accepter(const platform::TAdresseSocket& AAdresse) {
  const TAdresseIp adresse = AdresseIpDePair(AAdresse);
  if (adresse.empty()) return false;
  std::lock_guard verrou(FSectionCritique);
  const bool trouvee = AdresseDansBlocsTries(FBlocs, static_cast<int32_t>(FBlocs.size()) - 1, adresse);
  return trouvee == FIpAutorisees;
}

void TFiltreSocketsParAdresseIp::DefinirBlocsIp(std::span<const TypeBlocIp> ABlocs, bool AAutorisees) {
  // The copy is made outside the lock, so that Accepter waits only for the
  // exchange.
  std::vector<TypeBlocIp> blocs = CopierBlocsIp(ABlocs);
  std::lock_guard verrou(FSectionCritique);
  FBlocs.swap(blocs);
  FIpAutorisees = AAutorisees;
}

}  // namespace ql

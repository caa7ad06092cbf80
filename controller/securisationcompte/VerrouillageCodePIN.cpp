#include "controller/securisationcompte/VerrouillageCodePIN.h"

#include <algorithm>

#include "framework/application/Type_OptionsCommunProduits.h"

namespace ql {

TVerrouillageCodePIN::TVerrouillageCodePIN(int64_t ADureeMs, IPtr<IHorlogeTicks> AHorloge)
    : FDureeMs(ADureeMs), FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {}

std::unique_ptr<TVerrouillageCodePIN> TVerrouillageCodePIN::CreerSelonReglages(IPtr<IHorlogeTicks> AHorloge) {
  return std::make_unique<TVerrouillageCodePIN>(DureeSelonReglagesMs(), std::move(AHorloge));
}

int64_t TVerrouillageCodePIN::DureeSelonReglagesMs() {
  const int32_t minutes = std::clamp(OptionsCommunProduits().DureeVerrouillageCodePIN,
                                     kDureeMinVerrouillageCodePINMinutes, kDureeMaxVerrouillageCodePINMinutes);
  return static_cast<int64_t>(minutes) * 60 * 1000;
}

void TVerrouillageCodePIN::Verrouiller(StringView ACleUtilisateur, TypeCodeVerrouille ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const int64_t maintenant = FHorloge->GetTickCountMs();
  RetirerExpires(maintenant);
  FFins[{String(ACleUtilisateur), ACode}] = maintenant + FDureeMs;
}

bool TVerrouillageCodePIN::EstVerrouille(StringView ACleUtilisateur, TypeCodeVerrouille ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  RetirerExpires(FHorloge->GetTickCountMs());
  return FFins.contains({String(ACleUtilisateur), ACode});
}

void TVerrouillageCodePIN::RetirerExpires(int64_t AMaintenant) {
  // A lock ends when its delay is over: at its end tick it no longer holds.
  std::erase_if(FFins, [AMaintenant](const auto& AEntree) { return AEntree.second <= AMaintenant; });
}

}  // namespace ql

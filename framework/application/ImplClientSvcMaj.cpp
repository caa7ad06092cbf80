/*
 * Passes the program's update requests on to the low-level client and works out which version an
 * announced update stands for. MettreAJour picks one of the two decisions, which derived classes
 * implement, and ResoudreVersion prepares the target for them. The low-level client holds the
 * settings and the best version, so a change made here is seen by every holder of that client.
 */
#include "framework/application/ImplClientSvcMaj.h"

#include <utility>

#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

TClientSvcMaj::TClientSvcMaj(IPtr<IClientBasNiveauSvcMaj> AClientBasNiveau)
    : TImplemente(true), FClientBasNiveau(std::move(AClientBasNiveau)) {}

bool TClientSvcMaj::EstConnecte() { return FClientBasNiveau->EstConnecte(); }

TypeParamClientSvcMaj TClientSvcMaj::GetParam() { return FClientBasNiveau->GetParam(); }

void TClientSvcMaj::SetParam(const TypeParamClientSvcMaj& AParam) { FClientBasNiveau->SetParam(AParam); }

IPtr<IInformationApplication> TClientSvcMaj::GetInformationApplication() {
  return FClientBasNiveau->GetInformationApplication();
}

TypeVersion TClientSvcMaj::GetMeilleureVersion() { return FClientBasNiveau->GetMeilleureVersion(); }

void TClientSvcMaj::SetMeilleureVersion(const TypeVersion& AVersion) { FClientBasNiveau->SetMeilleureVersion(AVersion); }

bool TClientSvcMaj::MettreAJour() {
  // Both calls pass false for AAutomatique, so the update counts as an explicit request.
  if (FClientBasNiveau->GetParam().OptionsMaj.Contient(osmDerniereVersion)) return MettreAJourDerniereVersion(false);
  return MettreAJourVersion(FClientBasNiveau->GetMeilleureVersion(), true, false);
}

TypeVersion TClientSvcMaj::ResoudreVersion(const TypeVersion& AVersion, bool AAutomatique) {
  TypeVersion cible = AVersion;
  if (!AVersion.EstVersionSpeciale()) {
    constexpr int32_t kNumerosComparesVersion = 3;
    cible = TypeVersion::Create(AVersion, kNumerosComparesVersion, true);
    TypeVersion derniere = FClientBasNiveau->ChercherDerniereVersion(!AAutomatique);
    if (TypeVersion::Create(derniere, kNumerosComparesVersion, true) == cible) cible = std::move(derniere);
  }
  // Recorded before the caller decides, so it stays the best version even when the update is then
  // refused.
  FClientBasNiveau->SetMeilleureVersion(cible);
  return cible;
}

// The subscribers' interface (I_ClientSvcMaj.h) is generated beside the
// client that tells them.
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneClientSvcMaj)

}  // namespace ql

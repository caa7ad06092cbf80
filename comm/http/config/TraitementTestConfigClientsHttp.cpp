/*
 * Tests one configuration against the test URLs: each step moves a group of treatments on, and the
 * step that finds the group done keeps its results and ends the treatment.
 */
#include "comm/http/config/TraitementTestConfigClientsHttp.h"

namespace ql {

TTraitementTestConfigClientsHttp::TTraitementTestConfigClientsHttp(IPtr<IReveilThread> AReveilThread,
                                                                   TThreadConfigClientsHttp& AThreadConfig,
                                                                   const TypeConfigClientsHttp& AConfig,
                                                                   TypeSourceWpad ASourceWpad)
    : TImplemente(std::move(AReveilThread)),
      FReserve(AThreadConfig, kNombreMaxTravauxSimultanesConfigClientsHttp),
      FTraitements(AThreadConfig, AConfig, std::move(ASourceWpad), &FReserve) {}

TypeTabResultatsTestsConfigClientsHttp TTraitementTestConfigClientsHttp::GetTabResultats() {
  return DupliquerTabResultatsTestsConfigClientsHttp(FTabResultats);
}

void TTraitementTestConfigClientsHttp::TraiterEtape(TypeConfigClientsHttp& AConfig) {
  if (GetAcheve()) return;
  // False while work remains; the next step then calls again with the URL list read afresh.
  if (!FTraitements.EffectuerTraitements(AConfig, AConfig.GetTabUrlTestPlusBuiltIn())) return;
  // Both tables are filled before SignalerAcheve, since the waiting party may read them as soon as
  // it is woken.
  FTabResultats = FTraitements.GetTabResultats();
  FTabDemandesAuthProxy = FTraitements.GetTabDemandesAuthProxy();
  SignalerAcheve();
}

}  // namespace ql

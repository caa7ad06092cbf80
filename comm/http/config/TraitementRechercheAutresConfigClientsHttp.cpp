#include "comm/http/config/TraitementRechercheAutresConfigClientsHttp.h"

namespace ql {

TTraitementRechercheAutresConfigClientsHttp::TTraitementRechercheAutresConfigClientsHttp(
    IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfig,
    TSessionClientsHttp& ASessionParDefaut)
    : TImplemente(std::move(AReveilThread)),
      FThreadConfig(AThreadConfig),
      FConfig(AConfig.Dupliquer()),
      FSessionParDefaut(ASessionParDefaut) {}

void TTraitementRechercheAutresConfigClientsHttp::TraiterEtape(TypeConfigClientsHttp&) {
  if (!GetAcheve()) SignalerAcheve();
}

}  // namespace ql

#include "comm/http/config/TraitementTestConfigClientsHttp.h"

namespace ql {

TTraitementTestConfigClientsHttp::TTraitementTestConfigClientsHttp(IPtr<IReveilThread> AReveilThread,
                                                                   TThreadConfigClientsHttp& AThreadConfig,
                                                                   const TypeConfigClientsHttp& AConfig)
    : TImplemente(std::move(AReveilThread)), FThreadConfig(AThreadConfig), FConfig(AConfig.Dupliquer()) {}

TypeTabResultatsTestsConfigClientsHttp TTraitementTestConfigClientsHttp::GetTabResultats() {
  return DupliquerTabResultatsTestsConfigClientsHttp(FTabResultats);
}

void TTraitementTestConfigClientsHttp::TraiterEtape(TypeConfigClientsHttp&) {
  if (!GetAcheve()) SignalerAcheve();
}

}  // namespace ql

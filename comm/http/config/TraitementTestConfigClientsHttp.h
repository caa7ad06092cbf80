// The test of an HTTP client configuration, as a treatment of the
// configuration thread: one result per test URL and the proxies that asked
// for credentials. For now it tests nothing: it finishes at its first step
// with no result and no request.
#pragma once

#include "comm/http/config/TraitementConfigClientsHttp.h"
#include "comm/http/Type_DemandeAuthProxy.h"
#include "comm/http/Type_ResultatTestConfigClientsHttp.h"

namespace ql {

struct ITraitementTestConfigClientsHttp : virtual ITraitementConfigClientsHttp {
  static constexpr TGUID IID = QL_GUID("{5A8777BF-6B94-48BE-B57E-3D647C8B4DE6}");

  // Copies, meaningful once finished.
  virtual TypeTabResultatsTestsConfigClientsHttp GetTabResultats() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TTraitementTestConfigClientsHttp
    : public TImplemente<TTraitementConfigClientsHttp, ITraitementTestConfigClientsHttp> {
  QL_CLASSE(TTraitementTestConfigClientsHttp, TTraitementConfigClientsHttp)

 public:
  TTraitementTestConfigClientsHttp(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig,
                                   const TypeConfigClientsHttp& AConfig);

  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() override;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

  // The configuration under test (without credentials).
  const TypeConfigClientsHttp& ConfigTestee() const { return FConfig; }
  TThreadConfigClientsHttp& ThreadConfig() const { return FThreadConfig; }

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override;

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  const TypeConfigClientsHttp FConfig;
  TypeTabResultatsTestsConfigClientsHttp FTabResultats;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

}  // namespace ql

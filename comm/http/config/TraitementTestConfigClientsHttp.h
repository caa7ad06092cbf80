// The test of an HTTP client configuration, as a treatment of the
// configuration thread: one element test per test URL (the built-in one,
// then the configured ones, read at each step, so that a URL added while
// the test runs is tested too), one result per URL in that order, and the
// proxies that asked for credentials.
#pragma once

#include <memory>

#include "comm/http/config/GroupesTraitementsConfigClientsHttp.h"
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
  // AConfig: the configuration to test (copied without credentials);
  // ASourceWpad: where discovery looks under the kind gcpWpad.
  TTraitementTestConfigClientsHttp(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig,
                                   const TypeConfigClientsHttp& AConfig, TypeSourceWpad ASourceWpad = {});

  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() override;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

  // The configuration under test (without credentials).
  const TypeConfigClientsHttp& ConfigTestee() const { return FTraitements.Config(); }
  // The most element tests that ran at once.
  std::size_t MaxTestsSimultanes() const { return FReserve.MaxEnCours(); }

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override;

 private:
  TReserveTravauxConfigClientsHttp FReserve;
  TTraitementsTestsElemConfigClientsHttp FTraitements;
  TypeTabResultatsTestsConfigClientsHttp FTabResultats;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

}  // namespace ql

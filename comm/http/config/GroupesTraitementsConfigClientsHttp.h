// The groups of treatments a test or a search of HTTP client configurations
// steps: the element tests of one configuration (one per test URL), the
// tests of one proxy, the tests of every proxy, the discoveries of one
// configuration-script URL (one per test URL; an empty script URL stands
// for discovery) and the discoveries of every script URL. A group creates
// its treatments as new URLs (or proxies) come, steps them with the
// authoritative configuration, and answers whether all have finished; its
// treatments have no wake-up, the group's owner alone wakes the waiting
// party. Used on the configuration thread under its lock. With a reserve,
// the workers run a few at a time.
#pragma once

#include <memory>
#include <vector>

#include "comm/http/Type_DemandeAuthProxy.h"
#include "comm/http/Type_ResultatTestConfigClientsHttp.h"
#include "comm/http/config/TraitementAutoProxy.h"
#include "comm/http/config/TraitementTestElemConfigClientsHttp.h"

namespace ql {

class TTraitementsTestsElemConfigClientsHttp {
 public:
  // AConfig is copied (without credentials).
  TTraitementsTestsElemConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfig,
                                         TypeSourceWpad ASourceWpad = {},
                                         TReserveTravauxConfigClientsHttp* AReserve = nullptr);
  virtual ~TTraitementsTestsElemConfigClientsHttp() = default;

  // An element test for each URL not tested yet (case ignored), then a step
  // of each unfinished one; true when all have finished.
  [[nodiscard]] bool EffectuerTraitements(TypeConfigClientsHttp& AConfig, const TypeTabChaines& ATabUrlTest);
  // In the order the tests were created.
  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() const;
  // Merged in that order.
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const;
  const TypeConfigClientsHttp& Config() const { return FConfig; }

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  const TypeConfigClientsHttp FConfig;
  const TypeSourceWpad FSourceWpad;
  TReserveTravauxConfigClientsHttp* const FReserve;
  std::vector<IPtr<ITraitementTestElemConfigClientsHttp>> FTraitements;
};

// The configuration under test: AConfigInit with the kind gcpConfigQuorlane
// and AProxy for both schemes (empty: direct).
class TTraitementsTestProxyClientsHttp : public TTraitementsTestsElemConfigClientsHttp {
 public:
  TTraitementsTestProxyClientsHttp(TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfigInit,
                                   const String& AProxy, TReserveTravauxConfigClientsHttp* AReserve = nullptr);

  const String& Proxy() const { return FProxy; }

 private:
  const String FProxy;
};

class TTraitementsTestTabProxiesClientsHttp {
 public:
  TTraitementsTestTabProxiesClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                        const TypeConfigClientsHttp& AConfigInit,
                                        TReserveTravauxConfigClientsHttp* AReserve = nullptr);

  // A group for each proxy not tested yet (case ignored), then the step of
  // every group; true when all have finished.
  [[nodiscard]] bool EffectuerTraitements(const TypeTabChaines& ATabProxies, const TypeTabChaines& ATabUrlTest,
                                          TypeConfigClientsHttp& AConfig);
  // Empty when the proxy has no group.
  TypeTabResultatsTestsConfigClientsHttp GetTabResultatsDeProxy(StringView AProxy) const;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const;

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  const TypeConfigClientsHttp FConfigInit;
  TReserveTravauxConfigClientsHttp* const FReserve;
  std::vector<std::unique_ptr<TTraitementsTestProxyClientsHttp>> FTraitements;
};

class TTraitementsAutoProxyUrlConfigClientsHttp {
 public:
  // ASessionScripts fetches the scripts (directly) and outlives the group.
  TTraitementsAutoProxyUrlConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                            TSessionClientsHttp& ASessionScripts, String AUrlConfig,
                                            TypeSourceWpad ASourceWpad = {},
                                            TReserveTravauxConfigClientsHttp* AReserve = nullptr);

  const String& UrlConfig() const { return FUrlConfig; }
  // A discovery for each test URL without one (case ignored), then a step
  // of each unfinished one; true when all have finished.
  [[nodiscard]] bool EffectuerTraitements(TypeConfigClientsHttp& AConfig, const TypeTabChaines& ATabUrlTest);
  // The proxy found for each URL, in order (empty: direct); empty as soon
  // as one URL has no discovery or a failed one.
  TypeTabChaines GetProxiesTrouves(const TypeTabChaines& ATabUrlTest) const;

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  TSessionClientsHttp& FSessionScripts;
  const String FUrlConfig;
  const TypeSourceWpad FSourceWpad;
  TReserveTravauxConfigClientsHttp* const FReserve;
  std::vector<IPtr<TTraitementAutoProxy>> FTraitements;
};

class TTraitementsAutoProxyTabUrlConfigClientsHttp {
 public:
  TTraitementsAutoProxyTabUrlConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                               TSessionClientsHttp& ASessionScripts, TypeSourceWpad ASourceWpad = {},
                                               TReserveTravauxConfigClientsHttp* AReserve = nullptr);

  // A group for each script URL without one (case ignored), then the step
  // of every group; true when all have finished.
  [[nodiscard]] bool EffectuerTraitements(const TypeTabChaines& ATabUrlConfig, const TypeTabChaines& ATabUrlTest,
                                          TypeConfigClientsHttp& AConfig);
  // Empty when the script URL has no group.
  TypeTabChaines GetProxiesTrouves(StringView AUrlConfig, const TypeTabChaines& ATabUrlTest) const;

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  TSessionClientsHttp& FSessionScripts;
  const TypeSourceWpad FSourceWpad;
  TReserveTravauxConfigClientsHttp* const FReserve;
  std::vector<std::unique_ptr<TTraitementsAutoProxyUrlConfigClientsHttp>> FTraitements;
};

}  // namespace ql

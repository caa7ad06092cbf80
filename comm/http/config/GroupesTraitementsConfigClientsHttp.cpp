/*
 * Steps groups of configuration tests and proxy discoveries so that a caller can advance many of
 * them with one call. Each group follows the same cycle: it creates a treatment or an inner group
 * for the keys it does not hold yet, then steps what it holds and answers whether everything has
 * finished. Nothing is removed from a group here, so repeated calls resume the work already begun.
 * The two outer groups delegate to one inner group per proxy or per script URL and pass the
 * caller's configuration down by reference. The getters read the current state and start nothing.
 */
#include "comm/http/config/GroupesTraitementsConfigClientsHttp.h"

#include "framework/base/Comparaisons.h"

namespace ql {

TTraitementsTestsElemConfigClientsHttp::TTraitementsTestsElemConfigClientsHttp(
    TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfig, TypeSourceWpad ASourceWpad,
    TReserveTravauxConfigClientsHttp* AReserve)
    : FThreadConfig(AThreadConfig),
      FConfig(AConfig.Dupliquer()),
      FSourceWpad(std::move(ASourceWpad)),
      FReserve(AReserve) {}

// AConfig is the caller's configuration, handed to each step, while the configuration under test
// is the FConfig given to each test at creation. The answer also covers tests created by earlier
// calls, even for URLs absent from ATabUrlTest; with no test at all it is true.
bool TTraitementsTestsElemConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp& AConfig,
                                                                  const TypeTabChaines& ATabUrlTest) {
  for (const String& url : ATabUrlTest) {
    bool present = false;
    for (const IPtr<ITraitementTestElemConfigClientsHttp>& t : FTraitements) present = present || MemeTexte(t->GetUrlTest(), url);
    if (!present)
      FTraitements.push_back(
          Creer<TTraitementTestElemConfigClientsHttp>(nullptr, FThreadConfig, FConfig, url, FSourceWpad, FReserve));
  }
  bool acheves = true;
  for (const IPtr<ITraitementTestElemConfigClientsHttp>& t : FTraitements) {
    // A finished test is not stepped again. The state is read after the step, so a test that
    // finishes during this call counts at once.
    if (!t->GetAcheve()) t->Traiter(AConfig);
    acheves = acheves && t->GetAcheve();
  }
  return acheves;
}

TypeTabResultatsTestsConfigClientsHttp TTraitementsTestsElemConfigClientsHttp::GetTabResultats() const {
  TypeTabResultatsTestsConfigClientsHttp resultats;
  // Unfinished tests are included too, so the results are final only once EffectuerTraitements has
  // answered true.
  for (const IPtr<ITraitementTestElemConfigClientsHttp>& t : FTraitements) resultats.push_back(t->GetResultat());
  return resultats;
}

TypeTabDemandesAuthProxy TTraitementsTestsElemConfigClientsHttp::GetTabDemandesAuthProxy() const {
  TypeTabDemandesAuthProxy demandes;
  for (const IPtr<ITraitementTestElemConfigClientsHttp>& t : FTraitements)
    FusionnerTabDemandesAuthProxy(demandes, t->GetTabDemandesAuthProxy());
  return demandes;
}

namespace {

TypeConfigClientsHttp ConfigDeProxyTeste(const TypeConfigClientsHttp& AConfigInit, const String& AProxy) {
  // The changes go to a duplicate, which leaves AConfigInit unchanged for the next proxy.
  TypeConfigClientsHttp config = AConfigInit.Dupliquer();
  static_cast<void>(config.SetGenreConfigProxy(gcpConfigQuorlane));
  static_cast<void>(config.SetProxyHttpQuorlane(AProxy));
  static_cast<void>(config.SetProxyHttpsQuorlane(AProxy));
  return config;
}

}  // namespace

// FProxy keeps the text as received: it is the key by which TTraitementsTestTabProxiesClientsHttp
// recognises the group.
TTraitementsTestProxyClientsHttp::TTraitementsTestProxyClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                                                   const TypeConfigClientsHttp& AConfigInit,
                                                                   const String& AProxy,
                                                                   TReserveTravauxConfigClientsHttp* AReserve)
    : TTraitementsTestsElemConfigClientsHttp(AThreadConfig, ConfigDeProxyTeste(AConfigInit, AProxy), {}, AReserve),
      FProxy(AProxy) {}

TTraitementsTestTabProxiesClientsHttp::TTraitementsTestTabProxiesClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                                                             const TypeConfigClientsHttp& AConfigInit,
                                                                             TReserveTravauxConfigClientsHttp* AReserve)
    : FThreadConfig(AThreadConfig), FConfigInit(AConfigInit.Dupliquer()), FReserve(AReserve) {}

bool TTraitementsTestTabProxiesClientsHttp::EffectuerTraitements(const TypeTabChaines& ATabProxies,
                                                                 const TypeTabChaines& ATabUrlTest,
                                                                 TypeConfigClientsHttp& AConfig) {
  for (const String& proxy : ATabProxies) {
    bool present = false;
    // An empty proxy is a key like the others and gets its own group, which tests the direct
    // connection.
    for (const auto& groupe : FTraitements) present = present || MemeTexte(groupe->Proxy(), proxy);
    if (!present)
      FTraitements.push_back(
          std::make_unique<TTraitementsTestProxyClientsHttp>(FThreadConfig, FConfigInit, proxy, FReserve));
  }
  bool acheves = true;
  // The step must stay on the left of &&: on the right, an unfinished group would short-circuit
  // the steps of those after it. With three groups and the first unfinished, the other two still
  // advance in this call.
  for (const auto& groupe : FTraitements) acheves = groupe->EffectuerTraitements(AConfig, ATabUrlTest) && acheves;
  return acheves;
}

TypeTabResultatsTestsConfigClientsHttp TTraitementsTestTabProxiesClientsHttp::GetTabResultatsDeProxy(
    StringView AProxy) const {
  // At most one group can match, since a proxy differing only by case never gets a second group.
  for (const auto& groupe : FTraitements)
    if (MemeTexte(groupe->Proxy(), AProxy)) return groupe->GetTabResultats();
  return {};
}

TypeTabDemandesAuthProxy TTraitementsTestTabProxiesClientsHttp::GetTabDemandesAuthProxy() const {
  TypeTabDemandesAuthProxy demandes;
  for (const auto& groupe : FTraitements) FusionnerTabDemandesAuthProxy(demandes, groupe->GetTabDemandesAuthProxy());
  return demandes;
}

// A configuration script may choose a different proxy for each address, which is why the group
// holds one script URL but a discovery per test URL.
TTraitementsAutoProxyUrlConfigClientsHttp::TTraitementsAutoProxyUrlConfigClientsHttp(
    TThreadConfigClientsHttp& AThreadConfig, TSessionClientsHttp& ASessionScripts, String AUrlConfig,
    TypeSourceWpad ASourceWpad, TReserveTravauxConfigClientsHttp* AReserve)
    : FThreadConfig(AThreadConfig),
      FSessionScripts(ASessionScripts),
      FUrlConfig(std::move(AUrlConfig)),
      FSourceWpad(std::move(ASourceWpad)),
      FReserve(AReserve) {}

bool TTraitementsAutoProxyUrlConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp& AConfig,
                                                                     const TypeTabChaines& ATabUrlTest) {
  for (const String& url : ATabUrlTest) {
    bool present = false;
    for (const IPtr<TTraitementAutoProxy>& t : FTraitements) present = present || MemeTexte(t->GetUrl(), url);
    if (!present)
      FTraitements.push_back(Creer<TTraitementAutoProxy>(nullptr, FThreadConfig, FSessionScripts, FUrlConfig, url,
                                                         FSourceWpad, FReserve));
  }
  bool acheves = true;
  for (const IPtr<TTraitementAutoProxy>& t : FTraitements) {
    if (!t->GetAcheve()) t->Traiter(AConfig);
    acheves = acheves && t->GetAcheve();
  }
  return acheves;
}

// The answer is all or nothing, so each position in the result matches the same position in
// ATabUrlTest. If the first URL goes direct and the second through "proxy:3128", the result is
// {"", "proxy:3128"}; if the second has failed or is still running, it is {}. A list holding an
// empty text therefore does not mean the same as an empty list.
TypeTabChaines TTraitementsAutoProxyUrlConfigClientsHttp::GetProxiesTrouves(const TypeTabChaines& ATabUrlTest) const {
  TypeTabChaines proxies;
  for (const String& url : ATabUrlTest) {
    // A borrowed pointer: FTraitements keeps the ownership, and it is not altered during this
    // call.
    TTraitementAutoProxy* trouve = nullptr;
    for (const IPtr<TTraitementAutoProxy>& t : FTraitements)
      if (!trouve && MemeTexte(t->GetUrl(), url)) trouve = t.Get();
    if (!trouve || !trouve->GetAcheve() || !trouve->GetSucces()) return {};
    proxies.push_back(trouve->GetProxy());
  }
  return proxies;
}

TTraitementsAutoProxyTabUrlConfigClientsHttp::TTraitementsAutoProxyTabUrlConfigClientsHttp(
    TThreadConfigClientsHttp& AThreadConfig, TSessionClientsHttp& ASessionScripts, TypeSourceWpad ASourceWpad,
    TReserveTravauxConfigClientsHttp* AReserve)
    : FThreadConfig(AThreadConfig),
      FSessionScripts(ASessionScripts),
      FSourceWpad(std::move(ASourceWpad)),
      FReserve(AReserve) {}

// A test URL that appears in a later call reaches the existing groups through the second loop, so
// each of them creates a discovery for it.
bool TTraitementsAutoProxyTabUrlConfigClientsHttp::EffectuerTraitements(const TypeTabChaines& ATabUrlConfig,
                                                                        const TypeTabChaines& ATabUrlTest,
                                                                        TypeConfigClientsHttp& AConfig) {
  for (const String& url : ATabUrlConfig) {
    bool present = false;
    for (const auto& groupe : FTraitements) present = present || MemeTexte(groupe->UrlConfig(), url);
    if (!present)
      FTraitements.push_back(std::make_unique<TTraitementsAutoProxyUrlConfigClientsHttp>(
          FThreadConfig, FSessionScripts, url, FSourceWpad, FReserve));
  }
  bool acheves = true;
  // As with the proxies, the step comes before && so that one slow script does not hold back the
  // others.
  for (const auto& groupe : FTraitements) acheves = groupe->EffectuerTraitements(AConfig, ATabUrlTest) && acheves;
  return acheves;
}

// An empty result has several causes: no group for this script, a discovery unfinished or failed,
// or no test URL given.
TypeTabChaines TTraitementsAutoProxyTabUrlConfigClientsHttp::GetProxiesTrouves(StringView AUrlConfig,
                                                                               const TypeTabChaines& ATabUrlTest) const {
  for (const auto& groupe : FTraitements)
    if (MemeTexte(groupe->UrlConfig(), AUrlConfig)) return groupe->GetProxiesTrouves(ATabUrlTest);
  return {};
}

}  // namespace ql

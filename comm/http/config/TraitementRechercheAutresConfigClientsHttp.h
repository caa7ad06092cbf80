// The search for other working HTTP client configurations, as a treatment
// of the configuration thread. Each step runs proxy discovery with every
// known script URL and with discovery itself, for every test URL, and tests
// every test URL directly and through every known proxy (proxies that
// discoveries have just added included); the workers run a few at a time
// (kNombreMaxTravauxSimultanesConfigClientsHttp). Once a step finds them all
// finished, it proposes every configuration under which each test URL
// answers (CalculerPropositionsModifConfigClientsHttp) and keeps the proxies
// that asked for credentials.
#pragma once

#include <vector>

#include "comm/http/config/GroupesTraitementsConfigClientsHttp.h"
#include "comm/http/config/TraitementConfigClientsHttp.h"
#include "comm/http/Type_DemandeAuthProxy.h"
#include "comm/http/Type_PropositionModifConfigClientsHttp.h"

namespace ql {

// What the propositions are computed from once every test and discovery
// has finished.
struct TypeDonneesRechercheConfigClientsHttp {
  TypeTabChaines TabUrlTest;  // the test URLs, in the order of the columns
  TypeTabChaines TabProxies;  // the proxies tested, direct (empty) first
  // Fonctionne[i][j]: the server of TabUrlTest[j] answered through
  // TabProxies[i] (etcErreurServeur or etcSucces).
  std::vector<std::vector<bool>> Fonctionne;
  TypeTabChaines TabUrlConfig;  // the script URLs, discovery (empty) last
  // Per script URL: the proxy found for each test URL (empty: direct), or
  // nothing when a discovery failed.
  std::vector<TypeTabChaines> ProxiesTrouves;
};

// The propositions, in order: the system configuration when it works; the
// program's own proxy pairs (HTTP proxy in the outer loop, direct first),
// each with the servers reached only directly as exceptions; the scripts,
// then discovery, whose proxies work for every test URL. A test URL that
// cannot be split is left out of the search.
TypeTabPropositionsModifConfigClientsHttp CalculerPropositionsModifConfigClientsHttp(
    const TypeConfigClientsHttp& AConfig, const TypeDonneesRechercheConfigClientsHttp& ADonnees);

struct ITraitementRechercheAutresConfigClientsHttp : virtual ITraitementConfigClientsHttp {
  static constexpr TGUID IID = QL_GUID("{4CB89181-A2C1-4B2A-A87E-E9E221CEF13F}");

  // Copies, meaningful once finished.
  virtual TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TTraitementRechercheAutresConfigClientsHttp
    : public TImplemente<TTraitementConfigClientsHttp, ITraitementRechercheAutresConfigClientsHttp> {
  QL_CLASSE(TTraitementRechercheAutresConfigClientsHttp, TTraitementConfigClientsHttp)

 public:
  // ASessionScripts fetches the scripts (directly) and outlives the search;
  // AConfigInit: the configuration the tests start from (copied without
  // credentials); ASourceWpad: where discovery looks.
  TTraitementRechercheAutresConfigClientsHttp(IPtr<IReveilThread> AReveilThread,
                                              TThreadConfigClientsHttp& AThreadConfig,
                                              TSessionClientsHttp& ASessionScripts,
                                              const TypeConfigClientsHttp& AConfigInit,
                                              TypeSourceWpad ASourceWpad = {});

  TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() override { return FTabPropositions; }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

  // The most workers that ran at once, and the steps that ran.
  std::size_t MaxTravauxSimultanes() const { return FReserve.MaxEnCours(); }
  int32_t NombreEtapes() const { return FNombreEtapes; }

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override;

 private:
  TReserveTravauxConfigClientsHttp FReserve;
  TTraitementsAutoProxyTabUrlConfigClientsHttp FTraitementsAutoProxy;
  TTraitementsTestTabProxiesClientsHttp FTraitementsTest;
  TypeTabPropositionsModifConfigClientsHttp FTabPropositions;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
  int32_t FNombreEtapes = 0;
};

}  // namespace ql

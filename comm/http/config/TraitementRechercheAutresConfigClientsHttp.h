// The search for other working HTTP client configurations, as a treatment
// of the configuration thread: the proposed changes and the proxies that
// asked for credentials. For now it searches nothing: it finishes at its
// first step with no proposal and no request.
#pragma once

#include "comm/http/config/TraitementConfigClientsHttp.h"
#include "comm/http/Type_DemandeAuthProxy.h"
#include "comm/http/Type_PropositionModifConfigClientsHttp.h"

namespace ql {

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
  // ASessionParDefaut: the session whose settings the search starts from.
  TTraitementRechercheAutresConfigClientsHttp(IPtr<IReveilThread> AReveilThread,
                                              TThreadConfigClientsHttp& AThreadConfig,
                                              const TypeConfigClientsHttp& AConfig,
                                              TSessionClientsHttp& ASessionParDefaut);

  TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() override { return FTabPropositions; }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

  // The configuration the search starts from (without credentials).
  const TypeConfigClientsHttp& ConfigInitiale() const { return FConfig; }
  TThreadConfigClientsHttp& ThreadConfig() const { return FThreadConfig; }
  TSessionClientsHttp& SessionParDefaut() const { return FSessionParDefaut; }

 protected:
  void TraiterEtape(TypeConfigClientsHttp& AConfig) override;

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  const TypeConfigClientsHttp FConfig;
  TSessionClientsHttp& FSessionParDefaut;
  TypeTabPropositionsModifConfigClientsHttp FTabPropositions;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

}  // namespace ql

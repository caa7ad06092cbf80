// The managers that give a table of a base its initial articles (the
// articles a base must never be without), and the context they work in.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// What the managers of one base share while they create initial articles;
// each kind of base gives its own.
struct IContexteArticlesInitiaux : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8E3D5A27-1C64-4F0B-B7A9-5D2E81C6F403}");
};

// The base calls the three steps in this order for the table class the
// manager is recorded for; AMode true: only check, create nothing.
struct IGestionnaireArticlesInitiaux : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2A9C6F14-8D3B-4E57-A0C2-9F71B4E8D526}");

  virtual void PreparerArticlesInitiaux(bool AMode) = 0;
  virtual void AssurerArticlesInitiaux(bool AMode) = 0;
  // Called only when AMode is false, with the table's article count before
  // the steps.
  virtual void FinaliserArticlesInitiaux(int32_t ANbArticlesAvant) = 0;
  virtual void SetContexte(const IPtr<IContexteArticlesInitiaux>& AContexte) = 0;
};

// A manager whose steps do nothing; managers derive from it.
class TGestionnaireArticlesInitiaux : public TImplemente<TObjetInterfacable, IGestionnaireArticlesInitiaux> {
  QL_CLASSE(TGestionnaireArticlesInitiaux, TObjetInterfacable)

 public:
  TGestionnaireArticlesInitiaux() : TImplemente(true) {}
  void PreparerArticlesInitiaux(bool) override {}
  void AssurerArticlesInitiaux(bool) override {}
  void FinaliserArticlesInitiaux(int32_t) override {}
  void SetContexte(const IPtr<IContexteArticlesInitiaux>& AContexte) override { FContexte = AContexte; }
  const IPtr<IContexteArticlesInitiaux>& GetContexte() const { return FContexte; }

 private:
  IPtr<IContexteArticlesInitiaux> FContexte;
};

}  // namespace ql

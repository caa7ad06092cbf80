// The features switched on, as a set of identifiers chosen by the callers
// (the administration clients). This base keeps the set in memory; the
// controller's implementation keeps it in its settings and tells the
// connected applications.
#pragma once

#include "framework/containers/Generics.Ensemble.h"
#include "framework/objets/ObjetInterfacable.h"
#include "web/http/I_ActivationFonctionnalite.h"

namespace ql {

class TActivationFonctionnalite : public TImplemente<TObjetInterfacable, IActivationFonctionnalite> {
  QL_CLASSE(TActivationFonctionnalite, TObjetInterfacable)

 public:
  TActivationFonctionnalite() : TImplemente(true) {}

  // Adds the identifier (AActif) or removes it; true when the set changed.
  bool SetActivation(StringView AIdentifiant, bool AActif) override;
  [[nodiscard]] bool GetActivation(StringView AIdentifiant) override;

 protected:
  // The identifiers switched on, ascending.
  const TypeEnsemble<String>& FonctionnalitesActives() const { return FFonctionnalitesActives; }
  TypeEnsemble<String>& FonctionnalitesActives() { return FFonctionnalitesActives; }

 private:
  TypeEnsemble<String> FFonctionnalitesActives;
};

}  // namespace ql

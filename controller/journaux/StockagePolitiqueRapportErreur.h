// Where the administrator's choice to send error reports is kept: the
// attribute "ActiveAuto" ("True" or "False") of the element
// "TypeParamRapportErreur" below the root of an application settings file.
#pragma once

#include "controller/journaux/I_GestionRapportErreur.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TStockagePolitiqueRapportErreur : public TImplemente<TObjetInterfacable, IStockagePolitiqueRapportErreur> {
  QL_CLASSE(TStockagePolitiqueRapportErreur, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeud[] = u"TypeParamRapportErreur";
  static constexpr char16_t kAttributActiveAuto[] = u"ActiveAuto";

  explicit TStockagePolitiqueRapportErreur(IPtr<IPersistanceParametresApplicatif> APersistance)
      : TImplemente(true), FPersistance(std::move(APersistance)) {}

  // False when the element or the attribute is absent, or reads as no
  // Boolean.
  bool LirePolitique() override;
  // Creates the element when needed.
  void EcrirePolitique(bool AActiveAuto) override;

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql

// Castellan's auxiliary of the CAS SOAP service: the controller has no ENT
// configuration models and no space-to-category correspondences, so those
// operations answer empty values or do nothing (every space's filter is at
// position 1, a model's settings are a record with every field zero, false
// or empty); the service address of a configuration is that of its
// service-address decoration, else (also for an identifier that names no CAS
// configuration) the holder's CAS public address template.
#pragma once

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAuxSWGestionCASCastellan : public TImplemente<TObjetInterfacable, IAuxSWGestionCAS> {
  QL_CLASSE(TAuxSWGestionCASCastellan, TObjetInterfacable)

 public:
  explicit TAuxSWGestionCASCastellan(IPtr<IGestionDelegationDAuthentification> AGestionDelegation)
      : TImplemente(true), FGestionDelegation(std::move(AGestionDelegation)) {}

  bool GetPositionFiltreEspace(int32_t AEspace, int32_t& APosition) override;
  TArrayOfCorrespEspaceCategories GetCorrespondancesEspacesCategories(const TypeParamAuthCas&) override { return {}; }
  void SurModificationParametres(const TGUID&) override {}
  TArrayOfModeleConfigENT GetModelesConfigENT(const TGUID&) override { return {}; }
  void AppliquerModeleConfigENT(const TGUID&, uint32_t) override {}
  TypeParamAuthCas GetModeleConfigCAS(const TGUID& AIdParametres, uint32_t AIdModele) override;
  void MAJModelesConfigENT() override {}
  String GetUrlServiceCas(const TGUID& AIdParametres) override;
  String GetUrlAccesInvite() override { return {}; }

 private:
  IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
};

}  // namespace ql

// TSWHttpGestionCAS: the service class of the SOAP port GestionCAS
// (I_SWGestionCAS.h), over the delegation holder and the CAS auxiliary, taken
// from the server's extension dictionary when there: a server without them
// answers each operation "Action non supportée".
//
// A configuration is read by identifier: one the holder has no CAS
// configuration for reads as the record's defaults with an empty name, and
// writing it changes nothing. A write starts from the stored record, so the
// fields the port does not carry (the integrator, the mailed errors) keep
// their values. The CAS server address given alone is first filtered as a
// URL (TFiltreFailleXSS::FiltrerURL). A configuration identifier that is no
// braced GUID text raises EConvertError.
#pragma once

#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "controller/soap/delegations/I_SWGestionCAS.h"
#include "framework/authentification/Type_ParamAuthCas.h"

namespace ql {

struct TComposantsSWHttpGestionCAS {
  IPtr<IAuxSWGestionCAS> AuxSWGestionCAS;
  IPtr<IGestionDelegationDAuthentification> GestionDelegationDAuthentification;
};

class TSWHttpGestionCAS final
    : public TImplemente<TSWInvokableClassAvec<TSWHttpGestionCAS, TComposantsSWHttpGestionCAS>, ISWGestionCAS> {
  QL_CLASSE(TSWHttpGestionCAS, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWGestionCAS
  sw_delegations::TParametresCAS* GetParametresCAS(const String& AIdParametres) override;
  sw_delegations::TParametresCAS* InitialiserParametresCASPourCreation() override;
  String CreerParametresCAS(const String& ANom, sw_delegations::TParametresCAS* AParametresCAS) override;
  void SetParametresCAS(const String& AIdParametres, const String& ANom,
                        sw_delegations::TParametresCAS* AParametresCAS) override;
  sw_delegations::TArrayOfModeleConfigENT GetModelesConfigENT(const String& AIdParametres) override;
  void AppliquerModeleConfigENT(const String& AIdParametres, uint32_t AIdModele) override;
  sw_delegations::TParametresCAS* GetModeleConfigCAS(const String& AIdParametres, uint32_t AIdModele) override;
  void MAJModelesConfigENT() override;
  void SetURLServeurCAS(const String& AIdParametres, const String& AURLServeurCAS) override;

 private:
  struct TLecture {
    TypeParamAuthCas Param;
    String Nom;
  };
  // The stored record and name of the CAS configuration AId, else the
  // defaults and an empty name.
  TLecture Lire(const TGUID& AId) const;
  std::unique_ptr<sw_delegations::TParametresCAS> VersSoap(const TGUID& AId, const TypeParamAuthCas& AParam) const;
  // AParam with what AParametres carries written over it.
  TypeParamAuthCas DepuisSoap(TypeParamAuthCas AParam, const sw_delegations::TParametresCAS& AParametres) const;
  // Stores AParam and ANom in the CAS configuration AId when there is one.
  void Enregistrer(const TGUID& AId, StringView ANom, const TypeParamAuthCas& AParam) const;
};

}  // namespace ql

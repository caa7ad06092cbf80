// The console-side descriptions of the CAS delegation, built by the
// controller from its configurations and carried by the binary formatter:
// TDelegationCASAS for the protocol (its public address template after the
// base's data) and TParametresASDelegationCAS for one configuration (its
// service address, then one text: a "Cas" document holding the record).
//
// Read from a peer, the "Cas" text must be one well-formed document whose
// root is "Cas" (EReadError otherwise), and the record's bounds hold
// (Type_ParamAuthCas.h); the record and the address change only once both
// are read.
#pragma once

#include <vector>

#include "controller/delegation/cas/I_ParametresASDelegationCAS.h"
#include "framework/base/Classe.h"

namespace ql {

class TDelegationCASAS : public TImplemente<TDelegationAuthentificationAS, IDelegationCASAS> {
  QL_CLASSE(TDelegationCASAS, TDelegationAuthentificationAS)

 public:
  // Empty: the form deserialization creates.
  explicit TDelegationCASAS(bool ALibererALaDerniereReference);
  // Protocol daCAS, several configurations, no forced entity identifiers.
  TDelegationCASAS(StringView AUrlPubliqueModele, TypeModesDeLogin AModesDeLogin, const TypeOrdinauxEspaces& AEspaces,
                   std::vector<IPtr<IParametresASDelegation>> AParametres);

  String GetUrlPubliqueModele() override { return FUrlPubliqueModele; }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FUrlPubliqueModele;
};

class TParametresASDelegationCAS
    : public TImplemente<TParametresASDelegationAuthentification, IParametresASDelegationCAS> {
  QL_CLASSE(TParametresASDelegationCAS, TParametresASDelegationAuthentification)

 public:
  // Empty: the form deserialization creates.
  explicit TParametresASDelegationCAS(bool ALibererALaDerniereReference);
  // From a controller configuration, which must be a CAS one (EInvalidCast
  // "Interface non supportée" otherwise): the common fields, its record and
  // the address of its service-address decoration (empty without one).
  explicit TParametresASDelegationCAS(const IPtr<IParametresASDelegation>& AParametres);

  TypeParamAuthCas GetParamAuthCas() override { return FParamAuthCas; }
  String GetUrlService() override { return FUrlService; }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TypeParamAuthCas FParamAuthCas;
  String FUrlService;
};

}  // namespace ql

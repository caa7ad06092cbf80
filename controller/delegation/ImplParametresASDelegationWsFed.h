// The console-side descriptions of the WS-Federation delegation, built by
// the controller from its configurations and carried by the binary
// formatter: TDelegationWsFedAS for the protocol (its public address
// template after the base's data; it handles forced entity identifiers as
// the holder says) and TParametresASDelegationWsFed for one configuration:
// the indicator, the service address, the metadata status (one byte), then
// one text, a "WsFed" document holding the record with the metadata's data
// (so that the sign-in address and the offered claims reach the console,
// unlike the configuration's own binary form).
//
// Read from a peer, the "WsFed" text must be one well-formed document whose
// root is "WsFed" (EReadError otherwise) and the record's bounds hold
// (Type_ParamAuthWsFed.h); the configuration's values change only once all
// are read.
#pragma once

#include <vector>

#include "controller/delegation/I_ParametresASDelegationWsFed.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"

namespace ql {

QL_RESOURCESTRING(ImplParametresASDelegationWsFed_RS_DocumentWsFedIncorrect, u"Document WsFed incorrect")

class TDelegationWsFedAS : public TImplemente<TDelegationAuthentificationAS, IDelegationWsFedAS> {
  QL_CLASSE(TDelegationWsFedAS, TDelegationAuthentificationAS)

 public:
  // Empty: the form deserialization creates.
  explicit TDelegationWsFedAS(bool ALibererALaDerniereReference);
  // Protocol daWsFed, several configurations.
  TDelegationWsFedAS(StringView AUrlPubliqueModele, TypeModesDeLogin AModesDeLogin,
                     const TypeOrdinauxEspaces& AEspaces, bool AGereEntityIdForce,
                     std::vector<IPtr<IParametresASDelegation>> AParametres);

  String GetUrlPubliqueModele() override { return FUrlPubliqueModele; }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FUrlPubliqueModele;
};

class TParametresASDelegationWsFed
    : public TImplemente<TParametresASDelegationAuthentification, IParametresASDelegationWsFed> {
  QL_CLASSE(TParametresASDelegationWsFed, TParametresASDelegationAuthentification)

 public:
  // Empty: the form deserialization creates.
  explicit TParametresASDelegationWsFed(bool ALibererALaDerniereReference);
  // From a controller configuration, which must be a WS-Federation one
  // (EInvalidCast "Interface non supportée" otherwise): the common fields,
  // its record and metadata status, the address of its service-address
  // decoration (empty without one); the indicator false.
  explicit TParametresASDelegationWsFed(const IPtr<IParametresASDelegation>& AParametres);

  TypeParamAuthWsFed GetParamAuthWsFed() override { return FParamAuthWsFed; }
  String GetUrlDeService() override { return FUrlDeService; }
  TypeStatutContactServeur GetStatutMetadata() override { return FStatutMetadata; }
  bool GetIndicateur() override { return FIndicateur; }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TypeParamAuthWsFed FParamAuthWsFed;
  String FUrlDeService;
  TypeStatutContactServeur FStatutMetadata = scs_Inconnu;
  bool FIndicateur = false;
};

}  // namespace ql

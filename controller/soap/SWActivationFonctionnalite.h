// TSWActivationFonctionnalite: the service class of the SOAP port
// ActivationFonctionnalite (I_SWActivationFonctionnalite.h). One object per
// call; it forwards to the feature switches IActivationFonctionnalite
// (required, from the server's extension dictionary), whose controller
// implementation saves its settings node and notifies the connected
// applications at every SetActivation, changed or not.
#pragma once

#include "controller/soap/I_SWActivationFonctionnalite.h"
#include "controller/soap/SWInvokableClass.h"
#include "web/http/I_ActivationFonctionnalite.h"

namespace ql {

struct TComposantsSWActivationFonctionnalite {
  IPtr<IActivationFonctionnalite> ActivationFonctionnalite;
};

class TSWActivationFonctionnalite final
    : public TImplemente<TSWInvokableClassAvec<TSWActivationFonctionnalite, TComposantsSWActivationFonctionnalite>,
                         ISWActivationFonctionnalite> {
  QL_CLASSE(TSWActivationFonctionnalite, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWActivationFonctionnalite
  bool GetActivation(const String& AIdentifiantFonctionnalite) override;
  void SetActivation(const String& AIdentifiantFonctionnalite, bool AActif) override;
};

}  // namespace ql

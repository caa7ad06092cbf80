// TSWAPropos: the service class of the SOAP port APropos (I_SWAPropos.h).
// One object per call; it reads the application information taken from the
// server's extension dictionary when the port is registered.
#pragma once

#include "controller/soap/I_SWAPropos.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/application/I_InformationApplication.h"

namespace ql {

struct TComposantsSWAPropos {
  IPtr<IInformationApplication> InformationApplication;
};

class TSWAPropos final : public TImplemente<TSWInvokableClassAvec<TSWAPropos, TComposantsSWAPropos>, ISWAPropos> {
  QL_CLASSE(TSWAPropos, TSWInvokableClass)

 public:
  // The application information is required: without it the registration
  // raises "Extension non recensée %s".
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWAPropos
  TInfosVersion* GetInfosVersion() override;
};

}  // namespace ql

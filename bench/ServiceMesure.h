// The small service that the remote-call benchmarks call: one integer and a
// short text in, one integer out. A program measuring it adds, in one of its
// sources, QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceMesure) inside
// namespace ql::mesure.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"

namespace ql::mesure {

struct IServiceMesure : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8B2E46D1-3F90-4C57-A1E8-D40C7B592F63}");
  virtual int32_t Calculer(int32_t A, const String& B) = 0;
};
QL_SERVICE_INVOCABLE(IServiceMesure, (Calculer, "A, B"))

class TServiceMesure : public TImplemente<TServiceInvocable, IServiceMesure> {
 public:
  using TImplemente::TImplemente;
  int32_t Calculer(int32_t A, const String& B) override { return A + static_cast<int32_t>(B.size()); }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceMesure>(), kTousTypesClients, false));
  }
};

}  // namespace ql::mesure

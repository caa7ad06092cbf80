// The base of every object that serves calls of one or more service
// interfaces.
//
// A service registers, for each interface it serves, a proxy in the proxy
// list of its end point; the list then finds the proxy by the interface's
// GUID and the proxy calls the object. Each service declares its proxies in
// DeclarerProxies, which runs once the object is fully built. C++ cannot run a
// derived class's override from the base constructor, so services are
// created through CreerService, which builds the object and then runs that
// step:
//
//   class TServiceHorloge : public TImplemente<TServiceInvocable, IServiceHorloge> {
//    public:
//     using TImplemente::TImplemente;
//     TDateHeure Maintenant() override;
//    protected:
//     void DeclarerProxies() override {
//       DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
//           TInfoServiceInvocableAuto::Create<IServiceHorloge>(), kTousTypesClients, false));
//     }
//   };
//   CreerService<TServiceHorloge>(&liste);
//
// Lifetime: the list holds each proxy and each proxy holds its service, so a
// service lives as long as one of its proxies stays in the list, even when
// nobody else keeps a reference to it. It goes when its proxies leave the
// list (RetirerProxies, the list's SetProxy with nil or Vider, or the list's
// own destruction). A service never keeps references to its own proxies:
// that would be a cycle and neither would ever go. The service does not hold
// the list either: whoever owns the list keeps it alive while the service
// may still declare or withdraw proxies.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TServiceInvocable;

template <class T, class... TArgs>
IPtr<T> CreerService(TArgs&&... AArgs);

class TServiceInvocable : public TObjetInterfacable {
  QL_CLASSE(TServiceInvocable, TObjetInterfacable)

 public:
  // AListeProxies: the list in which the service registers (not owned).
  explicit TServiceInvocable(TListeProxiesServicesInvocables* AListeProxies);

  // Removes from the list the proxies this service declared, when they still
  // designate it (a proxy another service put in their place stays). The
  // service goes with them unless something else references it.
  void RetirerProxies();

 protected:
  // Each service declares its proxies here, with DeclarerProxy.
  virtual void DeclarerProxies() = 0;

  // Makes AProxy call this object and adds it to the list (replacing the
  // proxy of the same service GUID). Raises EArgumentException "Argument non
  // valide" for a nil proxy.
  void DeclarerProxy(const IPtr<IProxyServiceInvocable>& AProxy);

  // The list in which the service registers (not owned).
  TListeProxiesServicesInvocables* ListeProxies;

 private:
  template <class T, class... TArgs>
  friend IPtr<T> CreerService(TArgs&&... AArgs);

  // The step after construction: runs DeclarerProxies once. When it raises,
  // the proxies already declared are withdrawn before the exception goes on,
  // so that a half-declared service does not stay reachable.
  void DeclarerProxiesApresConstruction();

  std::vector<TGUID> FGuidsDeclares;
  bool FProxiesDeclares = false;
};

// Creates a service and has it declare its proxies. The answer may be
// dropped: the service then lives by its proxies in the list.
template <class T, class... TArgs>
IPtr<T> CreerService(TArgs&&... AArgs) {
  static_assert(std::is_base_of_v<TServiceInvocable, T>, "not an invocable service class");
  IPtr<T> service = Creer<T>(std::forward<TArgs>(AArgs)...);
  static_cast<TServiceInvocable&>(*service).DeclarerProxiesApresConstruction();
  return service;
}

}  // namespace ql

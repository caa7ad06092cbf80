// The process-wide distribution point of application events: one manager of
// multicast invokers shared by every component of a program. The application
// object creates it at the start of its initialisation and registers it in
// its extension dictionary under IGestionGlobaleEvenements::IID; components
// find it there, ask its manager for the invoker of an event type and
// subscribe or notify through it. Main thread only.
#pragma once

#include "framework/base/GUID.h"
#include "framework/base/PtrMethode.h"
#include "framework/objets/Interface.h"

namespace ql {

class TGestionnaireInvocateursMultiples;

struct IGestionGlobaleEvenements : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B687BBC8-AF2D-44AE-BD9F-EB8D62C33AF0}");

  // The manager, owned by the object (policy geiAbandonner).
  virtual TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() = 0;
};

// Multicast by the application object during its finalisation, before it
// removes its registered services, so that subscribers release what they
// hold while the services still exist.
struct TNotifFermetureApplication : TPtrMethode<TNotifFermetureApplication> {};

}  // namespace ql

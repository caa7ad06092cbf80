// A live delegation: the object through which an outside identity provider
// identifies, for one kind of client, the users of one delegation
// configuration. The delegation manager hands them out
// (IGestionDelegationDAuthentification::GetDelegation); each protocol's
// delegation answers the protocol's own interface besides this one.
#pragma once

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{09457E3F-123F-4F84-8F56-AD5F97D6F877}");

  // The identifier of the configuration the delegation was made from.
  virtual TGUID GetId() = 0;
  virtual TypeDelegationAuthentification GetProtocole() = 0;
  // The configuration's name.
  virtual String GetNom() = 0;
};

// A WS-Federation delegation.
struct IDelegationAuthentificationWsFed : virtual IDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{9F578B2A-BB99-4327-9CA1-2F27E080D74B}");

  // The WS-Federation metadata the controller publishes for this
  // delegation: an XML document whose root element is "EntityDescriptor".
  virtual String GetMetadonnees() = 0;
};

}  // namespace ql

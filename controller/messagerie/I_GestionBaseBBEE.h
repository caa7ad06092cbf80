// The controller's sent-mail base (the outbox of the mails it sends) and its
// configuration.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IConfigurationGestionBaseBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{141D5D75-8E30-40A4-BCA2-F375686F141C}");
};

struct IGestionBaseBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{009BE6FA-9681-4AD4-A6AF-0E4353754F12}");

  // Opens the base, then starts sending what it holds.
  virtual void Ouvrir() = 0;
  virtual void DemarrerEnvoi() = 0;
  virtual void Fermer() = 0;
};

}  // namespace ql

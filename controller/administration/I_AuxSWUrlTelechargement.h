// The client-installation addresses of a product, which the SOAP service on
// client-installation addresses returns.
#pragma once

#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

// The page of the controller's HTTP server that serves the rich client's
// pre-configured connection file.
inline constexpr char16_t kUrlInstallClientPreConfigure[] = u"ParamClient.pchp";

struct IAuxSWUrlTelechargement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D2D770A3-31B6-4CC9-A56E-3A45D9A3DB20}");

  // The download address of the client installer of AProduit; empty for a
  // product this controller does not serve.
  virtual String GetUrlInstallClient(TypeProduitQuorlane AProduit) = 0;
  // The address of the pre-configured installation of AProduit, a page of
  // the controller's own HTTP server; empty for a product it does not serve.
  virtual String GetUrlInstallClientPreConfigure(TypeProduitQuorlane AProduit) = 0;
};

}  // namespace ql

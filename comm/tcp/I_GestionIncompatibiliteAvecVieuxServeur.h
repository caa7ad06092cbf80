// Who a network client hands the host record of a server too old for it,
// after the client has switched itself off. Optional.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

class TEnvoiHostServeurMinimal;  // comm/tcp/EnvoiHost.h

struct IGestionIncompatibiliteAvecVieuxServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{56B37231-8ECF-45C7-BA52-1C19CCD014D3}");

  virtual void TraiterServeurIncompatible(const TEnvoiHostServeurMinimal& AHostServeur) = 0;
};

}  // namespace ql

// The client-installation addresses of this system's product (PQL_KX): the
// maker's client download page of the running version, with the flag "sw",
// and the controller's page of the client's connection parameters. Every
// other product gets empty texts.
#pragma once

#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAuxSWUrlTelechargement : public TImplemente<TObjetInterfacable, IAuxSWUrlTelechargement> {
  QL_CLASSE(TAuxSWUrlTelechargement, TObjetInterfacable)

 public:
  TAuxSWUrlTelechargement() : TImplemente(true) {}

  // Raises, for PQL_KX, without the process's application information.
  String GetUrlInstallClient(TypeProduitQuorlane AProduit) override;
  String GetUrlInstallClientPreConfigure(TypeProduitQuorlane AProduit) override;
};

}  // namespace ql

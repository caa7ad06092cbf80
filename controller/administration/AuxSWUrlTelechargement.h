// The download address auxiliary of the SOAP services. For now it gives
// nothing.
#pragma once

#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TAuxSWUrlTelechargement : public TImplemente<TObjetInterfacable, IAuxSWUrlTelechargement> {
  QL_CLASSE(TAuxSWUrlTelechargement, TObjetInterfacable)

 public:
  TAuxSWUrlTelechargement() : TImplemente(true) {}
};

}  // namespace ql

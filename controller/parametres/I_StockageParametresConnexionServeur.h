// The stored connection settings of the controller's servers (TCP port,
// listening address, disconnection of silent clients, announcement).
#pragma once

#include "comm/signalement/ParamSignalementUdp.h"
#include "comm/tcp/I_Serveur.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IStockageParametresConnexionServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{96ABA4AA-75C4-4EDD-BBA0-15CADEEAB9B7}");

  // Replaces the settings node by the values of AServeur and, when given,
  // of the announcement settings, then saves the settings file.
  virtual void EcrireParametresConnexion(IServeur& AServeur, const TParamSignalementUdp* ASignalement) = 0;
};

}  // namespace ql

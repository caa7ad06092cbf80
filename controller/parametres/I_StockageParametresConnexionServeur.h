// The stored connection settings of the controller's servers (TCP port,
// listening address, disconnection of silent clients, announcement) and the
// public TCP address the controller is published under.
#pragma once

#include <cstdint>

#include "comm/signalement/ParamSignalementUdp.h"
#include "comm/tcp/I_Serveur.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IStockageParametresConnexionServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{96ABA4AA-75C4-4EDD-BBA0-15CADEEAB9B7}");

  // Loads the stored values into AServeur and, when given, into the
  // announcement settings; stores the current ones when nothing usable is
  // stored. Raises the conversion error of a stored value that is not of
  // its type (the values read before it are applied).
  virtual void LireParametresConnexion(IServeur& AServeur, TParamSignalementUdp* ASignalement) = 0;
  // Replaces the settings node by the values of AServeur and, when given,
  // of the announcement settings, then saves the settings file.
  virtual void EcrireParametresConnexion(IServeur& AServeur, const TParamSignalementUdp* ASignalement) = 0;
  // Holds and stores the public address and port when either differs from
  // the pair held; else writes nothing.
  virtual void SetAdressePubliqueTcp(const String& AAdresse, uint16_t APort) = 0;
  // The pair held; answers the port.
  virtual uint16_t GetAdressePubliqueTcp(String& AAdresse, uint16_t& APort) = 0;
};

}  // namespace ql

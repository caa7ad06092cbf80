// The provider of ciphers by sensitivity of the data: a base, a table or a
// settings file hands one to the encrypted values it holds.
#pragma once

#include "framework/base/TypeInfo.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/Interface.h"

namespace ql {

// Which cipher of a provider a value is encrypted with.
QL_ENUMERATION(TypeSensibiliteDonnees, SD_Normale, SD_Sensible)

struct IFournisseurChiffreurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{721658EA-D3EE-40C4-AFBF-AF89CE610F62}");

  // The cipher of normal data: the one values were stored with when
  // AStocke, else the one they are written with from now on (the two differ
  // while the keys rotate).
  virtual IPtr<IChiffreur> GetChiffreurNormal(bool AStocke) = 0;
  // The same for sensitive data.
  virtual IPtr<IChiffreur> GetChiffreurSensible(bool AStocke) = 0;
};

}  // namespace ql

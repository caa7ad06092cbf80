// Told by a database object of the outcome of its attempt to lock its base
// file; implemented by a concrete base's manager.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IFichierNetBase;

// In slot order.
struct IGestionResultatVerrouillageFichier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A63D2F18-5C0E-4B97-9E41-C8B27D6A03E5}");

  // 1: the lock of AFichier's file was taken (ASucces) or refused.
  virtual void TraiterResultatVerrouillage(bool ASucces, IFichierNetBase* AFichier) = 0;
  // 2: kept for the managers that answer it; the system's does nothing.
  virtual void TraiterResultatVerrouillageSecondaire() = 0;
};

}  // namespace ql

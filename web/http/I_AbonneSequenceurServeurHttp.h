// Told, on the HTTP server's I/O thread, of the end of its initialisation,
// of its traces and of its errors (texts).
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAbonneSequenceurServeurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{125A15F0-EF1F-4392-88F0-733F760B26B1}");

  virtual void TraiterFinInitialisation() = 0;
  virtual void TraiterTrace(const String& ATrace) = 0;
  virtual void TraiterErreur(const String& AErreur) = 0;
};

}  // namespace ql

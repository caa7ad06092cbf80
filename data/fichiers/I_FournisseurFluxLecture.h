// Where a file object reads from during a load: the source gives it, for the
// time of the read, a network file over a stream it filled, and puts its own
// network file back afterwards.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

class TFichierNetBase;

struct IFournisseurFluxLecture : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6F2A9D14-E3B8-4C57-91A0-7D4E8B25C3F6}");

  // 1: installs in AFichier a network file over the source's stream, filled
  // and rewound to 0; AFichier's own network file is kept aside. Nothing is
  // changed when it fails.
  virtual void Preparer(TFichierNetBase& AFichier) = 0;
  // 2: puts AFichier's own network file back and frees the one installed.
  virtual void Liberer(TFichierNetBase& AFichier) = 0;
};

}  // namespace ql

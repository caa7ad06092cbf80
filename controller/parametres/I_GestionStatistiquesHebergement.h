// The daily export of the hosting statistics: whether it runs, at which
// minute of the day, into which folder, and an export forced at once.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionStatistiquesHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0DBD62B7-3C84-4DCB-93F2-3DCE6451F362}");

  // Stores the three values (saved unless ASansSauvegarde), then programs
  // the daily export. AMinutes: minutes after midnight, 0 to 1439.
  // ADestination must lie within the export root; raises otherwise, and
  // for a minute out of the day, with nothing changed.
  virtual void DefinirParametres(bool AActif, int32_t AMinutes, const String& ADestination, bool ASansSauvegarde) = 0;
  // The destination folder.
  virtual String GetRepertoireLogs() = 0;
  // Exports now the logs of the day ADeltaJour days before today; nothing
  // without destination.
  virtual void ForcerSauvegardeLogs(int32_t ADeltaJour) = 0;
};

}  // namespace ql

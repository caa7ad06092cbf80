#include "framework/systeme/QLFile.h"

#include <optional>

#include "framework/valeurs/Horodatage.h"
#include "platform/SurveillanceFichiers.h"

namespace ql {

TDateTime TFile::LastWriteTime(StringView APath) {
  const std::optional<uint64_t> date = platform::DateDerniereEcritureFichier(StringVersUtf8(APath));
  if (!date) return 0;
  return HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(*date), false);
}

}  // namespace ql

#include "framework/systeme/QLFile.h"

#include <optional>

#include "framework/valeurs/Horodatage.h"
#include "framework/base/ExceptionSysteme.h"
#include "platform/SurveillanceFichiers.h"
#include "platform/TempsFichier.h"

namespace ql {

TDateTime TFile::LastWriteTime(StringView APath) {
  const std::optional<uint64_t> date = platform::DateDerniereEcritureFichier(StringVersUtf8(APath));
  if (!date) return 0;
  return HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(*date), false);
}

void TFile::SetLastWriteTime(StringView APath, TDateTime ADate) {
  const int64_t horodatage = DateTimeEnHorodatageUtcMs(ADate, false);
  // File times count 100 ns intervals from the timestamps' origin.
  const uint64_t fileTime = static_cast<uint64_t>(horodatage < 0 ? 0 : horodatage) * 10000u;
  const std::string chemin = StringVersUtf8(APath);
  AppelerPlateforme([&] { platform::ChangerDateDerniereEcriture(chemin, fileTime); });
}

}  // namespace ql

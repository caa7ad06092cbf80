// The metadata of a stream added to an archive: the folder part left out of
// the entry's name, the entry's date-time and its external attributes, each
// used only when its flag is set.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

class TFileStream;

struct TypeInformationsArchiveStream {
  bool AvecBaseDirectory = false;
  bool AvecDerniereModification = false;
  bool AvecAttributsExternes = false;
  String BaseDirectory;
  // The packed DOS date-time (date in the high word, time in the low word).
  uint32_t DerniereModification = 0;
  uint32_t AttributsExternes = 0;

  void SetBaseDirectory(const String& ABaseDirectory);
  // The last write time of the file AFileStream is open on, in local time.
  void SetDerniereModificationForFileStream(const TFileStream& AFileStream);
};

}  // namespace ql

// The metadata of a stream added to an archive: the folder part left out of
// the entry's name, the entry's date-time and its external attributes, each
// used only when its flag is set.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

class TFileStream;
class TStream;
struct IZipper;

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

  // The entry name of the file ANomFichier: relative to the base folder when
  // one is set and holds the file, else the file's name alone (an archive
  // holds no absolute path).
  String NomDansArchive(const String& ANomFichier) const;
  // Adds the whole of AFlux to AArchive under NomDansArchive(ANomFichier),
  // with the date-time and attributes whose flags are set.
  void AjouterFlux(IZipper& AArchive, TStream& AFlux, const String& ANomFichier) const;
};

}  // namespace ql

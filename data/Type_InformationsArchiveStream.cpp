/*
 * Fills the optional metadata of an archive entry, raising the matching flag with each value
 * because an unflagged value is ignored; the file date is looked up by the stream's file name.
 */
#include "data/Type_InformationsArchiveStream.h"

#include "framework/archives/Zip.h"
#include "framework/base/Flux.h"
#include "framework/systeme/QLFile.h"

namespace ql {

void TypeInformationsArchiveStream::SetBaseDirectory(const String& ABaseDirectory) {
  BaseDirectory = ABaseDirectory;
  AvecBaseDirectory = true;
}

void TypeInformationsArchiveStream::SetDerniereModificationForFileStream(const TFileStream& AFileStream) {
  DerniereModification = DateTimeEnDateHeureDos(TFile::LastWriteTime(AFileStream.FileName()));
  AvecDerniereModification = true;
}

}  // namespace ql

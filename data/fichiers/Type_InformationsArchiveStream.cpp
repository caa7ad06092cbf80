/*
 * Adds a stream to an archive with its entry name and, when given, its date and attributes. Values
 * are stored with a flag saying they were supplied, and AjouterFlux applies only the flagged ones,
 * so they must be set before it is called.
 */
#include "data/fichiers/Type_InformationsArchiveStream.h"

#include "framework/archives/I_Zipper.h"
#include "framework/archives/Zip.h"
#include "framework/base/Flux.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"

namespace ql {

void TypeInformationsArchiveStream::SetBaseDirectory(const String& ABaseDirectory) {
  BaseDirectory = ABaseDirectory;
  AvecBaseDirectory = true;
}

void TypeInformationsArchiveStream::SetDerniereModificationForFileStream(const TFileStream& AFileStream) {
  DerniereModification = DateTimeEnDateHeureDos(TFile::LastWriteTime(AFileStream.FileName()));
  AvecDerniereModification = true;
}

String TypeInformationsArchiveStream::NomDansArchive(const String& ANomFichier) const {
  if (AvecBaseDirectory && !BaseDirectory.empty()) {
    String dossier = BaseDirectory;
    // The added slash keeps sibling folders out: with base "data/x", "data/x/y/z.txt" gives
    // "y/z.txt", while "data/xy/z.txt" gives just "z.txt".
    if (dossier.back() != u'/') dossier += u'/';
    if (ANomFichier.size() > dossier.size() && ANomFichier.starts_with(dossier))
      return ANomFichier.substr(dossier.size());
  }
  return TPath::NomDe(ANomFichier);
}

void TypeInformationsArchiveStream::AjouterFlux(IZipper& AArchive, TStream& AFlux, const String& ANomFichier) const {
  const String nom = NomDansArchive(ANomFichier);
  AArchive.AjouterFlux(AFlux, nom);
  // Date and attributes are changed by index, so the entry must be added first.
  const int position = AArchive.IndexOf(nom);
  if (AvecDerniereModification) AArchive.ChangerDateDerniereModification(position, DerniereModification);
  if (AvecAttributsExternes) AArchive.ChangerExternalAttributes(position, AttributsExternes);
}

}  // namespace ql

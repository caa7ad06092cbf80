/*
 * Passes the calls of the zipper interface to a single archive object, FZip, which holds all the
 * state. Ouvrir or OuvrirFlux comes first, then additions, then Fermer, which is where the archive
 * writes its directory. New data is deflated, while a transfer block goes in with its compressed
 * bytes unchanged.
 */
#include "framework/archives/QLZipper.h"

#include "framework/systeme/QLPath.h"

namespace ql {

void TQLZipper::Ouvrir(const String& ANomFichier) {
  // An existing file has its directory loaded, so new entries join those already there.
  FZip.Open(ANomFichier, TPath::Exists(ANomFichier) ? zmReadWrite : zmWrite);
}

// Entries start at the stream's current position. The stream is not owned and must live until
// Fermer.
void TQLZipper::OuvrirFlux(TStream& AFlux) { FZip.Open(AFlux, zmWrite); }

void TQLZipper::Fermer() { FZip.Close(); }

void TQLZipper::AjouterDonnees(const std::vector<uint8_t>& ADonnees, const String& ANomDansArchive) {
  FZip.Add(ADonnees, ANomDansArchive, zcDeflate);
}

void TQLZipper::AjouterFlux(TStream& AFlux, const String& ANomDansArchive) {
  // Add reads from the current position to the end, so a stream just filled would otherwise give
  // an empty entry.
  AFlux.SetPosition(0);
  FZip.Add(AFlux, ANomDansArchive, zcDeflate);
}

void TQLZipper::AjouterFichier(const String& ANomFichier, const String& ANomDansArchive) {
  FZip.AddFile(ANomFichier, ANomDansArchive, zcDeflate);
}

void TQLZipper::PreAllouer(int64_t ATailleAnnoncee) { FZip.GererPreAllocation(ATailleAnnoncee); }

void TQLZipper::AjouterFluxCompresse(const String& ANouveauNom, TStream& ABloc) {
  FZip.AjouterFluxCompresse(ANouveauNom, ABloc);
}

std::unique_ptr<TMemoryStream> TQLZipper::RecupererFluxCompresse(int APosition) {
  return FZip.RecupererFluxCompresse(APosition);
}

int64_t TQLZipper::Taille() { return FZip.Size(); }

int TQLZipper::NombreFichiers() { return FZip.FileCount(); }

int TQLZipper::IndexOf(const String& ANom) { return FZip.IndexOf(ANom); }

uint32_t TQLZipper::Crc32(int APosition) { return FZip.FileInfo(APosition).CRC32; }

int64_t TQLZipper::PositionEnTeteLocale(int APosition) { return FZip.FileInfo(APosition).LocalHeaderOffset; }

bool TQLZipper::EstOuvert() { return FZip.Mode() != zmClosed; }

void TQLZipper::ChangerDateDerniereModification(int APosition, uint32_t ADateHeureDos) {
  FZip.ChangerDateDerniereModification(APosition, ADateHeureDos);
}

void TQLZipper::ChangerExternalAttributes(int APosition, uint32_t AAttributs) {
  FZip.ChangerExternalAttributes(APosition, AAttributs);
}

}  // namespace ql

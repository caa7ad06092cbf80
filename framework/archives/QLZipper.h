// IZipper over the system's zip archive.
#pragma once

#include "framework/archives/I_Zipper.h"
#include "framework/archives/QLZipFile.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// Reached through IZipper and holding nothing but the archive. Callers pass positions as IndexOf
// returns them, and a position outside 0 to NombreFichiers() - 1 makes Crc32 or
// PositionEnTeteLocale raise EZipException.
class TQLZipper : public TImplemente<TObjetInterfacable, IZipper> {
  QL_CLASSE(TQLZipper, TObjetInterfacable)

 public:
  TQLZipper() : TImplemente(true) {}

  void Ouvrir(const String& ANomFichier) override;
  void OuvrirFlux(TStream& AFlux) override;
  void Fermer() override;
  void AjouterDonnees(const std::vector<uint8_t>& ADonnees, const String& ANomDansArchive) override;
  void AjouterFlux(TStream& AFlux, const String& ANomDansArchive) override;
  void AjouterFichier(const String& ANomFichier, const String& ANomDansArchive) override;
  void PreAllouer(int64_t ATailleAnnoncee) override;
  void AjouterFluxCompresse(const String& ANouveauNom, TStream& ABloc) override;
  std::unique_ptr<TMemoryStream> RecupererFluxCompresse(int APosition) override;
  int64_t Taille() override;
  int NombreFichiers() override;
  int IndexOf(const String& ANom) override;
  uint32_t Crc32(int APosition) override;
  int64_t PositionEnTeteLocale(int APosition) override;
  bool EstOuvert() override;
  void ChangerDateDerniereModification(int APosition, uint32_t ADateHeureDos) override;
  void ChangerExternalAttributes(int APosition, uint32_t AAttributs) override;

 private:
  // Held by value, so destroying the zipper closes the archive if Fermer was not called, but an
  // error raised then is lost. A stream given to OuvrirFlux must therefore outlive this object or
  // be released by Fermer first.
  TQLZipFile FZip;
};

}  // namespace ql

// Writing and reading zip archives behind interfaces: what attachments,
// exports and packages use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Flux.h"
#include "framework/objets/Interface.h"

namespace ql {

// Writes an archive. Every addition compresses with deflate.
struct IZipper : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BA95AF3F-7D94-4025-A271-4D36E9081E2E}");

  // An existing file is opened for reading and writing, a missing one made.
  virtual void Ouvrir(const String& ANomFichier) = 0;
  // The caller's stream, opened for writing; it stays the caller's.
  virtual void OuvrirFlux(TStream& AFlux) = 0;
  virtual void Fermer() = 0;
  virtual void AjouterDonnees(const std::vector<uint8_t>& ADonnees, const String& ANomDansArchive) = 0;
  // The whole stream, rewound to 0 first.
  virtual void AjouterFlux(TStream& AFlux, const String& ANomDansArchive) = 0;
  virtual void AjouterFichier(const String& ANomFichier, const String& ANomDansArchive) = 0;
  virtual void PreAllouer(int64_t ATailleAnnoncee) = 0;
  virtual void AjouterFluxCompresse(const String& ANouveauNom, TStream& ABloc) = 0;
  virtual std::unique_ptr<TMemoryStream> RecupererFluxCompresse(int APosition) = 0;
  virtual int64_t Taille() = 0;
  virtual int NombreFichiers() = 0;
  virtual int IndexOf(const String& ANom) = 0;
  virtual uint32_t Crc32(int APosition) = 0;
  virtual int64_t PositionEnTeteLocale(int APosition) = 0;
  virtual bool EstOuvert() = 0;
  virtual void ChangerDateDerniereModification(int APosition, uint32_t ADateHeureDos) = 0;
  virtual void ChangerExternalAttributes(int APosition, uint32_t AAttributs) = 0;
};

// Progress of an extraction: the entry's name and a percentage (0 to 100).
using TSurProgressionZip = std::function<void(const String& ANom, int APourcentage)>;

// Options of IUnZipper::SetOptions.
inline constexpr uint8_t kZipOptionExtraireDossiers = 0x01;  // masks extract folder entries too
inline constexpr uint8_t kZipOptionRecreerDossiers = 0x02;   // stored folders recreated under the destination

// Reads and extracts an archive into a destination folder. No name of the
// archive leads outside that folder; what the archive may deliver is bounded,
// and an extraction puts its files in place only once all of them were read.
struct IUnZipper : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EE55BE8A-5E21-4504-A39C-CDE5B2E7267E}");

  virtual void Ouvrir(const String& ANomFichier) = 0;
  // The caller's stream, rewound to 0; it stays open until the object goes.
  virtual void OuvrirFlux(TStream& AFlux) = 0;
  // Closes an archive opened from a file name.
  virtual void Fermer() = 0;
  virtual void ExtraireTout() = 0;
  virtual void ExtraireSelonMasques(const String& AMasques) = 0;
  virtual void ExtraireFichier(const String& ANom) = 0;
  virtual void ExtrairePosition(int APosition) = 0;
  virtual void ExtraireFichierDansFlux(const String& ANom, TStream& AFlux) = 0;
  virtual void ExtrairePositionDansFlux(int APosition, TStream& AFlux) = 0;
  // Extracts under ANomRelatif (relative to the destination folder) instead
  // of the stored name.
  virtual void ExtrairePositionSous(int APosition, const String& ANomRelatif) = 0;
  virtual std::unique_ptr<TMemoryStream> RecupererFluxCompresse(int APosition) = 0;
  virtual void SelectionnerSelonMasques(const String& AMasques, bool AMasqueUnique) = 0;
  virtual void ViderSelection() = 0;
  virtual int NombreFichiers() = 0;
  virtual int IndexOf(const String& ANom) = 0;
  virtual String NomFichier(int APosition) = 0;
  virtual int PlaceDansSelection(int APosition) = 0;
  virtual bool EstOuvert() = 0;
  virtual std::vector<int> PositionsSelectionnees() = 0;
  virtual String GetDossierDestination() = 0;
  virtual void SetDossierDestination(const String& ADossier) = 0;
  virtual void SetOptions(uint8_t AOptions) = 0;
  virtual TSurProgressionZip GetSurProgression() = 0;
  virtual void SetSurProgression(TSurProgressionZip ASurProgression) = 0;
};

}  // namespace ql

// IUnZipper over the system's zip archive: extraction into a destination
// folder, masks and a selection of entries.
#pragma once

#include <vector>

#include "framework/archives/I_Zipper.h"
#include "framework/archives/QLZipFile.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// Whether an entry name matches a mask: "/" and "\" alike, a drive or server
// head of the mask ignored, a folder's trailing separator dropped,
// both upper-cased. A mask with a folder part needs the entry's folder part
// to match it, then the last parts must match. "*" matches any run of
// characters, "?" exactly one; "*" and "*.*" match every non-empty name and
// an empty name matches only an empty mask.
bool CorrespondMasqueZip(StringView AMasque, StringView ANom);

// Whether the name matches one mask of a list separated by ";" (each trimmed
// of blanks), or the whole text as one mask with AMasqueUnique.
bool CorrespondMasquesZip(StringView AMasques, bool AMasqueUnique, StringView ANom);

class TQLUnZipper : public TImplemente<TObjetInterfacable, IUnZipper> {
  QL_CLASSE(TQLUnZipper, TObjetInterfacable)

 public:
  TQLUnZipper() : TImplemente(true) {}

  void Ouvrir(const String& ANomFichier) override;
  void OuvrirFlux(TStream& AFlux) override;
  void Fermer() override;
  void ExtraireTout() override;
  void ExtraireSelonMasques(const String& AMasques) override;
  void ExtraireFichier(const String& ANom) override;
  void ExtrairePosition(int APosition) override;
  void ExtraireFichierDansFlux(const String& ANom, TStream& AFlux) override;
  void ExtrairePositionDansFlux(int APosition, TStream& AFlux) override;
  void ExtrairePositionSous(int APosition, const String& ANomRelatif) override;
  std::unique_ptr<TMemoryStream> RecupererFluxCompresse(int APosition) override;
  void SelectionnerSelonMasques(const String& AMasques, bool AMasqueUnique) override;
  void ViderSelection() override;
  int NombreFichiers() override;
  int IndexOf(const String& ANom) override;
  String NomFichier(int APosition) override;
  int PlaceDansSelection(int APosition) override;
  bool EstOuvert() override;
  std::vector<int> PositionsSelectionnees() override;
  String GetDossierDestination() override;
  void SetDossierDestination(const String& ADossier) override;
  void SetOptions(uint8_t AOptions) override;
  TSurProgressionZip GetSurProgression() override;
  void SetSurProgression(TSurProgressionZip ASurProgression) override;

  // What reading the archive may deliver (the process's limits unless
  // changed here); counted from each opening.
  TLimitesExtractionZip& LimitesExtraction() { return FZip.Limites; }

 private:
  bool RecreerDossiers() const { return (FOptions & kZipOptionRecreerDossiers) != 0; }
  bool EstDossier(int APosition) const;
  void VerifierLectureArchive() const;

  TQLZipFile FZip;
  String FDossierDestination;
  uint8_t FOptions = 0;
  bool FOuvertSurFlux = false;
  std::vector<TZipHeader> FSelection;
  std::vector<int> FPositionsSelection;
  TSurProgressionZip FSurProgression;
};

}  // namespace ql

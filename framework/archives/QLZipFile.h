// The system's zip archive: a hash table of entry names, raw transfer of
// compressed entries between archives, and direct edits of directory fields.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/archives/Zip.h"

namespace ql {

class TMemoryStream;

// The extra-field block of a Unicode path: version 1, the CRC-32 of the
// entry's stored name, then the name in UTF-8.
inline constexpr uint16_t kZipIdCheminUnicode = 0x7075;

// The transfer block of one compressed entry (RecupererFluxCompresse,
// AjouterFluxCompresse), all numbers little-endian: the local-header
// signature, the directory fields from "version made by" to "external
// attributes" (42 bytes with the signature), the name, extra field and
// comment, then the entry's data exactly as stored.
inline constexpr int64_t kZipTailleEnTeteTransfert = 4 + kZipTailleChampsRepertoire;

class TQLZipFile : public TZipFile {
 public:
  static constexpr int kNombreSeaux = 1021;

  TQLZipFile();
  // Closes here, while the directory's state is still this class's.
  ~TQLZipFile() override;

  // The position of the entry of that name, or -1: "\" and "/" are the same
  // and the case of ASCII letters is ignored (other letters compare exactly).
  int IndexOf(StringView AFileName) const;
  // Where entry data ends.
  int64_t Size() const { return FEndFileData; }

  // Appends the entry of a transfer block (read from its start), under
  // ANouveauNom unless that is empty. The compressed bytes are copied as
  // they are. A short block raises "Erreur de lecture du fichier zip".
  void AjouterFluxCompresse(const String& ANouveauNom, TStream& ABloc);
  // A new memory stream holding the transfer block of the entry at
  // APosition.
  std::unique_ptr<TMemoryStream> RecupererFluxCompresse(int APosition);

  // Edits of the directory entry; the archive must be open for writing.
  void ChangerDateDerniereModification(int APosition, uint32_t ADateHeureDos);
  void ChangerExternalAttributes(int APosition, uint32_t AAttributs);

  // Asks the archive's stream for room for its current data plus
  // ATailleAnnoncee bytes (a memory stream grows; others ignore it).
  void GererPreAllocation(int64_t ATailleAnnoncee);

  // False when the entry's Unicode-path extra block is invalid: not version
  // 1, a CRC-32 that is not the one of the stored name, or a path that is
  // not UTF-8.
  static bool TesterExtraFields(const TZipHeader& AEnTete);

  bool IsDirty() const { return FIsDirty; }

 protected:
  void EntreeRepertoireAjoutee(int APosition, bool AChangement) override;
  void RepertoireVide() override;
  // An archive opened on existing data and left unchanged is not written
  // back; a new one (zmWrite) always gets its directory, even empty.
  bool RepertoireAEcrire() const override { return FIsDirty || Mode() == zmWrite; }

 private:
  static int SeauDe(StringView ANom);

  std::array<int32_t, kNombreSeaux> FSeaux;
  bool FIsDirty = false;
};

}  // namespace ql

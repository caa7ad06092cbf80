// Zip archives in the PKWARE format: local headers, entry data and the
// central directory, entries stored or compressed with deflate (method 8),
// names in UTF-8 (general-purpose flag bit 11) or code page 437.
//
// An archive is opened on a file or on a caller's stream, for reading,
// writing or both. Entries are added at the end of the entry data
// (FEndFileData, where the central directory was read from); the directory
// is written back on closing when the archive was opened for writing.
// Archives or entries that would need ZIP64 (4 GiB, 65535 entries) are
// refused with EZipException. Everything read from an archive is checked
// against what remains before it is used: a damaged or hostile archive
// raises EZipException and allocates no more than its own size. What one
// opening of an archive may deliver is bounded (TLimitesExtractionZip), and
// an extraction puts its files in place only once all of them were read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TStream;

QL_DECLARER_EXCEPTION(EZipException, Exception)

QL_RESOURCESTRING(Zip_RS_ErreurLecture, u"Erreur de lecture du fichier zip")
QL_RESOURCESTRING(Zip_RS_ErreurEcriture, u"Erreur d'écriture du fichier zip")
QL_RESOURCESTRING(Zip_RS_OuvertEnEcriture, u"Le fichier doit être ouvert en écriture")
QL_RESOURCESTRING(Zip_RS_OuvertEnLecture, u"Le fichier doit être ouvert en lecture")
QL_RESOURCESTRING(Zip_RS_DejaOuvert, u"Le fichier zip est déjà ouvert")
QL_RESOURCESTRING(Zip_RS_FinRepertoireIntrouvable, u"Fin du répertoire central introuvable : ce n'est pas un fichier zip")
QL_RESOURCESTRING(Zip_RS_RepertoireEndommage, u"Répertoire central du fichier zip endommagé")
QL_RESOURCESTRING(Zip_RS_Zip64, u"Archive ou entrée trop grande pour le format zip (ZIP64 non pris en charge)")
QL_RESOURCESTRING(Zip_RS_MultiVolume, u"Les archives zip sur plusieurs volumes ne sont pas prises en charge")
QL_RESOURCESTRING(Zip_RS_MethodeInconnue, u"Méthode de compression %d non prise en charge")
QL_RESOURCESTRING(Zip_RS_EntreeChiffree, u"Entrée chiffrée non prise en charge : %s")
QL_RESOURCESTRING(Zip_RS_EntreeEndommagee, u"Entrée du fichier zip endommagée : %s")
QL_RESOURCESTRING(Zip_RS_IndexHorsLimites, u"Index de fichier zip hors limites : %d")
QL_RESOURCESTRING(Zip_RS_NomHorsDossier, u"Nom refusé, il sortirait du dossier de destination : %s")
QL_RESOURCESTRING(Zip_RS_TailleDeclareeDepassee, u"Entrée du fichier zip plus longue que sa taille déclarée : %s")
QL_RESOURCESTRING(Zip_RS_TotalExtraitDepasse,
                  u"Extraction refusée : l'archive produirait plus de %d octets en tout (entrée %s)")
QL_RESOURCESTRING(Zip_RS_RapportExtraitDepasse,
                  u"Extraction refusée : l'archive produirait plus de %d fois sa propre taille (entrée %s)")
QL_RESOURCESTRING(Zip_RS_EntreeTropGrandePourMemoire,
                  u"Entrée trop grande pour être lue en mémoire (%d octets, au plus %d) : %s")

// What reading one opened archive may deliver, all its reads and extractions
// together: archives that inflate far beyond their size (bombs, entries
// sharing their data) are refused before they fill a disk or the memory.
// An entry's declared size is counted before it is inflated, and the
// inflation stops at that size.
struct TLimitesExtractionZip {
  // The most bytes in all.
  uint64_t TotalMax = 4ull << 30;
  // Past FranchiseRapport bytes, at most this many times the archive's size.
  uint64_t RapportMax = 100;
  uint64_t FranchiseRapport = 16ull << 20;
  // The largest entry that Read(AIndex) returns whole in memory; a larger one
  // is read into a stream or a file.
  uint64_t LectureEnMemoireMax = 64ull << 20;
};

// The process's limits, which each archive object takes when it is made (the
// defaults above unless the program's settings change them at start-up).
TLimitesExtractionZip& LimitesExtractionZip();

enum TZipMode : uint8_t { zmClosed, zmRead, zmReadWrite, zmWrite };

enum TZipCompression : uint16_t { zcStored = 0, zcDeflate = 8 };

// The general-purpose flag that says the name (and comment) are UTF-8.
inline constexpr uint16_t kZipDrapeauUtf8 = 0x0800;

// One entry of the central directory, fields in the format's order. The
// name, extra field and comment are the bytes as stored.
struct TZipHeader {
  uint16_t MadeByVersion = 0;
  uint16_t RequiredVersion = 0;
  uint16_t Flag = 0;
  uint16_t CompressionMethod = 0;
  uint32_t ModifiedDateTime = 0;  // MS-DOS date (high word) and time (low word)
  uint32_t CRC32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t DiskNumberStart = 0;
  uint16_t InternalAttributes = 0;
  uint32_t ExternalAttributes = 0;
  uint32_t LocalHeaderOffset = 0;
  std::string FileName;
  std::string ExtraField;
  std::string FileComment;
  // The position of the previous directory entry of the same name bucket, or
  // -1: the chains of TQLZipFile's name hash.
  int32_t NextItemIndex = -1;
};

// The fields a directory entry and a transfer block share, from "version
// made by" to "external attributes" (38 bytes, after the 4-byte signature):
// appended from AEnTete with the lengths of its texts, or read into AEnTete
// with the lengths of the texts that follow (name, extra field, comment).
inline constexpr int64_t kZipTailleChampsRepertoire = 38;
void AjouterChampsRepertoireZip(std::string& ASortie, const TZipHeader& AEnTete);
void LireChampsRepertoireZip(const uint8_t* AChamps, TZipHeader& AEnTete, size_t& ALongueurNom,
                             size_t& ALongueurExtra, size_t& ALongueurCommentaire);

// MS-DOS date and time (2-second precision, years 1980 to 2107) of a local
// date-time and back. Dates outside that range are clamped to it.
uint32_t DateTimeEnDateHeureDos(TDateTime ADateTime);
TDateTime DateHeureDosEnDateTime(uint32_t ADateHeure);

// The relative path an entry name (or a caller's relative name) gives under
// a destination folder: "\" turned into "/". A name that is absolute, carries
// a drive ("C:") or server ("\\server") head, or holds a ".." part raises
// EZipException Zip_RS_NomHorsDossier.
String CheminRelatifSur(StringView ANom);

class TZipFile {
 public:
  // APosition: uncompressed bytes handled so far in the entry.
  using TZipProgressEvent =
      std::function<void(TZipFile& ASender, const String& AFileName, const TZipHeader& AHeader, int64_t APosition)>;

  TZipFile();
  virtual ~TZipFile();
  TZipFile(const TZipFile&) = delete;
  TZipFile& operator=(const TZipFile&) = delete;

  // zmRead opens an existing file, zmReadWrite an existing one for adding,
  // zmWrite creates (or empties) the file.
  void Open(const String& AZipFileName, TZipMode AOpenMode);
  // The stream stays the caller's. zmWrite writes a new archive from the
  // stream's position; the others read the archive the stream holds.
  void Open(TStream& AZipFileStream, TZipMode AOpenMode);
  // Writes the central directory when opened for writing, then closes.
  void Close();

  // Adds an entry: the bytes, the stream from its position to its end, or a
  // file (dated as the file). Entries are dated now otherwise.
  void Add(const std::vector<uint8_t>& AData, const String& AArchiveFileName, TZipCompression ACompression = zcDeflate);
  void Add(TStream& AData, const String& AArchiveFileName, TZipCompression ACompression = zcDeflate);
  void AddFile(const String& AFileName, const String& AArchiveFileName, TZipCompression ACompression = zcDeflate);

  // Extracts the entry into the folder APath (its stored folders recreated
  // with ACreateSubdirs, else the file lands in APath itself), as
  // ExtraireEntrees does. A name that would leave APath raises EZipException.
  void Extract(int AIndex, const String& APath, bool ACreateSubdirs = true);
  // Extracts the entries as one whole into APath. Every name is checked
  // first; every file is then written, flushed, into a staging folder inside
  // APath, and moved to its place (replacing a file there) only once all
  // were read and checked. On a refusal nothing of the extraction stays: the
  // staging folder goes, and so do the folders made for it.
  void ExtraireEntrees(const std::vector<int>& AIndices, const String& APath, bool ACreateSubdirs = true);
  // The path Extract writes the entry to (with its trailing "/" for a
  // folder entry), checked as Extract checks it.
  String CheminExtraction(int AIndex, const String& APath, bool ACreateSubdirs);

  // An entry and the path it is extracted to: a path ending with "/" is a
  // folder made for a folder entry.
  struct TCibleExtraction {
    int Index = -1;
    String Chemin;
  };
  // Extracts the entries to their paths as ExtraireEntrees does, staging in
  // the folder APath (which every path must lie in, on the same file system).
  void ExtraireVers(const String& APath, const std::vector<TCibleExtraction>& ACibles);
  // Extracts the entry to the file ACheminFichier (created or replaced): it
  // is written beside it, flushed, then renamed over it.
  void ExtraireVersFichier(int AIndex, const String& ACheminFichier);
  // Writes the entry's uncompressed bytes at ADestination's position, through
  // 1 MiB buffers whatever the entry's size. Its declared size is counted
  // against Limites first; the output stops at that size: more data raises
  // Zip_RS_TailleDeclareeDepassee, less or another CRC-32 raises
  // Zip_RS_EntreeEndommagee.
  void Read(int AIndex, TStream& ADestination);
  // The same, whole in memory: an entry declaring more than
  // Limites.LectureEnMemoireMax is refused before anything is read.
  std::vector<uint8_t> Read(int AIndex);

  int FileCount() const { return static_cast<int>(FFiles.size()); }
  // The entry's name, decoded (UTF-8 with flag bit 11, else code page 437).
  String FileName(int AIndex) const;
  const TZipHeader& FileInfo(int AIndex) const;
  // The position of the entry named exactly AFileName, or -1.
  int IndexOf(StringView AFileName) const;
  TZipMode Mode() const { return FMode; }

  // New names are written in UTF-8 with flag bit 11 (else code page 437).
  bool UTF8Support = true;
  // What reading this archive may deliver; counted from each Open.
  TLimitesExtractionZip Limites = LimitesExtractionZip();
  TZipProgressEvent OnProgress;

 protected:
  // Called when a directory entry is added (read on opening, or added);
  // AChangement is true when the directory now differs from what was read.
  virtual void EntreeRepertoireAjoutee(int /*APosition*/, bool /*AChangement*/) {}
  // Called when the directory is emptied, on opening and closing.
  virtual void RepertoireVide() {}
  // Whether Close writes the directory back (when opened for writing).
  virtual bool RepertoireAEcrire() const { return true; }

  TStream& Flux();
  TZipHeader& EnTete(int AIndex);
  void VerifierEcriture() const;
  void VerifierLecture() const;
  // Reads or writes exactly ACompte bytes, else raises the archive's read or
  // write error.
  void LireExactement(void* ATampon, int64_t ACompte);
  void EcrireExactement(const void* ATampon, int64_t ACompte);
  // Copies ACompte bytes from ASource to ADestination in 1 MiB buffers; a
  // short read raises the archive's read error.
  void CopierOctets(TStream& ASource, TStream& ADestination, int64_t ACompte);
  // The name in the archive's encoding for a new entry, with flag bit 11 set
  // in AEnTete when that is UTF-8.
  std::string EncoderNom(const String& ANom, TZipHeader& AEnTete) const;
  // Writes the local header of AEnTete at the stream's position.
  void EcrireEnTeteLocale(const TZipHeader& AEnTete, uint32_t ASignature);
  // Where the entry's data starts, after its local header (checked).
  int64_t DebutDonnees(int AIndex);
  void AjouterEntreeRepertoire(TZipHeader AEnTete, bool AChangement);
  // Refuses an archive that would need ZIP64 for one more entry.
  void VerifierPlaceEntree() const;
  void SignalerProgression(int AIndex, int64_t APosition);

  int64_t FEndFileData = 0;

 private:
  void LireRepertoire();
  // Whether the 20 bytes at APosition are a ZIP64 locator that leads to a
  // ZIP64 end record just before it.
  [[nodiscard]] bool LocalisateurZip64Reel(int64_t APosition);
  // Counts ATaille more bytes delivered against Limites, or raises.
  void ReserverSortie(uint64_t ATaille, const String& ANom);
  void EcrireRepertoire();
  void AjouterDepuisFlux(TStream& AData, const String& AArchiveFileName, TZipCompression ACompression,
                         uint32_t ADateHeure);

  TStream* FStream = nullptr;
  std::unique_ptr<TStream> FFluxPossede;
  TZipMode FMode = zmClosed;
  std::vector<TZipHeader> FFiles;
  std::string FCommentaire;
  // Bytes counted by ReserverSortie since Open.
  uint64_t FSortieReservee = 0;
};

}  // namespace ql

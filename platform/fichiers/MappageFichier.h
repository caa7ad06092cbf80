// A file mapped read-only into memory: its bytes read in place, without a
// copy, for as long as the mapping lives. Paths are the system's native UTF-8
// bytes. Also here: a temporary file without a name, written then read back
// through such a mapping (data too large to hold in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ql::platform {

class TMappageFichier {
 public:
  // Maps the whole of AChemin, read-only and private to the process. Raises
  // ErreurPlateforme ("CreateFile" when the file cannot be opened, with
  // ERROR_ACCESS_DENIED at once for what is not a regular file: a FIFO, a
  // device, a folder; "MapViewOfFile" when it cannot be mapped). An empty
  // file gives an empty mapping.
  explicit TMappageFichier(const std::string& AChemin);
  ~TMappageFichier();
  TMappageFichier(const TMappageFichier&) = delete;
  TMappageFichier& operator=(const TMappageFichier&) = delete;

  // The file's bytes as they were mapped. A file shortened meanwhile by
  // another program makes reads past its new end fault: the files mapped
  // here are replaced by rename, never rewritten in place.
  std::span<const uint8_t> Octets() const { return {FDebut, FTaille}; }

 private:
  const uint8_t* FDebut = nullptr;
  size_t FTaille = 0;
};

// A temporary file that never has a name (O_TMPFILE; where the folder's
// file system lacks it, a random name removed at once): nothing of it stays
// once it is closed, even when the process dies. Bytes are appended, then
// read back whole, mapped read-only. Owner 0600.
class TFichierAnonyme {
 public:
  // In ADossier (DossierTemporaire() for the process's temporary folder).
  // Raises ErreurPlateforme ("CreateFile") when the file cannot be made.
  explicit TFichierAnonyme(const std::string& ADossier);
  ~TFichierAnonyme();
  TFichierAnonyme(const TFichierAnonyme&) = delete;
  TFichierAnonyme& operator=(const TFichierAnonyme&) = delete;

  // Appends the bytes; raises ErreurPlateforme ("WriteFile": a full disk).
  void Ajouter(const uint8_t* AOctets, std::size_t ATaille);
  uint64_t Taille() const { return FTaille; }
  // The bytes written so far, mapped read-only: valid until the next
  // Ajouter or the file's end. Raises ErreurPlateforme ("MapViewOfFile").
  std::span<const uint8_t> Octets();

 private:
  void Demapper();

  int FDescripteur = -1;
  uint64_t FTaille = 0;
  const uint8_t* FMappage = nullptr;
  std::size_t FTailleMappee = 0;
};

}  // namespace ql::platform

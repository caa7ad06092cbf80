/*
 * Maps files read-only through mmap, either an existing file whole or an unnamed temporary file
 * that is first filled by appending. TMappageFichier does its mapping in the constructor and then
 * keeps only an address and a size, while TFichierAnonyme keeps its descriptor open and maps on
 * the first read after a write. Each append drops the current mapping, so spans handed out earlier
 * end with it.
 */
#include "platform/fichiers/MappageFichier.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Descripteur.h"

namespace ql::platform {

TMappageFichier::TMappageFichier(const std::string& AChemin) {
  const int descripteur = OuvrirFichierOrdinaireLecture(AChemin);
  struct stat etat {};
  if (::fstat(descripteur, &etat) != 0) {
    // Read before the descriptor is closed, since close() may change errno.
    const int32_t code = CodeDerniereErreur();
    FermerDescripteur(descripteur);
    throw ErreurPlateforme("GetFileSize", code);
  }
  if (static_cast<uint64_t>(etat.st_size) > std::numeric_limits<size_t>::max()) {
    FermerDescripteur(descripteur);
    throw ErreurPlateforme("MapViewOfFile", ERROR_INVALID_PARAMETER);
  }
  FTaille = static_cast<size_t>(etat.st_size);
  // mmap refuses a length of zero, so an empty file keeps FDebut null and the destructor has
  // nothing to unmap.
  if (FTaille > 0) {
    void* adresse = ::mmap(nullptr, FTaille, PROT_READ, MAP_PRIVATE, descripteur, 0);
    if (adresse == MAP_FAILED) {
      const int32_t code = CodeDerniereErreur();
      FermerDescripteur(descripteur);
      throw ErreurPlateforme("MapViewOfFile", code);
    }
    FDebut = static_cast<const uint8_t*>(adresse);
  }
  // The mapping keeps its own reference to the file.
  FermerDescripteur(descripteur);
}

TMappageFichier::~TMappageFichier() {
  if (FDebut) ::munmap(const_cast<uint8_t*>(FDebut), FTaille);
}

TFichierAnonyme::TFichierAnonyme(const std::string& ADossier) {
  do {
    FDescripteur = ::open(ADossier.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (FDescripteur < 0 && errno == EINTR);
  // A kernel that does not know O_TMPFILE sees an attempt to open a folder for writing and answers
  // EISDIR.
  if (FDescripteur < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a name no one guesses, gone at
    // once.
    std::string modele = ADossier + "/.anonyme-XXXXXX";
    FDescripteur = ::mkostemp(modele.data(), O_CLOEXEC);
    if (FDescripteur >= 0) ::unlink(modele.c_str());
  }
  if (FDescripteur < 0) throw ErreurPlateforme("CreateFile", CodeDerniereErreur());
}

TFichierAnonyme::~TFichierAnonyme() {
  Demapper();
  if (FDescripteur >= 0) FermerDescripteur(FDescripteur);
}

void TFichierAnonyme::Demapper() {
  if (FMappage) ::munmap(const_cast<uint8_t*>(FMappage), FTailleMappee);
  FMappage = nullptr;
  FTailleMappee = 0;
}

void TFichierAnonyme::Ajouter(const uint8_t* AOctets, std::size_t ATaille) {
  // Without this, Octets would find the old mapping and return a span that lacks the new bytes.
  Demapper();
  while (ATaille > 0) {
    // write() may take fewer bytes than asked: of 10 it may take 6, and the next turn sends the
    // other 4. FTaille counts what was written, even when a later turn fails.
    const ssize_t ecrits = ::write(FDescripteur, AOctets, ATaille);
    if (ecrits < 0) {
      if (errno == EINTR) continue;
      throw ErreurPlateforme("WriteFile", CodeDerniereErreur());
    }
    AOctets += ecrits;
    ATaille -= static_cast<std::size_t>(ecrits);
    FTaille += static_cast<uint64_t>(ecrits);
  }
}

std::span<const uint8_t> TFichierAnonyme::Octets() {
  if (FTaille == 0) return {};
  if (FTaille > std::numeric_limits<std::size_t>::max()) throw ErreurPlateforme("MapViewOfFile", ERROR_INVALID_PARAMETER);
  if (!FMappage) {
    void* adresse = ::mmap(nullptr, static_cast<std::size_t>(FTaille), PROT_READ, MAP_SHARED, FDescripteur, 0);
    if (adresse == MAP_FAILED) throw ErreurPlateforme("MapViewOfFile", CodeDerniereErreur());
    FMappage = static_cast<const uint8_t*>(adresse);
    FTailleMappee = static_cast<std::size_t>(FTaille);
  }
  return {FMappage, FTailleMappee};
}

}  // namespace ql::platform

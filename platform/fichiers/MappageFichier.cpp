#include "platform/fichiers/MappageFichier.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Descripteur.h"

namespace ql::platform {

TMappageFichier::TMappageFichier(const std::string& AChemin) {
  const int descripteur = OuvrirFichierOrdinaireLecture(AChemin);
  struct stat etat {};
  if (::fstat(descripteur, &etat) != 0) {
    const int32_t code = CodeDerniereErreur();
    FermerDescripteur(descripteur);
    throw ErreurPlateforme("GetFileSize", code);
  }
  if (static_cast<uint64_t>(etat.st_size) > std::numeric_limits<size_t>::max()) {
    FermerDescripteur(descripteur);
    throw ErreurPlateforme("MapViewOfFile", ERROR_INVALID_PARAMETER);
  }
  FTaille = static_cast<size_t>(etat.st_size);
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

}  // namespace ql::platform

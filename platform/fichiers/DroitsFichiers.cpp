#include "platform/fichiers/DroitsFichiers.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

int32_t ReserverAuProprietaire(const std::string& AChemin, bool AForcer) {
  struct stat etat {};
  if (::lstat(AChemin.c_str(), &etat) != 0) return CodeDerniereErreur();
  if (S_ISLNK(etat.st_mode)) return ERROR_INVALID_PARAMETER;
  const mode_t mode = S_ISDIR(etat.st_mode) ? 0700 : 0600;
  const uid_t proprietaire = ::geteuid();
  if (!AForcer && etat.st_uid == proprietaire && (etat.st_mode & 07777) == mode) return ERROR_SUCCESS;
  // Owner first: a path another user owns stays as it is when it cannot be taken.
  if ((AForcer || etat.st_uid != proprietaire) && ::lchown(AChemin.c_str(), proprietaire, static_cast<gid_t>(-1)) != 0)
    return CodeDerniereErreur();
  if (::chmod(AChemin.c_str(), mode) != 0) return CodeDerniereErreur();
  return ERROR_SUCCESS;
}

}  // namespace ql::platform

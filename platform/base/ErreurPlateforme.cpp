/*
 * Translates errno values into Windows-style codes and gives those codes a French text. A failing
 * call goes through LeverDerniereErreur, which reads errno, looks it up in kCorrespondances and
 * throws; the exception's constructor then finds the text in kMessages. An errno without a row
 * goes through CodeErrnoBrut, and for a code bearing the raw-errno flag MessageSysteme asks
 * strerror_r instead. Both tables are constant and scanned from the top, so no set-up call is
 * needed before the first use.
 */
#include "platform/base/ErreurPlateforme.h"

#include <cerrno>
#include <cstring>

namespace ql::platform {

namespace {

// One row of the errno table. Several errno may share a code, as EACCES, EPERM and EISDIR share
// ERROR_ACCESS_DENIED, so a code cannot be turned back into the errno it came from. The codes used
// in the table also have a row in kMessages; a new row whose code is absent there would give
// exceptions that name the operation but not the reason.
struct TCorrespondanceErrno {
  int Errno;
  int32_t Code;
};

// errno → code. Where POSIX has two names for one errno (EAGAIN and
// EWOULDBLOCK, ENOTSUP and EOPNOTSUPP) the first one listed wins.
constexpr TCorrespondanceErrno kCorrespondances[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},     {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},      {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},      {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},  {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EROFS, ERROR_WRITE_PROTECT},       {EBUSY, ERROR_SHARING_VIOLATION},
    {ENOSYS, ERROR_NOT_SUPPORTED},      {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
    {EINVAL, ERROR_INVALID_PARAMETER},  {EPIPE, ERROR_BROKEN_PIPE},
    {ESRCH, ERROR_INVALID_PARAMETER},  // no such process, as opening one answers
    {ENOSPC, ERROR_DISK_FULL},          {EDQUOT, ERROR_DISK_FULL},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},   {EEXIST, ERROR_ALREADY_EXISTS},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ETIME, WAIT_TIMEOUT},              {ECANCELED, ERROR_OPERATION_ABORTED},
    {EINPROGRESS, ERROR_IO_PENDING},    {EIO, ERROR_IO_DEVICE},
    {EINTR, WSAEINTR},                  {EAGAIN, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},            {ENOTSOCK, WSAENOTSOCK},
    {EMSGSIZE, WSAEMSGSIZE},            {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},            {ENETUNREACH, WSAENETUNREACH},
    {ECONNABORTED, WSAECONNABORTED},    {ECONNRESET, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},              {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},            {ESHUTDOWN, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},          {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

// One row of the text table. A code needs a single row, since the scan stops at the first equal
// one and a second would never be read. Texte points to a literal, which lives as long as the
// program, so nothing has to be freed.
struct TMessageCode {
  int32_t Code;
  const char* Texte;
};

// The system texts of the codes, in French as the rest of the system speaks.
constexpr TMessageCode kMessages[] = {
    {ERROR_SUCCESS, "L'opération a réussi."},
    {ERROR_FILE_NOT_FOUND, "Le fichier est introuvable."},
    {ERROR_PATH_NOT_FOUND, "Le chemin d'accès est introuvable."},
    {ERROR_TOO_MANY_OPEN_FILES, "Trop de fichiers sont ouverts."},
    {ERROR_ACCESS_DENIED, "Accès refusé."},
    {ERROR_INVALID_HANDLE, "Descripteur non valide."},
    {ERROR_NOT_ENOUGH_MEMORY, "Mémoire insuffisante pour cette opération."},
    {ERROR_NOT_SAME_DEVICE, "Le fichier ne peut pas être déplacé vers un autre volume."},
    {ERROR_WRITE_PROTECT, "Le support est protégé en écriture."},
    {ERROR_SHARING_VIOLATION, "Le fichier est utilisé par un autre processus."},
    {ERROR_HANDLE_EOF, "Fin de fichier atteinte."},
    {ERROR_NOT_SUPPORTED, "Cette demande n'est pas prise en charge."},
    {ERROR_INVALID_PARAMETER, "Paramètre incorrect."},
    {ERROR_INVALID_PASSWORD, "Le mot de passe réseau spécifié est incorrect."},
    {NTE_BAD_DATA, "Données incorrectes."},
    {NTE_BAD_SIGNATURE, "Signature non valide."},
    {NTE_BAD_KEY, "Clé non valide."},
    {NTE_NO_KEY, "La clé n'existe pas."},
    {CRYPT_E_NOT_FOUND, "Impossible de trouver l'objet ou la propriété."},
    {CRYPT_E_ASN1_BADTAG, "ASN1 : étiquette incorrecte."},
    {STATUS_INVALID_SIGNATURE, "La signature cryptographique n'est pas valide."},
    {ERROR_INVALID_NAME, "La syntaxe du nom de fichier, de répertoire ou de volume est incorrecte."},
    {ERROR_BROKEN_PIPE, "Le canal de communication a été fermé."},
    {ERROR_DISK_FULL, "Espace insuffisant sur le disque."},
    {ERROR_DIR_NOT_EMPTY, "Le répertoire n'est pas vide."},
    {ERROR_ALREADY_EXISTS, "Impossible de créer un fichier déjà existant."},
    {ERROR_FILENAME_EXCED_RANGE, "Le nom de fichier est trop long."},
    {ERROR_PIPE_BUSY, "Toutes les instances du canal de communication sont occupées."},
    {ERROR_NO_DATA, "Le canal de communication est en cours de fermeture."},
    {ERROR_PIPE_NOT_CONNECTED, "Aucun processus n'est à l'autre extrémité du canal."},
    {ERROR_MORE_DATA, "D'autres données sont disponibles."},
    {WAIT_TIMEOUT, "Le délai d'attente a expiré."},
    {ERROR_NO_MORE_ITEMS, "Il n'y a plus de données."},
    {ERROR_PIPE_CONNECTED, "Un processus est connecté à chaque extrémité du canal."},
    {ERROR_OPERATION_ABORTED, "L'opération d'entrée/sortie a été abandonnée."},
    {ERROR_IO_INCOMPLETE, "L'opération d'entrée/sortie n'est pas terminée."},
    {ERROR_IO_PENDING, "Opération d'entrée/sortie en cours."},
    {ERROR_BADDB, "La base de données du Registre de configuration est endommagée."},
    {ERROR_SERVICE_REQUEST_TIMEOUT, "Le service n'a pas répondu assez vite à la demande de lancement ou de contrôle."},
    {ERROR_SERVICE_ALREADY_RUNNING, "Une instance du service s'exécute déjà."},
    {ERROR_SERVICE_DISABLED,
     "Le service ne peut pas être démarré, soit parce qu'il a été désactivé, soit parce qu'il n'a pas de "
     "périphériques activés associés."},
    {ERROR_SERVICE_DOES_NOT_EXIST, "Le service spécifié n'existe pas en tant que service installé."},
    {ERROR_SERVICE_CANNOT_ACCEPT_CTRL, "Le service ne peut pas accepter de messages de contrôle pour l'instant."},
    {ERROR_SERVICE_NOT_ACTIVE, "Le service n'a pas été démarré."},
    {ERROR_SERVICE_MARKED_FOR_DELETE, "Le service spécifié a été marqué pour suppression."},
    {ERROR_SERVICE_EXISTS, "Le service spécifié existe déjà."},
    {ERROR_IO_DEVICE, "Erreur de périphérique d'entrée/sortie."},
    {ERROR_CONNECTION_INVALID, "Aucune tentative de connexion réseau n'a été effectuée avec l'adresse spécifiée."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "Le type de ressource spécifié est introuvable dans le fichier image."},
    {WSAEINTR, "L'opération a été interrompue."},
    {WSAEWOULDBLOCK, "L'opération non bloquante ne peut pas aboutir immédiatement."},
    {WSAEALREADY, "Une opération est déjà en cours sur ce socket."},
    {WSAENOTSOCK, "L'opération porte sur un objet qui n'est pas un socket."},
    {WSAEMSGSIZE, "Le message est trop long."},
    {WSAEAFNOSUPPORT, "Famille d'adresses non prise en charge."},
    {WSAEADDRINUSE, "L'adresse de socket est déjà utilisée."},
    {WSAEADDRNOTAVAIL, "L'adresse demandée n'est pas valide dans son contexte."},
    {WSAENETDOWN, "Le réseau est inactif."},
    {WSAENETUNREACH, "Le réseau est impossible à atteindre."},
    {WSAECONNABORTED, "La connexion a été abandonnée par la machine locale."},
    {WSAECONNRESET, "La connexion a été fermée par l'hôte distant."},
    {WSAENOBUFS, "Mémoire tampon insuffisante pour l'opération sur le socket."},
    {WSAEISCONN, "Le socket est déjà connecté."},
    {WSAENOTCONN, "Le socket n'est pas connecté."},
    {WSAESHUTDOWN, "Le socket a été fermé dans ce sens."},
    {WSAETIMEDOUT, "La connexion n'a pas répondu dans le délai imparti."},
    {WSAECONNREFUSED, "La connexion a été refusée par la machine distante."},
    {WSAEHOSTUNREACH, "L'hôte est impossible à atteindre."},
    {WSAEINVAL, "Un argument non valide a été fourni."},
    {WSAESOCKTNOSUPPORT, "Le type de socket n'est pas pris en charge dans cette famille d'adresses."},
    {WSATYPE_NOT_FOUND, "Le type de classe est introuvable."},
    {WSAHOST_NOT_FOUND, "Hôte inconnu."},
    {WSATRY_AGAIN, "Le nom de l'hôte est introuvable pour l'instant, réessayez plus tard."},
    {WSANO_RECOVERY, "Une erreur irrécupérable s'est produite lors de la recherche dans la base de données."},
    {WSANO_DATA, "Le nom demandé est valide, mais aucune donnée du type requis n'a été trouvée."},
    {ERROR_WINHTTP_TIMEOUT, "Le délai d'attente de l'opération a expiré."},
    {ERROR_WINHTTP_INTERNAL_ERROR, "Une erreur interne s'est produite."},
    {ERROR_WINHTTP_INVALID_URL, "L'URL n'est pas valide."},
    {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, "Le schéma de l'URL n'a pas pu être reconnu ou n'est pas pris en charge."},
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, "Le nom ou l'adresse du serveur n'a pas pu être résolu."},
    {ERROR_WINHTTP_LOGIN_FAILURE, "La connexion a échoué."},
    {ERROR_WINHTTP_OPERATION_CANCELLED, "L'opération a été annulée."},
    {ERROR_WINHTTP_CANNOT_CONNECT, "Impossible d'établir une connexion avec le serveur."},
    {ERROR_WINHTTP_CONNECTION_ERROR, "La connexion avec le serveur a été réinitialisée ou interrompue."},
    {ERROR_WINHTTP_RESEND_REQUEST, "La requête doit être envoyée de nouveau."},
    {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, "Le certificat du serveur est expiré ou pas encore valide."},
    {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, "Le nom du certificat du serveur ne correspond pas au serveur."},
    {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, "Le serveur demande un certificat d'authentification du client."},
    {ERROR_WINHTTP_SECURE_INVALID_CA, "Le certificat du serveur a été émis par une autorité non approuvée."},
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "La réponse du serveur n'a pas pu être analysée."},
    {ERROR_WINHTTP_REDIRECT_FAILED, "La redirection a échoué."},
    {ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT, "Le script de configuration automatique du proxy contient une erreur."},
    {ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT, "Le script de configuration automatique du proxy n'a pas pu être téléchargé."},
    {ERROR_WINHTTP_SECURE_CERT_REVOKED, "Le certificat du serveur a été révoqué."},
    {ERROR_WINHTTP_SECURE_FAILURE, "Une erreur de sécurité s'est produite sur la connexion chiffrée."},
    {ERROR_WINHTTP_AUTODETECTION_FAILED, "La détection automatique du proxy a échoué."},
    {ERROR_WINHTTP_HEADER_SIZE_OVERFLOW, "La taille des en-têtes de la réponse dépasse la limite."},
    {ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW, "La taille de la réponse dépasse la limite."},
};

}  // namespace

// EAGAIN gives WSAEWOULDBLOCK, ENOENT gives ERROR_FILE_NOT_FOUND. It reads its argument and not
// errno itself, so a caller with work to do between the failure and the throw can save errno first
// and pass the copy, as LireNumeroSession does around close.
int32_t CodeDepuisErrno(int AErrno) {
  // Zero has no row: without this test, success would fall through to CodeErrnoBrut like an
  // unlisted errno.
  if (AErrno == 0) return ERROR_SUCCESS;
  for (const auto& c : kCorrespondances) {
    if (c.Errno == AErrno) return c.Code;
  }
  // An errno without a row keeps its own number instead of being reduced to one general code.
  // ELOOP, 40 on Linux, ends here.
  return CodeErrnoBrut(AErrno);
}

// Later calls can overwrite errno, so this has to run straight after the one that failed, with no
// other system or library call in between. With errno at 0 it gives ERROR_SUCCESS.
int32_t CodeDerniereErreur() { return CodeDepuisErrno(errno); }

// Never returns. AOperation goes into the exception's text and is also what GenreErreurSocketTcp
// compares with fixed names such as "send" or "connect", so renaming it at a call site can change
// how the error is classed.
void LeverDerniereErreur(const char* AOperation) { throw ErreurPlateforme(AOperation, CodeDerniereErreur()); }

// Looks in kMessages first, then tries the flagged errno form, and returns an empty text for a
// code known to neither. An unknown code raises nothing, which matters because ErreurPlateforme's
// constructor calls this while another failure is being reported.
std::string MessageSysteme(int32_t ACode) {
  for (const auto& m : kMessages) {
    if (m.Code == ACode) return m.Texte;
  }
  // The upper 16 bits must equal the flag and the lower 16 hold the errno, so the flag needs its
  // own low 16 bits clear for the test ever to hold. With the flag plus 40, the mask 0xFFFF leaves
  // 40, and strerror_r describes ELOOP.
  if ((ACode & ~0xFFFF) == kDrapeauErrnoBrut) {
    // Wherever strerror_r puts the text, it is copied into the returned std::string before this
    // buffer goes out of scope.
    char tampon[256];
    // GNU strerror_r returns the text, which may not live in the buffer.
    return strerror_r(ACode & 0xFFFF, tampon, sizeof tampon);
  }
  return {};
}

// The base class is built before the members, so AOperation is still whole when the text is joined
// and is moved into FOperation only afterwards. "connect" with WSAECONNREFUSED gives "connect : La
// connexion a été refusée par la machine distante."; for a code without a text, what() ends after
// the colon and FCode alone tells the reason.
ErreurPlateforme::ErreurPlateforme(std::string AOperation, int32_t ACode)
    : std::runtime_error(AOperation + " : " + MessageSysteme(ACode)),
      FOperation(std::move(AOperation)),
      FCode(ACode) {}

}  // namespace ql::platform

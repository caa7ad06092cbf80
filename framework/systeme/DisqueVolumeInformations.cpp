/*
 * Tells whether a drive or folder is usable by listing its content and turning the outcome into a
 * disk status. The listing gives a numeric code, either success, no more files, or the one carried
 * by the platform's exception; StatutDeCodeErreur maps that code to a status. LeDisqueEstPret then
 * reduces the status to yes or no.
 */
#include "framework/systeme/DisqueVolumeInformations.h"

#include <string>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/fichiers/SystemeFichiers.h"

namespace ql {

namespace {

// Codes of the drive searches that the project's error table has no name for.
constexpr int32_t kErreurPlusDeFichiers = 18;
constexpr int32_t kErreurPasPret = 21;
constexpr int32_t kErreurPasDisqueDos = 26;
constexpr int32_t kErreurDisqueHandlePlein = 39;
constexpr int32_t kErreurReseauInaccessible = 1231;
constexpr int32_t kErreurConnexionAbandonnee = 1236;
constexpr int32_t kErreurDisqueCorrompu = 1393;
constexpr int32_t kErreurSupportNonReconnu = 1785;
// The value exceeds the largest int32_t, so the cast makes it negative, the form in which a signed
// ACode can match it.
constexpr int32_t kStgDisqueProtegeEnEcriture = static_cast<int32_t>(0x80030013);

}  // namespace

EDiskStatus TDisqueInfos::StatutDeCodeErreur(int32_t ACode) {
  switch (ACode) {
    case platform::ERROR_SUCCESS: return DS_DiskHasFiles;
    case platform::ERROR_FILE_NOT_FOUND: return DS_FileNotFound;
    case platform::ERROR_PATH_NOT_FOUND: return DS_PathNotFound;
    case kErreurPlusDeFichiers: return DS_DiskIsEmpty;
    case kErreurPasPret: return DS_NoDiskInDrive;
    case kErreurPasDisqueDos: return DS_DiskIsUnAccessible;
    case kErreurDisqueHandlePlein:
    case platform::ERROR_DISK_FULL: return DS_DiskIsFull;
    case kErreurReseauInaccessible:
    case kErreurConnexionAbandonnee: return DS_NetworkUnReachable;
    case kErreurDisqueCorrompu: return DS_DiskIsCorrupted;
    case kErreurSupportNonReconnu: return DS_DiskIsUnFormatted;
    case kStgDisqueProtegeEnEcriture: return DS_DiskIsWriteProtected;
    default: return DS_UnKnown;
  }
}

EDiskStatus TDisqueInfos::GetStatutDisque(StringView AStrLecteur, String* APtrMessage, bool AEstUnLecteur) {
  // With AEstUnLecteur the text is listed as given; otherwise its mount point is looked up first
  // and that is what gets listed. The lookup is outside the try, so an exception it raises reaches
  // the caller.
  const std::string lecteur = AEstUnLecteur ? StringVersUtf8(AStrLecteur)
                                            : platform::PointDeMontage(StringVersUtf8(AStrLecteur));
  int32_t code = platform::ERROR_SUCCESS;
  try {
    // An empty listing is not a failure: code 18 becomes DS_DiskIsEmpty.
    if (platform::ListerDossier(lecteur).empty()) code = kErreurPlusDeFichiers;
  } catch (const platform::ErreurPlateforme& e) {
    code = e.Code();
    // The search of a folder that is not there finds no path, as on a drive
    // that does not exist.
    if (code == platform::ERROR_FILE_NOT_FOUND) code = platform::ERROR_PATH_NOT_FOUND;
  }
  const EDiskStatus statut = StatutDeCodeErreur(code);
  // For a listing that succeeded, empty or not, the caller's string is left untouched, so it may
  // still hold an earlier text.
  if (APtrMessage && code != platform::ERROR_SUCCESS && code != kErreurPlusDeFichiers) {
    const String texte = statut == DS_UnKnown ? ChargerChaineRessource(DisqueVolumeInformations_RS_DisqueInaccessible)
                                              : MessageSystemeErreur(code);
    String racine = Utf8VersString(lecteur);
    // Adds the final slash only when missing: /mnt/usb is shown as (/mnt/usb/), while / stays (/).
    if (!racine.ends_with(u'/')) racine += u'/';
    *APtrMessage = texte + Format(u" (%s)", racine);
  }
  return statut;
}

bool TDisqueInfos::LeDisqueEstPret(StringView AStrLecteur, String* APtrMessage, bool AEstUnLecteur) {
  // Ready means the listing could be made, not that writing will work: a full disk counts as
  // ready. A missing folder has its code changed to path not found, gives DS_PathNotFound and so
  // answers false, as does any unrecognised code.
  switch (GetStatutDisque(AStrLecteur, APtrMessage, AEstUnLecteur)) {
    case DS_Success:
    case DS_FileNotFound:
    case DS_DiskHasFiles:
    case DS_DiskIsEmpty:
    case DS_DiskIsFull: return true;
    default: return false;
  }
}

}  // namespace ql

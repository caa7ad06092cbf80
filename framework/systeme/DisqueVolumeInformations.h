// Whether a drive (on this system, the file system mounted at a folder) is
// ready to be read or written, told from a search of its root.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

QL_RESOURCESTRING(DisqueVolumeInformations_RS_DisqueInaccessible, u"Le disque est inaccessible.")

QL_ENUMERATION(EDiskStatus, DS_UnKnown, DS_Success, DS_FileNotFound, DS_PathNotFound, DS_DriveIsInvalid,
               DS_DiskHasFiles, DS_DiskIsEmpty, DS_NoDiskInDrive, DS_DiskIsUnAccessible, DS_DiskIsFull,
               DS_DiskIsCorrupted, DS_DiskIsUnFormatted, DS_DiskIsWriteProtected, DS_NetworkUnReachable)

class TDisqueInfos : public TClasseNonInstanciable {
 public:
  // Lists the root of the drive of AStrLecteur (the mount point holding it,
  // or AStrLecteur itself when AEstUnLecteur): entries give DS_DiskHasFiles,
  // none DS_DiskIsEmpty, a failure the status of its code. APtrMessage, when
  // given, receives the reason of a failure followed by " (<drive>/)".
  static EDiskStatus GetStatutDisque(StringView AStrLecteur, String* APtrMessage = nullptr,
                                     bool AEstUnLecteur = false);
  // True for DS_Success, DS_FileNotFound, DS_DiskHasFiles, DS_DiskIsEmpty and
  // DS_DiskIsFull.
  static bool LeDisqueEstPret(StringView AStrLecteur, String* APtrMessage = nullptr, bool AEstUnLecteur = false);

  // The status of a search's error code (the system's codes, as
  // platform/base/ErreurPlateforme gives them).
  static EDiskStatus StatutDeCodeErreur(int32_t ACode);
};

}  // namespace ql

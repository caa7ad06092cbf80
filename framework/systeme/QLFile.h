// Utility operations on files (the storage engine's file helpers): size,
// dates, comparison, write tests and temporary names.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(QLFile_RS_CreationFichierTemporaireImpossible, u"Création fichier temporaire impossible")
QL_RESOURCESTRING(QLFile_RS_Octets, u"o.")
QL_RESOURCESTRING(QLFile_RS_Kilooctets, u"Ko")
QL_RESOURCESTRING(QLFile_RS_Megaoctets, u"Mo")
QL_RESOURCESTRING(QLFile_RS_Gigaoctets, u"Go")
QL_RESOURCESTRING(QLFile_RS_Teraoctets, u"To")

class TFile : public TClasseNonInstanciable {
 public:
  // The size of the file APath; 0 when it is missing.
  static int64_t GetSize(StringView APath);
  // The time of the last write of the file (or folder) APath, in local time;
  // 0 when nothing can be found at that path. Never raises for a missing file.
  static TDateTime LastWriteTime(StringView APath);
  // Sets the time of the last write of the file APath to ADate, in local
  // time. Raises the system-error exception of the platform's failure.
  static void SetLastWriteTime(StringView APath, TDateTime ADate);
  // True when both files hold the same bytes (read whole: for small files).
  // Raises the platform's error when one cannot be opened.
  static bool SameFile(StringView APath1, StringView APath2);
  // A path with a folder part as it is; a bare name in the current folder.
  static String ExpandName(StringView APath);
  // The size in the largest unit of 1024^i it reaches ("o.", "Ko", "Mo",
  // "Go", "To"), with 2 decimals below 10, 1 below 100 and none above, in the
  // user's number settings: 1536 gives "1,50Ko".
  static String TailleEnChaine(int64_t ATaille);
  // Whether a file can really be created, closed and deleted in APathRep.
  static bool DroitReelDEcrireDansRepertoire(StringView APathRep);
  // Whether ACheminComplet can be opened for writing; otherwise false with
  // the error's message.
  static bool PossibiliteReelleDEcrireLeFichier(StringView ACheminComplet, String& ATexteErreur);
  // A free name "<prefix>_<GUID><extension>" in APathRep (the system's
  // temporary folder when empty). Raises "Création fichier temporaire
  // impossible" when six drawn names all exist.
  static String GetNomFichierTemporaire(StringView APathRep, StringView APrefixe, StringView AExtension);
  // The same name, created empty for the caller alone (mode 0600, and never
  // through a file or link that appeared under the name meanwhile).
  static String CreerFichierTemporaire(StringView APathRep, StringView APrefixe, StringView AExtension);
};

}  // namespace ql

// Fresh names for the temporary files and folders of the process, and a
// small cache of files identified by a text and valid for a given time.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IFournisseurFichierTemporaireApplicatif : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{89DD03AE-B13F-4AAF-8540-2165502E157F}");

  // A free path in the process's folder: a new GUID text and AExtension.
  // The file is not created.
  virtual String NouveauNomFichier(StringView AExtension) = 0;
  // The cached file of AIdentifiant, empty when there is none; an entry
  // whose time is over or whose file is gone is dropped (its file deleted).
  virtual String GetFichierCache(StringView AIdentifiant) = 0;
  // A new folder in the process's folder, created.
  virtual String NouveauRepertoire() = 0;
  // Caches AFichier under AIdentifiant for ADureeVieSecondes (0: for ever).
  // The file an entry of that identifier held before is deleted when it is
  // another one.
  virtual void AjouterFichierCache(StringView AIdentifiant, StringView AFichier, int32_t ADureeVieSecondes) = 0;
};

}  // namespace ql

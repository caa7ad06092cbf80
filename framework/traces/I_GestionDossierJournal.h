// The folder of a journal whose files are named by period: its files, the
// file of a date, the folder itself. The periodicity objects purge a folder
// through it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"
#include "framework/valeurs/Type_SystemTime.h"

namespace ql {

// One file of a journal folder. (The journal interfaces' own TypeInfosFichier
// names a file by its name alone; this one also carries the full path.)
struct TypeInfosFichierDossier {
  String NomRelatif;   // the file name
  String NomComplet;   // the full path
  TDateTime Date = 0;  // last write, local time
  int64_t Taille = 0;  // bytes
};

struct IGestionDossierJournal : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{276610AA-B0CF-40E9-9A34-2C0B277CEDEA}");

  // The journal's files in its folder, oldest first.
  virtual std::vector<TypeInfosFichierDossier> GetFichiers() = 0;
  // The full path of the file of a (UTC) date.
  virtual String GetNomFichier(const TypeSystemTime& ADate) = 0;
  virtual String GetDossier() = 0;
};

}  // namespace ql

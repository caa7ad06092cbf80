// The periodicity of a journal: the file name of a date, and the purge of the
// journal's folder to a size limit.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_GestionDossierJournal.h"
#include "framework/valeurs/Type_SystemTime.h"

namespace ql {

struct IGestionPeriodiciteJournal : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C6FBDF2-2822-4006-BAB9-10EC9C1DE92A}");

  // The file name of the period holding ADate, between APrefixe and ASuffixe.
  // Periods are whole seconds: a journal asks again only when the second
  // changes.
  virtual String GetNomFichier(const TypeSystemTime& ADate, StringView APrefixe, StringView ASuffixe) = 0;
  // The files of the day the periodicity knows of (none for the periodicities
  // of this unit: the journal then names them itself).
  virtual std::vector<String> GetFichiersDuJour() = 0;
  // Deletes the oldest files of the journal's folder beyond the size limit.
  virtual void Purger(const IPtr<IGestionDossierJournal>& AGestionDossier) = 0;
};

}  // namespace ql

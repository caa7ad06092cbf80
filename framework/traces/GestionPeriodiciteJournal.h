// Periodicities of journals: the dated file names of daily journals and the
// purge of a journal's folder to a size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_GestionPeriodiciteJournal.h"

namespace ql {

// The purge rule of the journals: of files listed oldest first with these
// sizes, how many of the oldest go so that the newest files kept add up to
// at most ALimite bytes. Walking from the newest, the first file that makes
// the total exceed the limit goes with every older one, even when the newest
// alone exceeds it. A limit of 0 or less purges nothing.
size_t NombreFichiersAPurger(std::span<const int64_t> ATaillesDuPlusAncien, int64_t ALimite);

// A file of a journal's folder, as the purge sees it.
struct TFichierAPurger {
  String Chemin;  // the full path
  int64_t Taille = 0;
};

// Deletes, of files listed oldest first, those NombreFichiersAPurger gives
// for ALimite. A file that cannot be deleted stays. True when at least one
// file was deleted.
bool PurgerFichiers(std::span<const TFichierAPurger> AFichiersDuPlusAncien, int64_t ALimite);

class TGestionPeriodiciteJournal : public TImplemente<TObjetInterfacable, IGestionPeriodiciteJournal> {
  QL_CLASSE(TGestionPeriodiciteJournal, TObjetInterfacable)

 public:
  // The size limit in KiB (0: no purge); freed with its last reference.
  explicit TGestionPeriodiciteJournal(int64_t ATailleMaxKo);

  std::vector<String> GetFichiersDuJour() override { return {}; }
  // Lists the folder's files (oldest first) and, walking from the newest,
  // deletes every file at which the running total of sizes exceeds the
  // limit, with all older ones. Failures are swallowed: the file stays.
  void Purger(const IPtr<IGestionDossierJournal>& AGestionDossier) override;

  // The limit in bytes.
  int64_t TailleMax() const { return FTailleMax; }

 private:
  const int64_t FTailleMax;
};

// One file a day: prefix, "yyyy-mm-dd", suffix.
class TGestionPeriodiciteJournalQuotidien : public TGestionPeriodiciteJournal {
  QL_CLASSE(TGestionPeriodiciteJournalQuotidien, TGestionPeriodiciteJournal)

 public:
  using TGestionPeriodiciteJournal::TGestionPeriodiciteJournal;

  String GetNomFichier(const TypeSystemTime& ADate, StringView APrefixe, StringView ASuffixe) override;
};

}  // namespace ql

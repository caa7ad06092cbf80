// TJournalHttpPeriodiqueSimple: a text journal of one file a day, named
// after the date (UTC) between the folder and the extension of its path,
// each line optionally preceded by the local time.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"
#include "framework/traces/CustomJournal.h"

namespace ql {

struct IGestionPeriodiciteJournal;

// The time stamp put in front of each line.
enum TypeHorodatageJournal : uint8_t {
  hjAucun = 0,   // the indented text alone
  hjLocal = 1,   // "dd/mm/yyyy hh:nn:ss:zzz : " then the indented text
};

class TJournalHttpPeriodiqueSimple : public TCustomJournal {
  QL_CLASSE(TJournalHttpPeriodiqueSimple, TCustomJournal)

 public:
  // AChemin: the folder followed by "/" and the extension with its dot
  // (".../Journaux/BlacklistageServeur/.log"). The journal starts inactive:
  // its creator switches it on. ATailleMaxMo: the size limit of its files
  // (0: none).
  TJournalHttpPeriodiqueSimple(String ANom, String AChemin, TypeHorodatageJournal AHorodatage, int32_t ATailleMaxMo);

  String GetTypeMime() override { return u"text/plain"; }
  // The file of today (UTC): folder, "yyyy-mm-dd", extension.
  String GetNomFichier() override;

 protected:
  void EcrireLigne(StringView ATexte) override;

 private:
  IPtr<IGestionPeriodiciteJournal> FPeriodicite;
  const TypeHorodatageJournal FHorodatage;
};

}  // namespace ql

// TJournalChangementsMdP: the controller's security journal, one file a day
// in the data folder's "Journaux/Securite" (1 MiB of files kept), active from
// its creation. As a statistics-log provider it gives the file of a day and
// the export folder "Securite".
#pragma once

#include <vector>

#include "controller/journaux/I_JournalChangementsMdP.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/I_Journal.h"

namespace ql {

inline constexpr char16_t kNomJournalChangementsMdP[] = u"JournalChangementsMdP";
inline constexpr char16_t kDossierJournalChangementsMdP[] = u"Securite";

class TJournalChangementsMdP
    : public TImplemente<TObjetInterfacable, IJournalChangementsMdP, IFournisseurLogStatistiques> {
  QL_CLASSE(TJournalChangementsMdP, TObjetInterfacable)

 public:
  explicit TJournalChangementsMdP(IPtr<IDossierSpecial> ADossiers);

  // The day's file ANbJours days before today (UTC, as the journal names its
  // files); whether it exists is not checked.
  std::vector<String> GetFichiersDuJour(int32_t ANbJours) override;
  String GetNomDossier() override { return String(kDossierJournalChangementsMdP); }

  const IPtr<ICustomJournal>& Journal() const { return FJournal; }

 private:
  String DossierJournal() const;

  IPtr<IDossierSpecial> FDossiers;
  IPtr<ICustomJournal> FJournal;
};

}  // namespace ql

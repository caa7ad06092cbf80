// The journal of the mail-outbox base "JournalisationBEE": one file a day in
// its folder below the data folder's journals, lines preceded by the local
// time, "Trace activée"/"Trace désactivée" written when it is switched on or
// off; active from its creation.
#pragma once

#include "controller/journaux/I_JournalisationBEE.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

inline constexpr char16_t kNomJournalisationBEE[] = u"JournalisationBEE";
inline constexpr int32_t kTailleMaxMoJournalisationBEE = 1;

class TJournalisationBEE : public TImplemente<TObjetInterfacable, IJournalisationBEE> {
  QL_CLASSE(TJournalisationBEE, TObjetInterfacable)

 public:
  // ADossierJournaux: the data folder's "Journaux" folder.
  explicit TJournalisationBEE(StringView ADossierJournaux);

  void Ecrire(StringView ALigne) override;
  using IJournalisationBEE::EcrireFormat;
  void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) override;

  // The journal written to.
  const IPtr<TJournalHttpPeriodiqueSimple>& Journal() const { return FJournal; }

 private:
  IPtr<TJournalHttpPeriodiqueSimple> FJournal;
};

}  // namespace ql

// The least journal of the disconnection watcher: its lines go, through the
// formatted write, to a journal of the traces (written only while active).
#pragma once

#include "comm/interlocuteurs/I_JournalGestionDeconnexions.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql {

class TJournalGestionDeconnexions : public TImplemente<TObjetInterfacable, IJournalGestionDeconnexions> {
  QL_CLASSE(TJournalGestionDeconnexions, TObjetInterfacable)

 public:
  explicit TJournalGestionDeconnexions(IPtr<ICustomJournal> AJournal);

  void JournaliserDebutSurveillance(bool AServeur, const TGUID& AIdSurveille, const TGUID& AIdInterlocuteur,
                                    const String& AInformation) override;
  void JournaliserFinSurveillance(bool AServeur, const TGUID& AIdSurveille, const TGUID& AIdInterlocuteur,
                                  const String& AInformation) override;
  void JournaliserSuppressionIdentifiantImage(const TGUID& AIdentifiant) override;
  void JournaliserNotification(const TGUID& AIdInterlocuteur) override;

 private:
  void JournaliserSurveillance(StringView AOperation, bool AServeur, const TGUID& AIdSurveille,
                               const TGUID& AIdInterlocuteur, const String& AInformation);

  IPtr<ICustomJournal> FJournal;
};

}  // namespace ql

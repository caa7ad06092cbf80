// The debugging journal of the disconnection watcher "DebugDeconnexions":
// one file a day, lines preceded by the local time, "Trace activée"/"Trace
// désactivée" written when it is switched on or off. It starts inactive:
// lines given before it is switched on (through its journal interface) are
// lost.
#pragma once

#include "comm/interlocuteurs/I_JournalGestionDeconnexions.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

inline constexpr char16_t kNomJournalGestionDeconnexions[] = u"DebugDeconnexions";
inline constexpr int32_t kTailleMaxMoJournalGestionDeconnexions = 5;

class TJournalGestionDeconnexions : public TImplemente<TJournalHttpPeriodiqueSimple, IJournalGestionDeconnexions> {
  QL_CLASSE(TJournalGestionDeconnexions, TJournalHttpPeriodiqueSimple)

 public:
  // AChemin: the folder followed by "/" and the extension with its dot.
  explicit TJournalGestionDeconnexions(String AChemin);

  void JournaliserDebutSurveillance(bool AServeur, const TGUID& AIdSurveille, const TGUID& AIdInterlocuteur,
                                    const String& AInformation) override;
  void JournaliserFinSurveillance(bool AServeur, const TGUID& AIdSurveille, const TGUID& AIdInterlocuteur,
                                  const String& AInformation) override;
  void JournaliserSuppressionIdentifiantImage(const TGUID& AIdentifiant) override;
  void JournaliserNotification(const TGUID& AIdInterlocuteur) override;

 private:
  void JournaliserSurveillance(StringView AOperation, bool AServeur, const TGUID& AIdSurveille,
                               const TGUID& AIdInterlocuteur, const String& AInformation);
};

}  // namespace ql

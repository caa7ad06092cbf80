// The journal of the disconnection watcher: one line for every start and
// end of a watch, every image identifier leaving a watched interlocutor and
// every interlocutor then notified.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IJournalGestionDeconnexions : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BB43CD57-2381-4EFF-A37C-EED5E239419F}");

  // AServeur: the server watcher (else the client one); AIdSurveille: the
  // watched identifier; AIdInterlocuteur: the interlocutor watched on.
  virtual void JournaliserDebutSurveillance(bool AServeur, const TGUID& AIdSurveille, const TGUID& AIdInterlocuteur,
                                            const String& AInformation) = 0;
  virtual void JournaliserFinSurveillance(bool AServeur, const TGUID& AIdSurveille, const TGUID& AIdInterlocuteur,
                                          const String& AInformation) = 0;
  virtual void JournaliserSuppressionIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void JournaliserNotification(const TGUID& AIdInterlocuteur) = 0;
};

}  // namespace ql

// The system's event journal as the application writes its notable events
// to it.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IJournalEvenements : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{30671A6F-4BE2-42D4-9115-7EBBC11629E2}");

  // APriorite is one of the journal's priority texts; any other writes an
  // error.
  virtual void EcrireEvenement(StringView ACategorie, StringView APriorite, StringView ATitre, StringView ATexte) = 0;
  // Opens the system's viewer of the journal; true when it was launched.
  virtual bool AfficherObservateur() = 0;
};

}  // namespace ql

// The help-card service of the console: it opens the card of a help topic in
// a dialog and gives a card's title. The console registers it in the
// process-wide extension dictionary (framework/objets/DictionnaireExtensions.h);
// forms, title panels and message boxes look it up there. Main thread only.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IMonsieurFiche : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{DA2A1438-2E27-402D-9781-EA0A61FE00FE}");

  // Opens the card ANomRessource; the modal result of the button that closed
  // it, 0 when nothing was shown.
  virtual int32_t Afficher(const String& ANomRessource) = 0;
  // The card's title; empty for a card without one.
  [[nodiscard]] virtual String GetTitre(const String& ANomRessource) = 0;
  // The same two again, under the names the forms call.
  virtual int32_t AfficherFiche(const String& ANomRessource) = 0;
  [[nodiscard]] virtual String GetTitreFiche(const String& ANomRessource) = 0;
};

}  // namespace ql

// The registry of the controller's configured folders, each known by a code:
// it gives a code's folder and turns folder paths in a text into
// placeholders ("|CODE|"), so that texts shown elsewhere do not reveal the
// machine's folders, and back.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionnaireRepertoire : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6E6A6F46-C165-4272-BEAA-2229AFE74AF4}");

  // The folder of ACode, empty when the code is unknown.
  virtual String GetChemin(StringView ACode) = 0;
  // ATexte with its placeholders turned into folders.
  virtual String RemplacerBalisesParChemins(StringView ATexte) = 0;
  // ATexte with its configured folders turned into placeholders.
  virtual String RemplacerCheminsParBalises(StringView ATexte, bool AAvecRacine) = 0;
};

}  // namespace ql

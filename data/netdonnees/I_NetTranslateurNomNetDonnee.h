// Implemented by the net formatter: translates the name of a net datum read
// from a file. The database object keeps the reading formatter's translator
// while a file is read and looks its items up under the translated name.
#pragma once

#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct INetTranslateurNomNetDonnee : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EDF41784-1094-4596-BC5A-C6727014D4E2}");

  // The name under which the item stored as ANom in a file of data version
  // AVersionLue is known now.
  virtual String TraduireNomNetDonnee(const String& ANom, const TypeVersion& AVersionLue) = 0;
};

}  // namespace ql

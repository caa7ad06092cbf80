// The simple-message facility: how a program without windows shows a message
// meant for its administrator (a failure at start-up, for instance).
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TDictionnaireExtensions;

struct IPileGestionMessageSimple : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E0B7C42-1D9A-4F63-8B27-C4A91E3D6F05}");

  virtual void AfficherMessage(StringView AMessage) = 0;
};

// Shows AMessage through the facility registered in the process-wide
// extension dictionary; nothing when none is registered, when the caller is
// not the main thread or when the message is empty.
void AfficherMessageSimple(StringView AMessage);
// The same through the facility registered in ADictionnaire.
void AfficherMessageSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage);

}  // namespace ql

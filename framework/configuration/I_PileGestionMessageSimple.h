// The simple-message facility: how a program without windows shows a message
// meant for its administrator (a failure at start-up, for instance). A
// handler shows a message and answers like a message box; the facility is a
// stack of handlers whose top one is used.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TDictionnaireExtensions;

// The modal results a handler answers.
inline constexpr int32_t kResultatMessageOk = 1;
inline constexpr int32_t kResultatMessageOui = 6;

struct IGestionMessageSimple : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A3C5E1F7-62B4-4D08-9E31-7F20B8D4C6A9}");

  // Shows AMessage under ATitre and answers the modal result.
  virtual int32_t AfficherMessage(StringView AMessage, StringView ATitre) = 0;
  virtual bool GetIndicateur() = 0;
};

struct IPileGestionMessageSimple : virtual IGestionMessageSimple {
  static constexpr TGUID IID = QL_GUID("{5E0B7C42-1D9A-4F63-8B27-C4A91E3D6F05}");

  virtual void Empiler(IPtr<IGestionMessageSimple> AGestion) = 0;
  // Removes the top handler; nothing when the stack is empty.
  virtual void Depiler() = 0;
};

// Shows AMessage, with no title, through the facility registered in the
// process-wide extension dictionary; nothing when none is registered, when
// the caller is not the main thread or when the message is empty.
void AfficherMessageSimple(StringView AMessage);
// The same through the facility registered in ADictionnaire.
void AfficherMessageSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage);
// The error form: AMessage under the caption ATitre, through the same
// facility and under the same conditions.
void AfficherErreurSimple(StringView AMessage, StringView ATitre = {});
void AfficherErreurSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage, StringView ATitre = {});

}  // namespace ql

// The exclusive-use state of a served Xi base (found in its extension
// dictionary), and the consultation mode of the current session (offered by
// the session manager): what the annex data of a call on the base checks
// before it is sent and when it is received.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

struct IConsultationEtatModeExclusif : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B4E1C7A2-6D39-4F05-9A8E-2C71D0F35B64}");

  // Whether exclusive use of the server is in force for this call.
  virtual bool ModeExclusifEnVigueur() = 0;
  // Whether the call's own session holds it.
  virtual bool ModeExclusifDetenuParSessionCourante() = 0;
};

// The session mode that allows only consultation.
inline constexpr int32_t kModeSessionConsultation = 2;

struct IConsultationModeSessionCourante : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1F7A93D5-C4B2-48E6-8D10-5E3B96A27C41}");

  // The mode of the current session (kModeSessionConsultation: read only).
  virtual int32_t GetModeSessionCourante() = 0;
};

}  // namespace ql

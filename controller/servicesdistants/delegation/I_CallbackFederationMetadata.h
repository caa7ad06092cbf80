// How the federation metadata of a WS-Federation configuration reach the
// product's application that asked for them: the document, or the failure's
// message.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ICallbackFederationMetadata : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E0F7A3C-91B4-4C2D-8E6F-0A7B3C9D1E42}");

  virtual void SurGenerationFederationMetadata(const String& AFederationMetadata) = 0;
  virtual void SurException(const String& AMessage) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackFederationMetadata, (SurGenerationFederationMetadata, "AFederationMetadata"),
                     (SurException, "AMessage"))

}  // namespace ql

// The journal of the mail-outbox base: free lines written by its manager.
#pragma once

#include <initializer_list>

#include "framework/base/Chaine.h"
#include "framework/base/Format.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"

namespace ql {

struct IJournalisationBEE : virtual IInterface, TEcritureFormatVerifiee<IJournalisationBEE> {
  static constexpr TGUID IID = QL_GUID("{CAC0F2F3-2FAB-40F6-A3FC-4D96A2B52B14}");

  // Written only while the journal is active.
  virtual void Ecrire(StringView ALigne) = 0;
  virtual void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) = 0;
  using TEcritureFormatVerifiee<IJournalisationBEE>::EcrireFormat;
};

}  // namespace ql

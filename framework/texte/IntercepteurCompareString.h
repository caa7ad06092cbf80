// The interceptor of the run-time library's string comparison
// (CompareStringRtl, framework/base/ComparaisonLocale.h): an interfaced object
// that answers every locale-aware comparison of the process while it is
// installed. The ICU collation manager installs one at start-up and removes
// it at shutdown; install and remove while no other thread compares.
#pragma once

#include <cstdint>

#include "framework/base/ComparaisonLocale.h"
#include "framework/objets/Interface.h"

namespace ql {

// Takes the place of the platform's comparison; each operation answers as
// the same operation of TRemplacantCompareString does.
struct IIntercepteurCompareString : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{236458AE-F0C9-41F0-B0FF-8ABF9ED6B0E2}");

  virtual int32_t CompareString(uint32_t ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                                const char16_t* AChaine2, int32_t ALongueur2) = 0;
  virtual int32_t CompareStringEx(const char16_t* ANomLocale, uint32_t AOptions, const char16_t* AChaine1,
                                  int32_t ALongueur1, const char16_t* AChaine2, int32_t ALongueur2) = 0;
};

// Installs AIntercepteur (kept by a counted reference); nil removes it.
void InstallerIntercepteurCompareString(const IPtr<IIntercepteurCompareString>& AIntercepteur);
// The installed interceptor, nil when none.
IPtr<IIntercepteurCompareString> IntercepteurCompareString();

}  // namespace ql

// The ICU collation manager and the string comparers it hands out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/containers/Generics.Commun.h"
#include "framework/objets/Interface.h"
#include "platform/texte/CollationIcu.h"

namespace ql {

// Comparison strengths, numbered as ICU numbers them.
constexpr int32_t kForcePrimaire = platform::kForceIcuPrimaire;      // ignores case and accents
constexpr int32_t kForceSecondaire = platform::kForceIcuSecondaire;  // ignores case, not accents
constexpr int32_t kForceIdentique = platform::kForceIcuIdentique;    // exact

// A string comparer of one strength and locale. Both operations answer a
// negative number, 0 or a positive number. Held by counted references only:
// never hand it to an owner that deletes its comparers.
struct IComparateurChaines : virtual IInterface, IComparer<String> {
  static constexpr TGUID IID = QL_GUID("{4CBA2F67-38AF-48BC-BA80-7499D9F4C46D}");

  // Compare (inherited) passes the strings' characters and lengths on here.
  virtual int ComparerPlages(const char16_t* A, std::size_t ALongueurA, const char16_t* B,
                             std::size_t ALongueurB) const = 0;
};

struct IGestionIcu : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{44B5EEF8-E09E-4EC9-BEFB-D4F22BDC7FA6}");

  // True when comparisons go through ICU collation.
  virtual bool IcuDisponible() = 0;
  // GetComparateurLocale for the name of a locale identifier. Raises the
  // system failure "LCIDToLocaleName" for an identifier the platform does
  // not know.
  virtual IPtr<IComparateurChaines> GetComparateurLcid(int32_t AForce, uint32_t ALocale) = 0;
  // A new comparer of that strength and locale ("" for the invariant one):
  // ICU's when ICU is in use, else the platform's.
  virtual IPtr<IComparateurChaines> GetComparateurLocale(int32_t AForce, StringView ANomLocale) = 0;
};

}  // namespace ql

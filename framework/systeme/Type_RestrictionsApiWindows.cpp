/*
 * Builds the restriction record on the first call and then hands every caller the same mutable
 * instance.
 */
#include "framework/systeme/Type_RestrictionsApiWindows.h"

namespace ql {

TypeRestrictionsApiWindows RestrictionsDeCeSysteme() {
  TypeRestrictionsApiWindows restrictions;
  restrictions.Definies = true;
  restrictions.SansThemeZoneNCFenetres = true;
  restrictions.SansSupportITaskBarList234 = true;
  restrictions.ServicesSansConsole = true;
  restrictions.SansMasterkeyDPAPI = true;
  return restrictions;
}

TypeRestrictionsApiWindows& RestrictionsApiWindows() {
  // Initialization runs once even if threads race here; later writes through the reference are not
  // synchronized.
  static TypeRestrictionsApiWindows restrictions = RestrictionsDeCeSysteme();
  return restrictions;
}

}  // namespace ql

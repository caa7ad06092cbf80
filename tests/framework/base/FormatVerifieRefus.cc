// Calls that the checked Format refuses when compiling, one case per QL_CAS_*
// macro. Not part of tests_framework: tests/framework/CMakeLists.txt compiles
// each case alone and expects the refusal it names; without a case it must
// compile, so that the refusals come from the check and not from the compile
// line.
#include "framework/base/Format.h"

namespace ql {

QL_RESOURCESTRING(FormatVerifieRefus_RS_Ligne_SD, u"%s : ligne %d")

String Cas(const String& ATexte, int32_t ANombre, double AReel) {
#if defined(QL_CAS_LargeurNonEntiere)
  (void)ATexte;
  return Format(u"%*d", AReel, ANombre);
#elif defined(QL_CAS_ArgumentManquant)
  (void)ANombre;
  (void)AReel;
  return Format(FormatVerifieRefus_RS_Ligne_SD, ATexte);
#elif defined(QL_CAS_EntierRecoitTexte)
  (void)ANombre;
  (void)AReel;
  return Format(u"%d", ATexte);
#else
  (void)AReel;
  return Format(FormatVerifieRefus_RS_Ligne_SD, ATexte, ANombre) + Format(u"%*d", ANombre, ANombre) +
         Format(u"%d", ANombre);
#endif
}

}  // namespace ql

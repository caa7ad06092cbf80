// Calls that Format refuses when compiling, one case per QL_CAS_* macro: a
// pattern that does not fit its arguments, a pattern known when compiling
// given to the run-time form. Not part of tests_framework:
// tests/framework/CMakeLists.txt compiles each case alone and expects the
// refusal it names; without a case it must compile, so that the refusals come
// from the check and not from the compile line.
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
#elif defined(QL_CAS_LitteralEnExecution)
  (void)ATexte;
  (void)AReel;
  return Format(u"%d", {ANombre});
#elif defined(QL_CAS_RessourceEnExecution)
  (void)AReel;
  return Format(FormatVerifieRefus_RS_Ligne_SD, {ATexte, ANombre});
#elif defined(QL_CAS_LitteralEnveloppe)
  (void)ATexte;
  (void)AReel;
  return Format(TPatternExecution(u"%d"), {ANombre});
#elif defined(QL_CAS_TexteSansEnveloppe)
  (void)AReel;
  return Format(ATexte, {ANombre});
#else
  (void)AReel;
  // A pattern that comes at run time, here the caller's text.
  return Format(FormatVerifieRefus_RS_Ligne_SD, ATexte, ANombre) + Format(u"%*d", ANombre, ANombre) +
         Format(u"%d", ANombre) + Format(TPatternExecution(ATexte), {ANombre});
#endif
}

}  // namespace ql

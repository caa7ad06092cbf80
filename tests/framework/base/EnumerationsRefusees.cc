// Enumeration declarations the framework refuses at compile time, checked as
// ClassesRefusees.cc is: once per case, expected to fail with the case's own
// message, and once without a case, expected to compile.
#include "framework/base/TypeInfo.h"

namespace ql {

// The forms of the cases below, declared as they should be.
QL_ENUMERATION(TypeTemoin, ttPremier, ttSecond)
enum TypeDeclareeAilleurs : uint8_t { tdaPremier, tdaSecond };
QL_TYPEINFO_ENUMERATION(TypeDeclareeAilleurs, tdaPremier, tdaSecond)

#if defined(QL_CAS_ValeurExplicite)
// Its type information would name {"tavA", "="} for 0..1, the values being 2 and 3.
QL_ENUMERATION(TypeAvecValeurs, tavA = 2, tavB)
#endif

#if defined(QL_CAS_ValeurExpliciteDeclareeAilleurs)
enum TypeValeursAilleurs : uint8_t { tvaA = 2, tvaB };
QL_TYPEINFO_ENUMERATION(TypeValeursAilleurs, tvaA, tvaB)
#endif

#if defined(QL_CAS_NomsDansLeDesordre)
enum TypeDesordre : uint8_t { tdA, tdB };
QL_TYPEINFO_ENUMERATION(TypeDesordre, tdB, tdA)
#endif

#if defined(QL_CAS_VirguleFinale)
QL_ENUMERATION(TypeVirgule, tvPremier, tvSecond, )
#endif

#if defined(QL_CAS_EnumerationSurUnEntier)
enum TypeSurEntier { tseA, tseB };
QL_TYPEINFO_ENUMERATION(TypeSurEntier, tseA, tseB)
#endif

inline void Declarer() {
  (void)TypeInfo<TypeTemoin>();
  (void)TypeInfo<TypeDeclareeAilleurs>();
}

}  // namespace ql

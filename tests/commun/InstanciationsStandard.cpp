// The one copy of the containers tests/commun/InstanciationsStandard.h
// declares compiled here.
#include "tests/commun/InstanciationsStandard.h"

#if defined(__GLIBCXX__) && defined(QL_TESTS_INSTANCIATIONS_COMMUNES)
QL_INSTANCIATIONS_STANDARD()
#endif

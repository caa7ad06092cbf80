// The one copy of the standard texts and vectors that
// framework/base/Chaine.h declares compiled elsewhere, and of the JSON writer
// that framework/base/ValeurJson.h declares so. This unit is compiled alone,
// without the precompiled header, and without those declarations
// (QL_CONTENEURS_COMPILES_ICI; framework/CMakeLists.txt): g++ does not write
// out a constexpr member it first met as compiled elsewhere, so a unit that
// saw the declarations would leave out the very members (the strings' and
// views' constructors) that the others call.
#define QL_CONTENEURS_COMPILES_ICI
#include "framework/base/Chaine.h"
#include "framework/base/ValeurJson.h"
#undef QL_CONTENEURS_COMPILES_ICI

#if defined(__GLIBCXX__)
QL_CONTENEURS_STANDARD_COMPILES()
#endif
QL_JSON_COMPILE()

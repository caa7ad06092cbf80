// Obfuscated logins and passwords as parameters of remote calls: records of
// their two fields, the obfuscated block (a dynamic byte array: its count,
// then its bytes) and the comparison mode (its raw bits). The clear text
// never travels; the block's count is checked against the bytes left before
// anything is allocated, as every dynamic array's is.
#pragma once

#include "framework/base/TypeInfoArticle.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

QL_ARTICLE(TypeLoginOffusque, ValeurOffusquee, ModeComparaison)
QL_ARTICLE(TypeMotDePasseOffusque, ValeurOffusquee, ModeComparaison)

}  // namespace ql

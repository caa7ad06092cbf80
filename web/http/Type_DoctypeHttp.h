// The document type a generated page of the web client declares.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeDoctypeHttp, HTML_401_Transitionnal, XHTML_10_Transitionnal, XHTML_10_Strict, HTML_5)

}  // namespace ql

#include "framework/options/OptionsWrapperDebug.h"

#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

// Registered by OptionsWrapperLibrairies.cpp, after the libraries' options
// whose debug flag picks this record's constant.
TOptionsWrapperDebug::TOptionsWrapperDebug()
    : TOptionsWrapperRTTI(OptionsDebug(), OptionsLibrairies().debug ? kOptionsDebugDebug : kOptionsDebugNormal) {}

}  // namespace ql

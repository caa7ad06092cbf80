#include "framework/options/OptionsWrapperLibrairies.h"

namespace ql {

namespace {
// The options file is read when the application initialises.
[[maybe_unused]] const bool kEnregistreLibrairies = (EnregistrerOptionsWrapper<TOptionsWrapperLibrairies>(), true);
}  // namespace

TOptionsWrapperLibrairies::TOptionsWrapperLibrairies()
    : TOptionsWrapperRTTI(OptionsLibrairies(), kOptionsLibrairiesDefaut) {}

TOptionsWrapperLibrairiesAS::TOptionsWrapperLibrairiesAS()
    : TOptionsWrapperRTTI(&FOptions, kOptionsLibrairiesDefaut) {}

}  // namespace ql

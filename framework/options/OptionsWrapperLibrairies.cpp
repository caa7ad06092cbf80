#include "framework/options/OptionsWrapperLibrairies.h"

#include "framework/options/OptionsWrapperDebug.h"

namespace ql {

namespace {
// The options file is read when the application initialises; the debug
// options after the libraries' ones, whose debug flag picks their constant.
[[maybe_unused]] const bool kEnregistreLibrairies =
    (EnregistrerOptionsWrapper<TOptionsWrapperLibrairies>(), EnregistrerOptionsWrapper<TOptionsWrapperDebug>(), true);
}  // namespace

TOptionsWrapperLibrairies::TOptionsWrapperLibrairies()
    : TOptionsWrapperRTTI(OptionsLibrairies(), kOptionsLibrairiesDefaut) {}

TOptionsWrapperLibrairiesAS::TOptionsWrapperLibrairiesAS()
    : TOptionsWrapperRTTI(&FOptions, kOptionsLibrairiesDefaut) {}

}  // namespace ql

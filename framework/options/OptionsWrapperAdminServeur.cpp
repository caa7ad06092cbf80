#include "framework/options/OptionsWrapperAdminServeur.h"

namespace ql {

namespace {
// The options file is read when the application initialises.
[[maybe_unused]] const bool kEnregistreAdminServeur = (EnregistrerOptionsWrapper<TOptionsWrapperAdminServeur>(), true);
}  // namespace

TOptionsWrapperAdminServeur::TOptionsWrapperAdminServeur()
    : TOptionsWrapperRTTI(OptionsAdminServeur(), kOptionsAdminServeurDefaut) {}

}  // namespace ql

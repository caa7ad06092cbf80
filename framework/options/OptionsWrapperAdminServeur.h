// The wrapper of the console's own developer options.
#pragma once

#include "framework/options/OptionsWrapperRTTI.h"
#include "framework/options/Type_OptionsAdminServeur.h"

namespace ql {

// The console's options (OptionsAdminServeur); read from its options file at
// start-up.
class TOptionsWrapperAdminServeur : public TOptionsWrapperRTTI<TypeOptionsAdminServeur> {
  QL_CLASSE(TOptionsWrapperAdminServeur, TOptionsWrapperArticle)

 public:
  TOptionsWrapperAdminServeur();
};

}  // namespace ql

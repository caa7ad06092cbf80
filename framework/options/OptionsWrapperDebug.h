// The wrapper of the planning product's debug options.
#pragma once

#include "framework/application/Type_OptionsDebug.h"
#include "framework/options/OptionsWrapperRTTI.h"

namespace ql {

// The process's debug options (OptionsDebug), whose defaults are the debug
// constant when the libraries' debug option is set; read from their options
// file at start-up.
class TOptionsWrapperDebug : public TOptionsWrapperRTTI<TypeOptionsDebug> {
  QL_CLASSE(TOptionsWrapperDebug, TOptionsWrapperArticle)

 public:
  TOptionsWrapperDebug();
};

}  // namespace ql

// The wrappers of the shared libraries' developer options.
#pragma once

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/options/OptionsWrapperRTTI.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

// The process's own options (OptionsLibrairies); read from its options file
// at start-up.
class TOptionsWrapperLibrairies : public TOptionsWrapperRTTI<TypeOptionsLibrairies> {
  QL_CLASSE(TOptionsWrapperLibrairies, TOptionsWrapperArticle)

 public:
  TOptionsWrapperLibrairies();
};

// The options of a controller seen from the console: a record of the
// wrapper's own, filled from and written to the XML exchanged with the
// controller, never the console's globals.
class TOptionsWrapperLibrairiesAS : public TOptionsWrapperRTTI<TypeOptionsLibrairies> {
  QL_CLASSE(TOptionsWrapperLibrairiesAS, TOptionsWrapperArticle)

 public:
  TOptionsWrapperLibrairiesAS();

  const TypeOptionsLibrairies& Options() const { return FOptions; }

 private:
  TypeOptionsLibrairies FOptions{};
};

}  // namespace ql

// Test helper: a base of Xi tables without tables, for tests that need a
// base only for its services provider or its invokers.
#pragma once

#include "data/bases/BaseXi.h"

namespace ql {

class TBaseXiVide : public TBaseXi {
  QL_CLASSE(TBaseXiVide, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  void CreerTables() override {}
};

}  // namespace ql

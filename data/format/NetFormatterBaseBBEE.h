// The sent-mail base's formatter class (signature word 333, product code 0)
// and its registry, whose one class writes and reads.
#pragma once

#include "data/format/ListeNetFormatterClass.h"
#include "data/format/NetDatabaseFormatter.h"

namespace ql {

class TNetFormatterBaseBBEE : public TNetDatabaseFormatter {
  QL_CLASSE(TNetFormatterBaseBBEE, TNetDatabaseFormatter)

 public:
  using TNetDatabaseFormatter::TNetDatabaseFormatter;
};

using TClasseNetFormatterBaseBBEE = TClasseNetDatabaseFormatter<TNetFormatterBaseBBEE, 333, 0>;

class TListeNetFormatterClassBaseBBEE : public TListeNetFormatterClassUnique<TClasseNetFormatterBaseBBEE> {
  QL_CLASSE(TListeNetFormatterClassBaseBBEE, TListeNetFormatterClass)
};

}  // namespace ql

// Test helper: the process's allow-list of the addresses fetched on an
// administrator's word (framework/reseau/ControleUrlSortante.h) holds the
// given blocks for the scope, the loopback's IPv4 address by default, and is
// empty again after it.
#pragma once

#include "framework/reseau/ControleUrlSortante.h"

namespace ql {

class TBlocsIpAutorisesDeTest {
 public:
  explicit TBlocsIpAutorisesDeTest(StringView ABlocs = u"127.0.0.1/32") {
    BlocsIpAutorisesUrlSortantes().Definir(ChaineEnBlocsIpAutorises(ABlocs));
  }
  ~TBlocsIpAutorisesDeTest() { BlocsIpAutorisesUrlSortantes().Definir({}); }
  TBlocsIpAutorisesDeTest(const TBlocsIpAutorisesDeTest&) = delete;
  TBlocsIpAutorisesDeTest& operator=(const TBlocsIpAutorisesDeTest&) = delete;
};

}  // namespace ql

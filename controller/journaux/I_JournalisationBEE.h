// The journal of the mail-outbox base: free lines written by its manager.
#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/Format.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IJournalisationBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B1E8D43-2C7A-4F96-A0D5-9E3B6C14F782}");

  // Written only while the journal is active.
  virtual void Ecrire(StringView ALigne) = 0;
  virtual void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) = 0;
  // The same with a pattern known when compiling, checked against the
  // arguments. An implementation brings it into scope with
  // `using IJournalisationBEE::EcrireFormat;`.
  template <class... A>
    requires(std::is_constructible_v<TVarRec, A &&> && ...)
  void EcrireFormat(TPatternVerifie<std::decay_t<A>...> APattern, A&&... aArgs) {
    EcrireFormat(TPatternExecution(APattern), {std::forward<A>(aArgs)...});
  }
};

}  // namespace ql

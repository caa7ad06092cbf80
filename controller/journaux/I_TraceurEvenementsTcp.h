// The trace of the controller's network events (TTraceurEvenementsTcp): one
// JSON object a line, switched on and off by an administrator, the choice
// kept in the controller's settings file. Other components write their own
// lines through it.
#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "framework/base/Format.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"

namespace ql {

struct ITraceurEvenementsTcp : virtual IInterface, TEcritureFormatVerifiee<ITraceurEvenementsTcp> {
  static constexpr TGUID IID = QL_GUID("{0B5931B7-2DAD-473A-8D7E-C9480843D0C1}");

  // Whether the trace's journal is on.
  virtual bool GetActif() = 0;
  // Switches the journal on (its activation line written) and saves the
  // choice; Desactiver switches it off (its deactivation line written).
  virtual void Activer() = 0;
  virtual void Desactiver() = 0;
  // The journal's formatted write, done only while it is on. The pattern
  // comes from the caller's code: the checked twin below takes a literal.
  virtual void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) = 0;
  using TEcritureFormatVerifiee<ITraceurEvenementsTcp>::EcrireFormat;
  // The same, formatting nothing unless the journal is on.
  virtual void EcrireFormatSiActif(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) = 0;
  template <class... A>
    requires(std::is_constructible_v<TVarRec, A &&> && ...)
  void EcrireFormatSiActif(TPatternVerifie<std::decay_t<A>...> APattern, A&&... aArgs) {
    EcrireFormatSiActif(TPatternExecution(APattern), {std::forward<A>(aArgs)...});
  }
};

}  // namespace ql

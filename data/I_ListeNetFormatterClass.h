// The formatter class of a database's files: a database does not name its
// net formatter class itself; it asks its list for a formatter, built over a
// stream with the list's companion object (the source from which the
// formatters build their secret managers) and a serialization context.
#pragma once

#include <memory>

#include "framework/objets/Interface.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {

class TNetFormatter;
class TStream;

struct IListeNetFormatterClass : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{51C957BB-B71C-467C-AD74-F9E39E3C67A0}");

  // A net formatter of the database's class over AFlux (not owned), with
  // AContexte as its serialization context.
  virtual std::unique_ptr<TNetFormatter> CreerNetFormatter(TStream& AFlux,
                                                           const IPtr<IContexteSerialisation>& AContexte) = 0;
  // The companion object handed to the formatters; none when the list has
  // none.
  virtual IPtr<IInterface> GetCompagnon() = 0;
};

}  // namespace ql

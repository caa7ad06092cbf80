/*
 * Builds a new net formatter over the caller's stream and context at each request, and holds the
 * companion interface it was given.
 */
#include "data/ListeNetFormatterClass.h"

#include "data/NetFormatter.h"

namespace ql {

TListeNetFormatterClass::TListeNetFormatterClass(IPtr<IInterface> ACompagnon)
    : TImplemente(true), FCompagnon(std::move(ACompagnon)) {}

std::unique_ptr<TNetFormatter> TListeNetFormatterClass::CreerNetFormatter(
    TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte) {
  return std::make_unique<TNetFormatter>(AFlux, AContexte);
}

}  // namespace ql

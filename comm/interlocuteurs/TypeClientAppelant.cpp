/*
 * Holds the calling client kind, one variable per thread, starting at 0.
 */
#include "comm/interlocuteurs/TypeClientAppelant.h"

namespace ql {

constinit thread_local uint32_t TTypeClientAppelantTemporaire::Courant = 0;

uint32_t TypeClientAppelantCourant() { return TTypeClientAppelantTemporaire::Courant; }

}  // namespace ql

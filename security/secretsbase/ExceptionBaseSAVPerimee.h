// Raised when the support copy of a base's keys is used after its deadline;
// serialisable, so that it crosses a remote call as itself.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

QL_RESOURCESTRING(ExceptionBaseSAVPerimee_RS_DateLimiteDepassee,
                  u"La date limite d'accès à cette base client en contexte SAV est dépassée.")

QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionBaseSAVPerimee, EExceptionSerialisable)

// Raises EExceptionBaseSAVPerimee with its message.
[[noreturn]] void LeverBaseSAVPerimee();

}  // namespace ql

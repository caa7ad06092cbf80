/*
 * Forwards a line to the static TTraceSimple::Tracer, so callers hold no trace object.
 */
#include "comm/http/TracesClientsHttp.h"

#include "framework/traces/TraceSimple.h"

namespace ql {

void TracerClientsHttp(StringView ALigne) { TTraceSimple::Tracer(kNomTraceClientsHttp, ALigne, 1); }

}  // namespace ql

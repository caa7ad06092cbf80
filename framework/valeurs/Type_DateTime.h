// The date-time of the class library: days since 1899-12-30 00:00, the
// fraction giving the time of day. Durations use the same unit (days).
#pragma once

namespace ql {

using TDateTime = double;

}  // namespace ql

// How a duration is written as text: hours and minutes, decimal hours
// (hundredths), a count of sequences, or a format of the caller's.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeFormatDureeEnChaine, fdcHeuresMinutes, fdcHeuresCentiemes, fdcSequences, fdcPersonnalise)

}  // namespace ql

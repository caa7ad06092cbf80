// Wildcard matching of names: "*" matches any run of characters, "?"
// exactly one. Used by the zip masks and the folder listings.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

// Whether ANom matches AMasque, code unit by code unit (case counts). Greedy
// with one back-track point, linear in practice.
bool CorrespondJokers(StringView AMasque, StringView ANom);

}  // namespace ql

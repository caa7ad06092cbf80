// Upper-casing in the invariant locale, over ICU's case mapping: the keys of
// name registries that ignore case.
#pragma once

#include <string>
#include <string_view>

namespace ql::platform {

// ATexte upper-cased with the invariant locale's full case mapping ("ß"
// gives "SS"). Ill-formed text is mapped code unit by code unit.
std::u16string MajusculesInvariantes(std::u16string_view ATexte);

}  // namespace ql::platform

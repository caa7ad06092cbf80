// The readable name of a C++ class, as the messages of the system show it.
#pragma once

#include <string>
#include <typeinfo>

namespace ql::platform {

// The demangled name without its namespaces: "ql::TFoo" gives "TFoo",
// "ql::TListe<int>" gives "TListe<int>".
std::string NomClasse(const std::type_info& AType);

}  // namespace ql::platform

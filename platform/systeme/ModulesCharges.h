// The loaded modules of the process (the program and its shared libraries),
// as the exception journals name code addresses: a module's file name and
// the offset from where it is loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ql::platform {

struct TAdresseDansModule {
  std::string NomFichier;  // the module's file name, without its folder
  uintptr_t Base;          // where the module's image begins in memory
};

// The module whose loaded segments hold AAdresse; nothing when the address
// lies in none (stack, heap, unmapped memory, nil).
std::optional<TAdresseDansModule> ModuleDeLAdresse(const void* AAdresse);

}  // namespace ql::platform

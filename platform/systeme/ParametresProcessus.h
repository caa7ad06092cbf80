// The parameters the running process was started with.
#pragma once

#include <string>
#include <vector>

namespace ql::platform {

// The process's parameters as the kernel keeps them, the program path first,
// in the system's native bytes (UTF-8). Empty when they cannot be read.
std::vector<std::string> ParametresProcessus();

}  // namespace ql::platform

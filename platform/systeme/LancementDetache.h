// Starting a program that lives on its own: the caller neither waits for it
// nor ends it (unlike TProcessusEnfant, whose children end with it). For
// handing a document or a link to the desktop's opener.
#pragma once

#include <string>
#include <vector>

namespace ql::platform {

// Starts AProgramme (looked up in PATH when it holds no "/") with
// AArguments after it, in a session of its own, its standard input from
// /dev/null. Runs no shell. True once the program runs; false when it could
// not be found, started or executed. Leaves no child behind to wait for.
[[nodiscard]] bool LancerProgrammeDetache(const std::string& AProgramme, const std::vector<std::string>& AArguments);

}  // namespace ql::platform

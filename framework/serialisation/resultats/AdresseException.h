// Code addresses as the exception journals write them.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

// The address in upper-case hexadecimal, 16 digits.
String TexteAdresse(const void* AAdresse);

// "<module file name>+<offset>" when the address lies in a loaded module
// (the program or a shared library), the offset from the module's image in
// hexadecimal with the fewest digits; otherwise empty, or TexteAdresse of
// the address when AAdresseSiSansModule.
String TexteAdresseDansModule(const void* AAdresse, bool AAdresseSiSansModule);

// The code address of the exception being handled, as TexteAdresseDansModule
// with the fallback. C++ keeps no such address with a thrown exception, so
// the address is always unknown (nil) and the text "0000000000000000".
String TexteAdresseException();

}  // namespace ql

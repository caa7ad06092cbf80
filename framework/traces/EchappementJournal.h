// Escaping of texts written as double-quoted values on one log line, and its
// reverse for whoever reads such lines back.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

// ATexte with, in this order, '\' doubled, CR replaced by the two characters
// "\r", LF by "\n", and '"' by '\"'. The result fits between double quotes
// on one line.
String EchapperPourJournal(StringView ATexte);

// Undoes EchapperPourJournal: "\\", "\r", "\n" and "\"" become '\', CR, LF
// and '"'. Any other backslash sequence, and a backslash at the end, stay as
// written (such a text was not escaped by EchapperPourJournal).
String DesechapperDeJournal(StringView ATexte);

}  // namespace ql

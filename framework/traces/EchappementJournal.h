// Escaping of texts written as double-quoted values on one log line, or as
// the text of one line of a trace file, and its reverse for whoever reads
// such lines back.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

// ATexte with, in this order, '\' doubled, CR replaced by the two characters
// "\r", LF by "\n", and '"' by '\"'. The result fits between double quotes
// on one line.
String EchapperPourJournal(StringView ATexte);

// ATexte written so that it stays one line of a line-based file, whatever
// reads it: '\' doubled, CR as "\r", LF as "\n", and the other characters
// that some readers take for the end of a line (VT, FF, FS, GS, RS, NEL,
// LS, PS) as "\u" and four upper-case hexadecimal digits. Quotes stay as
// they are. DesechapperDeJournal reads it back. Answers false, leaving
// AResultat as it is, when ATexte holds none of these characters: it then
// stands as it is.
bool EchapperSurUneLigne(StringView ATexte, String& AResultat);

// Undoes EchapperPourJournal and EchapperSurUneLigne: "\\", "\r", "\n",
// "\"" and "\u" with four hexadecimal digits become '\', CR, LF, '"' and
// the character of that code. Any other backslash sequence, and a backslash
// at the end, stay as written (such a text was not escaped here).
String DesechapperDeJournal(StringView ATexte);

}  // namespace ql

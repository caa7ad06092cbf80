// The linguistic comparison of strings in the user's locale, case-sensitive,
// as the string containers order their elements.
//
// It goes through one redirectable function: by default the collation of the
// process's default locale; a later unit may install another (and nullptr
// puts the default back). Install at start-up, before other threads compare.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

// -1, 0 or 1 as A sorts before, with or after B. The same string data (one
// view of the same characters) compares equal at once.
int ComparerChainesLocale(StringView A, StringView B);

// A comparison to install: any negative number, 0 or any positive number.
using TFonctionComparaisonLocale = int (*)(StringView A, StringView B);

void InstallerComparaisonLocale(TFonctionComparaisonLocale AFonction);

}  // namespace ql

/*
 * Saves by handing UTF-8 to the inherited two-argument form.
 */
#include "framework/base/QLStringList.h"

namespace ql {

void TQLStringList::SaveToFile(const String& AFichier) { TStringList::SaveToFile(AFichier, TEncoding::UTF8()); }

}  // namespace ql

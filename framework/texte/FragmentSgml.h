// Removal of HTML tags from a text.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/RegEx.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

// The tag expression, compiled once for the life of the process.
class TOptimInitRegEx : public TClasseNonInstanciable {
 public:
  // "<\/?\w[^>]*>" (an opening or closing tag) with the not-empty-match
  // option, compiled on the first call; a copy of it afterwards.
  static TRegEx RegEx();
};

// Replaces every tag by one space; when ACompacter, then replaces each pair of
// spaces by one (in a single pass) and trims blanks and control characters
// from both ends.
String SupprimerBalisesHtml(const String& ATexte, bool ACompacter);

}  // namespace ql

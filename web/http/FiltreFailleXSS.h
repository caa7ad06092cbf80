// TFiltreFailleXSS: the filters that keep text from a request or a peer
// harmless where a page or a journal shows it. Each answers a new text; a
// character a filter does not let through becomes the replacement text
// given ("?" in the journals).
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

class TFiltreFailleXSS {
 public:
  // For HTML and for XML text and attribute values: "&", "<", ">", "\"" and
  // "'" as entities, tab, line feed and carriage return as character
  // references (an attribute keeps them), and the characters XML 1.0 does
  // not allow (other controls, U+FFFE, U+FFFF, a lone surrogate) as "?".
  static String HTMLEncode(StringView ATexte);
  // Letters a-z and A-Z only.
  static String AutoriserAlphabetique(StringView ATexte, StringView ARemplacement);
  // A request path: letters, digits and "-._~/%:@!$()*+,;=?#[]"; anything
  // else (quotes, "&", "<", ">", spaces, controls, non-ASCII) replaced.
  static String FiltrerURIPourLog(StringView ATexte, StringView ARemplacement);
  // An "X-Forwarded-For" value: letters, digits and ".:,[]-_% " (addresses
  // of both families, host names, lists); anything else replaced.
  static String FiltrerXForwardedForPourLog(StringView ATexte, StringView ARemplacement);
};

}  // namespace ql

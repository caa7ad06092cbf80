// TFiltreFailleXSS: the filters that keep text from a request or a peer
// harmless where a page or a journal shows it, or where a setting keeps it.
// Each answers a new text. The four character filters replace every
// character outside their class by the replacement text given ("?" in the
// journals, "" to remove them), through one regular expression each whose
// every match is one character; a lone surrogate, which the expressions
// never match, is outside every class and replaced too.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

class TFiltreFailleXSS {
 public:
  // For HTML text and double-quoted attribute values: "&", "<", ">" and "\""
  // as entities, the apostrophe and non-ASCII characters as they stand;
  // tab, line feed and carriage return as character references (an
  // attribute keeps them), and the characters XML 1.0 does not allow (other
  // controls, U+FFFE, U+FFFF, a lone surrogate) as "?", so that a journal
  // written in XML stays well-formed.
  static String HTMLEncode(StringView ATexte);
  // Letters a-z and A-Z only.
  static String AutoriserAlphabetique(StringView ATexte, StringView ARemplacement);
  // A URL: letters, digits and ":-._?,'/\+&%$#=~".
  static String FiltrerURL(StringView ATexte, StringView ARemplacement);
  // A request path: each "/" first written as two backslashes, then
  // letters, digits, "." and "\" only.
  static String FiltrerURIPourLog(StringView ATexte, StringView ARemplacement);
  // An "X-Forwarded-For" value: digits, ".", white space, "[" and "]" only.
  static String FiltrerXForwardedForPourLog(StringView ATexte, StringView ARemplacement);
};

}  // namespace ql

#include "framework/traces/EchappementJournal.h"

namespace ql {

String EchapperPourJournal(StringView ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  // One pass gives the same text as the four replacements in their order:
  // the backslashes added by the later ones are never doubled.
  for (const char16_t c : ATexte) {
    switch (c) {
      case u'\\': resultat += u"\\\\"; break;
      case u'\r': resultat += u"\\r"; break;
      case u'\n': resultat += u"\\n"; break;
      case u'"': resultat += u"\\\""; break;
      default: resultat += c;
    }
  }
  return resultat;
}

String DesechapperDeJournal(StringView ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c != u'\\' || i + 1 == ATexte.size()) {
      resultat += c;
      continue;
    }
    switch (ATexte[i + 1]) {
      case u'\\': resultat += u'\\'; ++i; break;
      case u'r': resultat += u'\r'; ++i; break;
      case u'n': resultat += u'\n'; ++i; break;
      case u'"': resultat += u'"'; ++i; break;
      default: resultat += c;
    }
  }
  return resultat;
}

}  // namespace ql

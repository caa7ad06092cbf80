/*
 * Escapes or replaces the unwanted UTF-16 units of a text and returns the result as a new string.
 * HTMLEncode walks the units once and decides on each directly. The other four methods each pass a
 * static regular expression, a negated character class, to FiltrerCaracteresXSS, which runs it on
 * the stretches between lone surrogates. Both ways share the two surrogate tests, so a well-formed
 * pair is never split.
 */
#include "web/http/FiltreFailleXSS.h"

#include "framework/base/RegEx.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

bool EstSurrogateHautFiltreXSS(char16_t C) {
  return C >= 0xD800 && C <= 0xDBFF;
}

bool EstSurrogateBasFiltreXSS(char16_t C) {
  return C >= 0xDC00 && C <= 0xDFFF;
}

// ATexte with every match of AExpression replaced by ARemplacement, taken
// literally. The expression never matches a lone surrogate: the text is cut
// there and the surrogate replaced as well.
String FiltrerCaracteresXSS(StringView ATexte, StringView ARemplacement, const TRegEx& AExpression) {
  const String remplacement(ARemplacement);
  const TMatchEvaluator evaluateur = [&remplacement](const TMatch&) { return remplacement; };
  String resultat;
  size_t debut = 0;
  // The index runs one past the end, and that last turn flushes the stretch still open. With "?"
  // and the alphabetic class, "a", a lone 0xD800 and "b" give "a" and "?" at index 1, then "b" at
  // index 3: "a?b".
  for (size_t i = 0; i <= ATexte.size(); ++i) {
    if (i < ATexte.size()) {
      const char16_t c = ATexte[i];
      if (EstSurrogateHautFiltreXSS(c) && i + 1 < ATexte.size() && EstSurrogateBasFiltreXSS(ATexte[i + 1])) {
        ++i;
        continue;
      }
      if (!EstSurrogateHautFiltreXSS(c) && !EstSurrogateBasFiltreXSS(c)) continue;
    }
    if (i > debut) resultat += AExpression.Replace(String(ATexte.substr(debut, i - debut)), evaluateur);
    if (i < ATexte.size()) resultat += remplacement;
    debut = i + 1;
  }
  return resultat;
}

}  // namespace

String TFiltreFailleXSS::HTMLEncode(StringView ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    switch (c) {
      case u'&': resultat += u"&amp;"; continue;
      case u'<': resultat += u"&lt;"; continue;
      case u'>': resultat += u"&gt;"; continue;
      case u'"': resultat += u"&quot;"; continue;
      case u'\t': resultat += u"&#9;"; continue;
      case u'\n': resultat += u"&#10;"; continue;
      case u'\r': resultat += u"&#13;"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) {
      resultat += u'?';
    } else if (EstSurrogateHautFiltreXSS(c)) {
      // A high surrogate is kept with the low one that follows it only.
      if (i + 1 < ATexte.size() && EstSurrogateBasFiltreXSS(ATexte[i + 1])) {
        resultat += c;
        // Steps over the low half, which the next turn would otherwise take for a lone one and
        // write as "?".
        resultat += ATexte[++i];
      } else {
        resultat += u'?';
      }
    } else if (EstSurrogateBasFiltreXSS(c)) {
      resultat += u'?';
    } else {
      resultat += c;
    }
  }
  return resultat;
}

String TFiltreFailleXSS::AutoriserAlphabetique(StringView ATexte, StringView ARemplacement) {
  static const TRegEx expression(u"[^a-zA-Z]", roNotEmpty);
  return FiltrerCaracteresXSS(ATexte, ARemplacement, expression);
}

String TFiltreFailleXSS::FiltrerURL(StringView ATexte, StringView ARemplacement) {
  static const TRegEx expression(uR"([^a-zA-Z0-9\:\-\._\?\,\'/\\\+&%\$#\=~])", roNotEmpty);
  return FiltrerCaracteresXSS(ATexte, ARemplacement, expression);
}

String TFiltreFailleXSS::FiltrerURIPourLog(StringView ATexte, StringView ARemplacement) {
  static const TRegEx expression(uR"([^0-9a-zA-Z.\\])", roNotEmpty);
  // Must come before the filter, whose class lacks "/". With "?", "/a b" becomes two backslashes,
  // then "a?b"; a backslash already in the text stays single.
  const String texte = RemplacerTout(ATexte, u"/", u"\\\\");
  return FiltrerCaracteresXSS(texte, ARemplacement, expression);
}

String TFiltreFailleXSS::FiltrerXForwardedForPourLog(StringView ATexte, StringView ARemplacement) {
  static const TRegEx expression(uR"([^0-9.\s\[\]])", roNotEmpty);
  return FiltrerCaracteresXSS(ATexte, ARemplacement, expression);
}

}  // namespace ql

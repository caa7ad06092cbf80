#include "web/http/FiltreFailleXSS.h"

namespace ql {

namespace {

bool EstAlphabetiqueFiltreXSS(char16_t C) {
  return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
}

bool EstAlphanumeriqueFiltreXSS(char16_t C) {
  return EstAlphabetiqueFiltreXSS(C) || (C >= u'0' && C <= u'9');
}

// ATexte with each character that AAutorise refuses replaced.
template <class TAutorise>
String FiltrerCaracteresXSS(StringView ATexte, StringView ARemplacement, TAutorise AAutorise) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (const char16_t c : ATexte) {
    if (AAutorise(c)) {
      resultat += c;
    } else {
      resultat += ARemplacement;
    }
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
      case u'\'': resultat += u"&#39;"; continue;
      case u'\t': resultat += u"&#9;"; continue;
      case u'\n': resultat += u"&#10;"; continue;
      case u'\r': resultat += u"&#13;"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) {
      resultat += u'?';
    } else if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate is kept with the low one that follows it only.
      if (i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] <= 0xDFFF) {
        resultat += c;
        resultat += ATexte[++i];
      } else {
        resultat += u'?';
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      resultat += u'?';
    } else {
      resultat += c;
    }
  }
  return resultat;
}

String TFiltreFailleXSS::AutoriserAlphabetique(StringView ATexte, StringView ARemplacement) {
  return FiltrerCaracteresXSS(ATexte, ARemplacement, EstAlphabetiqueFiltreXSS);
}

String TFiltreFailleXSS::FiltrerURIPourLog(StringView ATexte, StringView ARemplacement) {
  static constexpr StringView kAutorises = u"-._~/%:@!$()*+,;=?#[]";
  return FiltrerCaracteresXSS(ATexte, ARemplacement, [](char16_t C) {
    return EstAlphanumeriqueFiltreXSS(C) || kAutorises.find(C) != StringView::npos;
  });
}

String TFiltreFailleXSS::FiltrerXForwardedForPourLog(StringView ATexte, StringView ARemplacement) {
  static constexpr StringView kAutorises = u".:,[]-_% ";
  return FiltrerCaracteresXSS(ATexte, ARemplacement, [](char16_t C) {
    return EstAlphanumeriqueFiltreXSS(C) || kAutorises.find(C) != StringView::npos;
  });
}

}  // namespace ql

#include "framework/traces/EchappementJournal.h"

namespace ql {

namespace {

constexpr char16_t kChiffresHexa[] = u"0123456789ABCDEF";

// The characters other than CR and LF that a reader may take for the end of
// a line (Unicode's line breaks and the separators some readers split on).
bool AutreFinDeLigne(char16_t c) {
  return c == 0x0B || c == 0x0C || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

int32_t ValeurHexa(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// One pass gives the same text as the replacements in their order: the
// backslashes added by the later ones are never doubled.
String Echapper(StringView ATexte, bool AGuillemets, bool AAutresFinsDeLigne) {
  String resultat;
  resultat.reserve(ATexte.size() + 8);
  for (const char16_t c : ATexte) {
    if (c == u'\\') {
      resultat += u"\\\\";
    } else if (c == u'\r') {
      resultat += u"\\r";
    } else if (c == u'\n') {
      resultat += u"\\n";
    } else if (c == u'"' && AGuillemets) {
      resultat += u"\\\"";
    } else if (AAutresFinsDeLigne && AutreFinDeLigne(c)) {
      resultat += u"\\u";
      for (int decalage = 12; decalage >= 0; decalage -= 4) resultat += kChiffresHexa[(c >> decalage) & 0xF];
    } else {
      resultat += c;
    }
  }
  return resultat;
}

}  // namespace

String EchapperPourJournal(StringView ATexte) { return Echapper(ATexte, true, false); }

bool EchapperSurUneLigne(StringView ATexte, String& AResultat) {
  bool aEchapper = false;
  for (const char16_t c : ATexte) {
    if (c == u'\\' || c == u'\r' || c == u'\n' || AutreFinDeLigne(c)) {
      aEchapper = true;
      break;
    }
  }
  if (!aEchapper) return false;
  AResultat = Echapper(ATexte, false, true);
  return true;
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
      case u'u': {
        int32_t code = 0;
        size_t chiffres = 0;
        while (chiffres < 4 && i + 2 + chiffres < ATexte.size()) {
          const int32_t valeur = ValeurHexa(ATexte[i + 2 + chiffres]);
          if (valeur < 0) break;
          code = code * 16 + valeur;
          ++chiffres;
        }
        if (chiffres < 4) {
          resultat += c;
        } else {
          resultat += static_cast<char16_t>(code);
          i += 5;
        }
        break;
      }
      default: resultat += c;
    }
  }
  return resultat;
}

}  // namespace ql

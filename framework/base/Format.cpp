#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {


TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings p;
  p.DecimalSeparator = u'.';
  p.ThousandSeparator = 0;
  p.CurrencyString = u"¤";
  p.CurrencyFormat = 0;
  p.NegCurrFormat = 1;
  return p;
}

TFormatSettings& FormatSettingsGlobales() {
  static TFormatSettings parametres;
  return parametres;
}

namespace {

// The decimal digits of a finite double: Chiffres holds the significant
// digits (no leading zero unless the value is 0), the value being
// 0.Chiffres × 10^Exposant.
struct TDecimal {
  bool Negatif = false;
  std::string Chiffres;
  int Exposant = 0;
};

// 17 significant digits represent any double exactly enough to round from;
// rounding is then done on those digits, halves away from zero, as the class
// library does (so 0.125 with two decimals gives 0.13).
TDecimal VersDecimal(double AValeur) {
  TDecimal d;
  d.Negatif = std::signbit(AValeur);
  const double absolue = std::fabs(AValeur);
  if (absolue == 0) {
    d.Chiffres = "0";
    d.Exposant = 1;
    return d;
  }
  char tampon[40];
  std::snprintf(tampon, sizeof tampon, "%.16e", absolue);
  // tampon = "d.dddddddddddddddde±xx"
  d.Chiffres.push_back(tampon[0]);
  char* p = tampon + 2;
  while (*p != 'e') d.Chiffres.push_back(*p++);
  d.Exposant = std::atoi(p + 1) + 1;
  while (d.Chiffres.size() > 1 && d.Chiffres.back() == '0') d.Chiffres.pop_back();
  return d;
}

// Keeps ANbChiffres significant digits (none: the value rounds to 0 or to
// one unit of the next place), rounding halves away from zero.
void ArrondirChiffres(TDecimal& d, int ANbChiffres) {
  if (ANbChiffres < 0) ANbChiffres = -1;
  if (ANbChiffres >= 0 && static_cast<int>(d.Chiffres.size()) <= ANbChiffres) return;
  const bool hausse = ANbChiffres >= 0 && d.Chiffres[ANbChiffres] >= '5';
  d.Chiffres.resize(std::max(ANbChiffres, 0));
  if (hausse) {
    int i = ANbChiffres - 1;
    while (i >= 0 && d.Chiffres[i] == '9') {
      d.Chiffres[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.Chiffres[i];
    } else {
      d.Chiffres.insert(d.Chiffres.begin(), '1');
      ++d.Exposant;
    }
  }
  while (!d.Chiffres.empty() && d.Chiffres.back() == '0') d.Chiffres.pop_back();
  if (d.Chiffres.empty()) {
    d.Chiffres = "0";
    d.Exposant = 1;
  }
}

char ChiffreA(const TDecimal& d, int APosition) {
  return (APosition >= 0 && APosition < static_cast<int>(d.Chiffres.size())) ? d.Chiffres[APosition]
                                                                               : '0';
}

bool EstZero(const TDecimal& d) { return d.Chiffres == "0"; }

// Rounds to ADecimales digits after the point.
void ArrondirDecimales(TDecimal& d, int ADecimales) { ArrondirChiffres(d, d.Exposant + ADecimales); }

String NonNombre(double AValeur) {
  if (std::isnan(AValeur)) return u"NAN";
  return AValeur < 0 ? u"-INF" : u"INF";
}

// Fixed notation with ADecimales decimals, thousands grouped when asked.
String Fixe(double AValeur, int ADecimales, bool AGrouper, const TFormatSettings& AParametres) {
  TDecimal d = VersDecimal(AValeur);
  ArrondirDecimales(d, ADecimales);
  String partieEntiere;
  if (d.Exposant <= 0) {
    partieEntiere = u"0";
  } else {
    for (int i = 0; i < d.Exposant; ++i) {
      if (AGrouper && AParametres.ThousandSeparator != 0 && i > 0 && (d.Exposant - i) % 3 == 0)
        partieEntiere.push_back(AParametres.ThousandSeparator);
      partieEntiere.push_back(static_cast<char16_t>(ChiffreA(d, i)));
    }
  }
  String resultat;
  if (d.Negatif && !EstZero(d)) resultat.push_back(u'-');
  resultat += partieEntiere;
  if (ADecimales > 0) {
    resultat.push_back(AParametres.DecimalSeparator);
    for (int i = 0; i < ADecimales; ++i)
      resultat.push_back(static_cast<char16_t>(ChiffreA(d, d.Exposant + i)));
  }
  return resultat;
}

// "-d.ddddE+ddd": APrecision significant digits, exponent signed, at least
// AChiffresExposant digits.
String Scientifique(double AValeur, int APrecision, const TFormatSettings& AParametres,
                    bool ASupprimerZeros, bool ASigneExposantPositif, int AChiffresExposant) {
  TDecimal d = VersDecimal(AValeur);
  ArrondirChiffres(d, APrecision);
  String resultat;
  if (d.Negatif && !EstZero(d)) resultat.push_back(u'-');
  resultat.push_back(static_cast<char16_t>(ChiffreA(d, 0)));
  int nbDecimales = APrecision - 1;
  if (ASupprimerZeros) nbDecimales = static_cast<int>(d.Chiffres.size()) - 1;
  if (nbDecimales > 0) {
    resultat.push_back(AParametres.DecimalSeparator);
    for (int i = 1; i <= nbDecimales; ++i) resultat.push_back(static_cast<char16_t>(ChiffreA(d, i)));
  }
  const int exposant = EstZero(d) ? 0 : d.Exposant - 1;
  resultat.push_back(u'E');
  if (exposant < 0) {
    resultat.push_back(u'-');
  } else if (ASigneExposantPositif) {
    resultat.push_back(u'+');
  }
  String chiffres = Latin1VersString(std::to_string(std::abs(exposant)));
  while (static_cast<int>(chiffres.size()) < AChiffresExposant) chiffres.insert(chiffres.begin(), u'0');
  return resultat + chiffres;
}

// The shortest text with at most APrecision significant digits: fixed while
// the integer part fits the precision and the value is not below 0.00001.
String General(double AValeur, int APrecision, const TFormatSettings& AParametres) {
  if (APrecision <= 0 || APrecision > 18) APrecision = 15;
  TDecimal d = VersDecimal(AValeur);
  ArrondirChiffres(d, APrecision);
  if (EstZero(d)) return u"0";
  const double absolue = std::fabs(AValeur);
  if (d.Exposant > APrecision || absolue < 0.00001) {
    return Scientifique(AValeur, APrecision, AParametres, true, false, 0);
  }
  String resultat;
  if (d.Negatif) resultat.push_back(u'-');
  if (d.Exposant <= 0) {
    resultat.push_back(u'0');
  } else {
    for (int i = 0; i < d.Exposant; ++i) resultat.push_back(static_cast<char16_t>(ChiffreA(d, i)));
  }
  const int nbDecimales = static_cast<int>(d.Chiffres.size()) - d.Exposant;
  if (nbDecimales > 0) {
    resultat.push_back(AParametres.DecimalSeparator);
    for (int i = 0; i < nbDecimales; ++i)
      resultat.push_back(static_cast<char16_t>(ChiffreA(d, d.Exposant + i)));
  }
  return resultat;
}

String Monnaie(double AValeur, int ADecimales, const TFormatSettings& AParametres) {
  const String nombre = Fixe(std::fabs(AValeur), ADecimales, true, AParametres);
  const String& s = AParametres.CurrencyString;
  const bool negatif = AValeur < 0 && nombre.find_first_not_of(u"0,.\u00A0 ") != String::npos;
  if (!negatif) {
    switch (AParametres.CurrencyFormat) {
      case 0: return s + nombre;
      case 1: return nombre + s;
      case 2: return s + u" " + nombre;
      default: return nombre + u" " + s;
    }
  }
  switch (AParametres.NegCurrFormat) {
    case 0: return u"(" + s + nombre + u")";
    case 1: return u"-" + s + nombre;
    case 2: return s + u"-" + nombre;
    case 3: return s + nombre + u"-";
    case 4: return u"(" + nombre + s + u")";
    case 5: return u"-" + nombre + s;
    case 6: return nombre + u"-" + s;
    case 7: return nombre + s + u"-";
    case 8: return u"-" + nombre + u" " + s;
    case 9: return u"-" + s + u" " + nombre;
    case 10: return nombre + u" " + s + u"-";
    case 11: return s + u" " + nombre + u"-";
    case 12: return s + u" -" + nombre;
    case 13: return nombre + u"- " + s;
    case 14: return u"(" + s + u" " + nombre + u")";
    default: return u"(" + nombre + u" " + s + u")";
  }
}

String Hexadecimal(uint64_t AValeur) {
  static constexpr char16_t kChiffres[] = u"0123456789ABCDEF";
  String t;
  do {
    t.insert(t.begin(), kChiffres[AValeur & 0xF]);
    AValeur >>= 4;
  } while (AValeur != 0);
  return t;
}

// Reads one conversion after its "%" and writes it.
class TFormateur {
 public:
  TFormateur(StringView APattern, const TVarRec* AArguments, size_t ANbArguments,
             const TFormatSettings& AParametres)
      : FPattern(APattern), FArguments(AArguments), FNbArguments(ANbArguments), FParametres(AParametres) {}

  String Executer() {
    String resultat;
    resultat.reserve(FPattern.size() + 16);
    size_t i = 0;
    while (i < FPattern.size()) {
      const char16_t c = FPattern[i];
      if (c != u'%') {
        resultat.push_back(c);
        ++i;
        continue;
      }
      ++i;
      if (i < FPattern.size() && FPattern[i] == u'%') {
        resultat.push_back(u'%');
        ++i;
        continue;
      }
      i = Conversion(i, resultat);
    }
    return resultat;
  }

 private:
  [[noreturn]] void Incorrect() const {
    throw EConvertError(Format(TFormatSettings::Invariant(), TextesBibliotheque_RS_FormatIncorrect, String(FPattern)));
  }
  [[noreturn]] void Manquant() const {
    throw EConvertError(Format(TFormatSettings::Invariant(), TextesBibliotheque_RS_ArgumentManquant, String(FPattern)));
  }

  const TVarRec& Suivant() {
    if (FIndex >= FNbArguments) Manquant();
    return FArguments[FIndex++];
  }

  // A number or "*" (the next argument, an integer); -1 when absent.
  int LireNombre(size_t& i) {
    if (i < FPattern.size() && FPattern[i] == u'*') {
      ++i;
      const TVarRec& a = Suivant();
      if (a.GetGenre() != TVarRec::Genre::Integer) Incorrect();
      return static_cast<int>(a.Entier());
    }
    if (i >= FPattern.size() || FPattern[i] < u'0' || FPattern[i] > u'9') return -1;
    int64_t n = 0;
    while (i < FPattern.size() && FPattern[i] >= u'0' && FPattern[i] <= u'9') {
      n = n * 10 + (FPattern[i] - u'0');
      if (n > 0x7FFFFFF) Incorrect();
      ++i;
    }
    return static_cast<int>(n);
  }

  size_t Conversion(size_t i, String& resultat) {
    // [index ":"]
    const size_t debut = i;
    int nombre = LireNombre(i);
    if (nombre >= 0 && i < FPattern.size() && FPattern[i] == u':') {
      FIndex = static_cast<size_t>(nombre);
      ++i;
    } else {
      // Not an index: read again as the width. A "*" consumed an argument.
      if (debut < FPattern.size() && FPattern[debut] == u'*') --FIndex;
      i = debut;
    }
    bool aGauche = false;
    if (i < FPattern.size() && FPattern[i] == u'-') {
      aGauche = true;
      ++i;
    }
    const int largeur = LireNombre(i);
    int precision = -1;
    if (i < FPattern.size() && FPattern[i] == u'.') {
      ++i;
      precision = LireNombre(i);
      if (precision < 0) precision = 0;
    }
    if (i >= FPattern.size()) Incorrect();
    const char16_t type = FPattern[i] >= u'a' && FPattern[i] <= u'z' ? FPattern[i] - 32 : FPattern[i];
    ++i;
    String texte = Convertir(type, precision, Suivant());
    if (largeur > 0 && static_cast<int>(texte.size()) < largeur) {
      const String espaces(largeur - texte.size(), u' ');
      texte = aGauche ? texte + espaces : espaces + texte;
    }
    resultat += texte;
    return i;
  }

  static String Entier(int64_t AValeur, bool ANonSigne64, int APrecision) {
    String chiffres;
    bool negatif = false;
    if (ANonSigne64) {
      chiffres = Latin1VersString(std::to_string(static_cast<uint64_t>(AValeur)));
    } else {
      negatif = AValeur < 0;
      chiffres = Latin1VersString(std::to_string(AValeur));
      if (negatif) chiffres.erase(0, 1);
    }
    if (APrecision > static_cast<int>(chiffres.size()))
      chiffres.insert(0, APrecision - chiffres.size(), u'0');
    return negatif ? u"-" + chiffres : chiffres;
  }

  String Convertir(char16_t AType, int APrecision, const TVarRec& a) {
    using G = TVarRec::Genre;
    const G g = a.GetGenre();
    const bool entier = g == G::Integer || g == G::Int64 || g == G::UInt64;
    switch (AType) {
      case u'D':
        if (!entier) Incorrect();
        return Entier(a.Entier(), g == G::UInt64, APrecision);
      case u'U': {
        if (!entier) Incorrect();
        const int64_t v = g == G::Integer ? static_cast<int64_t>(static_cast<uint32_t>(a.Entier())) : a.Entier();
        return Entier(v, g != G::Integer, APrecision);
      }
      case u'X': {
        if (!entier) Incorrect();
        const uint64_t v = g == G::Integer ? static_cast<uint32_t>(a.Entier()) : static_cast<uint64_t>(a.Entier());
        String t = Hexadecimal(v);
        if (APrecision > static_cast<int>(t.size())) t.insert(0, APrecision - t.size(), u'0');
        return t;
      }
      case u'P': {
        if (g != G::Pointer) Incorrect();
        String t = Hexadecimal(reinterpret_cast<uintptr_t>(a.Pointeur()));
        t.insert(0, 2 * sizeof(void*) - t.size(), u'0');
        return t;
      }
      case u'S': {
        String t;
        switch (g) {
          case G::UnicodeString: t = String(a.Texte()); break;
          case G::Utf8String: t = Utf8VersString(a.TexteUtf8()); break;
          case G::Char: t = String(1, static_cast<char16_t>(a.Entier())); break;
          case G::WideChar: t = String(1, static_cast<char16_t>(a.Entier())); break;
          default: Incorrect();
        }
        if (APrecision >= 0 && APrecision < static_cast<int>(t.size())) t.resize(APrecision);
        return t;
      }
      case u'E': case u'F': case u'G': case u'N': case u'M': {
        if (g != G::Extended) Incorrect();
        const double v = a.Reel();
        if (!std::isfinite(v)) return NonNombre(v);
        switch (AType) {
          case u'E':
            return Scientifique(v, APrecision < 0 || APrecision > 18 ? 15 : std::max(APrecision, 1),
                                FParametres, false, true, 3);
          case u'G': return General(v, APrecision, FParametres);
          case u'M': return Monnaie(v, APrecision < 0 ? FParametres.CurrencyDecimals : APrecision, FParametres);
          default: {
            const int decimales = APrecision < 0 ? 2 : std::min(APrecision, 18);
            // Beyond 18 integer digits the fixed forms switch to scientific.
            if (std::fabs(v) >= 1e18) return Scientifique(v, 15, FParametres, false, true, 3);
            return Fixe(v, decimales, AType == u'N', FParametres);
          }
        }
      }
      default:
        Incorrect();
    }
  }

  StringView FPattern;
  const TVarRec* FArguments;
  size_t FNbArguments;
  const TFormatSettings& FParametres;
  size_t FIndex = 0;
};

}  // namespace

String Format(StringView APattern, std::initializer_list<TVarRec> AArguments) {
  return TFormateur(APattern, AArguments.begin(), AArguments.size(), FormatSettingsGlobales()).Executer();
}

String Format(StringView APattern, std::initializer_list<TVarRec> AArguments,
              const TFormatSettings& AParametres) {
  return TFormateur(APattern, AArguments.begin(), AArguments.size(), AParametres).Executer();
}

String Format(StringView APattern, const std::vector<TVarRec>& AArguments, const TFormatSettings& AParametres) {
  return TFormateur(APattern, AArguments.data(), AArguments.size(), AParametres).Executer();
}

String FormatPatternVerifie(const TResourceString* ARessource, StringView ALitteral,
                            std::initializer_list<TVarRec> AArguments, const TFormatSettings& AParametres) {
  if (ARessource == nullptr)
    return TFormateur(ALitteral, AArguments.begin(), AArguments.size(), AParametres).Executer();
  const String pattern = ChargerChaineRessource(*ARessource);
  return TFormateur(pattern, AArguments.begin(), AArguments.size(), AParametres).Executer();
}

}  // namespace ql

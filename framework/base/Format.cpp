#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <memory>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "platform/texte/CollationIcu.h"
#include "platform/texte/ConventionsLocale.h"
#include "platform/texte/IdentifiantsLocales.h"

namespace ql {


TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings p;
  p.DecimalSeparator = u'.';
  p.ThousandSeparator = 0;
  p.CurrencyString = u"¤";
  p.CurrencyFormat = 0;
  p.NegCurrFormat = 1;
  p.ShortDateFormat = u"MM/dd/yyyy";
  p.ShortDayNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  p.LongDayNames = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
  p.ShortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                       u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  p.LongMonthNames = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                      u"July",    u"August",   u"September", u"October", u"November", u"December"};
  return p;
}

const TFormatSettings& TFormatSettings::InvariantPartage() {
  static const TFormatSettings parametres = Invariant();
  return parametres;
}

namespace {

void AppliquerConventionsDate(TFormatSettings& AParametres, const platform::TConventionsLocale& AConventions) {
  AParametres.DateSeparator = AConventions.SeparateurDate;
  AParametres.TimeSeparator = AConventions.SeparateurHeure;
  AParametres.ShortDateFormat = AConventions.FormatDateCourte;
  AParametres.ShortDayNames = AConventions.NomsJoursCourts;
  AParametres.LongDayNames = AConventions.NomsJoursLongs;
  AParametres.ShortMonthNames = AConventions.NomsMoisCourts;
  AParametres.LongMonthNames = AConventions.NomsMoisLongs;
}

// The number conventions stay the built French ones (a no-break space
// between thousands) so that every number text of the process keeps one
// form; the dates follow the pinned locale. Without ICU's answer the
// defaults, French too, stay.
TFormatSettings ParametresFormatProcessus() {
  TFormatSettings parametres;
  try {
    AppliquerConventionsDate(parametres, platform::ConventionsLocale(platform::kNomLocaleUtilisateur));
  } catch (const platform::ErreurIcu&) {
  }
  return parametres;
}

platform::TConventionsLocale ConventionsDeLocaleNommee(std::string_view ANomLocale) {
  try {
    return platform::ConventionsLocale(ANomLocale);
  } catch (const platform::ErreurIcu& e) {
    throw EConvertError(Utf8VersString(e.what()));
  }
}

}  // namespace

TFormatSettings TFormatSettings::DepuisLocale(std::string_view ANomLocale) {
  const platform::TConventionsLocale conventions = ConventionsDeLocaleNommee(ANomLocale);
  TFormatSettings parametres;
  parametres.DecimalSeparator = conventions.SeparateurDecimal;
  parametres.ThousandSeparator = conventions.SeparateurMilliers;
  AppliquerConventionsDate(parametres, conventions);
  return parametres;
}

void TFormatSettings::PrendreDatesDeLocale(std::string_view ANomLocale) {
  AppliquerConventionsDate(*this, ConventionsDeLocaleNommee(ANomLocale));
}

TFormatSettings& FormatSettingsGlobales() {
  static TFormatSettings parametres = ParametresFormatProcessus();
  return parametres;
}

namespace {

// The text being formatted: in a buffer on the stack while it fits, so that
// a message costs one allocation at most, for the String it ends in.
class TTampon {
 public:
  TTampon() = default;
  TTampon(const TTampon&) = delete;
  TTampon& operator=(const TTampon&) = delete;

  size_t Taille() const { return FTaille; }

  void Ajouter(char16_t c) {
    Reserver(1);
    FDebut[FTaille++] = c;
  }
  void Ajouter(StringView ATexte) {
    Reserver(ATexte.size());
    std::copy(ATexte.begin(), ATexte.end(), FDebut + FTaille);
    FTaille += ATexte.size();
  }
  void Ajouter(size_t ANombre, char16_t c) {
    Reserver(ANombre);
    std::fill_n(FDebut + FTaille, ANombre, c);
    FTaille += ANombre;
  }
  // ANombre times c at APosition, what follows moved after them.
  void Inserer(size_t APosition, size_t ANombre, char16_t c) {
    Reserver(ANombre);
    std::copy_backward(FDebut + APosition, FDebut + FTaille, FDebut + FTaille + ANombre);
    std::fill_n(FDebut + APosition, ANombre, c);
    FTaille += ANombre;
  }

  // ANombre more units at the end, for the caller to write.
  char16_t* Etendre(size_t ANombre) {
    Reserver(ANombre);
    char16_t* const place = FDebut + FTaille;
    FTaille += ANombre;
    return place;
  }

  StringView Vue() const { return StringView(FDebut, FTaille); }

 private:
  void Reserver(size_t ANombre) {
    if (ANombre <= FCapacite - FTaille) return;
    const size_t capacite = std::max(FTaille + ANombre, 2 * FCapacite);
    std::unique_ptr<char16_t[]> tas(new char16_t[capacite]);
    std::copy(FDebut, FDebut + FTaille, tas.get());
    FTas = std::move(tas);
    FDebut = FTas.get();
    FCapacite = capacite;
  }

  char16_t FLocal[256];
  std::unique_ptr<char16_t[]> FTas;
  char16_t* FDebut = FLocal;
  size_t FTaille = 0;
  size_t FCapacite = std::size(FLocal);
};

// The decimal digits of a finite double: Chiffres holds the significant
// digits (no leading zero unless the value is 0), the value being
// 0.Chiffres × 10^Exposant.
struct TDecimal {
  bool Negatif = false;
  // 17 digits at most, 18 once rounding up carried into a new first digit.
  char Chiffres[20];
  int Nombre = 0;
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
    d.Chiffres[0] = '0';
    d.Nombre = 1;
    d.Exposant = 1;
    return d;
  }
  // "d.dddddddddddddddde±xx": the 17 digits correctly rounded, as printf's
  // "%.16e" writes them.
  char tampon[40];
  const char* const fin =
      std::to_chars(tampon, tampon + sizeof tampon, absolue, std::chars_format::scientific, 16).ptr;
  d.Chiffres[d.Nombre++] = tampon[0];
  const char* p = tampon + 2;
  while (*p != 'e') d.Chiffres[d.Nombre++] = *p++;
  const bool exposantNegatif = p[1] == '-';
  int exposant = 0;
  for (p += 2; p != fin; ++p) exposant = exposant * 10 + (*p - '0');
  d.Exposant = (exposantNegatif ? -exposant : exposant) + 1;
  while (d.Nombre > 1 && d.Chiffres[d.Nombre - 1] == '0') --d.Nombre;
  return d;
}

// Keeps ANbChiffres significant digits (none: the value rounds to 0 or to
// one unit of the next place), rounding halves away from zero.
void ArrondirChiffres(TDecimal& d, int ANbChiffres) {
  if (ANbChiffres < 0) ANbChiffres = -1;
  if (ANbChiffres >= 0 && d.Nombre <= ANbChiffres) return;
  const bool hausse = ANbChiffres >= 0 && d.Chiffres[ANbChiffres] >= '5';
  d.Nombre = std::max(ANbChiffres, 0);
  if (hausse) {
    int i = ANbChiffres - 1;
    while (i >= 0 && d.Chiffres[i] == '9') {
      d.Chiffres[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.Chiffres[i];
    } else {
      std::copy_backward(d.Chiffres, d.Chiffres + d.Nombre, d.Chiffres + d.Nombre + 1);
      d.Chiffres[0] = '1';
      ++d.Nombre;
      ++d.Exposant;
    }
  }
  while (d.Nombre > 0 && d.Chiffres[d.Nombre - 1] == '0') --d.Nombre;
  if (d.Nombre == 0) {
    d.Chiffres[0] = '0';
    d.Nombre = 1;
    d.Exposant = 1;
  }
}

char16_t ChiffreA(const TDecimal& d, int APosition) {
  return (APosition >= 0 && APosition < d.Nombre) ? d.Chiffres[APosition] : u'0';
}

bool EstZero(const TDecimal& d) { return d.Nombre == 1 && d.Chiffres[0] == '0'; }

// Rounds to ADecimales digits after the point.
void ArrondirDecimales(TDecimal& d, int ADecimales) { ArrondirChiffres(d, d.Exposant + ADecimales); }

void NonNombre(TTampon& ASortie, double AValeur) {
  if (std::isnan(AValeur)) return ASortie.Ajouter(u"NAN");
  ASortie.Ajouter(AValeur < 0 ? u"-INF" : u"INF");
}

// Fixed notation with ADecimales decimals, thousands grouped when asked.
void Fixe(TTampon& ASortie, double AValeur, int ADecimales, bool AGrouper, const TFormatSettings& AParametres) {
  TDecimal d = VersDecimal(AValeur);
  ArrondirDecimales(d, ADecimales);
  if (d.Negatif && !EstZero(d)) ASortie.Ajouter(u'-');
  if (d.Exposant <= 0) {
    ASortie.Ajouter(u'0');
  } else {
    for (int i = 0; i < d.Exposant; ++i) {
      if (AGrouper && AParametres.ThousandSeparator != 0 && i > 0 && (d.Exposant - i) % 3 == 0)
        ASortie.Ajouter(AParametres.ThousandSeparator);
      ASortie.Ajouter(ChiffreA(d, i));
    }
  }
  if (ADecimales > 0) {
    ASortie.Ajouter(AParametres.DecimalSeparator);
    for (int i = 0; i < ADecimales; ++i) ASortie.Ajouter(ChiffreA(d, d.Exposant + i));
  }
}

// AChiffres, after the zeros that make them AChiffresMinimum digits.
void AjouterChiffres(TTampon& ASortie, StringView AChiffres, int AChiffresMinimum) {
  if (AChiffresMinimum > static_cast<int>(AChiffres.size())) ASortie.Ajouter(AChiffresMinimum - AChiffres.size(), u'0');
  ASortie.Ajouter(AChiffres);
}

// The number of decimal digits of AValeur (1 for 0).
int NombreChiffresDecimaux(uint64_t AValeur) {
  static constexpr auto kPuissances = [] {
    std::array<uint64_t, 20> puissances{};
    uint64_t puissance = 1;
    for (auto& p : puissances) {
      p = puissance;
      puissance *= 10;  // wraps after 10^19, never read
    }
    return puissances;
  }();
  // log10(2) is about 1233/4096: the bit width gives the count or one more.
  // AValeur | 1 has as many digits (a power of ten is even) and gives 0 one.
  const uint64_t valeur = AValeur | 1;
  const int estime = (std::bit_width(valeur) * 1233) >> 12;
  return estime + 1 - (valeur < kPuissances[static_cast<size_t>(estime)] ? 1 : 0);
}

// The decimal digits of AValeur, at least AChiffresMinimum (zeros before),
// written in place two at a time from the end.
void Decimal(TTampon& ASortie, uint64_t AValeur, int AChiffresMinimum) {
  static constexpr char kPaires[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const int nombre = NombreChiffresDecimaux(AValeur);
  const size_t zeros = AChiffresMinimum > nombre ? static_cast<size_t>(AChiffresMinimum - nombre) : 0;
  char16_t* const debut = ASortie.Etendre(zeros + static_cast<size_t>(nombre));
  std::fill_n(debut, zeros, u'0');
  char16_t* fin = debut + zeros + nombre;
  while (AValeur >= 100) {
    const char* paire = kPaires + 2 * (AValeur % 100);
    AValeur /= 100;
    *--fin = static_cast<char16_t>(paire[1]);
    *--fin = static_cast<char16_t>(paire[0]);
  }
  if (AValeur >= 10) {
    *--fin = static_cast<char16_t>(kPaires[2 * AValeur + 1]);
    *--fin = static_cast<char16_t>(kPaires[2 * AValeur]);
  } else {
    *--fin = static_cast<char16_t>(u'0' + AValeur);
  }
}

// "-d.ddddE+ddd": APrecision significant digits, exponent signed, at least
// AChiffresExposant digits.
void Scientifique(TTampon& ASortie, double AValeur, int APrecision, const TFormatSettings& AParametres,
                  bool ASupprimerZeros, bool ASigneExposantPositif, int AChiffresExposant) {
  TDecimal d = VersDecimal(AValeur);
  ArrondirChiffres(d, APrecision);
  if (d.Negatif && !EstZero(d)) ASortie.Ajouter(u'-');
  ASortie.Ajouter(ChiffreA(d, 0));
  int nbDecimales = APrecision - 1;
  if (ASupprimerZeros) nbDecimales = d.Nombre - 1;
  if (nbDecimales > 0) {
    ASortie.Ajouter(AParametres.DecimalSeparator);
    for (int i = 1; i <= nbDecimales; ++i) ASortie.Ajouter(ChiffreA(d, i));
  }
  const int exposant = EstZero(d) ? 0 : d.Exposant - 1;
  ASortie.Ajouter(u'E');
  if (exposant < 0) {
    ASortie.Ajouter(u'-');
  } else if (ASigneExposantPositif) {
    ASortie.Ajouter(u'+');
  }
  Decimal(ASortie, static_cast<uint64_t>(std::abs(exposant)), AChiffresExposant);
}

// The shortest text with at most APrecision significant digits: fixed while
// the integer part fits the precision and the value is not below 0.00001.
void General(TTampon& ASortie, double AValeur, int APrecision, const TFormatSettings& AParametres) {
  if (APrecision <= 0 || APrecision > 18) APrecision = 15;
  TDecimal d = VersDecimal(AValeur);
  ArrondirChiffres(d, APrecision);
  if (EstZero(d)) return ASortie.Ajouter(u'0');
  const double absolue = std::fabs(AValeur);
  if (d.Exposant > APrecision || absolue < 0.00001) {
    return Scientifique(ASortie, AValeur, APrecision, AParametres, true, false, 0);
  }
  if (d.Negatif) ASortie.Ajouter(u'-');
  if (d.Exposant <= 0) {
    ASortie.Ajouter(u'0');
  } else {
    for (int i = 0; i < d.Exposant; ++i) ASortie.Ajouter(ChiffreA(d, i));
  }
  const int nbDecimales = d.Nombre - d.Exposant;
  if (nbDecimales > 0) {
    ASortie.Ajouter(AParametres.DecimalSeparator);
    for (int i = 0; i < nbDecimales; ++i) ASortie.Ajouter(ChiffreA(d, d.Exposant + i));
  }
}

String Monnaie(double AValeur, int ADecimales, const TFormatSettings& AParametres) {
  TTampon tampon;
  Fixe(tampon, std::fabs(AValeur), ADecimales, true, AParametres);
  const String nombre(tampon.Vue());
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

// Upper-case hexadecimal digits, at least AChiffresMinimum (zeros before).
void Hexadecimal(TTampon& ASortie, uint64_t AValeur, int AChiffresMinimum) {
  static constexpr char16_t kChiffres[] = u"0123456789ABCDEF";
  char16_t chiffres[16];
  char16_t* debut = std::end(chiffres);
  do {
    *--debut = kChiffres[AValeur & 0xF];
    AValeur >>= 4;
  } while (AValeur != 0);
  AjouterChiffres(ASortie, StringView(debut, static_cast<size_t>(std::end(chiffres) - debut)), AChiffresMinimum);
}

// Reads one conversion after its "%" and writes it.
class TFormateur {
 public:
  TFormateur(StringView APattern, const TVarRec* AArguments, size_t ANbArguments,
             const TFormatSettings& AParametres)
      : FPattern(APattern), FArguments(AArguments), FNbArguments(ANbArguments), FParametres(AParametres) {}

  String Executer() {
    TTampon resultat;
    size_t i = 0;
    while (i < FPattern.size()) {
      // The text up to the next "%" at once.
      const size_t pourcent = std::min(FPattern.find(u'%', i), FPattern.size());
      if (pourcent > i) resultat.Ajouter(FPattern.substr(i, pourcent - i));
      i = pourcent;
      if (i == FPattern.size()) break;
      ++i;
      if (i < FPattern.size() && FPattern[i] == u'%') {
        resultat.Ajouter(u'%');
        ++i;
        continue;
      }
      i = Conversion(i, resultat);
    }
    return String(resultat.Vue());
  }

 private:
  [[noreturn]] void Incorrect() const {
    throw EConvertError(Format(TFormatSettings::Invariant(), TextesBibliotheque_RS_FormatIncorrect, String(FPattern)));
  }
  [[noreturn]] void Manquant() const {
    throw EConvertError(Format(TFormatSettings::Invariant(), TextesBibliotheque_RS_ArgumentManquant, String(FPattern)));
  }

  static bool EstLettre(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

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

  size_t Conversion(size_t i, TTampon& resultat) {
    // Most conversions are a bare letter: no index, width or precision.
    if (i < FPattern.size() && EstLettre(FPattern[i])) {
      Convertir(resultat, FPattern[i] >= u'a' ? FPattern[i] - 32 : FPattern[i], -1, Suivant());
      return i + 1;
    }
    // [index ":"]
    const size_t debut = i;
    int nombre = LireNombre(i);
    if (i < FPattern.size() && FPattern[i] == u':' && (nombre >= 0 || i == debut)) {
      // An index without digits ("%:d") is index 0, as the class library reads it.
      FIndex = static_cast<size_t>(nombre < 0 ? 0 : nombre);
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
    const size_t avant = resultat.Taille();
    Convertir(resultat, type, precision, Suivant());
    const size_t ecrits = resultat.Taille() - avant;
    if (largeur > 0 && ecrits < static_cast<size_t>(largeur)) {
      if (aGauche) {
        resultat.Ajouter(largeur - ecrits, u' ');
      } else {
        resultat.Inserer(avant, largeur - ecrits, u' ');
      }
    }
    return i;
  }

  static void Entier(TTampon& ASortie, int64_t AValeur, bool ANonSigne64, int APrecision) {
    const bool negatif = !ANonSigne64 && AValeur < 0;
    if (negatif) ASortie.Ajouter(u'-');
    // The magnitude, INT64_MIN included.
    const uint64_t valeur = negatif ? 0 - static_cast<uint64_t>(AValeur) : static_cast<uint64_t>(AValeur);
    Decimal(ASortie, valeur, APrecision);
  }

  void Convertir(TTampon& ASortie, char16_t AType, int APrecision, const TVarRec& a) {
    using G = TVarRec::Genre;
    const G g = a.GetGenre();
    const bool entier = g == G::Integer || g == G::Int64 || g == G::UInt64;
    switch (AType) {
      case u'D':
        if (!entier) Incorrect();
        return Entier(ASortie, a.Entier(), g == G::UInt64, APrecision);
      case u'U': {
        if (!entier) Incorrect();
        const int64_t v = g == G::Integer ? static_cast<int64_t>(static_cast<uint32_t>(a.Entier())) : a.Entier();
        return Entier(ASortie, v, g != G::Integer, APrecision);
      }
      case u'X': {
        if (!entier) Incorrect();
        const uint64_t v = g == G::Integer ? static_cast<uint32_t>(a.Entier()) : static_cast<uint64_t>(a.Entier());
        return Hexadecimal(ASortie, v, APrecision);
      }
      case u'P':
        if (g != G::Pointer) Incorrect();
        return Hexadecimal(ASortie, reinterpret_cast<uintptr_t>(a.Pointeur()), 2 * sizeof(void*));
      case u'S': {
        String utf16;
        char16_t unite;
        StringView t;
        switch (g) {
          case G::UnicodeString: t = a.Texte(); break;
          case G::Utf8String: utf16 = Utf8VersString(a.TexteUtf8()); t = utf16; break;
          case G::Char:
          case G::WideChar:
            unite = static_cast<char16_t>(a.Entier());
            t = StringView(&unite, 1);
            break;
          default: Incorrect();
        }
        if (APrecision >= 0 && APrecision < static_cast<int>(t.size())) t = t.substr(0, APrecision);
        return ASortie.Ajouter(t);
      }
      case u'E': case u'F': case u'G': case u'N': case u'M': {
        if (g != G::Extended) Incorrect();
        const double v = a.Reel();
        if (!std::isfinite(v)) return NonNombre(ASortie, v);
        switch (AType) {
          case u'E':
            return Scientifique(ASortie, v, APrecision < 0 || APrecision > 18 ? 15 : std::max(APrecision, 1),
                                FParametres, false, true, 3);
          case u'G': return General(ASortie, v, APrecision, FParametres);
          case u'M':
            return ASortie.Ajouter(Monnaie(v, APrecision < 0 ? FParametres.CurrencyDecimals : APrecision, FParametres));
          default: {
            const int decimales = APrecision < 0 ? 2 : std::min(APrecision, 18);
            // Beyond 18 integer digits the fixed forms switch to scientific.
            if (std::fabs(v) >= 1e18) return Scientifique(ASortie, v, 15, FParametres, false, true, 3);
            return Fixe(ASortie, v, decimales, AType == u'N', FParametres);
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

namespace {

// The text of a run-time pattern: a checked pattern's resource through
// ChargerChaineRessource (translated when a language module offers it), else
// the text given.
String FormaterPatternExecution(TPatternExecution APattern, const TVarRec* AArguments, size_t ANombre,
                                const TFormatSettings& AParametres) {
  if (APattern.Ressource() == nullptr) return TFormateur(APattern.Texte(), AArguments, ANombre, AParametres).Executer();
  const String pattern = ChargerChaineRessource(*APattern.Ressource());
  return TFormateur(pattern, AArguments, ANombre, AParametres).Executer();
}

}  // namespace

String Format(TPatternExecution APattern, std::initializer_list<TVarRec> AArguments) {
  return FormaterPatternExecution(APattern, AArguments.begin(), AArguments.size(), FormatSettingsGlobales());
}

String Format(TPatternExecution APattern, std::initializer_list<TVarRec> AArguments,
              const TFormatSettings& AParametres) {
  return FormaterPatternExecution(APattern, AArguments.begin(), AArguments.size(), AParametres);
}

String Format(TPatternExecution APattern, const std::vector<TVarRec>& AArguments,
              const TFormatSettings& AParametres) {
  return FormaterPatternExecution(APattern, AArguments.data(), AArguments.size(), AParametres);
}

}  // namespace ql

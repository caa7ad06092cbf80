// Format: the message formatting of the system, with the syntax of the class
// library that every message pattern is written in:
//
//   "%" [index ":"] ["-"] [width] ["." precision] type
//
// types d u e f g n m p s x (either case); "*" takes the width, precision or
// index from the next argument; "%%" writes "%". An unindexed conversion takes
// the argument after the one used last, so "%1:s %s" reads arguments 1 and 2.
// Do not use printf or std::format for the system's texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

// One argument of Format, tagged by kind as the class library's variant
// records are. Built implicitly from the usual C++ values. It views the texts
// it is given: keep those alive as long as the argument (a temporary in the
// call's braces lives long enough).
class TVarRec {
 public:
  enum class Genre : uint8_t { Integer, Int64, UInt64, Extended, Char, WideChar, UnicodeString, Utf8String, Pointer };

  TVarRec(signed char v) : FGenre(Genre::Integer), FEntier(v) {}
  TVarRec(unsigned char v) : FGenre(Genre::Integer), FEntier(v) {}
  TVarRec(short v) : FGenre(Genre::Integer), FEntier(v) {}
  TVarRec(unsigned short v) : FGenre(Genre::Integer), FEntier(v) {}
  TVarRec(int v) : FGenre(Genre::Integer), FEntier(v) {}
  TVarRec(unsigned int v) : FGenre(Genre::Int64), FEntier(v) {}
  TVarRec(long v) : FGenre(Genre::Int64), FEntier(v) {}
  TVarRec(long long v) : FGenre(Genre::Int64), FEntier(v) {}
  TVarRec(unsigned long v) : FGenre(Genre::UInt64), FEntier(static_cast<int64_t>(v)) {}
  TVarRec(unsigned long long v) : FGenre(Genre::UInt64), FEntier(static_cast<int64_t>(v)) {}
  TVarRec(float v) : FGenre(Genre::Extended), FReel(v) {}
  TVarRec(double v) : FGenre(Genre::Extended), FReel(v) {}
  TVarRec(long double v) : FGenre(Genre::Extended), FReel(static_cast<double>(v)) {}
  TVarRec(char v) : FGenre(Genre::Char), FEntier(static_cast<unsigned char>(v)) {}
  TVarRec(char16_t v) : FGenre(Genre::WideChar), FEntier(v) {}
  TVarRec(const String& v) : FGenre(Genre::UnicodeString), FTexte(v) {}
  TVarRec(StringView v) : FGenre(Genre::UnicodeString), FTexte(v) {}
  TVarRec(const char16_t* v) : FGenre(Genre::UnicodeString), FTexte(v ? StringView(v) : StringView()) {}
  // UTF-8 text (names from the platform, libraries' messages).
  TVarRec(const std::string& v) : FGenre(Genre::Utf8String), FTexteUtf8(v) {}
  TVarRec(std::string_view v) : FGenre(Genre::Utf8String), FTexteUtf8(v) {}
  TVarRec(const char* v) : FGenre(Genre::Utf8String), FTexteUtf8(v ? std::string_view(v) : std::string_view()) {}
  TVarRec(const void* v) : FGenre(Genre::Pointer), FPointeur(v) {}
  TVarRec(std::nullptr_t) : FGenre(Genre::Pointer), FPointeur(nullptr) {}
  // A Boolean is no Format argument: refuse it instead of printing 0 or 1.
  TVarRec(bool) = delete;

  Genre GetGenre() const { return FGenre; }
  int64_t Entier() const { return FEntier; }
  double Reel() const { return FReel; }
  StringView Texte() const { return FTexte; }
  std::string_view TexteUtf8() const { return FTexteUtf8; }
  const void* Pointeur() const { return FPointeur; }

 private:
  Genre FGenre;
  int64_t FEntier = 0;
  double FReel = 0;
  StringView FTexte;
  std::string_view FTexteUtf8;
  const void* FPointeur = nullptr;
};

// Number and currency conventions of Format.
struct TFormatSettings {
  char16_t DecimalSeparator = u',';
  char16_t ThousandSeparator = u'\u00A0';
  String CurrencyString = u"€";
  uint8_t CurrencyFormat = 3;   // 0 "€1", 1 "1€", 2 "€ 1", 3 "1 €"
  uint8_t NegCurrFormat = 8;    // the class library's 16 negative forms; 8 is "-1 €"
  uint8_t CurrencyDecimals = 2;

  // "." as decimal separator and no thousands separator: for stored and
  // exchanged numbers, whatever the user's conventions.
  static TFormatSettings Invariant();
};

// The process's conventions, French until the language settings derive
// others. Changed on the main thread at start-up only.
TFormatSettings& FormatSettingsGlobales();

String Format(StringView APattern, std::initializer_list<TVarRec> AArguments);
String Format(StringView APattern, std::initializer_list<TVarRec> AArguments,
              const TFormatSettings& AParametres);
String Format(StringView APattern, const std::vector<TVarRec>& AArguments,
              const TFormatSettings& AParametres = FormatSettingsGlobales());

}  // namespace ql

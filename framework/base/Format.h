// Format: the message formatting of the system, with the syntax of the class
// library that every message pattern is written in:
//
//   "%" [index ":"] ["-"] [width] ["." precision] type
//
// types d u e f g n m p s x (either case); "*" takes the width, precision or
// index from the next argument; "%%" writes "%". An unindexed conversion takes
// the argument after the one used last, so "%1:s %s" reads arguments 1 and 2.
// Do not use printf or std::format for the system's texts.
//
// Two forms. A pattern known when compiling (a resource string, a literal)
// takes the checked form, Format(Unit_RS_X, a, b), whose conversions are
// checked against the arguments' types by the compiler. A pattern that comes
// at run time (a setting, a peer's text, a pattern a caller passes on) takes
// the run-time form, wrapped where the call says so:
// Format(TPatternExecution(motif), {a, b}). A literal or a resource string
// given to the run-time form does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

// One argument of Format, tagged by kind as the class library's variant
// records are. Built implicitly from the usual C++ values. It views the texts
// it is given: keep those alive as long as the argument (a temporary in the
// call's braces lives long enough).
class TVarRec {
 public:
  enum class Genre : uint8_t { Integer, Int64, UInt64, Extended, Char, WideChar, UnicodeString, Utf8String, Pointer };

  constexpr TVarRec(signed char v) : FGenre(Genre::Integer), FEntier(v) {}
  constexpr TVarRec(unsigned char v) : FGenre(Genre::Integer), FEntier(v) {}
  constexpr TVarRec(short v) : FGenre(Genre::Integer), FEntier(v) {}
  constexpr TVarRec(unsigned short v) : FGenre(Genre::Integer), FEntier(v) {}
  constexpr TVarRec(int v) : FGenre(Genre::Integer), FEntier(v) {}
  constexpr TVarRec(unsigned int v) : FGenre(Genre::Int64), FEntier(v) {}
  constexpr TVarRec(long v) : FGenre(Genre::Int64), FEntier(v) {}
  constexpr TVarRec(long long v) : FGenre(Genre::Int64), FEntier(v) {}
  constexpr TVarRec(unsigned long v) : FGenre(Genre::UInt64), FEntier(static_cast<int64_t>(v)) {}
  constexpr TVarRec(unsigned long long v) : FGenre(Genre::UInt64), FEntier(static_cast<int64_t>(v)) {}
  constexpr TVarRec(float v) : FGenre(Genre::Extended), FReel(v) {}
  constexpr TVarRec(double v) : FGenre(Genre::Extended), FReel(v) {}
  constexpr TVarRec(long double v) : FGenre(Genre::Extended), FReel(static_cast<double>(v)) {}
  constexpr TVarRec(char v) : FGenre(Genre::Char), FEntier(static_cast<unsigned char>(v)) {}
  constexpr TVarRec(char16_t v) : FGenre(Genre::WideChar), FEntier(v) {}
  constexpr TVarRec(const String& v) : FGenre(Genre::UnicodeString), FTexte(v) {}
  constexpr TVarRec(StringView v) : FGenre(Genre::UnicodeString), FTexte(v) {}
  constexpr TVarRec(const char16_t* v) : FGenre(Genre::UnicodeString), FTexte(v ? StringView(v) : StringView()) {}
  // UTF-8 text (names from the platform, libraries' messages).
  constexpr TVarRec(const std::string& v) : FGenre(Genre::Utf8String), FTexteUtf8(v) {}
  constexpr TVarRec(std::string_view v) : FGenre(Genre::Utf8String), FTexteUtf8(v) {}
  constexpr TVarRec(const char* v)
      : FGenre(Genre::Utf8String), FTexteUtf8(v ? std::string_view(v) : std::string_view()) {}
  constexpr TVarRec(const void* v) : FGenre(Genre::Pointer), FPointeur(v) {}
  constexpr TVarRec(std::nullptr_t) : FGenre(Genre::Pointer), FPointeur(nullptr) {}
  // A Boolean is no Format argument: refuse it instead of printing 0 or 1.
  TVarRec(bool) = delete;

  constexpr Genre GetGenre() const { return FGenre; }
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

// Number, currency and date conventions of Format and of the date and number
// texts (framework/valeurs/FormatDateHeure.h, FormatNombre.h). A default
// value holds the French (France) conventions.
struct TFormatSettings {
  char16_t DecimalSeparator = u',';
  char16_t ThousandSeparator = u'\u00A0';
  String CurrencyString = u"€";
  uint8_t CurrencyFormat = 3;   // 0 "€1", 1 "1€", 2 "€ 1", 3 "1 €"
  uint8_t NegCurrFormat = 8;    // the class library's 16 negative forms; 8 is "-1 €"
  uint8_t CurrencyDecimals = 2;

  // Dates: "/" and ":" in a date-time pattern stand for these separators.
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  // The short date pattern, in the class library's letters.
  String ShortDateFormat = u"dd/MM/yyyy";
  // Sunday first.
  std::array<String, 7> ShortDayNames = {u"dim.", u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam."};
  std::array<String, 7> LongDayNames = {u"dimanche", u"lundi", u"mardi", u"mercredi",
                                        u"jeudi",    u"vendredi", u"samedi"};
  std::array<String, 12> ShortMonthNames = {u"janv.", u"févr.", u"mars", u"avr.", u"mai",  u"juin",
                                            u"juil.", u"août",  u"sept.", u"oct.", u"nov.", u"déc."};
  std::array<String, 12> LongMonthNames = {u"janvier", u"février", u"mars",      u"avril",   u"mai",      u"juin",
                                           u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};

  // "." as decimal separator and no thousands separator: for stored and
  // exchanged numbers, whatever the user's conventions. Dates as the class
  // library's invariant settings write them ("MM/dd/yyyy", English names).
  static TFormatSettings Invariant();
  // The same, built once: for the calls that use it often.
  static const TFormatSettings& InvariantPartage();

  // The conventions of a locale named as the platform names it ("de-DE"),
  // numbers and dates derived through ICU; the currency fields keep their
  // defaults. Raises EConvertError when ICU cannot answer.
  static TFormatSettings DepuisLocale(std::string_view ANomLocale);
  // Takes the date conventions of that locale (separators, short date
  // pattern, day and month names), keeping the numbers and the currency.
  // Raises EConvertError when ICU cannot answer, changing nothing.
  void PrendreDatesDeLocale(std::string_view ANomLocale);
};

// The process's conventions: the French number conventions above, and the
// date conventions derived once, on first use, from the process's pinned
// user locale (platform/texte/IdentifiantsLocales.h), whatever LANG says. Changed
// on the main thread at start-up only.
TFormatSettings& FormatSettingsGlobales();

template <class... A>
class TPatternVerifie;

// A pattern that comes at run time: a setting, a peer's text, a translation
// read at run time, a pattern a caller passes on. Built explicitly, so that
// the call shows where its pattern comes from. A literal or a resource string
// is refused even then: it takes the checked form below. It views the text:
// keep it alive as long as the wrapper (a temporary in the call lives long
// enough).
class TPatternExecution {
 public:
  constexpr explicit TPatternExecution(StringView APattern) : FTexte(APattern) {}
  // A checked pattern passed on to a run-time form by a function that
  // checked its arguments (a journal's or a trace's checked form): its
  // resource is read through ChargerChaineRessource when formatting.
  template <class... A>
  constexpr explicit TPatternExecution(const TPatternVerifie<A...>& APattern)
      : FRessource(APattern.Ressource()), FTexte(APattern.Texte()) {}
  TPatternExecution(const char16_t*) = delete;
  template <size_t N>
  TPatternExecution(const char16_t (&)[N]) = delete;
  TPatternExecution(const TResourceString&) = delete;

  // The resource string of a checked pattern passed on, else nullptr.
  constexpr const TResourceString* Ressource() const { return FRessource; }
  // The text, or the resource's built-in French text.
  constexpr StringView Texte() const { return FTexte; }

 private:
  const TResourceString* FRessource = nullptr;
  StringView FTexte;
};

String Format(TPatternExecution APattern, std::initializer_list<TVarRec> AArguments);
String Format(TPatternExecution APattern, std::initializer_list<TVarRec> AArguments,
              const TFormatSettings& AParametres);
String Format(TPatternExecution APattern, const std::vector<TVarRec>& AArguments,
              const TFormatSettings& AParametres = FormatSettingsGlobales());

namespace detail {

// A pattern known when compiling: a literal, a constant array of text or a
// resource string.
template <class P>
concept PatternConnuALaCompilation =
    std::is_same_v<std::remove_cvref_t<P>, TResourceString> || std::is_convertible_v<const P&, const char16_t*>;

template <class P>
inline constexpr bool kPatternRefuseEnExecution = false;

}  // namespace detail

// The run-time form given a literal or a resource string: refused with what to
// write instead.
template <class P, class... R>
  requires detail::PatternConnuALaCompilation<P>
String Format(const P&, std::initializer_list<TVarRec>, const R&...) {
  static_assert(detail::kPatternRefuseEnExecution<P>,
                "a pattern known when compiling takes the checked form, Format(pattern, arguments...) without "
                "braces; TPatternExecution is for patterns that come at run time");
  return String();
}
template <class P, class... R>
  requires detail::PatternConnuALaCompilation<P>
String Format(const P&, const std::vector<TVarRec>&, const R&...) {
  static_assert(detail::kPatternRefuseEnExecution<P>,
                "a pattern known when compiling takes the checked form, Format(pattern, arguments...) without "
                "braces; TPatternExecution is for patterns that come at run time");
  return String();
}

// Checked form: the pattern is a resource string or a literal, and its
// conversions are checked against the C++ types of the arguments when the
// call is compiled, accepting exactly what the forms above accept at run
// time. A mismatch fails the build where the call is written instead of
// raising EConvertError on the error path that builds the message:
//
//   throw Exception(Format(Unit_RS_IndexHorsLimites_D, AIndex));
//   texte += Format(u"%.2d:%.2d", heures, minutes);
//
// The check reads the built-in French text; at run time the text comes from
// ChargerChaineRessource, so a translation that does not fit its arguments
// raises EConvertError as the run-time form does. Patterns that come at run
// time take the forms above, through TPatternExecution.

namespace detail {

// The refusals, as calls to functions that cannot run while compiling: the
// compiler names the one reached, in the expansion of the checked pattern.
inline void FormatVerifie_ArgumentManquant() {}
inline void FormatVerifie_EtoileSansEntier() {}
inline void FormatVerifie_ArgumentIncompatible() {}
inline void FormatVerifie_PatternIncorrect() {}

// The genre TVarRec gives to an argument of type T, by building one from a
// value of T, so that its own constructors choose. Only called while
// compiling (constexpr rather than consteval: g++ 12 rejects a consteval one
// that builds a String). An owning text stands as its view, which has the
// same genre: clang before 17 cannot build a libstdc++ string while
// compiling (the fuzz build's compiler).
template <class T>
constexpr TVarRec::Genre GenreArgument() {
  if constexpr (std::is_same_v<T, String>) {
    return TVarRec(StringView()).GetGenre();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return TVarRec(std::string_view()).GetGenre();
  } else {
    const T valeur{};
    return TVarRec(valeur).GetGenre();
  }
}

// Walks APattern as Format does and checks each conversion against the genre
// of the argument it reads.
class TVerificateurPattern {
 public:
  using Genre = TVarRec::Genre;

  consteval TVerificateurPattern(StringView APattern, const Genre* AGenres, size_t ANombre)
      : FPattern(APattern), FGenres(AGenres), FNombre(ANombre) {}

  consteval void Verifier() {
    while (FPosition < FPattern.size()) {
      if (FPattern[FPosition++] != u'%') continue;
      if (FPosition < FPattern.size() && FPattern[FPosition] == u'%') {
        ++FPosition;
        continue;
      }
      // An index taken from an argument: the arguments read from here on are
      // known only at run time, which checks them.
      if (!Conversion()) return;
    }
  }

 private:
  consteval Genre Suivant() {
    if (FIndex >= FNombre) FormatVerifie_ArgumentManquant();
    return FGenres[FIndex++];
  }

  consteval bool Chiffre() const {
    return FPosition < FPattern.size() && FPattern[FPosition] >= u'0' && FPattern[FPosition] <= u'9';
  }

  // A number or "*" (the next argument, an integer); -1 when absent.
  consteval int64_t LireNombre() {
    if (FPosition < FPattern.size() && FPattern[FPosition] == u'*') {
      ++FPosition;
      if (Suivant() != Genre::Integer) FormatVerifie_EtoileSansEntier();
      return 0;
    }
    if (!Chiffre()) return -1;
    int64_t n = 0;
    while (Chiffre()) {
      n = n * 10 + (FPattern[FPosition++] - u'0');
      if (n > 0x7FFFFFF) FormatVerifie_PatternIncorrect();
    }
    return n;
  }

  consteval bool Suit(char16_t c) const { return FPosition < FPattern.size() && FPattern[FPosition] == c; }

  // One conversion after its "%"; false once an index came from an argument.
  consteval bool Conversion() {
    const size_t debut = FPosition;
    const bool etoile = Suit(u'*');
    const int64_t index = LireNombre();
    if (index >= 0 && Suit(u':')) {
      if (etoile) return false;
      FIndex = static_cast<size_t>(index);
      ++FPosition;
    } else {
      // Not an index: read again as the width. A "*" read an argument.
      if (etoile) --FIndex;
      FPosition = debut;
    }
    if (Suit(u'-')) ++FPosition;
    LireNombre();
    if (Suit(u'.')) {
      ++FPosition;
      LireNombre();
    }
    if (FPosition >= FPattern.size()) FormatVerifie_PatternIncorrect();
    const char16_t c = FPattern[FPosition++];
    VerifierType(c >= u'a' && c <= u'z' ? c - 32 : c, Suivant());
    return true;
  }

  // What Format accepts for each type of conversion.
  static consteval void VerifierType(char16_t AType, Genre g) {
    const bool entier = g == Genre::Integer || g == Genre::Int64 || g == Genre::UInt64;
    const bool texte = g == Genre::UnicodeString || g == Genre::Utf8String || g == Genre::Char || g == Genre::WideChar;
    switch (AType) {
      case u'D': case u'U': case u'X':
        if (!entier) FormatVerifie_ArgumentIncompatible();
        return;
      case u'P':
        if (g != Genre::Pointer) FormatVerifie_ArgumentIncompatible();
        return;
      case u'S':
        if (!texte) FormatVerifie_ArgumentIncompatible();
        return;
      case u'E': case u'F': case u'G': case u'N': case u'M':
        if (g != Genre::Extended) FormatVerifie_ArgumentIncompatible();
        return;
      default:
        FormatVerifie_PatternIncorrect();
    }
  }

  StringView FPattern;
  const Genre* FGenres;
  size_t FNombre;
  size_t FPosition = 0;
  size_t FIndex = 0;
};

}  // namespace detail

// A pattern known when compiling, checked against arguments of types A...
// (decayed). Built only from a resource string or a literal, in a constant
// expression.
template <class... A>
class TPatternVerifie {
 public:
  consteval TPatternVerifie(const TResourceString& ARessource)
      : FRessource(&ARessource), FTexte(ARessource.Texte) {
    Verifier();
  }
  consteval TPatternVerifie(const char16_t* ALitteral) : FTexte(ALitteral) { Verifier(); }

  // The resource string, or nullptr for a literal.
  constexpr const TResourceString* Ressource() const { return FRessource; }
  // The built-in text: the resource's French text, or the literal.
  constexpr StringView Texte() const { return FTexte; }

 private:
  consteval void Verifier() const {
    const TVarRec::Genre genres[sizeof...(A) + 1] = {detail::GenreArgument<A>()..., TVarRec::Genre::Integer};
    detail::TVerificateurPattern(FTexte, genres, sizeof...(A)).Verifier();
  }

  const TResourceString* FRessource = nullptr;
  StringView FTexte;
};

// Formats with the run-time text of a checked pattern: the resource through
// ChargerChaineRessource (translated when a language module offers it), or
// the literal.
template <class... A>
  requires(std::is_constructible_v<TVarRec, A &&> && ...)
String Format(const TFormatSettings& AParametres, TPatternVerifie<std::decay_t<A>...> APattern,
              A&&... AArguments) {
  return Format(TPatternExecution(APattern), {std::forward<A>(AArguments)...}, AParametres);
}

template <class... A>
  requires(std::is_constructible_v<TVarRec, A &&> && ...)
String Format(TPatternVerifie<std::decay_t<A>...> APattern, A&&... AArguments) {
  return Format(FormatSettingsGlobales(), APattern, std::forward<A>(AArguments)...);
}

}  // namespace ql

/*
 * Turns typed values into single text tokens and parses such tokens back. Writing runs from the
 * typed methods to EcrireTexte, which encodes the token and puts it in the stream; reading runs
 * from them through JetonSuivant to LireTexte. Both ends are virtual, so a derived formatter can
 * change the layout of tokens and leave the conversions alone. The parsing helpers at the top
 * report failure as false, and the methods that call them raise the exception. Floating-point
 * numbers are written with FFormatSettings, set up in the constructor.
 */
#include "framework/serialisation/formateurs/CustomFormateurTexte.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "framework/base/Base64.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// Lines of Base64 in the text forms.
constexpr size_t kLongueurLigneBase64 = 76;
// The class library's default tolerance for a double taken as zero.
constexpr double kToleranceZero = 1e-12;
// 64-bit, so that the offset and timestamp arithmetic built on it is done in 64 bits.
constexpr int64_t kMsParMinute = 60 * 1000;

// For text that is no 64-bit integer at all; a well-formed integer outside the range of the asked
// type goes to LeverDebordement instead.
[[noreturn]] void LeverEntierIncorrect(StringView AJeton) {
  throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, AJeton));
}

[[noreturn]] void LeverDebordement() {
  throw EConvertError(ChargerChaineRessource(TextesBibliotheque_RS_DebordementEntier));
}

[[noreturn]] void LeverDateIncorrecte(StringView AJeton) {
  throw EConvertError(Format(TextesBibliotheque_RS_DateHeureIncorrecte, AJeton));
}

// The decimal digits of a token after an optional sign; false when there
// is no digit or something else, or when the value passes 2^64 - 1.
bool LireChiffres(StringView AChiffres, uint64_t& AValeur) {
  // Without this test a lone sign, whose digits are an empty view, would read as zero.
  if (AChiffres.empty()) return false;
  uint64_t valeur = 0;
  for (const char16_t c : AChiffres) {
    if (c < u'0' || c > u'9') return false;
    const uint64_t chiffre = static_cast<uint64_t>(c - u'0');
    // Tested before the multiplication, which would wrap silently. With 1844674407370955161 read
    // so far, a next digit 5 gives exactly 2^64 - 1 and passes; for a 6 the bound drops to
    // 1844674407370955160 and the text is refused.
    if (valeur > (std::numeric_limits<uint64_t>::max() - chiffre) / 10) return false;
    valeur = valeur * 10 + chiffre;
  }
  // Set on success only: after a refusal the caller's variable keeps its old value.
  AValeur = valeur;
  return true;
}

// Two overloads, so that the upper half of the unsigned 64-bit range is not printed as negative.
// The digits and sign are ASCII, which Latin-1 conversion keeps unchanged.
String EnDecimal(int64_t AValeur) { return Latin1VersString(std::to_string(AValeur)); }
String EnDecimal(uint64_t AValeur) { return Latin1VersString(std::to_string(AValeur)); }

// A double of the general form: optional blanks around, optional sign,
// digits with an optional "." and exponent, or INF and NAN as the general
// form writes them. False for anything else.
bool TexteEnDouble(StringView AJeton, double& AValeur) {
  size_t debut = 0;
  size_t fin = AJeton.size();
  while (debut < fin && AJeton[debut] == u' ') ++debut;
  while (fin > debut && AJeton[fin - 1] == u' ') --fin;
  std::string texte;
  for (size_t i = debut; i < fin; ++i) {
    const char16_t c = AJeton[i];
    // Refused before the narrowing to char, which would otherwise turn U+0131 into the digit "1"
    // (0x31).
    if (c > 0x7F) return false;
    texte.push_back(static_cast<char>(c));
  }
  if (texte == "INF" || texte == "+INF") {
    AValeur = std::numeric_limits<double>::infinity();
    return true;
  }
  if (texte == "-INF") {
    AValeur = -std::numeric_limits<double>::infinity();
    return true;
  }
  if (texte == "NAN") {
    AValeur = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  // Only the characters of the decimal forms: from_chars would also take
  // "inf", "nan" and "infinity" in any case.
  if (texte.empty() || texte.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  // from_chars takes no "+" in front: one is allowed before the digits.
  const char* premier = texte.data();
  // The text is not empty here. For a lone "+", the pointer then stands on the string's
  // terminating zero, and from_chars finds no number.
  if (*premier == '+') {
    ++premier;
    if (*premier == '+' || *premier == '-') return false;
  }
  const char* dernier = texte.data() + texte.size();
  double valeur = 0;
  const auto [fini, erreur] = std::from_chars(premier, dernier, valeur, std::chars_format::general);
  // The whole text must be consumed, so "1.5-2" fails although "1.5" was read; a value out of
  // range, such as "1e999", fails through the error code.
  if (erreur != std::errc() || fini != dernier) return false;
  AValeur = valeur;
  return true;
}

// The general form with at most 15 significant digits, or 17 when 15 would
// read back as another value.
String DoubleEnTexte(double AValeur, const TFormatSettings& AParametres) {
  const String general = Format(AParametres, u"%g", AValeur);
  double relu = 0;
  // The test for finite values comes first because a NaN never equals itself and would fall
  // through to the 17-digit form. 0.1 reads back from "0.1" and stays short; 0.1 + 0.2 gives "0.3"
  // at 15 digits, which reads back as another double, so it is written as 0.30000000000000004.
  if (!std::isfinite(AValeur) || (TexteEnDouble(general, relu) && relu == AValeur)) return general;
  return Format(AParametres, u"%.17g", AValeur);
}

// Fixed-width decimal field of an ISO 8601 text.
bool ChampIso(StringView ATexte, size_t APosition, size_t ALongueur, uint16_t& AValeur) {
  if (APosition + ALongueur > ATexte.size()) return false;
  uint64_t valeur = 0;
  // LireChiffres takes no sign, so "+1" or "-1" is refused as a two-character field.
  if (!LireChiffres(ATexte.substr(APosition, ALongueur), valeur)) return false;
  // The callers ask for at most four digits, so the value is 9999 at most and fits 16 bits.
  AValeur = static_cast<uint16_t>(valeur);
  return true;
}

// A position past the end answers false, which lets the parser probe optional parts without
// checking the length first.
bool CaractereEn(StringView ATexte, size_t APosition, char16_t C) {
  return APosition < ATexte.size() && ATexte[APosition] == C;
}

// An ISO 8601 date-time: "YYYY-MM-DD", optionally followed by
// "Thh:mm[:ss[.f...]]" and a zone ("Z", "+hh:mm", "+hhmm", "+hh"). The
// fields as written; ADecalageMs the zone's offset, AAvecZone whether a zone
// was given.
bool AnalyserIso8601(StringView ATexte, TypeSystemTime& AChamps, int64_t& ADecalageMs, bool& AAvecZone) {
  // The fields gather in a local and reach AChamps only once the whole text has been accepted.
  TypeSystemTime st;
  if (!ChampIso(ATexte, 0, 4, st.wYear) || !CaractereEn(ATexte, 4, u'-') || !ChampIso(ATexte, 5, 2, st.wMonth) ||
      !CaractereEn(ATexte, 7, u'-') || !ChampIso(ATexte, 8, 2, st.wDay))
    return false;
  size_t position = 10;
  ADecalageMs = 0;
  AAvecZone = false;
  if (position < ATexte.size()) {
    if (!CaractereEn(ATexte, position, u'T') || !ChampIso(ATexte, 11, 2, st.wHour) ||
        !CaractereEn(ATexte, 13, u':') || !ChampIso(ATexte, 14, 2, st.wMinute))
      return false;
    // Just after "YYYY-MM-DDThh:mm". From here position marks the first character not yet
    // consumed, whichever optional parts follow.
    position = 16;
    if (CaractereEn(ATexte, position, u':')) {
      if (!ChampIso(ATexte, 17, 2, st.wSecond)) return false;
      position = 19;
      if (CaractereEn(ATexte, position, u'.')) {
        ++position;
        const size_t debut = position;
        uint32_t millisecondes = 0;
        while (position < ATexte.size() && ATexte[position] >= u'0' && ATexte[position] <= u'9') {
          // Digits beyond the millisecond are dropped.
          if (position - debut < 3) millisecondes = millisecondes * 10 + (ATexte[position] - u'0');
          ++position;
        }
        const size_t chiffres = position - debut;
        if (chiffres == 0) return false;
        // Scales a short fraction to milliseconds: ".5" leaves 5 with one digit, and two more
        // rounds make it 500. For ".1234" the loop above stopped accumulating at 123, and nothing
        // is scaled.
        for (size_t i = chiffres; i < 3; ++i) millisecondes *= 10;
        st.wMilliseconds = static_cast<uint16_t>(millisecondes);
      }
    }
    if (CaractereEn(ATexte, position, u'Z')) {
      AAvecZone = true;
      ++position;
    } else if (CaractereEn(ATexte, position, u'+') || CaractereEn(ATexte, position, u'-')) {
      const bool negatif = ATexte[position] == u'-';
      uint16_t heures = 0;
      uint16_t minutes = 0;
      if (!ChampIso(ATexte, position + 1, 2, heures)) return false;
      position += 3;
      // The colon is optional, which covers both "+05:30" and "+0530"; with "+05" the text ends
      // here and the minutes stay 0.
      if (CaractereEn(ATexte, position, u':')) ++position;
      if (position < ATexte.size()) {
        if (!ChampIso(ATexte, position, 2, minutes)) return false;
        position += 2;
      }
      if (heures > 23 || minutes > 59) return false;
      // Signed, positive east of UTC: "+05:30" is 330 minutes, hence 19800000 ms, and "-05:30" is
      // the same amount negated.
      ADecalageMs = (heures * 60 + minutes) * kMsParMinute * (negatif ? -1 : 1);
      AAvecZone = true;
    }
    // Anything left over, even a trailing blank, makes the whole text invalid.
    if (position != ATexte.size()) return false;
  }
  AChamps = st;
  return true;
}

// The value of type T at AValeur, as the typed operations hand it over.
template <class T>
const T& Valeur(const void* AValeur) {
  return *static_cast<const T*>(AValeur);
}

// Stores AValeur at ADestination as a T: the caller has checked its range.
template <class T, class V>
void Ranger(void* ADestination, V AValeur) {
  *static_cast<T*>(ADestination) = static_cast<T>(AValeur);
}

}  // namespace

// The invariant settings keep the decimal separator a "." whatever the user's locale, the only one
// TexteEnDouble accepts. The header is copied into FEntete, so the caller's text need not outlive
// the constructor.
TCustomFormateurTexte::TCustomFormateurTexte(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux,
                                             StringView AEntete)
    : TCustomFormateur(AEncodage, AFlux, ALibererFlux), FEntete(AEntete), FFormatSettings(TFormatSettings::Invariant()) {
  // Numbers only: no currency.
  FFormatSettings.CurrencyString.clear();
}

// ---- Tokens ----

void TCustomFormateurTexte::EcrireTexte(StringView AJeton) {
  // An empty token does not bring out the header either: the stream stays at position 0, and the
  // header goes with the first token that has text.
  if (AJeton.empty()) return;
  TStream* flux = GetFlux();
  // The header goes before the first token only.
  const std::vector<uint8_t> octets = flux->GetPosition() == 0 ? GetEncodage()->GetBytes(String(FEntete).append(AJeton))
                                                               : GetEncodage()->GetBytes(AJeton);
  const auto taille = static_cast<int64_t>(octets.size());
  // Header and token go out in one write, so a single length check covers both.
  if (flux->Write(octets.data(), taille) != taille) LeverErreurEcriture();
}

void TCustomFormateurTexte::LireTexte(String& AJeton) { AJeton.clear(); }

// The typed readers get their token here. The call is virtual: with a formatter that keeps the
// base LireTexte the token is empty, which the number and Boolean readers refuse with an
// exception.
String TCustomFormateurTexte::JetonSuivant() {
  String jeton;
  LireTexte(jeton);
  return jeton;
}

int64_t TCustomFormateurTexte::LireEntier(int64_t AMin, int64_t AMax) {
  const String jeton = JetonSuivant();
  const bool negatif = !jeton.empty() && jeton[0] == u'-';
  const bool signe = negatif || (!jeton.empty() && jeton[0] == u'+');
  uint64_t absolue = 0;
  // The sign is skipped before the digits are read, so a second sign, as in "--5", is refused as a
  // non-digit.
  if (!LireChiffres(StringView(jeton).substr(signe ? 1 : 0), absolue)) LeverEntierIncorrect(jeton);
  // Beyond the 64-bit range the text is no 64-bit integer at all.
  constexpr uint64_t kMaxNegatif = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
  if (absolue > (negatif ? kMaxNegatif : static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))
    LeverEntierIncorrect(jeton);
  // The negation is done unsigned, where it wraps without overflow. For "-9223372036854775808",
  // absolue is 2^63, which has no positive int64_t counterpart; 0 - 2^63 is again 2^63 modulo
  // 2^64, and the cast gives the minimum.
  const int64_t valeur = negatif ? static_cast<int64_t>(0 - absolue) : static_cast<int64_t>(absolue);
  // "300" asked as a ShortInt is a correct integer and fails only here, as an overflow.
  if (valeur < AMin || valeur > AMax) LeverDebordement();
  return valeur;
}

// Unsigned counterpart of LireEntier, needed because gsUInt64 goes beyond the int64_t range. A "+"
// is allowed; a "-" is left to LireChiffres, which refuses it, so even "-0" is an incorrect
// integer.
uint64_t TCustomFormateurTexte::LireNaturel(uint64_t AMax) {
  const String jeton = JetonSuivant();
  const bool signe = !jeton.empty() && jeton[0] == u'+';
  uint64_t valeur = 0;
  if (!LireChiffres(StringView(jeton).substr(signe ? 1 : 0), valeur)) LeverEntierIncorrect(jeton);
  if (valeur > AMax) LeverDebordement();
  return valeur;
}

// ---- Typed values ----

void TCustomFormateurTexte::EcrireScalaire(TGenreScalaire AGenre, const void* AValeur, TOptionsFormateur,
                                           const TTypeInfo*) {
  switch (AGenre) {
    // Any non-zero byte counts as true, so a value other than 1 comes back as 1 after a round
    // trip.
    case TGenreScalaire::gsBooleen: EcrireTexte(Valeur<uint8_t>(AValeur) != 0 ? u"true" : u"false"); return;
    // The explicit widening picks the EnDecimal overload: a narrower integer converts equally well
    // to both, and the call would be ambiguous.
    case TGenreScalaire::gsShortInt: EcrireTexte(EnDecimal(int64_t{Valeur<int8_t>(AValeur)})); return;
    case TGenreScalaire::gsSmallInt: EcrireTexte(EnDecimal(int64_t{Valeur<int16_t>(AValeur)})); return;
    case TGenreScalaire::gsLongInt: EcrireTexte(EnDecimal(int64_t{Valeur<int32_t>(AValeur)})); return;
    case TGenreScalaire::gsInt64: EcrireTexte(EnDecimal(Valeur<int64_t>(AValeur))); return;
    case TGenreScalaire::gsByte: EcrireTexte(EnDecimal(uint64_t{Valeur<uint8_t>(AValeur)})); return;
    case TGenreScalaire::gsWord: EcrireTexte(EnDecimal(uint64_t{Valeur<uint16_t>(AValeur)})); return;
    case TGenreScalaire::gsLongWord: EcrireTexte(EnDecimal(uint64_t{Valeur<uint32_t>(AValeur)})); return;
    case TGenreScalaire::gsUInt64: EcrireTexte(EnDecimal(Valeur<uint64_t>(AValeur))); return;
    // 15 digits always give the Single back.
    case TGenreScalaire::gsSingle:
      EcrireTexte(Format(FFormatSettings, u"%g", static_cast<double>(Valeur<float>(AValeur))));
      return;
    case TGenreScalaire::gsDouble: EcrireTexte(DoubleEnTexte(Valeur<double>(AValeur), FFormatSettings)); return;
    case TGenreScalaire::gsDateTime: EcrireTexte(DateHeureEnTexte(Valeur<TDateTime>(AValeur), false)); return;
    case TGenreScalaire::gsDateTimeUtc: EcrireTexte(DateHeureEnTexte(Valeur<TDateTime>(AValeur), true)); return;
    // A view on the caller's own character, not a copy; it has to stay valid for the duration of
    // the call only.
    case TGenreScalaire::gsChar: EcrireTexte(StringView(&Valeur<char16_t>(AValeur), 1)); return;
    case TGenreScalaire::gsGUID: EcrireTexte(Valeur<TGUID>(AValeur).EnTexte()); return;
  }
}

void TCustomFormateurTexte::LireScalaire(TGenreScalaire AGenre, void* ADestination, TOptionsFormateur,
                                         const TTypeInfo*) {
  // The bounds passed to LireEntier and LireNaturel must match the type given to Ranger, whose
  // cast checks nothing. Reading comes first, so a refused token leaves ADestination unchanged.
  switch (AGenre) {
    case TGenreScalaire::gsBooleen: Ranger<uint8_t>(ADestination, LireBooleenTexte()); return;
    case TGenreScalaire::gsShortInt: Ranger<int8_t>(ADestination, LireEntier(INT8_MIN, INT8_MAX)); return;
    case TGenreScalaire::gsSmallInt: Ranger<int16_t>(ADestination, LireEntier(INT16_MIN, INT16_MAX)); return;
    case TGenreScalaire::gsLongInt: Ranger<int32_t>(ADestination, LireEntier(INT32_MIN, INT32_MAX)); return;
    case TGenreScalaire::gsInt64: Ranger<int64_t>(ADestination, LireEntier(INT64_MIN, INT64_MAX)); return;
    case TGenreScalaire::gsByte: Ranger<uint8_t>(ADestination, LireNaturel(UINT8_MAX)); return;
    case TGenreScalaire::gsWord: Ranger<uint16_t>(ADestination, LireNaturel(UINT16_MAX)); return;
    case TGenreScalaire::gsLongWord: Ranger<uint32_t>(ADestination, LireNaturel(UINT32_MAX)); return;
    case TGenreScalaire::gsUInt64: Ranger<uint64_t>(ADestination, LireNaturel(UINT64_MAX)); return;
    case TGenreScalaire::gsSingle: Ranger<float>(ADestination, LireReel()); return;
    case TGenreScalaire::gsDouble: Ranger<double>(ADestination, LireReel()); return;
    case TGenreScalaire::gsDateTime: Ranger<TDateTime>(ADestination, LireDateHeure(false)); return;
    case TGenreScalaire::gsDateTimeUtc: Ranger<TDateTime>(ADestination, LireDateHeure(true)); return;
    case TGenreScalaire::gsChar: Ranger<char16_t>(ADestination, LireCaractere()); return;
    case TGenreScalaire::gsGUID: Ranger<TGUID>(ADestination, TGUID::DepuisTexte(JetonSuivant())); return;
  }
}

// The match is exact: "True", "1" and an empty token all raise.
bool TCustomFormateurTexte::LireBooleenTexte() {
  const String jeton = JetonSuivant();
  if (jeton == u"true") return true;
  if (jeton == u"false") return false;
  throw EConvertError(Format(CustomFormateurTexte_RS_BooleenIncorrect_S, jeton));
}

double TCustomFormateurTexte::LireReel() {
  const String jeton = JetonSuivant();
  double valeur = 0;
  if (!TexteEnDouble(jeton, valeur))
    throw EConvertError(Format(TextesBibliotheque_RS_ReelIncorrect, jeton));
  return valeur;
}

String TCustomFormateurTexte::DateHeureEnTexte(TDateTime AValeur, bool AUtc) const {
  // Compared with a tolerance, so a date-time that arithmetic left a hair away from zero is still
  // written as the zero date.
  if (std::fabs(AValeur) <= kToleranceZero) return u"0";
  // The fields of the value as it stands, then its zone.
  const int64_t commeUtc = DateTimeEnHorodatageUtcMs(AValeur, true);
  String texte = HorodatageUtcMsEnIso8601(commeUtc);  // "...Z"
  if (!AUtc) {
    // The same fields are read once as UTC and once as local time, and the difference is the
    // zone's offset at that date. Local 12:00 in a zone one hour east is 11:00 UTC: the difference
    // is 3600000 ms, 60 minutes, "+01:00".
    const int64_t decalage = commeUtc - DateTimeEnHorodatageUtcMs(AValeur, false);
    const int64_t minutes = (decalage < 0 ? -decalage : decalage) / kMsParMinute;
    if (minutes != 0) {
      // Drops the "Z" so that the offset can take its place. The sign is written apart because
      // minutes is an absolute value: -330 minutes gives "-05:30".
      texte.pop_back();
      texte += Format(u"%s%.2d:%.2d", String(decalage < 0 ? u"-" : u"+"), minutes / 60, minutes % 60);
    }
  }
  return texte;
}

TDateTime TCustomFormateurTexte::LireDateHeure(bool AUtc) {
  const String jeton = JetonSuivant();
  // Must come before the ISO parser, which would refuse the "0" that DateHeureEnTexte writes for
  // the zero date.
  if (jeton == u"0") return 0;
  TypeSystemTime champs;
  int64_t decalage = 0;
  bool avecZone = false;
  TFileTime fileTime = 0;
  // The parser checks only the layout of the date and time fields; a failed conversion to a file
  // time is reported as the same incorrect date.
  if (!AnalyserIso8601(jeton, champs, decalage, avecZone) || !SystemTimeEnFileTime(champs, fileTime))
    LeverDateIncorrecte(jeton);
  const int64_t ecrit = FileTimeEnHorodatageUtcMs(fileTime);
  // Without a zone, the time is taken as it stands.
  if (!avecZone) return HorodatageUtcMsEnDateTime(ecrit, true);
  // Subtracting the offset gives the UTC instant: 12:00 with "+01:00" becomes 11:00. AUtc then
  // chooses whether that instant is answered in UTC or in local time.
  return HorodatageUtcMsEnDateTime(ecrit - decalage, AUtc);
}

char16_t TCustomFormateurTexte::LireCaractere() {
  const String jeton = JetonSuivant();
  // Counts UTF-16 units, so a character outside the Basic Multilingual Plane, a surrogate pair, is
  // refused along with an empty token.
  if (jeton.size() != 1)
    throw EConvertError(
        Format(CustomFormateurTexte_RS_NombreCaracteresInattendu_S, jeton));
  return jeton[0];
}

// The text goes out as it is, with no escaping; a formatter whose syntax reserves characters has
// to override this, as TFormateurXml does.
void TCustomFormateurTexte::EcrireChaine(StringView AValeur, TOptionsFormateur, const TTypeInfo*) {
  EcrireTexte(AValeur);
}

String TCustomFormateurTexte::LireChaine(TOptionsFormateur, const TTypeInfo*) { return JetonSuivant(); }

void TCustomFormateurTexte::EcrireTableauOctets(const std::vector<uint8_t>& AValeur, TOptionsFormateur,
                                                const TTypeInfo*) {
  EcrireTexte(TableauOctetsEnBase64(AValeur, kLongueurLigneBase64));
}

// The length comes from the token itself, whereas LireBuffer holds it against the size its caller
// expects.
std::vector<uint8_t> TCustomFormateurTexte::LireTableauOctets(TOptionsFormateur, const TTypeInfo*) {
  return Base64EnOctets(JetonSuivant());
}

void TCustomFormateurTexte::EcrireBuffer(const void* AAdresse, int64_t ATaille) {
  // Checked before the cast to size_t, which would turn -1 into an enormous length.
  if (ATaille < 0) LeverErreurEcriture();
  EcrireTexte(OctetsEnBase64(AAdresse, static_cast<size_t>(ATaille), kLongueurLigneBase64));
}

void TCustomFormateurTexte::LireBuffer(void* AAdresse, int64_t ATaille) {
  const std::vector<uint8_t> octets = Base64EnOctets(JetonSuivant());
  // The negative test goes first, so the cast compares a real size. Nothing has been copied yet:
  // on a mismatch the caller's buffer is untouched.
  if (ATaille < 0 || octets.size() != static_cast<uint64_t>(ATaille)) LeverErreurLecture();
  // An empty result skips memcpy, which must not be given a null pointer even for zero bytes.
  if (!octets.empty()) std::memcpy(AAdresse, octets.data(), octets.size());
}

}  // namespace ql

/*
 * Converts between the system's forms of time, with the count of milliseconds since 1601 as the
 * hub: tick counts, date-times, file times, calendar records and ISO 8601 texts are turned into it
 * or made from it, and the longer conversions chain the shorter ones. The calendar rules sit in
 * FileTimeEnSystemTime and SystemTimeEnFileTime, which answer false on refusal; the timestamp
 * functions built on them raise an exception instead. Conversions of tick counts read both clocks
 * during the call, so the same input can give slightly different results from one call to the
 * next.
 */
#include "framework/valeurs/Horodatage.h"
#include "framework/base/TextesBibliotheque.h"

#include <chrono>
#include <cmath>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/valeurs/Calendrier.h"
#include "framework/valeurs/Mathematique.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/FuseauHoraire.h"

namespace ql {

namespace {

constexpr int64_t kMsParSeconde = 1000;
constexpr int64_t kMsParJour = 86400000;
constexpr int64_t kIntervallesFileTimeParMs = 10000;
// 2^63, the first file time refused; anything below also fits a signed 64-bit count.
constexpr TFileTime kFileTimeLimite = 0x8000000000000000;
constexpr uint16_t kPremiereAnnee = 1601;
// The last year that is complete before kFileTimeLimite, which falls within 30828.
constexpr uint16_t kDerniereAnnee = 30827;

// 1601-01-01 00:00 UTC as milliseconds before the Unix origin, and as a
// date-time.
constexpr int64_t kMsDe1601A1970 = 11644473600000;
// Must stay in step with kMsDe1601A1970: 25569 + 109205 = 134774 days, times 86400000 ms, is
// 11644473600000.
constexpr double kDateTime1601 = -109205.0;
constexpr double kDateTime1970 = 25569.0;

constexpr int64_t kJours1601 = JoursDepuisCivil(kPremiereAnnee, 1, 1);

[[noreturn]] void LeverRefusConversion(StringView AConversion) {
  throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_INVALID_PARAMETER,
                                       AConversion);
}

// Unix seconds of a millisecond count since the Unix origin, rounded down.
int64_t SecondesUnix(int64_t AMsUnix) {
  // Integer division cuts towards zero, so a negative count is negated and rounded up instead:
  // -1500 gives -(2499 / 1000) = -2, where a plain division would give -1.
  return AMsUnix >= 0 ? AMsUnix / kMsParSeconde : -((-AMsUnix + kMsParSeconde - 1) / kMsParSeconde);
}

// A field of an ISO 8601 text as the class library's integer conversion
// reads it, restricted to plain decimal digits.
int LireChampIso8601(StringView ATexte, size_t APosition, size_t ALongueur) {
  const StringView champ = ATexte.substr(APosition, ALongueur);
  int valeur = 0;
  for (const char16_t c : champ) {
    if (c < u'0' || c > u'9')
      throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, champ));
    valeur = valeur * 10 + (c - u'0');
  }
  return valeur;
}

// Checks the length and the separators only. Digits are checked by LireChampIso8601 and ranges by
// SystemTimeEnFileTime.
bool FormeIso8601Correcte(StringView ATexte) {
  // 0-based positions of the separators of "YYYY-MM-DDThh:mm:ss.zzzZ".
  struct TSeparateur {
    size_t Position;
    char16_t Caractere;
  };
  constexpr TSeparateur kSeparateurs[] = {{4, u'-'},  {7, u'-'},  {10, u'T'}, {13, u':'},
                                          {16, u':'}, {19, u'.'}, {23, u'Z'}};
  // Comes first because the loop below indexes up to position 23 without a check of its own.
  if (ATexte.size() != 24) return false;
  for (const TSeparateur& s : kSeparateurs)
    if (ATexte[s.Position] != s.Caractere) return false;
  return true;
}

}  // namespace

bool FileTimeEnSystemTime(TFileTime AFileTime, TypeSystemTime& ASystemTime) {
  if (AFileTime >= kFileTimeLimite) return false;
  // Drops the part below a millisecond. The count is never negative, so the division and remainder
  // by kMsParJour give the day and the time within it directly.
  const auto ms = static_cast<int64_t>(AFileTime / kIntervallesFileTimeParMs);
  const int64_t jours = ms / kMsParJour;
  const TDateCivile date = CivilDepuisJours(kJours1601 + jours);
  const THeureDuJour heure = HeureDepuisMillisecondes(ms % kMsParJour);
  TypeSystemTime resultat;
  resultat.wYear = static_cast<uint16_t>(date.Annee);
  resultat.wMonth = static_cast<uint16_t>(date.Mois);
  resultat.wDay = static_cast<uint16_t>(date.Jour);
  resultat.wDayOfWeek = static_cast<uint16_t>(JourSemaineDepuisJours(kJours1601 + jours));
  resultat.wMilliseconds = heure.Milliseconde;
  resultat.wSecond = heure.Seconde;
  resultat.wMinute = heure.Minute;
  resultat.wHour = heure.Heure;
  ASystemTime = resultat;
  return true;
}

bool SystemTimeEnFileTime(const TypeSystemTime& ASystemTime, TFileTime& AFileTime) {
  const TypeSystemTime& st = ASystemTime;
  // The month is tested before the day so that JoursDuMois is only called with 1 to 12. A second
  // of 60 is refused.
  if (st.wYear < kPremiereAnnee || st.wYear > kDerniereAnnee || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > JoursDuMois(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return false;
  const int64_t jours = JoursDepuisCivil(st.wYear, st.wMonth, st.wDay) - kJours1601;
  const int64_t ms = jours * kMsParJour + ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * kMsParSeconde +
                     st.wMilliseconds;
  // The years accepted above keep the count at zero or more and the product below 2^63, so neither
  // the cast nor the multiplication wraps.
  AFileTime = static_cast<TFileTime>(ms) * kIntervallesFileTimeParMs;
  return true;
}

int64_t GetTickCountMs() {
  // The monotonic clock counts from the machine's start, as a tick count does.
  const auto depuisDemarrage = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(depuisDemarrage).count();
}

int64_t GetHorodatageUtcMs() {
  const auto depuis1970 = std::chrono::system_clock::now().time_since_epoch();
  // Rounds down rather than towards zero, so that a clock set before 1970 still gives the
  // millisecond already begun.
  return std::chrono::floor<std::chrono::milliseconds>(depuis1970).count() + kMsDe1601A1970;
}

int64_t TickCountEnHorodatageUtcMs(int64_t ATickCount) {
  // Keeps the distance from now: a tick count 3000 ms behind the current one gives a timestamp
  // 3000 ms before the present.
  return ATickCount + (GetHorodatageUtcMs() - GetTickCountMs());
}

int64_t HorodatageUtcMsEnTickCount(int64_t AHorodatage) {
  // Reads the clocks afresh, so a value taken to a timestamp and back may come out a little
  // different.
  return AHorodatage + (GetTickCountMs() - GetHorodatageUtcMs());
}

TDateTime HorodatageUtcMsEnDateTime(int64_t AHorodatage, bool AUtc) {
  const TDateTime utc = static_cast<double>(AHorodatage) / 86400000.0 + kDateTime1601;
  if (AUtc) return utc;
  // The offset is asked for the moment being converted, not for now, so that a date in another
  // season gets its own. It is in seconds: 3600 adds 1/24 of a day.
  const int64_t decalage = platform::DecalageLocalSecondes(SecondesUnix(AHorodatage - kMsDe1601A1970));
  return utc + static_cast<double>(decalage) / 86400.0;
}

int64_t DateTimeEnHorodatageUtcMs(TDateTime ADateTime, bool AUtc) {
  if (!AUtc) {
    // A date-time too far off for any time zone (or not a number) keeps no
    // offset: the rounding below refuses it.
    const double secondesLocales = std::floor((ADateTime - kDateTime1970) * 86400.0);
    // The bound lies well within int64_t, which keeps the cast below defined; a not-a-number fails
    // the comparison as well.
    if (std::fabs(secondesLocales) < 1e17) {
      // The instant is not known yet, so this lookup starts from the local reading, unlike the one
      // in HorodatageUtcMsEnDateTime.
      const int64_t decalage = platform::DecalageHeureLocaleSecondes(static_cast<int64_t>(secondesLocales));
      ADateTime -= static_cast<double>(decalage) / 86400.0;
    }
  }
  return ArrondirSelonMode((ADateTime - kDateTime1601) * 86400000.0, rmNearest);
}

int64_t FileTimeEnHorodatageUtcMs(TFileTime AFileTime) {
  return static_cast<int64_t>(AFileTime / kIntervallesFileTimeParMs);
}

TypeSystemTime HorodatageUtcMsEnSystemTime(int64_t AHorodatage) {
  // Beyond this bound the file time would not fit in 63 bits.
  constexpr int64_t kHorodatageMax = static_cast<int64_t>((kFileTimeLimite - 1) / kIntervallesFileTimeParMs);
  TypeSystemTime resultat;
  // Both bounds are tested before the multiplication: a negative count would become a huge
  // unsigned one, and a large one could wrap into a valid-looking file time.
  if (AHorodatage < 0 || AHorodatage > kHorodatageMax ||
      !FileTimeEnSystemTime(static_cast<TFileTime>(AHorodatage) * kIntervallesFileTimeParMs, resultat))
    LeverRefusConversion(u"FileTimeToSystemTime");
  return resultat;
}

int64_t SystemTimeEnHorodatageUtcMs(const TypeSystemTime& ASystemTime) {
  TFileTime fileTime = 0;
  if (!SystemTimeEnFileTime(ASystemTime, fileTime)) LeverRefusConversion(u"SystemTimeToFileTime");
  return FileTimeEnHorodatageUtcMs(fileTime);
}

String HorodatageUtcMsEnIso8601(int64_t AHorodatage) {
  const TypeSystemTime st = HorodatageUtcMsEnSystemTime(AHorodatage);
  return Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                st.wMilliseconds);
}

int64_t Iso8601EnHorodatageUtcMs(StringView ATexte) {
  if (!FormeIso8601Correcte(ATexte))
    throw Exception(Format(TextesBibliotheque_RS_DateHeureIncorrecte, ATexte));
  TypeSystemTime st;
  // At most four digits are read, so the value fits 16 bits; an impossible one such as month 13 is
  // refused by the final conversion. wDayOfWeek is not filled in, as that conversion ignores it.
  st.wYear = static_cast<uint16_t>(LireChampIso8601(ATexte, 0, 4));
  st.wMonth = static_cast<uint16_t>(LireChampIso8601(ATexte, 5, 2));
  st.wDay = static_cast<uint16_t>(LireChampIso8601(ATexte, 8, 2));
  st.wHour = static_cast<uint16_t>(LireChampIso8601(ATexte, 11, 2));
  st.wMinute = static_cast<uint16_t>(LireChampIso8601(ATexte, 14, 2));
  st.wSecond = static_cast<uint16_t>(LireChampIso8601(ATexte, 17, 2));
  st.wMilliseconds = static_cast<uint16_t>(LireChampIso8601(ATexte, 20, 3));
  return SystemTimeEnHorodatageUtcMs(st);
}

TDateTime TickCountEnDateTime(int64_t ATickCount, bool AUtc) {
  return HorodatageUtcMsEnDateTime(TickCountEnHorodatageUtcMs(ATickCount), AUtc);
}

int64_t DateTimeEnTickCount(TDateTime ADateTime, bool AUtc) {
  return HorodatageUtcMsEnTickCount(DateTimeEnHorodatageUtcMs(ADateTime, AUtc));
}

String TickCountEnIso8601(int64_t ATickCount) { return HorodatageUtcMsEnIso8601(TickCountEnHorodatageUtcMs(ATickCount)); }

int64_t Iso8601EnTickCount(StringView ATexte) { return HorodatageUtcMsEnTickCount(Iso8601EnHorodatageUtcMs(ATexte)); }

uint32_t DelaiAttenteWindows(int64_t ADelai) {
  constexpr uint32_t kAttenteInfinie = 0xFFFFFFFF;
  constexpr int64_t kAttenteFinieMax = 0xFFFFFFFE;
  // Zero does not mean "return at once" here: a caller whose remaining time may have run out must
  // handle that before calling, or it waits forever.
  if (ADelai <= 0) return kAttenteInfinie;
  // The comparison is made in 64 bits before narrowing: 0xFFFFFFFF would otherwise mean an endless
  // wait, and 0x100000000 would become 0.
  return static_cast<uint32_t>(ADelai < kAttenteFinieMax ? ADelai : kAttenteFinieMax);
}

}  // namespace ql

/*
 * Splits date-times, counted in days from 1899-12-30, into calendar and clock fields, writes them
 * as text after a format, and builds or compares such values. FormatDateTime first has
 * DecomposerDateHeure fill the fields, so a value outside years 1 to 9999 raises before any text
 * is written; EcrireDateHeure then walks the format from left to right, appending to one string.
 * Splitting rounds to the millisecond, and comparing ignores differences below kUneMilliseconde.
 */
#include "framework/valeurs/FormatDateHeure.h"

#include <cmath>

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/valeurs/Calendrier.h"
#include "framework/valeurs/Mathematique.h"

namespace ql {

namespace {

constexpr int64_t kMillisecondesJourDate = 86400000;
// Day 0 of the date-times (1899-12-30) counted from 1970-01-01.
constexpr int64_t kJourZeroDateTime = -25569;
// 0001-01-01 and 9999-12-31 as date-times.
constexpr int64_t kPremierJourDateTime = JoursDepuisCivil(1, 1, 1) - kJourZeroDateTime;
constexpr int64_t kDernierJourDateTime = JoursDepuisCivil(9999, 12, 31) - kJourZeroDateTime;

[[noreturn]] void LeverDateHeureIncorrecte(double AValeur) {
  throw EConvertError(Format(TextesBibliotheque_RS_DateHeureIncorrecte,
                             Format(TFormatSettings::InvariantPartage(), u"%g", AValeur)));
}

// AValeur (not negative) in at least AChiffres digits, zeros first.
void AjouterNombreDate(String& ATexte, int64_t AValeur, int AChiffres) {
  // Digits come out lowest first and are copied back in reverse; 20 places hold any int64_t.
  // AChiffres is a minimum: 7 in two digits gives "07", 123 stays "123".
  char16_t chiffres[20];
  int nombre = 0;
  do {
    chiffres[nombre++] = static_cast<char16_t>(u'0' + AValeur % 10);
    AValeur /= 10;
  } while (AValeur != 0);
  for (int i = nombre; i < AChiffres; ++i) ATexte += u'0';
  while (nombre > 0) ATexte += chiffres[--nombre];
}

// The length of the run of ALettre (either case) at APosition.
size_t LongueurSuite(StringView AFormat, size_t APosition, char16_t ALettre) {
  // Setting bit 0x20 lowers an ASCII capital, so ALettre must be given in lower case.
  size_t fin = APosition;
  while (fin < AFormat.size() && (AFormat[fin] | 0x20) == ALettre) ++fin;
  return fin - APosition;
}

void EcrireDateHeure(String& ATexte, StringView AFormat, const TDateHeureDecomposee& AChamps,
                     const TFormatSettings& AParametres, bool AAvecDateCourte) {
  // Separators, quoted text and other plain characters leave it set, so "hh:mm" gives minutes; any
  // other field clears it, so the "mm" of "hh:nn mm" is the month.
  bool apresHeure = false;  // "m" right after an hour field means minutes
  size_t i = 0;
  while (i < AFormat.size()) {
    const char16_t c = AFormat[i];
    const char16_t lettre = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c | 0x20) : c;
    if (c == u'"' || c == u'\'') {
      // A quote left open takes the rest of the format as plain text.
      const size_t fin = AFormat.find(c, i + 1);
      const size_t finTexte = fin == StringView::npos ? AFormat.size() : fin;
      ATexte.append(AFormat.substr(i + 1, finTexte - i - 1));
      i = fin == StringView::npos ? AFormat.size() : fin + 1;
      continue;
    }
    size_t n = 1;
    switch (lettre) {
      case u'd':
        n = LongueurSuite(AFormat, i, u'd');
        if (n == 1 || n == 2) {
          AjouterNombreDate(ATexte, AChamps.Jour, static_cast<int>(n));
        } else if (n == 3) {
          ATexte += AParametres.ShortDayNames[AChamps.JourSemaine - 1];
        } else if (n == 4) {
          ATexte += AParametres.LongDayNames[AChamps.JourSemaine - 1];
        } else if (AAvecDateCourte) {
          // Passing false stops the recursion at one level: a ShortDateFormat that itself holds
          // "ddddd" writes nothing there instead of calling itself endlessly.
          EcrireDateHeure(ATexte, AParametres.ShortDateFormat, AChamps, AParametres, false);
        }
        apresHeure = false;
        break;
      case u'm':
        n = LongueurSuite(AFormat, i, u'm');
        if (apresHeure && n <= 2) {
          AjouterNombreDate(ATexte, AChamps.Minute, static_cast<int>(n));
        } else if (n <= 2) {
          AjouterNombreDate(ATexte, AChamps.Mois, static_cast<int>(n));
        } else if (n == 3) {
          ATexte += AParametres.ShortMonthNames[AChamps.Mois - 1];
        } else {
          ATexte += AParametres.LongMonthNames[AChamps.Mois - 1];
        }
        apresHeure = false;
        break;
      case u'y':
        n = LongueurSuite(AFormat, i, u'y');
        if (n <= 2) {
          AjouterNombreDate(ATexte, AChamps.Annee % 100, 2);
        } else {
          AjouterNombreDate(ATexte, AChamps.Annee, 4);
        }
        apresHeure = false;
        break;
      case u'h':
        // Only two letters are consumed at a time, so a longer run starts another field: "hhh" at
        // 9 o'clock gives "099".
        n = std::min<size_t>(LongueurSuite(AFormat, i, u'h'), 2);
        AjouterNombreDate(ATexte, AChamps.Heure, static_cast<int>(n));
        apresHeure = true;
        break;
      case u'n':
        n = std::min<size_t>(LongueurSuite(AFormat, i, u'n'), 2);
        AjouterNombreDate(ATexte, AChamps.Minute, static_cast<int>(n));
        apresHeure = false;
        break;
      case u's':
        n = std::min<size_t>(LongueurSuite(AFormat, i, u's'), 2);
        AjouterNombreDate(ATexte, AChamps.Seconde, static_cast<int>(n));
        apresHeure = false;
        break;
      case u'z':
        // "zz" counts as two single fields: 7 ms gives "77", while "zzz" gives "007".
        n = LongueurSuite(AFormat, i, u'z') >= 3 ? 3 : 1;
        AjouterNombreDate(ATexte, AChamps.Milliseconde, static_cast<int>(n));
        apresHeure = false;
        break;
      case u'/':
        ATexte += AParametres.DateSeparator;
        break;
      case u':':
        ATexte += AParametres.TimeSeparator;
        break;
      default:
        ATexte += c;
        break;
    }
    i += n;
  }
}

}  // namespace

TDateHeureDecomposee DecomposerDateHeure(TDateTime ADateHeure) {
  // Rejects NaN, infinities and huge values before the conversion to an integer. The day of margin
  // is needed below as well: a time on a negative day lies under the day's own number. The exact
  // check follows on the whole day.
  if (!std::isfinite(ADateHeure) || ADateHeure < static_cast<double>(kPremierJourDateTime) - 1 ||
      ADateHeure > static_cast<double>(kDernierJourDateTime) + 1)
    LeverDateHeureIncorrecte(ADateHeure);
  // Rounding before the split lets a carry reach the day: 1.9999999999 becomes day 2 at
  // 00:00:00.000.
  const auto millisecondes = ArrondirSelonMode(ADateHeure * kMillisecondesJourDate, rmNearest);
  // Division truncates towards zero and the time uses the absolute value, so a negative
  // date-time's fraction still counts forward from midnight: -1.25 is day -1, 1899-12-29, at
  // 06:00.
  const int64_t jour = millisecondes / kMillisecondesJourDate;
  if (jour < kPremierJourDateTime || jour > kDernierJourDateTime) LeverDateHeureIncorrecte(ADateHeure);
  const THeureDuJour heure =
      HeureDepuisMillisecondes((millisecondes < 0 ? -millisecondes : millisecondes) % kMillisecondesJourDate);

  TDateHeureDecomposee champs;
  champs.NumeroJour = static_cast<int32_t>(jour);
  const TDateCivile date = CivilDepuisJours(jour + kJourZeroDateTime);
  champs.Annee = static_cast<int32_t>(date.Annee);
  champs.Mois = static_cast<uint16_t>(date.Mois);
  champs.Jour = static_cast<uint16_t>(date.Jour);
  // Sunday is 1 and Saturday 7, hence the "- 1" when indexing the day names.
  champs.JourSemaine = static_cast<uint16_t>(JourSemaineDepuisJours(jour + kJourZeroDateTime) + 1);
  champs.Heure = heure.Heure;
  champs.Minute = heure.Minute;
  champs.Seconde = heure.Seconde;
  champs.Milliseconde = heure.Milliseconde;
  return champs;
}

TDateTime EncoderDate(int32_t AAnnee, uint16_t AMois, uint16_t AJour) {
  // The month is tested before JoursDuMois, which indexes a table of 12 with it.
  if (AAnnee < 1 || AAnnee > 9999 || AMois < 1 || AMois > 12 || AJour < 1 || AJour > JoursDuMois(AAnnee, AMois))
    throw EConvertError(Format(TextesBibliotheque_RS_DateHeureIncorrecte,
                               Format(TFormatSettings::InvariantPartage(), u"%d-%d-%d", AAnnee, AMois, AJour)));
  return static_cast<double>(JoursDepuisCivil(AAnnee, AMois, AJour) - kJourZeroDateTime);
}

TDateTime EncoderHeure(uint16_t AHeure, uint16_t AMinute, uint16_t ASeconde, uint16_t AMilliseconde) {
  if (AHeure > 23 || AMinute > 59 || ASeconde > 59 || AMilliseconde > 999)
    throw EConvertError(
        Format(TextesBibliotheque_RS_DateHeureIncorrecte,
               Format(TFormatSettings::InvariantPartage(), u"%d:%d:%d.%d", AHeure, AMinute, ASeconde, AMilliseconde)));
  const int64_t millisecondes = ((int64_t{AHeure} * 60 + AMinute) * 60 + ASeconde) * 1000 + AMilliseconde;
  // 06:00 is 21600000 ms, which gives 0.25; the result stays below 1.
  return static_cast<double>(millisecondes) / kMillisecondesJourDate;
}

String FormatDateTime(StringView AFormat, TDateTime ADateHeure, const TFormatSettings& AParametres) {
  const TDateHeureDecomposee champs = DecomposerDateHeure(ADateHeure);
  String texte;
  EcrireDateHeure(texte, AFormat, champs, AParametres, true);
  return texte;
}

int CompareDateTime(TDateTime A, TDateTime B) {
  // This equality does not carry over from pair to pair: A may equal B and B equal C while A and C
  // differ, so it is no strict ordering for a sort.
  if (std::fabs(A - B) < kUneMilliseconde) return 0;
  return A < B ? -1 : 1;
}

bool SameDateTime(TDateTime A, TDateTime B) { return CompareDateTime(A, B) == 0; }

}  // namespace ql

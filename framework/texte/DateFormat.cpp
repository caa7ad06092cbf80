/*
 * Derives the order of day, month and year from where their letters first stand in the short date
 * format, and uses it both to describe date entry and to split what was typed.
 * GetFormatsSaisieDate and DecomposerDateSaisie apply the same order tests, so a change to one
 * must be made in the other. DateEnChaine starts from the entry pattern and edits it according to
 * the options, and PeriodeEnChaine combines its texts with those of HeureEnChaineSelonFormat.
 * Durations take a separate path, counted in total hours.
 */
#include "framework/texte/DateFormat.h"

#include <algorithm>

#include "framework/texte/Chaine.h"
#include "framework/valeurs/FormatDateHeure.h"

namespace ql {

namespace {

// The 1-based position of ALettre in AFormat, 0 when absent.
size_t PositionLettreDate(StringView AFormat, char16_t ALettre) {
  const size_t position = AFormat.find(ALettre);
  return position == StringView::npos ? 0 : position + 1;
}

String EnMajusculesAscii(StringView ATexte) {
  String texte(ATexte);
  // Changes only the 26 ASCII letters, one for one, so "dd/MM/yyyy" and "DD/mm/YYYY" give the same
  // letter positions.
  for (char16_t& c : texte)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return texte;
}

String EnMinusculesAscii(StringView ATexte) {
  String texte(ATexte);
  for (char16_t& c : texte)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return texte;
}

// One number of a typed date: its low 16 bits, 0 for a text that is no
// 32-bit integer.
uint16_t NombreDateSaisie(StringView APartie, bool& AEntier) {
  int32_t valeur = 0;
  // AEntier separates a typed 0 from a text that is no number, as both return 0. Larger values
  // wrap: 65537 gives 1.
  AEntier = TryChaineEnEntier(APartie, valeur);
  return AEntier ? static_cast<uint16_t>(valeur) : 0;
}

bool MemeJourDecompose(const TDateHeureDecomposee& A, const TDateHeureDecomposee& B) {
  return A.Annee == B.Annee && A.Mois == B.Mois && A.Jour == B.Jour;
}

bool MemeHeureDecomposee(const TDateHeureDecomposee& A, const TDateHeureDecomposee& B) {
  // Compares down to the millisecond, finer than the texts of HeureEnChaineSelonFormat.
  return A.Heure == B.Heure && A.Minute == B.Minute && A.Seconde == B.Seconde && A.Milliseconde == B.Milliseconde;
}

}  // namespace

void GetFormatsSaisieDate(String& APattern, String& AMasque, String& ATexteVide, const TFormatSettings& AParametres) {
  const String format = EnMajusculesAscii(AParametres.ShortDateFormat);
  const size_t d = PositionLettreDate(format, u'D');
  const size_t m = PositionLettreDate(format, u'M');
  const size_t y = PositionLettreDate(format, u'Y');
  const String s(1, AParametres.DateSeparator);
  // An absent letter has position 0 and so counts as coming first. An order that is neither
  // year-month-day nor day-month-year ends as month-day-year.
  if (y < m && m < d) {
    APattern = u"yyyy/mm/dd";
    // The backslash makes the separator a literal in the mask, whatever character the settings
    // hold. The pattern keeps "/" instead, which FormatDateTime replaces with that separator.
    AMasque = u"!0000\\" + s + u"90\\" + s + u"90;1;0";
    ATexteVide = u"0000" + s + u"00" + s + u"00";
    return;
  }
  AMasque = u"!90\\" + s + u"90\\" + s + u"0000;1;0";
  ATexteVide = u"00" + s + u"00" + s + u"0000";
  APattern = d < m && m < y ? u"dd/mm/yyyy" : u"mm/dd/yyyy";
}

bool DecomposerDateSaisie(StringView ATexte, uint16_t& AAnnee, uint16_t& AMois, uint16_t& AJour,
                          const TFormatSettings& AParametres) {
  const char16_t s = AParametres.DateSeparator;
  uint16_t nombres[3] = {0, 0, 0};
  StringView reste = ATexte;
  // Stops at the first part that is no number, leaving it and the following ones at 0: "12/03"
  // gives 12, 3, 0.
  for (int i = 0; i < 3; ++i) {
    // The last number takes the rest of the text.
    const size_t fin = i < 2 ? reste.find(s) : StringView::npos;
    bool entier = false;
    nombres[i] = NombreDateSaisie(reste.substr(0, fin), entier);
    if (!entier) break;
    reste = fin == StringView::npos ? StringView() : reste.substr(fin + 1);
  }
  // Tested before the outputs are assigned, so a refused text leaves them untouched. Only the
  // first number is required: "12" in day-month-year order succeeds with day 12, month 0 and year
  // 0.
  if (nombres[0] == 0) return false;

  const String format = EnMinusculesAscii(AParametres.ShortDateFormat);
  const size_t d = PositionLettreDate(format, u'd');
  const size_t m = PositionLettreDate(format, u'm');
  const size_t y = PositionLettreDate(format, u'y');
  uint16_t annee, mois, jour;
  if (y < m && m < d) {
    annee = nombres[0], mois = nombres[1], jour = nombres[2];
  } else if (d < m && m < y) {
    jour = nombres[0], mois = nombres[1], annee = nombres[2];
  } else {
    mois = nombres[0], jour = nombres[1], annee = nombres[2];
  }
  // A missing day becomes 1 and 45 becomes 31, whereas a missing month stays 0 so that the caller
  // can recognise it; 14 becomes 12.
  AJour = std::clamp<uint16_t>(jour, 1, 31);
  AMois = mois == 0 ? 0 : std::clamp<uint16_t>(mois, 1, 12);
  AAnnee = annee;
  return true;
}

String DureeEnHeuresEnChaine(TDateTime ADuree, TypeDateTimeFormat AOptions) {
  const TDateHeureDecomposee champs = DecomposerDateHeure(ADuree);
  // Whole days are folded into the hours: day number 1 and hour 1 give 25. The product is computed
  // in 64 bits so that a large day number cannot overflow.
  const int64_t heures = int64_t{champs.NumeroJour} * 24 + champs.Heure;
  if (AOptions.Contient(dfAvecSecondes))
    return Format(u"%.2d%s%.2d%s%.2d%s", heures, u"h", champs.Minute, u"mn", champs.Seconde, u"s");
  return Format(u"%.2d%s%.2d", heures, u"h", champs.Minute);
}

String HeureEnChaineSelonFormat(TDateTime AValeur, TypeDateTimeFormat AOptions) {
  // "nn" stands for minutes, "mm" being the month. The invariant settings keep ":" whatever
  // separator the user's settings have.
  return FormatDateTime(AOptions.Contient(dfAvecSecondes) ? u"hh:nn:ss" : u"hh:nn", AValeur,
                        TFormatSettings::InvariantPartage());
}

String DateEnChaine(TDateTime AValeur, TypeDateTimeFormat AOptions, const TFormatSettings& AParametres) {
  String pattern, masque, vide;
  // Only the pattern is used here; the mask and the empty text are discarded.
  GetFormatsSaisieDate(pattern, masque, vide, AParametres);
  // The short day name wins when both name options are set, as two digits win over four for the
  // year below.
  if (AOptions.Contient(dfPrefixeNomJour)) {
    pattern.insert(0, u"ddd ");
  } else if (AOptions.Contient(dfPrefixeNomJourLong)) {
    pattern.insert(0, u"dddd ");
  }
  if (AOptions.Contient(dfAnnee2Digits)) {
    const size_t annee = pattern.find(u"yyyy");
    if (annee != String::npos) pattern.replace(annee, 4, u"yy");
  } else if (!AOptions.Contient(dfAnnee4Digits)) {
    // Five characters go, the year and one separator: "dd/mm/yyyy" becomes "dd/mm". A leading year
    // has no "/" before it, so the second search turns "yyyy/mm/dd" into "mm/dd".
    size_t annee = pattern.find(u"/yyyy");
    if (annee == String::npos) annee = pattern.find(u"yyyy/");
    if (annee != String::npos) pattern.erase(annee, 5);
  }
  const String date = FormatDateTime(pattern, AValeur, AParametres);
  if (!AOptions.Contient(dfAvecHeures) && !AOptions.Contient(dfAvecSecondes)) return date;
  return Format(u"%s %s %s", date, ChargerChaineRessource(DateFormat_RS_ALHeure),
                HeureEnChaineSelonFormat(AValeur, AOptions));
}

String PeriodeEnChaine(TDateTime ADebut, TDateTime AFin, TypeDateTimeFormat AOptions,
                       const TFormatSettings& AParametres) {
  const TDateHeureDecomposee debut = DecomposerDateHeure(ADebut);
  const TDateHeureDecomposee fin = DecomposerDateHeure(AFin);
  if (!MemeJourDecompose(debut, fin))
    return Format(DateFormat_RS_DuAu, DateEnChaine(ADebut, AOptions, AParametres),
                  DateEnChaine(AFin, AOptions, AParametres));
  if (AOptions.Contient(dfAvecHeures) && !MemeHeureDecomposee(debut, fin)) {
    // The time options are removed from a copy, otherwise DateEnChaine would add "à 08:00" ahead
    // of the two times. AOptions stays whole because the hour texts still need dfAvecSecondes.
    TypeDateTimeFormat optionsDate = AOptions;
    optionsDate.Exclure(dfAvecHeures);
    optionsDate.Exclure(dfAvecSecondes);
    return Format(DateFormat_RS_EntreLesHeures, DateEnChaine(ADebut, optionsDate, AParametres),
                  HeureEnChaineSelonFormat(ADebut, AOptions), HeureEnChaineSelonFormat(AFin, AOptions));
  }
  return DateEnChaine(ADebut, AOptions, AParametres);
}

}  // namespace ql

/*
 * Reads a locale's number and date conventions out of ICU and reshapes them into the plain values
 * of a TConventionsLocale. One decimal number format, one short date format and one short time
 * format are opened; TexteIcu turns ICU's buffer-and-status calls into strings or an ErreurIcu,
 * and the patterns are then scanned as text for separators and field order. The handles belong to
 * unique_ptr types, so they are closed even when a later query throws. Nothing is kept between
 * calls.
 */
#include "platform/texte/ConventionsLocale.h"

#include <unicode/udat.h>
#include <unicode/unum.h>

#include <memory>

#include "platform/texte/CollationIcu.h"

namespace ql::platform {

namespace {

// In UTF-16 units, terminator included: a text of 127 units passes TexteIcu, one of 128 is
// refused.
constexpr int32_t kTailleTexteIcu = 128;

struct TFermeDateIcu {
  void operator()(UDateFormat* AFormat) const { udat_close(AFormat); }
};
struct TFermeNombreIcu {
  void operator()(UNumberFormat* AFormat) const { unum_close(AFormat); }
};
using TDateIcu = std::unique_ptr<UDateFormat, TFermeDateIcu>;
using TNombreIcu = std::unique_ptr<UNumberFormat, TFermeNombreIcu>;

// ICU writes its texts into a caller's buffer: one call, one bounded text.
template <class FAppel>
std::u16string TexteIcu(const char* AFonction, FAppel&& AAppel) {
  char16_t tampon[kTailleTexteIcu];
  UErrorCode statut = U_ZERO_ERROR;
  const int32_t longueur = AAppel(tampon, kTailleTexteIcu, &statut);
  // A text too long is a failure code, but one that exactly fills the buffer gives only a warning,
  // which U_FAILURE lets through; hence the second test.
  if (U_FAILURE(statut) || statut == U_STRING_NOT_TERMINATED_WARNING) throw ErreurIcu(AFonction, statut);
  return std::u16string(tampon, static_cast<size_t>(longueur));
}

TDateIcu OuvrirDateIcu(UDateFormatStyle AHeure, UDateFormatStyle ADate, const std::string& ALocale) {
  UErrorCode statut = U_ZERO_ERROR;
  // The unique_ptr takes the handle before the status is read. The null arguments ask for the
  // default time zone and for no pattern beyond the two styles.
  TDateIcu format(udat_open(AHeure, ADate, ALocale.c_str(), nullptr, 0, nullptr, 0, &statut));
  if (U_FAILURE(statut)) throw ErreurIcu("udat_open", statut);
  return format;
}

std::u16string PatternIcu(const UDateFormat* AFormat) {
  return TexteIcu("udat_toPattern", [&](char16_t* ATampon, int32_t ATaille, UErrorCode* AStatut) {
    // The false asks for the unlocalized pattern, whose letters stay y, M and d in every locale;
    // FormatDateClasse tests for exactly these.
    return udat_toPattern(AFormat, false, ATampon, ATaille, AStatut);
  });
}

std::u16string SymboleDate(const UDateFormat* AFormat, UDateFormatSymbolType AType, int32_t AIndice) {
  return TexteIcu("udat_getSymbols", [&](char16_t* ATampon, int32_t ATaille, UErrorCode* AStatut) {
    return udat_getSymbols(AFormat, AType, AIndice, ATampon, ATaille, AStatut);
  });
}

char16_t SymboleNombre(const UNumberFormat* AFormat, UNumberFormatSymbol ASymbole) {
  const std::u16string symbole =
      TexteIcu("unum_getSymbol", [&](char16_t* ATampon, int32_t ATaille, UErrorCode* AStatut) {
        return unum_getSymbol(AFormat, ASymbole, ATampon, ATaille, AStatut);
      });
  // The fields hold one UTF-16 unit. A symbol that is empty or longer gives u'\0', which then
  // replaces the default value of the field.
  return symbole.size() == 1 ? symbole[0] : u'\0';
}

bool EstLettrePattern(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The first character between two fields of the pattern that is neither a
// letter, a blank nor a quote; AParDefaut when there is none.
char16_t SeparateurPattern(std::u16string_view APattern, char16_t AParDefaut) {
  // Stays false until the first letter, so that punctuation ahead of the first field is not taken:
  // "dd/MM/y" gives '/', "d. M. y" gives '.'.
  bool champVu = false;
  for (const char16_t c : APattern) {
    if (EstLettrePattern(c)) {
      champVu = true;
    } else if (champVu && c != u' ' && c != u'\'' && c != u'\u00A0' && c != u'\u202F') {
      return c;
    }
  }
  return AParDefaut;
}

// ICU's short date pattern in the class library's letters: day, month and
// year fields only ("y", "yy" or "yyyy" all become "yyyy"), the text between
// them kept; quoted text and other fields (eras...) are dropped.
std::u16string FormatDateClasse(std::u16string_view APattern) {
  std::u16string resultat;
  size_t i = 0;
  while (i < APattern.size()) {
    const char16_t c = APattern[i];
    // The search starts after the opening quote, so a doubled quote counts as an empty quoted text
    // and adds nothing; a quote left open drops the rest of the pattern.
    if (c == u'\'') {
      const size_t fin = APattern.find(u'\'', i + 1);
      i = fin == std::u16string_view::npos ? APattern.size() : fin + 1;
      continue;
    }
    // Works on runs of one repeated character: "M/d/yy" is read as M, /, d, /, yy and becomes
    // "M/d/yyyy". A run of d or M is cut to four letters.
    size_t fin = i;
    while (fin < APattern.size() && APattern[fin] == c) ++fin;
    const size_t longueur = fin - i;
    if (c == u'y') {
      resultat += u"yyyy";
    } else if (c == u'd' || c == u'M') {
      resultat.append(std::min<size_t>(longueur, 4), c);
    } else if (!EstLettrePattern(c)) {
      resultat.append(APattern.substr(i, longueur));
    }
    i = fin;
  }
  return resultat;
}

}  // namespace

TConventionsLocale ConventionsLocale(std::string_view ANomLocale) {
  const std::string locale = NomLocaleIcu(ANomLocale);
  TConventionsLocale conventions;

  UErrorCode statut = U_ZERO_ERROR;
  const TNombreIcu nombre(unum_open(UNUM_DECIMAL, nullptr, 0, locale.c_str(), nullptr, &statut));
  if (U_FAILURE(statut)) throw ErreurIcu("unum_open", statut);
  conventions.SeparateurDecimal = SymboleNombre(nombre.get(), UNUM_DECIMAL_SEPARATOR_SYMBOL);
  conventions.SeparateurMilliers = SymboleNombre(nombre.get(), UNUM_GROUPING_SEPARATOR_SYMBOL);

  const TDateIcu date = OuvrirDateIcu(UDAT_NONE, UDAT_SHORT, locale);
  const std::u16string patternDate = PatternIcu(date.get());
  conventions.FormatDateCourte = FormatDateClasse(patternDate);
  conventions.SeparateurDate = SeparateurPattern(patternDate, u'/');
  // The temporary time format lives until the end of this statement, and PatternIcu returns a
  // string of its own, so the view that SeparateurPattern scans stays valid.
  conventions.SeparateurHeure = SeparateurPattern(PatternIcu(OuvrirDateIcu(UDAT_SHORT, UDAT_NONE, locale).get()), u':');

  // ICU numbers week days from 1 (Sunday), months from 0.
  for (int32_t jour = 0; jour < 7; ++jour) {
    conventions.NomsJoursCourts[jour] = SymboleDate(date.get(), UDAT_SHORT_WEEKDAYS, jour + 1);
    conventions.NomsJoursLongs[jour] = SymboleDate(date.get(), UDAT_WEEKDAYS, jour + 1);
  }
  for (int32_t mois = 0; mois < 12; ++mois) {
    conventions.NomsMoisCourts[mois] = SymboleDate(date.get(), UDAT_SHORT_MONTHS, mois);
    conventions.NomsMoisLongs[mois] = SymboleDate(date.get(), UDAT_MONTHS, mois);
  }
  return conventions;
}

}  // namespace ql::platform

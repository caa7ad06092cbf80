/*
 * Writes floats through a pattern of digit symbols and reads decimal texts back, with the
 * separators of the settings or of the caller. Writing scans the pattern for digit counts, lets
 * Format round the value into a fixed text with an invariant point, then trims, pads and groups
 * that text as characters, so the value is rounded only once. Reading copies the text into the
 * narrow form std::from_chars accepts and stores a result only when the whole text has been used.
 */
#include "framework/valeurs/FormatNombre.h"

#include <charconv>
#include <cmath>
#include <string>

namespace ql {

namespace {

bool EstSymboleMotif(char16_t c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

bool EstChiffreReel(char16_t c) { return c >= u'0' && c <= u'9'; }

bool EstBlancReel(char16_t c) { return c <= u' '; }

// ASeparateur between the groups of three digits of AChiffres, from the
// right; nothing for 0.
void GrouperChiffresMilliers(String& AChiffres, char16_t ASeparateur) {
  if (ASeparateur == 0) return;
  // Working from the right keeps the positions still to come valid: 1234567 gets its separators at
  // 4, then at 1. The test i > 3 keeps 123456 from starting with one.
  for (size_t i = AChiffres.size(); i > 3; i -= 3) AChiffres.insert(i - 3, 1, ASeparateur);
}

}  // namespace

String FormatFloat(StringView AFormat, double AValeur, const TFormatSettings& AParametres) {
  if (!std::isfinite(AValeur)) return Format(AParametres, u"%f", AValeur);
  // A pattern without any symbol makes both bounds meet at its end, so the rounded whole number
  // follows the text: "abc" with 12 gives "abc12".
  size_t debutMotif = 0;
  while (debutMotif < AFormat.size() && !EstSymboleMotif(AFormat[debutMotif])) ++debutMotif;
  size_t finMotif = AFormat.size();
  while (finMotif > debutMotif && !EstSymboleMotif(AFormat[finMotif - 1])) --finMotif;

  int entiersMinimum = 0;
  int decimalesMinimum = 0;
  int decimalesMaximum = 0;
  bool apresPoint = false;
  bool grouper = false;
  for (size_t i = debutMotif; i < finMotif; ++i) {
    const char16_t c = AFormat[i];
    if (c == u'.') {
      apresPoint = true;
    } else if (c == u',' && !apresPoint) {
      grouper = true;
    } else if (c == u'0' || c == u'#') {
      if (!apresPoint) {
        entiersMinimum += c == u'0';
      } else {
        // The zeros count up to the last "0" of the decimals.
        ++decimalesMaximum;
        // For "0.0#0#" the maximum is 4 and the minimum 3: a "#" before a later "0" is written
        // too.
        if (c == u'0') decimalesMinimum = decimalesMaximum;
      }
    }
  }

  // Rounding as Format's fixed notation does, with the invariant point.
  const String fixe = Format(TFormatSettings::InvariantPartage(), u"%.*f", decimalesMaximum, AValeur);
  const bool negatif = !fixe.empty() && fixe[0] == u'-';
  const StringView chiffres = StringView(fixe).substr(negatif ? 1 : 0);
  const size_t point = chiffres.find(u'.');
  StringView entiers = chiffres.substr(0, point);
  StringView decimales = point == StringView::npos ? StringView() : chiffres.substr(point + 1);
  while (decimales.size() > static_cast<size_t>(decimalesMinimum) && decimales.back() == u'0')
    decimales.remove_suffix(1);
  // A lone zero counts as no digit, so "#.##" writes 0.5 without it; the padding below puts it
  // back when the pattern has a "0" there.
  if (entiers == u"0") entiers = StringView();

  String partieEntiere;
  if (entiers.size() < static_cast<size_t>(entiersMinimum))
    partieEntiere.append(static_cast<size_t>(entiersMinimum) - entiers.size(), u'0');
  partieEntiere.append(entiers);
  if (grouper) GrouperChiffresMilliers(partieEntiere, AParametres.ThousandSeparator);

  String texte(AFormat.substr(0, debutMotif));
  // No "-" is left standing alone when every digit has been dropped.
  if (negatif && (!partieEntiere.empty() || !decimales.empty())) texte += u'-';
  texte += partieEntiere;
  if (!decimales.empty()) {
    texte += AParametres.DecimalSeparator;
    texte.append(decimales);
  }
  texte.append(AFormat.substr(finMotif));
  return texte;
}

String EntierGroupeParMilliers(int64_t AValeur, char16_t ASeparateur) {
  // Negating the smallest value as signed would overflow; the unsigned subtraction gives its
  // magnitude, 2^63.
  const uint64_t magnitude = AValeur < 0 ? 0 - static_cast<uint64_t>(AValeur) : static_cast<uint64_t>(AValeur);
  String texte = Format(u"%d", magnitude);
  GrouperChiffresMilliers(texte, ASeparateur);
  // The sign goes in after the grouping, which would otherwise count it as a digit and put a
  // separator before the 1 of -123.
  if (AValeur < 0) texte.insert(0, 1, u'-');
  return texte;
}

bool TryTexteEnReel(StringView ATexte, double& AValeur, const TFormatSettings& AParametres) {
  return TryTexteEnReel(ATexte, AValeur, AParametres.DecimalSeparator);
}

bool TryTexteEnReel(StringView ATexte, double& AValeur, char16_t ASeparateurDecimal) {
  size_t debut = 0;
  size_t fin = ATexte.size();
  while (debut < fin && EstBlancReel(ATexte[debut])) ++debut;
  while (fin > debut && EstBlancReel(ATexte[fin - 1])) --fin;
  // The number in the form from_chars reads: "-", digits, ".", "e".
  std::string nombre;
  size_t i = debut;
  if (i < fin && (ATexte[i] == u'+' || ATexte[i] == u'-')) {
    // A "+" is accepted but not copied, since from_chars refuses one in front of a number.
    if (ATexte[i] == u'-') nombre += '-';
    ++i;
  }
  bool chiffre = false;
  bool separateur = false;
  for (; i < fin; ++i) {
    const char16_t c = ATexte[i];
    if (EstChiffreReel(c)) {
      nombre += static_cast<char>(c);
      chiffre = true;
    } else if (c == ASeparateurDecimal && !separateur) {
      nombre += '.';
      separateur = true;
    } else {
      break;
    }
  }
  if (!chiffre) return false;
  if (i < fin && (ATexte[i] == u'E' || ATexte[i] == u'e')) {
    nombre += 'e';
    ++i;
    if (i < fin && (ATexte[i] == u'+' || ATexte[i] == u'-')) nombre += static_cast<char>(ATexte[i++]);
    const size_t debutExposant = i;
    while (i < fin && EstChiffreReel(ATexte[i])) nombre += static_cast<char>(ATexte[i++]);
    if (i == debutExposant) return false;
  }
  if (i != fin) return false;
  double valeur = 0;
  const auto [finLue, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), valeur);
  // Refuses a number too large for a double, such as "1e400", before AValeur is touched.
  if (erreur != std::errc() || finLue != nombre.data() + nombre.size() || !std::isfinite(valeur)) return false;
  AValeur = valeur;
  return true;
}

}  // namespace ql

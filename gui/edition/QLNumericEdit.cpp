/*
 * Holds a number as both a double and the text on display, and keeps the two in step. Values set
 * in code go through SetValeurInterne, which bounds them, formats them and writes the text. Typed
 * keys are filtered by KeyPress, then Change repairs the resulting text and reads the value back,
 * tolerating one outside the bounds until DoExit corrects it. Hours and times are stored as hours
 * plus minutes over 100, so 8.30 is half past eight. FMiseAJour and FEnReparation keep the two
 * directions from calling each other in a loop, and FNbChiffres limits the digits before the
 * separator.
 */
#include "gui/edition/QLNumericEdit.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "framework/base/Format.h"
#include "framework/dessin/DessinTexte.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/FormatNombre.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/Bitmap.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// NaN marks an edit without a value. It compares unequal to everything, itself included, so test
// it with std::isnan.
constexpr double kSansValeur = std::numeric_limits<double>::quiet_NaN();
constexpr StringView kFinLigne = u"\r\n";

// Read from the settings on each call, so a change of format settings is followed without any
// cached copy.
char16_t SeparateurDecimalLocal() { return FormatSettingsGlobales().DecimalSeparator; }
char16_t SeparateurHoraireLocal() { return FormatSettingsGlobales().TimeSeparator; }

double PartieEntiere(double AValeur) { return std::trunc(AValeur); }
// Keeps the sign of its argument: -2.5 splits into -2 and -0.5.
double PartieFractionnaire(double AValeur) { return AValeur - std::trunc(AValeur); }
// Sums of decimals compared at the decimals' own scale, not the binary one.
double Arrondi(double AValeur) { return std::round(AValeur * 1e9) / 1e9; }

// Counts the digits of the whole part, sign ignored: 0 gives 1, 23.59 gives 2, -100 gives 3. The
// count stops at 16.
int32_t NombreChiffres(double AValeur) {
  const double entier = std::abs(PartieEntiere(AValeur));
  int32_t n = 1;
  for (double p = 10; p <= entier && n < 16; p *= 10) ++n;
  return n;
}

// Truncates toward zero, so 2.9 is written "2".
String Entier(double AValeur) { return Format(u"%d", static_cast<int64_t>(PartieEntiere(AValeur))); }

}  // namespace

TQLNumericEdit::TQLNumericEdit(QWidget* AParent) : TQLCustomEdit(AParent) {}

// A custom separator wins over the type's own. Without one, a whole number has no separator and
// the result is 0, which callers must test before searching the text for it.
char16_t TQLNumericEdit::GetSeparateur() const {
  if (FCustomSeparator != 0) return FCustomSeparator;
  switch (FValueType) {
    case vtFloat: return SeparateurDecimalLocal();
    case vtHours:
    case vtTime: return SeparateurHoraireLocal();
    case vtInteger: break;
  }
  return 0;
}

// Accepts more than the edit's own separator, so that whichever one is typed or pasted can be
// turned into the right one by KeyPress or Change.
bool TQLNumericEdit::EstSeparateur(char16_t ACaractere) const {
  if (ACaractere == 0) return false;
  if (ACaractere == u',' || ACaractere == u'.' || ACaractere == u';') return true;
  if (ACaractere == GetSeparateur() || ACaractere == SeparateurDecimalLocal()) return true;
  return EstHoraire() && ACaractere == SeparateurHoraireLocal();
}

// Swaps the first separator for the decimal one and reads the result as a plain decimal number:
// "12:30" is read as 12.30, which is the stored form of hours and minutes.
bool TQLNumericEdit::EssayerLireValeur(const String& ATexte, double& AValeur) const {
  String texte = ATexte;
  const char16_t separateur = GetSeparateur();
  if (separateur != 0) {
    const size_t position = texte.find(separateur);
    if (position != String::npos) texte[position] = SeparateurDecimalLocal();
  }
  return TryTexteEnReel(texte, AValeur, SeparateurDecimalLocal());
}

// Inverse of EssayerLireValeur; NaN gives an empty text. A time is padded to two digits on each
// side, so 8.05 becomes "08:05".
String TQLNumericEdit::FormatValeur(double AValeur) const {
  if (std::isnan(AValeur)) return String();
  if (FValueType == vtInteger) return Entier(AValeur);
  const String separateur(1, GetSeparateur());
  if (FValueType == vtTime) {
    // Rounded, not truncated: the binary form of a fraction such as 0.29 times 100 can fall just
    // under 29.
    const auto minutes = static_cast<int32_t>(std::lround(std::abs(PartieFractionnaire(AValeur)) * 100));
    return Format(u"%.2d%s%.2d", static_cast<int32_t>(PartieEntiere(AValeur)), separateur, minutes);
  }
  const double fraction = Arrondi(PartieFractionnaire(AValeur));
  if (!FShowDigits && fraction == 0) return Entier(AValeur);
  // Builds the pattern first, for instance "%.2f" for two decimals. The formatted text then has
  // the decimal separator replaced by the edit's own.
  const String motif = Format(u"%%.%df", static_cast<int32_t>(FDecimal));
  String texte = Format(TPatternExecution(motif), {AValeur});
  const size_t virgule = texte.find(SeparateurDecimalLocal());
  if (virgule != String::npos) texte[virgule] = separateur[0];
  // Without ShowDigits the trailing zeros go: 2.50 is shown as "2.5".
  if (!FShowDigits) {
    while (!texte.empty() && texte.back() == u'0') texte.pop_back();
  }
  return texte;
}

// Bounds the value on reading, because Change may have stored a number outside the bounds while
// the user is still typing. FValeur itself is left as it is.
double TQLNumericEdit::Value() const {
  if (std::isnan(FValeur)) return EstHoraire() ? 0 : FMinValue;
  if (SansLimites()) return FValeur;
  if (FValeur < FMinValue) return FMinValue;
  // A 0 maximum above a positive minimum is no bound.
  if (FValeur > FMaxValue && (FMaxValue != 0 || FMinValue <= 0)) return FMaxValue;
  return FValeur;
}

// Sets the handler aside for the duration of the call and puts it back on both exits, so an
// exception does not lose it. The other events can still fire.
void TQLNumericEdit::SetValueSansChange(double AValeur) {
  TEvenementControle garde = std::move(OnChange);
  OnChange = nullptr;
  try {
    SetValue(AValeur);
  } catch (...) {
    OnChange = std::move(garde);
    throw;
  }
  OnChange = std::move(garde);
}

int32_t TQLNumericEdit::Hours() const {
  if (!EstHoraire() || std::isnan(FValeur)) return 0;
  return static_cast<int32_t>(PartieEntiere(FValeur));
}

// The stored fraction is in hundredths, not sixtieths of an hour: 8.30 gives 30. Rounding absorbs
// the binary error.
int32_t TQLNumericEdit::Minutes() const {
  if (!EstHoraire() || std::isnan(FValeur)) return 0;
  return static_cast<int32_t>(std::lround(PartieFractionnaire(FValeur) * 100));
}

// Keeps the current minutes. An edit without a value counts as 0, through Value().
void TQLNumericEdit::SetHours(int32_t AHeures) {
  if (EstHoraire()) SetValue(AHeures + PartieFractionnaire(Value()));
}

// Minutes are held to 0 to 59 and stored as hundredths: 45 on 8.30 gives 8.45. Two decimals are
// forced because SetValeurInterne scales its check of the minutes by FDecimal.
void TQLNumericEdit::SetMinutes(int32_t AMinutes) {
  if (!EstHoraire()) return;
  FDecimal = 2;
  SetValue(PartieEntiere(Value()) + std::clamp(AMinutes, 0, 59) / 100.0);
}

// The type is stored first, since the setters called below reformat the value according to it. For
// hours and times the separator, the decimals and the maximum are overwritten, so a maximum of
// one's own must be set after the type. The hours' 0 means no upper bound.
void TQLNumericEdit::SetValueType(TypeValueType AType) {
  FValueType = AType;
  if (AType == vtFloat) FCustomSeparator = 0;
  if (EstHoraire()) {
    SetCustomSeparator(SeparateurHoraireLocal());
    SetShowDigits(true);
    FDecimal = 2;
    FMaxValue = AType == vtTime ? 23.59 : 0;
  }
  SetValeurInterne(FValeur);
  CalculerNbChiffres();
  AjusterTaille();
}

// Caps the decimals, then rewrites the value in the new format. The digit count comes before the
// size, which is measured from it; the setters of the bounds keep the same order.
void TQLNumericEdit::SetDecimal(TypePrecision ADecimales) {
  FDecimal = std::min<TypePrecision>(ADecimales, 15);
  SetValeurInterne(FValeur);
  CalculerNbChiffres();
  AjusterTaille();
}

// The stored value is moved inside the new bound at once: a minimum of 10 on a value of 0 makes it
// 10, and lowering the minimum later does not bring the 0 back.
void TQLNumericEdit::SetMinValue(double AValeur) {
  FMinValue = std::max(AValeur, -kLimiteValeur);
  SetValeurInterne(FValeur);
  CalculerNbChiffres();
  AjusterTaille();
}

void TQLNumericEdit::SetMaxValue(double AValeur) {
  FMaxValue = std::min(AValeur, kLimiteValeur);
  SetValeurInterne(FValeur);
  CalculerNbChiffres();
  AjusterTaille();
}

void TQLNumericEdit::SetShowDigits(bool AValeur) {
  if (AValeur == FShowDigits) return;
  FShowDigits = AValeur;
  SetValeurInterne(FValeur);
}

// Silently ignores digits, which could not be told from the number, and the characters
// EstSeparateur already accepts for every type. 0 passes and restores the type's separator.
void TQLNumericEdit::SetCustomSeparator(char16_t ACaractere) {
  if (EstChiffre(ACaractere) || ACaractere == u',' || ACaractere == u'.' || ACaractere == u';' ||
      ACaractere == SeparateurDecimalLocal()) {
    return;
  }
  FCustomSeparator = ACaractere;
  SetValeurInterne(FValeur);
}

// Right alignment is set even when the text is empty.
void TQLNumericEdit::SetUnitText(const String& ATexte) {
  FUnitText = ATexte;
  DessinerUnite();
  SetAlignment(taRightJustify);
  AjusterTaille();
}

// Renders the unit into a bitmap handed over to the edit as its graphic, and removes the graphic
// when there is no unit. Colours and resolution are taken at the time of the call, so the image
// must be redrawn when the font changes.
void TQLNumericEdit::DessinerUnite() {
  if (FUnitText.empty()) {
    SetGraphique(nullptr);
    return;
  }
  TFont police;
  InitialiserPolice(&police, TFontStyles{fsBold, fsItalic}, PoliceEdition().GetSize(), GetCouleurTexte(false));
  police.SetPixelsPerInch(PoliceEdition().GetPixelsPerInch());
  const TSize taille = MesurerTexte(police, FUnitText, police.GetPixelsPerInch());
  // At least one pixel each way, even if the text measures nothing.
  auto image = std::make_unique<TBitmap>(std::max(1, taille.cx), std::max(1, taille.cy));
  TCanvasQt& canvas = image->Canvas();
  canvas.SetBrush(TBrush{GetCouleurFondEdition(!isEnabled() || ReadOnly()), bsSolid});
  canvas.FillRect(TRect{0, 0, image->GetWidth(), image->GetHeight()});
  canvas.SetFont(police);
  canvas.SetBrush(TBrush{clWhite, bsClear});
  TRect zone{0, 0, image->GetWidth(), image->GetHeight()};
  canvas.DrawText(FUnitText, zone, DT_SINGLELINE | DT_NOPREFIX);
  SetGraphique(std::move(image));
}

void TQLNumericEdit::PoliceChangee() {
  DessinerUnite();
  CalculerNbChiffres();
  AjusterTaille();
}

void TQLNumericEdit::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  AjusterTaille();
}

// FMiseAJour makes Change return at once, so the text written here is neither repaired nor read
// back.
void TQLNumericEdit::EcrireTexte(const String& ATexte) {
  FMiseAJour = true;
  SetText(ATexte);
  FMiseAJour = false;
}

// The path for values that come from code, from steps and from leaving the edit. It bounds the
// value, stores it, then writes its text. Without a value, hours and times show zeros while
// FValeur stays NaN; the other types show an empty text.
void TQLNumericEdit::SetValeurInterne(double AValeur) {
  double v = AValeur;
  const String separateur(1, GetSeparateur());
  String texte;
  if (std::isnan(v)) {
    if (FValueType == vtTime) texte = u"00" + separateur + u"00";
    if (FValueType == vtHours) texte = FShowDigits ? u"0" + separateur + u"00" : u"0" + separateur + u"0";
    FValeur = kSansValeur;
    AfficherInfoBulle(u"");
  } else {
    if (EstHoraire()) {
      const double echelle = std::pow(10.0, std::min<int32_t>(FDecimal, 2));
      // Minutes above 59 become 59: 8.75 gives 75 and is stored as 8.59. Arrondi keeps an exact 59
      // from passing as slightly more.
      if (Arrondi(PartieFractionnaire(v) * echelle) > 59) {
        v = PartieEntiere(v) + 0.59;
        SignalerErreurs({ieBadRange});
      }
      // Only the hours are brought back, the minutes stay: with a maximum of 23.59, 24.10 becomes
      // 23.10, while 23.30 is untouched since 23 is below 23.59.
      if (FMaxValue != 0 && PartieEntiere(v) >= FMaxValue) v = PartieEntiere(FMaxValue) + PartieFractionnaire(v);
    } else if (SansLimites()) {
      v = std::clamp(v, -kLimiteValeur, kLimiteValeur);
    } else {
      if (FMinValue != 0 && v < FMinValue) v = FMinValue;
      if (FMaxValue != 0) {
        // A minimum of 0 is a real bound once there is a maximum: -3 becomes 0.
        if (FMinValue == 0 && v < 0) v = 0;
        if (v > FMaxValue) v = FMaxValue;
      }
    }
    FValeur = v;
    texte = FormatValeur(v);
  }
  // The value is already stored; an unchanged text raises no change.
  if (texte == Text()) return;
  EcrireTexte(texte);
  // During a repair, Change raises the change itself at its end, so raising it here would double
  // it.
  if (!FEnReparation) TQLCustomEdit::Change();
}

// The larger digit count of the two bounds: -100 and 50 give 3. Without bounds it is the nine
// digits of kLimiteValeur. The field starts at 0, which Change takes as no limit.
void TQLNumericEdit::CalculerNbChiffres() {
  if (SansLimites()) {
    FNbChiffres = 9;
    return;
  }
  if (FMinValue != 0) FNbChiffres = NombreChiffres(FMinValue);
  if (FValueType == vtTime) {
    FNbChiffres = 2;
  } else if (FMaxValue != 0) {
    FNbChiffres = std::max(FNbChiffres, NombreChiffres(FMaxValue));
  }
}

// Sizes the edit for the widest text expected rather than the current one: three digits and two
// decimals measure "999,99" plus the unit, with spaces around them.
void TQLNumericEdit::AjusterTaille() {
  if (!FAutosize) return;
  const String separateur(1, GetSeparateur());
  const String neufs(static_cast<size_t>(std::max(0, FNbChiffres)), u'9');
  String modele;
  switch (FValueType) {
    case vtInteger: modele = neufs; break;
    case vtFloat: modele = neufs + separateur + String(FDecimal, u'9'); break;
    case vtHours: modele = neufs + separateur + u"59"; break;
    case vtTime: modele = u"23" + separateur + u"59"; break;
  }
  // Reached by a whole number whose digit count is still 0.
  if (modele.empty()) modele = u"999";
  const String mesure = FUnitText.empty() ? Format(u" %s ", modele) : Format(u" %s  %s ", modele, FUnitText);
  const int32_t largeur = MesurerTexte(PoliceEdition(), mesure, PoliceEdition().GetPixelsPerInch()).cx;
  SetBounds(x(), y(), largeur + 2 * LargeurBordure(BorderStyle()), HauteurStandard(this));
}

String TQLNumericEdit::MessageCaracteres() const {
  if (FValueType == vtInteger) {
    return ChargerChaineRessource(NegatifsAutorises() ? QLComCtrls_RS_IntegerCharMinus : QLComCtrls_RS_IntegerChar);
  }
  String liste = NegatifsAutorises() ? u", ; . -" : u", ; . ";
  // The list already holds the usual separators, so one is added only if it is not there yet.
  if (EstHoraire()) {
    for (const char16_t c : {GetSeparateur(), SeparateurHoraireLocal(), u':'}) {
      if (liste.find(c) == String::npos) liste += String(u" ") + c;
    }
  }
  return Format(QLComCtrls_RS_NumbersAndChars, liste);
}

String TQLNumericEdit::MessagePlage() const {
  if (FValueType == vtTime) return Format(QLComCtrls_RS_HoursValue, 23, String(1, GetSeparateur()), 59);
  if (SansLimites()) return String();
  return Format(QLComCtrls_RS_BadRangeValue, FormatValeur(FMinValue), FormatValeur(FMaxValue));
}

String TQLNumericEdit::MessagePrecision() const {
  if (EstHoraire()) return ChargerChaineRessource(QLComCtrls_RS_TimePrecision);
  return Format(QLComCtrls_RS_ValuePrecision, static_cast<int32_t>(FDecimal));
}

// Joins one message per error. The handler gets the text by reference and can change it before it
// is shown. An empty set clears the tip, which is how a correct entry removes the previous
// message.
void TQLNumericEdit::SignalerErreurs(TInputErrors AErreurs) {
  String texte;
  if (AErreurs.Contient(ieBadChar)) texte += MessageCaracteres() + String(kFinLigne);
  if (AErreurs.Contient(ieBadRange)) texte += MessagePlage() + String(kFinLigne);
  if (AErreurs.Contient(ieDoublePrecision)) texte += MessagePrecision() + String(kFinLigne);
  if (!AErreurs.EstVide() && OnInputErrors) OnInputErrors(this, AErreurs, texte);
  AfficherInfoBulle(String(Rogner(texte)));
}

// Filters a key before it reaches the text; setting AKey to 0 swallows it. Digits, Escape, Enter
// and Tab pass untouched, and Change deals with digits that do not fit.
void TQLNumericEdit::KeyPress(char16_t& AKey) {
  TQLCustomEdit::KeyPress(AKey);
  if (AKey == 0 || EstChiffre(AKey) || AKey == 27 || AKey == 13 || AKey == 9) return;
  const String s = Text();
  const char16_t separateur = GetSeparateur();
  const size_t trouve = separateur == 0 ? String::npos : s.rfind(separateur);
  const bool aSeparateur = trouve != String::npos;
  const bool aMoins = s.find(u'-') != String::npos;
  if (AKey == 8) {
    if (s.empty()) return;
    // Works out the text after the deletion. If it would end with a separator, that goes too:
    // "12,5" becomes "12". Otherwise Change would complete "12," to "12,0" and Backspace could
    // never get past the separator.
    String copie = s;
    const auto position = static_cast<size_t>(std::max(SelStart(), 1) - 1);
    if (position < copie.size()) copie.erase(position, 1);
    if (!copie.empty() && EstSeparateur(copie.back())) {
      copie.pop_back();
      SetText(copie);
      SetSelStart(static_cast<int32_t>(copie.size()));
      AKey = 0;
    }
    return;
  }
  // The minus key toggles the sign wherever the caret is: "5" becomes "-5", then "5" again. The
  // key itself is never inserted.
  if (AKey == u'-') {
    AKey = 0;
    if (!NegatifsAutorises()) {
      SignalerErreurs({ieBadRange});
      return;
    }
    String texte = s;
    if (!aMoins) {
      texte.insert(texte.begin(), u'-');
    } else if (!texte.empty() && texte.front() == u'-') {
      texte.erase(0, 1);
    }
    const int32_t caret = SelStart();
    SetText(texte);
    SetSelStart(caret + 1);
    return;
  }
  if (EstSeparateur(AKey)) {
    if (FValueType == vtInteger) {
      SignalerErreurs({ieBadChar});
      AKey = 0;
    } else if (aSeparateur) {
      // A second separator is not inserted; the caret jumps past the existing one, so typing goes
      // on in the decimals.
      SetSelStart(static_cast<int32_t>(trouve) + 1);
      AKey = 0;
    } else {
      AKey = separateur;
    }
    return;
  }
  SignalerErreurs({ieBadChar});
  AKey = 0;
}

// Repairs a text changed by the user, then reads it. The steps depend on their order: zeros and
// signs first, then stray characters, which fixes the separator's position, then decimals, and
// last the digits before the separator. A number outside the bounds is reported but kept, since it
// may be on its way to a valid one: with bounds 10 and 50, "5" is stored while Value() gives 10.
void TQLNumericEdit::Change() {
  if (FMiseAJour) return;
  String s = Text();
  int32_t caret = SelStart();
  int32_t longueurSelection = 0;
  TInputErrors erreurs;
  if (s.empty()) {
    FValeur = kSansValeur;
    AfficherInfoBulle(u"");
    TQLCustomEdit::Change();
    return;
  }
  // From here SetValeurInterne raises no change of its own.
  FEnReparation = true;
  const char16_t separateur = GetSeparateur();
  // Removes the character at APosition, the caret following.
  const auto retirer = [&s, &caret](size_t APosition) {
    s.erase(APosition, 1);
    if (static_cast<int32_t>(APosition) < caret) --caret;
  };
  // Leading zeros go, and "000" becomes "0". "0,5" is briefly ",5" and gets its zero back below. A
  // time is left out because "08:30" needs its zero.
  if (FValueType != vtTime) {
    size_t zeros = 0;
    while (zeros < s.size() && s[zeros] == u'0') ++zeros;
    s.erase(0, zeros);
    if (s.empty()) {
      s = u"0";
      caret = 1;
    } else {
      caret = std::max(0, caret - static_cast<int32_t>(zeros));
    }
  }
  // Goes from the end so that a removal does not shift the characters still to be visited. A minus
  // stays only in front, where negatives are allowed and something follows it.
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == u'-' && (i != 0 || !NegatifsAutorises() || s.size() == 1)) {
      retirer(i);
      erreurs.Inclure(ieBadRange);
    }
  }
  const auto n = static_cast<size_t>(std::max(0, FNbChiffres));
  // The sign's cut: "-" and NbChiffres digits at most.
  const auto couperSigne = [&] {
    const size_t limite = !s.empty() && s.front() == u'-' ? n + 1 : n;
    if (s.size() > limite) {
      s.resize(limite);
      erreurs.Inclure(ieBadRange);
    }
  };
  // 1-based, 0 without a separator.
  size_t positionSeparateur = 0;
  if (FValueType == vtInteger) {
    for (size_t i = s.size(); i-- > 0;) {
      if (!EstChiffre(s[i]) && s[i] != u'-') {
        retirer(i);
        erreurs.Inclure(ieBadChar);
      }
    }
    if (n > 0) couperSigne();
  } else {
    bool separateurVu = false;
    // Also from the end, so the last separator is the one kept: "1.2.3" becomes "12,3". Each
    // removal to its left moves its position back by one.
    for (size_t i = s.size(); i-- > 0;) {
      if (EstSeparateur(s[i])) {
        if (!separateurVu) {
          separateurVu = true;
          s[i] = separateur;
          positionSeparateur = i + 1;
        } else {
          retirer(i);
          --positionSeparateur;
        }
      } else if (!EstChiffre(s[i]) && s[i] != u'-') {
        retirer(i);
        if (positionSeparateur > i) --positionSeparateur;
        erreurs.Inclure(ieBadChar);
      }
    }
  }
  if (positionSeparateur > 0) {
    if (positionSeparateur == 1) {
      s.insert(s.begin(), u'0');
      positionSeparateur = 2;
      caret = 2;
    }
    // Nothing after the separator: "12," becomes "12,0" with the 0 selected, so that the next
    // digit replaces it.
    if (positionSeparateur == s.size()) {
      s.push_back(u'0');
      positionSeparateur = s.size() - 1;
      caret = static_cast<int32_t>(s.size()) - 1;
      longueurSelection = 1;
    }
    const size_t decimales = s.size() - positionSeparateur;
    // More than two minute digits are cut without a message. Two digits above 59 are only reported
    // here; SetValeurInterne brings them to 59 when the edit is left.
    if (EstHoraire() && decimales >= 2) {
      if (decimales > 2) {
        s.resize(positionSeparateur + 2);
      } else {
        double minutes = 0;
        if (!TryTexteEnReel(s.substr(positionSeparateur), minutes, SeparateurDecimalLocal()) || minutes > 59) {
          erreurs.Inclure(ieDoublePrecision);
        }
      }
    } else if (!EstHoraire() && decimales > FDecimal) {
      s.resize(positionSeparateur + FDecimal);
      caret = static_cast<int32_t>(s.size());
      erreurs.Inclure(ieDoublePrecision);
    }
  }
  if (n > 0) {
    const bool signe = !s.empty() && s.front() == u'-';
    if (positionSeparateur > 0 && signe) {
      // The sign takes one place more: with two digits allowed, "-123,4" becomes "-12,4".
      if (n + 1 < positionSeparateur - 1) {
        s.erase(n + 1, positionSeparateur - 1 - (n + 1));
        positionSeparateur = n + 2;
        caret = std::min(caret, static_cast<int32_t>(positionSeparateur) - 1);
        erreurs.Inclure(ieBadRange);
      }
    } else if (positionSeparateur > 0) {
      if (n < positionSeparateur - 1) {
        // With two digits allowed and the caret after the 3, "123,45" becomes "12,35": the 3
        // replaces the first decimal and the caret lands after it.
        if (caret == static_cast<int32_t>(n) + 1) {
          // One digit too many typed just before the separator: it becomes
          // the first decimal.
          const String suite = positionSeparateur + 1 < s.size() ? s.substr(positionSeparateur + 1) : String();
          s = s.substr(0, n) + separateur + s.substr(n, 1) + suite;
          positionSeparateur = n + 1;
          caret = static_cast<int32_t>(positionSeparateur) + 1;
        } else {
          // The extra digit was typed elsewhere: the digits beyond the limit are dropped and the
          // decimals stay, "123,45" giving "12,45".
          s.erase(n, positionSeparateur - 1 - n);
          if (!EstHoraire()) {
            positionSeparateur = n + 1;
            caret = std::min(caret, static_cast<int32_t>(n));
            erreurs.Inclure(ieBadRange);
          }
        }
      }
    } else if (signe) {
      couperSigne();
    } else if (s.size() > n && FValueType != vtInteger) {
      // One digit too many without a separator opens the decimals: with two digits allowed, "123"
      // becomes "12,3".
      s = s.substr(0, n) + separateur + s.substr(n, 1);
      caret = static_cast<int32_t>(s.size());
    }
  }
  double lue = 0;
  const bool lisible = EssayerLireValeur(s, lue);
  if (!erreurs.Contient(ieBadRange) && !SansLimites() && lisible && (lue < FMinValue || lue > FMaxValue)) {
    erreurs.Inclure(ieBadRange);
  }
  SignalerErreurs(erreurs);
  if (lisible) {
    FValeur = lue;
  } else {
    SetValeurInterne(kSansValeur);
  }
  // The text is rewritten only if the repair altered it, and the caret is set afterwards, since it
  // was computed for the repaired text.
  if (s != Text()) {
    EcrireTexte(s);
    SetSelStart(caret);
    SetSelLength(longueurSelection);
  } else if (longueurSelection > 0) {
    SetSelStart(caret);
    SetSelLength(longueurSelection);
  }
  // Cleared before the change is raised, so that a handler setting a value gets its own change.
  FEnReparation = false;
  TQLCustomEdit::Change();
}

// The caret chooses the step: left of the separator it is Increment, right of it Increment times
// the last decimal. With two decimals that is 0.01, a hundredth or a minute.
double TQLNumericEdit::Pas() const {
  const String s = Text();
  const char16_t separateur = GetSeparateur();
  const size_t position = separateur == 0 ? String::npos : s.find(separateur);
  if (position != String::npos && SelStart() >= static_cast<int32_t>(position) + 1) {
    const double unite = std::pow(10.0, -static_cast<double>(FDecimal));
    return Increment * (std::round(unite * std::pow(10.0, FDecimal)) / std::pow(10.0, FDecimal));
  }
  return Increment;
}

// Carries into the whole part: for hours, 8.59 plus 0.01 would be 8.60 and goes to 9; for
// decimals, 1.99 plus 0.01 goes to 2. Stepping down needs no such case: 9 minus 0.01 is 8.99,
// which SetValeurInterne turns into 8.59.
void TQLNumericEdit::Augmenter(double AValeur, double APas) {
  const double fraction = std::isnan(FValeur) ? 0 : PartieFractionnaire(FValeur);
  if (APas < 1 && EstHoraire() && Arrondi(fraction + APas) > 0.59) {
    AppliquerPas(PartieEntiere(AValeur) + 1);
  } else if (FValueType == vtFloat && Arrondi(fraction + APas) > 0.99) {
    AppliquerPas(PartieEntiere(AValeur) + 1);
  } else {
    AppliquerPas(Arrondi(AValeur + APas));
  }
}

void TQLNumericEdit::AppliquerPas(double ACible) {
  // std::clamp requires a low bound no greater than the high one, hence the inner maximum when
  // FMaxValue is below FMinValue.
  const double cible = SansLimites() ? std::clamp(ACible, -kLimiteValeur, kLimiteValeur)
                                     : std::clamp(ACible, FMinValue, std::max(FMinValue, FMaxValue));
  // Raised before the value changes, so a handler still reads the old one. A step stopped at a
  // bound raises neither event.
  if (cible > Value() && OnValueUp) OnValueUp(this);
  if (cible < Value() && OnValueDown) OnValueDown(this);
  const int32_t caret = SelStart();
  SetValeurInterne(cible);
  // The caret returns to its place because Pas depends on it: repeated steps stay on the same side
  // of the separator.
  SetSelStart(caret);
}

void TQLNumericEdit::keyPressEvent(QKeyEvent* AEvenement) {
  const int touche = AEvenement->key();
  const bool sansMaj = (AEvenement->modifiers() & Qt::ShiftModifier) == 0;
  const bool pas = touche == Qt::Key_PageUp || touche == Qt::Key_PageDown || touche == Qt::Key_Up ||
                   touche == Qt::Key_Down;
  if (pas && SupportUpDownKeys) {
    double v = 0;
    // Steps start from the text on display, not from FValeur. A read-only edit or an unreadable
    // text still consumes the key, without a step.
    if (!ReadOnly() && EssayerLireValeur(Text(), v)) {
      const double d = Pas();
      switch (touche) {
        case Qt::Key_PageUp: Augmenter(v, 10 * d); break;
        case Qt::Key_PageDown: AppliquerPas(Arrondi(v - 10 * d)); break;
        case Qt::Key_Up: Augmenter(v, d); break;
        default: AppliquerPas(Arrondi(v - d)); break;
      }
    }
    AEvenement->accept();
    return;
  }
  const bool aucunModificateur = AEvenement->modifiers() == Qt::NoModifier;
  // Selects the last or first character instead of just moving the caret, so that the next digit
  // overwrites it.
  if (EstHoraire() && aucunModificateur && (touche == Qt::Key_End || touche == Qt::Key_Home)) {
    SetSelStart(touche == Qt::Key_End ? static_cast<int32_t>(Text().size()) - 1 : 0);
    SetSelLength(1);
    AEvenement->accept();
    return;
  }
  if ((touche == Qt::Key_Left || touche == Qt::Key_Right) && sansMaj && !ReadOnly()) {
    // Overwriting: the character right of the caret stays selected, so that
    // the next digit replaces it.
    if (SelLength() == 1) SetSelStart(SelStart());
    TQLCustomEdit::keyPressEvent(AEvenement);
    SetSelLength(1);
    return;
  }
  TQLCustomEdit::keyPressEvent(AEvenement);
}

// Steps once per wheel event, by the same caret-dependent amount as the arrow keys. If the text
// cannot be read, the event goes to the base class.
void TQLNumericEdit::wheelEvent(QWheelEvent* AEvenement) {
  double v = 0;
  if (isEnabled() && SupportUpDownWheel && EssayerLireValeur(Text(), v)) {
    if (AEvenement->angleDelta().y() > 0) {
      Augmenter(v, Pas());
    } else {
      AppliquerPas(Arrondi(v - Pas()));
    }
    AEvenement->accept();
    return;
  }
  TQLCustomEdit::wheelEvent(AEvenement);
}

// Settles what Change tolerated: the text is read again and bounded, and one that cannot be read
// gives the minimum. An edit without a value stays without one, but hours and times show their
// zeros again.
void TQLNumericEdit::DoExit() {
  if (std::isnan(FValeur)) {
    if (EstHoraire()) SetValeurInterne(kSansValeur);
  } else {
    double v = 0;
    SetValeurInterne(EssayerLireValeur(Text(), v) ? v : FMinValue);
  }
  // After the value is set, since bounding it may have put up a message.
  AfficherInfoBulle(u"");
  TQLCustomEdit::DoExit();
}

}  // namespace ql

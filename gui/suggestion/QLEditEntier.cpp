/*
 * Filters what is typed into a line edit so that the text stays a whole number, and keeps that
 * number in FValeur beside the text. A key press is checked against the text it would produce;
 * pasted text is checked afterwards in Change, which puts the last number back when the text is
 * invalid. Writes made by the class itself go through EcrireTexte, whose FMiseAJour flag keeps
 * them out of Change. Losing the focus rewrites the number in plain form, unless the marker is
 * shown.
 */
#include "gui/suggestion/QLEditEntier.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <optional>

#include "framework/base/Comparaisons.h"
#include "gui/base/BipSonore.h"
#include "gui/base/ConversionsQt.h"

namespace ql {

namespace {

constexpr char16_t kRetourArriere = u'\b';

bool EstChiffreSaisieEntier(char16_t C) { return C >= u'0' && C <= u'9'; }

// No "-", or a single one in first position.
bool PositionMoinsValide(StringView ATexte) {
  const size_t p = ATexte.find(u'-');
  return p == StringView::npos || (p == 0 && ATexte.find(u'-', 1) == StringView::npos);
}

bool TexteEntierValide(StringView ATexte) {
  if (ATexte.empty()) return false;
  for (const char16_t c : ATexte) {
    if (!EstChiffreSaisieEntier(c) && c != u'-') return false;
  }
  return PositionMoinsValide(ATexte);
}

// The integer a valid text reads as; none for a lone "-" or one that
// passes the 32-bit range.
std::optional<int32_t> LireTexteEntier(StringView ATexte) {
  const bool negatif = !ATexte.empty() && ATexte.front() == u'-';
  const StringView chiffres = negatif ? ATexte.substr(1) : ATexte;
  if (chiffres.empty()) return std::nullopt;
  int64_t v = 0;
  for (const char16_t c : chiffres) {
    if (!EstChiffreSaisieEntier(c)) return std::nullopt;
    v = v * 10 + (c - u'0');
    // One above INT32_MAX is let through here so that -2147483648 can be read; the check after the
    // loop refuses the same digits without a minus. Stopping this early also keeps v far from
    // overflow.
    if (v > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negatif) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

String TexteDecimalEntier(int32_t AValeur) { return DepuisQString(QString::number(AValeur)); }

// The keys the edit keeps from the form's dialog navigation.
bool EstToucheGardeeEntier(int ATouche) {
  switch (ATouche) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

}  // namespace

TQLEditEntier::TQLEditEntier(QWidget* AParent) : QLineEdit(AParent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QObject::connect(this, &QLineEdit::textChanged, this, [this] {
    if (!FMiseAJour) Change();
  });
}

void TQLEditEntier::EcrireTexte(const String& ATexte) {
  FMiseAJour = true;
  setText(VersQString(ATexte));
  FMiseAJour = false;
}

void TQLEditEntier::SetValeur(int32_t AValeur) {
  FValeur = AValeur;
  EcrireTexte(TexteDecimalEntier(AValeur));
}

void TQLEditEntier::SetBornes(bool ANegatifsAutorises, int32_t AMin, int32_t AMax) {
  FMin = AMin;
  FMax = AMax;
  // Equal bounds mean no bounds, so 0 to 0 still allows negatives when asked.
  FNegatifsAutorises = ANegatifsAutorises && !(AMin >= 0 && AMin != AMax);
}

bool TQLEditEntier::ValeurValide() const { return !AvecBornes() || (FMin <= FValeur && FValeur <= FMax); }

void TQLEditEntier::SetIndefini(const String* ATexte) {
  if (ATexte != nullptr) FTexteIndefini = *ATexte;
  FValeur = 0;
  EcrireTexte(FTexteIndefini);
}

bool TQLEditEntier::EstIndefini() const { return MemeTexte(DepuisQString(text()), FTexteIndefini); }

String TQLEditEntier::TexteSansSelection() const {
  String texte = DepuisQString(text());
  // A typed character replaces the selection, so the checks look at the text that would remain.
  if (hasSelectedText()) {
    const auto debut = static_cast<size_t>(selectionStart());
    texte.erase(debut, static_cast<size_t>(selectionLength()));
  }
  return texte;
}

bool TQLEditEntier::CaractereAutorise(char16_t ACaractere) const {
  if (ACaractere == u'-') return FNegatifsAutorises && TexteSansSelection().find(u'-') == String::npos;
  return EstChiffreSaisieEntier(ACaractere);
}

bool TQLEditEntier::LongueurValide(const String& ATexte) const {
  if (!AvecBornes() || !TexteEntierValide(ATexte)) return true;
  const std::optional<int32_t> v = LireTexteEntier(ATexte);
  if (!v) return true;
  int32_t reference = FMax;
  // The length allowed is that of the bound on the same side of zero, minus sign included. From
  // -50 to 1000, 999 is compared with 1000 and passes, while -999 is compared with -50 and is one
  // character too long. Only length is tested: 99 passes for a maximum of 50, and ValeurValide
  // tells the difference.
  if (FMin < 0) reference = (FMax > 0 && *v >= 0) ? FMax : FMin;
  return ATexte.size() <= TexteDecimalEntier(reference).size();
}

bool TQLEditEntier::InsertionValide(char16_t ACaractere) const {
  String texte = TexteSansSelection();
  const auto curseur = static_cast<size_t>(hasSelectedText() ? selectionStart() : cursorPosition());
  texte.insert(std::min(curseur, texte.size()), 1, ACaractere);
  // Checking the whole result catches a digit typed before the minus, such as 1-5.
  return PositionMoinsValide(texte) && LongueurValide(texte);
}

void TQLEditEntier::keyPressEvent(QKeyEvent* AEvenement) {
  const QString saisi = AEvenement->text();
  if (saisi.size() == 1 && !EstToucheGardeeEntier(AEvenement->key())) {
    const char16_t c = saisi.at(0).unicode();
    if (c != kRetourArriere && (!CaractereAutorise(c) || !InsertionValide(c))) {
      AEvenement->accept();
      BipRefus();
      return;
    }
  }
  QLineEdit::keyPressEvent(AEvenement);
  // Accepted even if QLineEdit ignored it, so that Enter or Escape does not travel on to the form.
  if (EstToucheGardeeEntier(AEvenement->key())) AEvenement->accept();
}

bool TQLEditEntier::event(QEvent* AEvenement) {
  // Tab reaches the edit instead of moving the focus.
  if (AEvenement->type() == QEvent::KeyPress) {
    auto* touche = static_cast<QKeyEvent*>(AEvenement);
    if (touche->key() == Qt::Key_Tab || touche->key() == Qt::Key_Backtab) {
      keyPressEvent(touche);
      return true;
    }
  }
  return QLineEdit::event(AEvenement);
}

void TQLEditEntier::Change() {
  const String texte = DepuisQString(text());
  if (texte.empty()) {
    if (ZeroSiVide) FValeur = 0;
    return;
  }
  if (TexteEntierValide(texte) && LongueurValide(texte)) {
    // A lone minus, or digits past 32 bits, stays in the text while FValeur keeps its last number.
    if (const std::optional<int32_t> v = LireTexteEntier(texte)) FValeur = *v;
    return;
  }
  EcrireTexte(TexteDecimalEntier(FValeur));
}

void TQLEditEntier::focusOutEvent(QFocusEvent* AEvenement) {
  QLineEdit::focusOutEvent(AEvenement);
  if (!EstIndefini()) EcrireTexte(TexteDecimalEntier(FValeur));
}

}  // namespace ql

/*
 * Wraps the platform's regular expression engine, turning its 0-based ranges into 1-based matches
 * and groups, and its failures into ERegularExpressionError. A search fills the ranges of a TEtat,
 * from which a TMatch builds its groups; NextMatch copies that state and has the engine move the
 * copy on. Matches and both forms of Replace walk the text through Match and NextMatch. The
 * compiled expression and the searched text are held by shared pointers, so a match stays usable
 * after its TRegEx and the input are gone.
 */
#include "framework/base/RegEx.h"

#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "platform/texte/ExpressionReguliere.h"

namespace ql {

// The options are passed to the engine as they are.
namespace {
constexpr bool MemeBit(TRegExOption AOption, uint32_t ABit) { return static_cast<uint32_t>(AOption) == ABit; }
// The option set reaches the engine's constructor unconverted, so a value changed on one side
// alone must stop the build.
static_assert(MemeBit(roIgnoreCase, platform::erInsensibleCasse) && MemeBit(roMultiLine, platform::erMultiLigne) &&
                  MemeBit(roExplicitCapture, platform::erCaptureExplicite) && MemeBit(roCompiled, platform::erCompilee) &&
                  MemeBit(roSingleLine, platform::erLigneUnique) &&
                  MemeBit(roIgnorePatternSpace, platform::erIgnorerEspaces) && MemeBit(roNotEmpty, platform::erNonVide),
              "the options are passed to the engine as they are");
}  // namespace

// Where a search stands. Copies share the expression and the text, but each has its own ranges,
// which the next search overwrites.
struct TMatch::TEtat {
  std::shared_ptr<const platform::TExpressionReguliere> Expression;
  std::shared_ptr<const String> Texte;
  platform::TPlagesCorrespondance Plages;
};

namespace {

[[noreturn]] void LeverIndexHorsLimites(int32_t AIndex) {
  throw ERegularExpressionError(Format(TextesBibliotheque_RS_IndexHorsLimites, AIndex));
}

// Runs an engine call, turning its failure into the class library's error.
template <class TAppel>
auto AppelerMoteur(TAppel&& AAppel) {
  try {
    return AAppel();
  } catch (const platform::ErreurExpressionReguliere& e) {
    throw ERegularExpressionError(*MessageErreurPlateforme(e));
  }
}

TGroup GroupeDe(const String& ATexte, const platform::TPlageGroupe& APlage) {
  // A group that took no part in the match gives a default TGroup. Otherwise a range starting at 4
  // with length 3 becomes position 5, length 3, with its text copied out.
  if (!APlage.Trouve()) return TGroup();
  return TGroup(static_cast<int32_t>(APlage.Debut) + 1, static_cast<int32_t>(APlage.Longueur()),
                ATexte.substr(static_cast<size_t>(APlage.Debut), static_cast<size_t>(APlage.Longueur())), true);
}

bool EstChiffreAscii(char16_t ACaractere) { return ACaractere >= u'0' && ACaractere <= u'9'; }

// The number written in ATexte (digits only), or -1 when it is too large to
// be a group.
int32_t NumeroEcrit(StringView ATexte) {
  int64_t numero = 0;
  for (const char16_t chiffre : ATexte) {
    numero = numero * 10 + (chiffre - u'0');
    // Testing after each digit keeps the 64-bit sum from overflowing however long the text is;
    // 2147483648 already answers -1.
    if (numero > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(numero);
}

// The replacement text of one match: see TRegEx::Replace.
String DevelopperRemplacement(StringView ARemplacement, const TMatch& AMatch,
                              const platform::TExpressionReguliere& AExpression) {
  const TGroupCollection& groupes = AMatch.Groups();
  String resultat;
  auto ajouterGroupe = [&](int32_t ANumero) {
    // A number outside the groups, -1 included, adds nothing, so a reference to a missing group
    // vanishes from the result.
    if (ANumero >= 0 && ANumero < groupes.Count()) resultat += groupes[ANumero].Value();
  };
  const size_t longueur = ARemplacement.size();
  size_t i = 0;
  while (i < longueur) {
    const char16_t caractere = ARemplacement[i];
    // A marker that is the last character has nothing to introduce and is copied as plain text.
    if ((caractere != u'\\' && caractere != u'$') || i + 1 >= longueur) {
      resultat += caractere;
      ++i;
      continue;
    }
    const char16_t suivant = ARemplacement[i + 1];
    if (caractere == u'\\' && (suivant == u'\\' || suivant == u'$')) {
      resultat += suivant;
      i += 2;
    } else if (suivant == u'&') {
      ajouterGroupe(0);
      i += 2;
    } else if (EstChiffreAscii(suivant)) {
      // A second digit joins the first only when the pattern has that group.
      int32_t numero = suivant - u'0';
      i += 2;
      // With 3 groups, group 0 included, $12 gives group 1 followed by the character 2, because 12
      // is not below 3. With 13 groups it gives group 12.
      if (i < longueur && EstChiffreAscii(ARemplacement[i]) && numero * 10 + (ARemplacement[i] - u'0') < groupes.Count()) {
        numero = numero * 10 + (ARemplacement[i] - u'0');
        ++i;
      }
      ajouterGroupe(numero);
    } else if (caractere == u'$' && suivant == u'{' && ARemplacement.find(u'}', i + 2) != StringView::npos) {
      const size_t fin = ARemplacement.find(u'}', i + 2);
      const StringView reference = ARemplacement.substr(i + 2, fin - i - 2);
      // Braces holding digits only are a group number; anything else, empty braces included, is
      // looked up as a name.
      bool numerique = !reference.empty();
      for (const char16_t c : reference) numerique = numerique && EstChiffreAscii(c);
      ajouterGroupe(numerique ? NumeroEcrit(reference) : AExpression.NumeroGroupe(reference));
      i = fin + 1;
    } else {
      // Only the marker is copied, so the next character is read afresh: in $$1 the first $ stays
      // and $1 is then expanded.
      resultat += caractere;
      ++i;
    }
  }
  return resultat;
}

}  // namespace

// TGroupCollection

const TGroup& TGroupCollection::operator[](int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) LeverIndexHorsLimites(AIndex);
  return FGroups[static_cast<size_t>(AIndex)];
}

const TGroup& TGroupCollection::operator[](StringView AName) const {
  // A collection without an expression knows no names, so every name is refused.
  const int32_t numero = FExpression ? FExpression->NumeroGroupe(AName) : -1;
  if (numero < 0 || numero >= Count()) {
    throw ERegularExpressionError(
        Format(TextesBibliotheque_RS_NomGroupeNonValide, AName));
  }
  return FGroups[static_cast<size_t>(numero)];
}

bool TGroupCollection::TryGetNamedGroup(StringView AName, TGroup& AGroup) const {
  const int32_t numero = FExpression ? FExpression->NumeroGroupe(AName) : -1;
  // AGroup keeps its former content when the name is not found.
  if (numero < 0 || numero >= Count()) return false;
  AGroup = FGroups[static_cast<size_t>(numero)];
  return true;
}

// TMatch

TMatch::TMatch(std::shared_ptr<const TEtat> AEtat) : FSuccess(true), FEtat(std::move(AEtat)) {
  std::vector<TGroup> groupes;
  groupes.reserve(FEtat->Plages.size());
  for (const platform::TPlageGroupe& plage : FEtat->Plages) groupes.push_back(GroupeDe(*FEtat->Texte, plage));
  // Range 0 is the whole match. It must be copied before the next line moves the groups away.
  FValeur = groupes.at(0);
  FGroups = TGroupCollection(std::move(groupes), FEtat->Expression);
}

TMatch TMatch::NextMatch() const {
  if (!FEtat) return TMatch();
  // The engine advances the ranges in place, so it works on a copy; this match and its own
  // NextMatch are unaffected.
  auto etat = std::make_shared<TEtat>(*FEtat);
  const bool trouve = AppelerMoteur([&] { return etat->Expression->ChercherSuivante(*etat->Texte, etat->Plages); });
  return trouve ? TMatch(std::move(etat)) : TMatch();
}

// TMatchCollection

const TMatch& TMatchCollection::operator[](int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) LeverIndexHorsLimites(AIndex);
  return FMatches[static_cast<size_t>(AIndex)];
}

// TRegEx

TRegEx::TRegEx(const String& APattern, TRegExOptions AOptions) : FPattern(APattern), FOptions(AOptions) {
  FExpression = AppelerMoteur([&] { return std::make_shared<const platform::TExpressionReguliere>(APattern, AOptions); });
}

bool TRegEx::IsMatch(const String& AInput, int32_t AStartPos) const {
  // Positions count from 1. A 0 let through would wrap to a huge size_t once 1 is subtracted.
  if (AStartPos < 1) LeverIndexHorsLimites(AStartPos);
  platform::TPlagesCorrespondance plages;
  return AppelerMoteur([&] { return FExpression->Chercher(AInput, static_cast<size_t>(AStartPos - 1), plages); });
}

TMatch TRegEx::Match(const String& AInput, int32_t AStartPos) const {
  if (AStartPos < 1) LeverIndexHorsLimites(AStartPos);
  auto etat = std::make_shared<TMatch::TEtat>();
  etat->Expression = FExpression;
  // The text is copied once, and the matches that follow from this one share that copy.
  etat->Texte = std::make_shared<const String>(AInput);
  const bool trouve =
      AppelerMoteur([&] { return FExpression->Chercher(*etat->Texte, static_cast<size_t>(AStartPos - 1), etat->Plages); });
  return trouve ? TMatch(std::move(etat)) : TMatch();
}

TMatchCollection TRegEx::Matches(const String& AInput, int32_t AStartPos) const {
  std::vector<TMatch> correspondances;
  for (TMatch m = Match(AInput, AStartPos); m.Success(); m = m.NextMatch()) correspondances.push_back(m);
  return TMatchCollection(std::move(correspondances));
}

String TRegEx::Replace(const String& AInput, const String& AReplacement, int32_t ACount) const {
  return Remplacer(AInput, ACount,
                   [&](const TMatch& AMatch) { return DevelopperRemplacement(AReplacement, AMatch, *FExpression); });
}

String TRegEx::Replace(const String& AInput, const TMatchEvaluator& AEvaluator, int32_t ACount) const {
  return Remplacer(AInput, ACount, AEvaluator);
}

// Copies the text between matches and puts the evaluator's answer in place of each match. With \d+
// replaced by # in a1b22, the first match copies "a" and moves copie to 2, the second copies "b"
// and moves it to 5, giving a#b#.
String TRegEx::Remplacer(const String& AInput, int32_t ACount, const TMatchEvaluator& AEvaluator) const {
  String resultat;
  size_t copie = 0;  // where the text not yet copied starts
  int32_t remplaces = 0;
  // A negative ACount replaces every match; 0 replaces none and returns the input as it was.
  for (TMatch m = Match(AInput); m.Success() && (ACount < 0 || remplaces < ACount); m = m.NextMatch()) {
    const size_t debut = static_cast<size_t>(m.Index() - 1);
    resultat.append(AInput, copie, debut - copie);
    resultat += AEvaluator(m);
    copie = debut + static_cast<size_t>(m.Length());
    ++remplaces;
  }
  // Adds what follows the last replaced match, or the whole input when nothing was replaced.
  resultat.append(AInput, copie, String::npos);
  return resultat;
}

String TRegEx::Escape(const String& ATexte) {
  static constexpr char16_t kHexa[] = u"0123456789ABCDEF";
  String resultat;
  resultat.reserve(ATexte.size());
  for (const char16_t caractere : ATexte) {
    const bool litteral = caractere >= 0x80 || caractere == u'_' || (caractere >= u'0' && caractere <= u'9') ||
                          (caractere >= u'a' && caractere <= u'z') || (caractere >= u'A' && caractere <= u'Z');
    if (litteral) {
      resultat += caractere;
    } else if (caractere < 0x20 || caractere == 0x7F) {
      // Two hexadecimal digits are enough because these characters are below 0x80: a tab becomes
      // \x{09}.
      resultat += {u'\\', u'x', u'{', kHexa[caractere >> 4], kHexa[caractere & 0xF], u'}'};
    } else {
      // What remains is ASCII punctuation and the space, where a backslash makes the character
      // stand for itself.
      resultat += {u'\\', caractere};
    }
  }
  return resultat;
}

}  // namespace ql

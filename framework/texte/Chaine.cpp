/*
 * Gathers the text helpers of the framework: searches, cuts, number reading, case and accent
 * folding, and escaped lists. Most stand alone and work on UTF-16 units. The folding ones build on
 * each other: NormaliserPourComparaison chains RemplacerITurcs, SupprimerAccents and EnMinuscules,
 * the last two going down to the platform layer, but handles pure Latin-1 text by itself with a
 * table. ConcatenerAvecEchappement and DecouperAvecEchappement form a pair and must be given the
 * same separator and escape.
 */
#include "framework/texte/Chaine.h"

#include <algorithm>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

constexpr StringView kChiffres = u"0123456789";

int32_t Position(std::size_t AIndice) { return static_cast<int32_t>(AIndice + 1); }

// Takes in tabs, line ends and the other control characters, but not the no-break space U+00A0.
bool EstBlanc(char16_t C) { return C <= u' '; }

void VerifierSeparateurEtEchappement(char16_t ASeparateur, char16_t AEchappement) {
  if (ASeparateur == AEchappement) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
}

}  // namespace

int32_t DernierePositionCaractere(char16_t C, StringView S, int32_t ADepuis) {
  // Cutting S to its first ADepuis characters makes that position the last candidate: for "c" in
  // "abcabc" from 5, the search sees "abcab" and answers 3.
  if (ADepuis > 0 && static_cast<std::size_t>(ADepuis) < S.size()) S = S.substr(0, static_cast<std::size_t>(ADepuis));
  const std::size_t indice = S.rfind(C);
  return indice == StringView::npos ? 0 : Position(indice);
}

int32_t DernierePositionChaine(StringView ASous, StringView S, int32_t ADepuis) {
  // This test also protects the subtraction below, which is unsigned and would wrap for an ASous
  // longer than S.
  if (ASous.empty() || ASous.size() > S.size()) return 0;
  std::size_t debutMax = S.size() - ASous.size();  // 0-based
  // The limit bears on where ASous starts, not on where it ends: "ab" in "abab" from 2 may start
  // at index 1 at most, and 1 is answered.
  if (ADepuis > 0) debutMax = std::min(debutMax, static_cast<std::size_t>(ADepuis - 1));
  const std::size_t indice = S.rfind(ASous, debutMax);
  return indice == StringView::npos ? 0 : Position(indice);
}

void SupprimerCaracteres(String& S, StringView ACaracteres) {
  std::erase_if(S, [&](char16_t C) { return ACaracteres.find(C) != StringView::npos; });
}

void GarderChiffres(String& S) {
  std::erase_if(S, [](char16_t C) { return !EstChiffre(C); });
}

void ExtrairePremierElement(String& APartie, String& S, char16_t C) {
  ExtrairePremierElementChaine(APartie, S, StringView(&C, 1));
}

void ExtrairePremierElementChaine(String& APartie, String& S, StringView ASeparateur) {
  const std::size_t indice = ASeparateur.empty() ? String::npos : S.find(ASeparateur);
  if (indice == String::npos) {
    // The part waits in a local until S has its final value, so APartie is written last. The clear
    // is needed because a moved-from string has no guaranteed content.
    String partie = std::move(S);
    S.clear();
    APartie = std::move(partie);
    return;
  }
  String partie = S.substr(0, indice);
  S.erase(0, indice + ASeparateur.size());
  APartie = std::move(partie);
}

StringView Rogner(StringView S) {
  while (!S.empty() && EstBlanc(S.front())) S.remove_prefix(1);
  while (!S.empty() && EstBlanc(S.back())) S.remove_suffix(1);
  return S;
}

bool TryChaineEnEntier(StringView S, int32_t& AValeur) {
  std::size_t position = 0;
  const bool negatif = !S.empty() && S[0] == u'-';
  if (!S.empty() && (S[0] == u'-' || S[0] == u'+')) position = 1;
  // Refuses the empty text and a sign on its own.
  if (position == S.size()) return false;
  // Accumulated on 64 bits: one more than the largest int32_t is the
  // magnitude of the smallest, and anything beyond stops the reading.
  int64_t valeur = 0;
  for (; position < S.size(); ++position) {
    if (!EstChiffre(S[position])) return false;
    valeur = valeur * 10 + (S[position] - u'0');
    // Tested after each digit, so the next multiplication starts from 2147483648 at most and
    // cannot overflow 64 bits.
    if (valeur > int64_t{INT32_MAX} + 1) return false;
  }
  if (negatif) valeur = -valeur;
  // Only the positive 2147483648 is stopped here; "-2147483648" has been negated by now and
  // passes.
  if (valeur > INT32_MAX) return false;
  AValeur = static_cast<int32_t>(valeur);
  return true;
}

// Digits of other scripts are not accepted, which TryChaineEnEntier relies on when it subtracts
// "0" from the character.
bool EstChiffre(char16_t C) { return kChiffres.find(C) != StringView::npos; }

bool CaractereDansChaine(char16_t C, StringView S) { return S.find(C) != StringView::npos; }

int32_t CompterCaractere(char16_t C, StringView S) { return static_cast<int32_t>(std::count(S.begin(), S.end(), C)); }

void AjouterAvecSeparateur(String& S, StringView AAjout, StringView ASeparateur) {
  // An empty AAjout still brings a separator once S holds text, whereas an empty first item leaves
  // no trace.
  if (!S.empty()) S += ASeparateur;
  S += AAjout;
}

void AjouterLigne(String& S, StringView AAjout) { AjouterAvecSeparateur(S, AAjout, u"\r\n"); }

std::vector<String> DecouperChaine(StringView S, StringView ASeparateur, int32_t ANbMax, bool ARogner) {
  std::vector<String> parties;
  if (ANbMax == 0 || (S.empty() && ASeparateur.empty())) return parties;
  std::size_t debut = 0;
  for (;;) {
    // With one part left to give, the search stops and the rest goes out whole: "a;b;c" with a
    // maximum of 2 gives "a" and "b;c".
    const std::size_t indice =
        ANbMax == 1 || ASeparateur.empty() ? StringView::npos : S.find(ASeparateur, debut);
    const StringView partie = S.substr(debut, indice == StringView::npos ? StringView::npos : indice - debut);
    parties.emplace_back(ARogner ? Rogner(partie) : partie);
    if (indice == StringView::npos) return parties;
    // After a separator at the very end, debut equals the size of S; substr accepts that and gives
    // the empty last part.
    debut = indice + ASeparateur.size();
    if (ANbMax > 0) --ANbMax;  // a negative count never comes down to 1
  }
}

String PrefixeCommun(StringView S1, StringView S2, bool ASensibleCasse) {
  const std::size_t longueurMax = std::min(S1.size(), S2.size());
  std::size_t longueur = 0;
  while (longueur < longueurMax) {
    const char16_t c1 = S1[longueur];
    const char16_t c2 = S2[longueur];
    // The lower-case mapping is asked for only when the characters differ.
    if (c1 != c2 && (ASensibleCasse || platform::MinusculeCaractere(c1) != platform::MinusculeCaractere(c2))) break;
    ++longueur;
  }
  return String(S1.substr(0, longueur));
}

String ReplierChaine(StringView S, uint32_t AOptions) {
  // An empty text is answered before the platform sees the options, so it never raises, even for
  // options that would be refused.
  if (S.empty()) return String();
  String resultat;
  if (const int32_t erreur = platform::ReplierTexte(S, AOptions, resultat))
    throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, erreur, u"FoldString");
  return resultat;
}

String SupprimerAccents(StringView S) {
  // Only a decomposed text has its marks as separate characters that can be dropped; letters
  // without a decomposition, such as "ø", come through unchanged.
  String decompose = ReplierChaine(S, MAP_COMPOSITE);
  std::erase_if(decompose, [](char16_t C) { return C >= u'\u0300' && C <= u'\u036F'; });
  return ReplierChaine(decompose, MAP_PRECOMPOSED);
}

String DevelopperLigatures(StringView S) { return ReplierChaine(S, MAP_EXPAND_LIGATURES); }

String RemplacerTout(StringView ATexte, StringView ACherche, StringView ARemplacement) {
  String resultat;
  // An empty ACherche would match at each position without moving copie forward, and the loop
  // below would not end.
  if (ACherche.empty()) return String(ATexte);
  resultat.reserve(ATexte.size());
  size_t copie = 0;
  for (size_t position = ATexte.find(ACherche); position != StringView::npos;
       position = ATexte.find(ACherche, copie)) {
    resultat.append(ATexte.substr(copie, position - copie));
    resultat += ARemplacement;
    // The search goes on in ATexte after the match, never in the replacement: "a" by "aa" ends,
    // and "aa" by "b" in "aaa" gives "ba".
    copie = position + ACherche.size();
  }
  resultat.append(ATexte.substr(copie));
  return resultat;
}

String RemplacerITurcs(StringView S) {
  String resultat(S);
  for (char16_t& c : resultat) {
    if (c == u'\u0131') {
      c = u'i';
    } else if (c == u'\u0130') {
      c = u'I';
    }
  }
  return resultat;
}

String EnMinuscules(StringView S) {
  String minuscules;
  if (const int32_t erreur = platform::MinusculesInvariantes(S, minuscules))
    throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, erreur, u"LCMapStringW");
  return minuscules;
}

String EnMajuscules(StringView S) { return platform::MajusculesInvariantes(S); }

namespace {

// The letter an accented Latin-1 letter decomposes to (NFD, marks dropped);
// the character itself when it has no canonical decomposition.
constexpr char16_t LettreDeBaseLatin1(char16_t C) {
  // Indexed from 0xC0, so C must not exceed 0xFF, which the caller has checked. "é" (0xE9) is
  // entry 41, "e". Entries written as numbers stand for themselves, having no decomposition.
  constexpr char16_t kBases[64] = {
      u'A', u'A', u'A', u'A', u'A', u'A', 0xC6, u'C', u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I',
      0xD0, u'N', u'O', u'O', u'O', u'O', u'O', 0xD7, 0xD8, u'U', u'U', u'U', u'U', u'Y', 0xDE, 0xDF,
      u'a', u'a', u'a', u'a', u'a', u'a', 0xE6, u'c', u'e', u'e', u'e', u'e', u'i', u'i', u'i', u'i',
      0xF0, u'n', u'o', u'o', u'o', u'o', u'o', 0xF7, 0xF8, u'u', u'u', u'u', u'u', u'y', 0xFE, u'y'};
  return C >= 0xC0 ? kBases[C - 0xC0] : C;
}

// The invariant lower case of a Latin-1 character.
constexpr char16_t MinusculeLatin1(char16_t C) {
  // 0xD7, the multiplication sign, sits among the capitals and would turn into the division sign
  // 0xF7. "ß" (0xDF) is just past the range and stays.
  const bool majuscule = (C >= u'A' && C <= u'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7);
  return majuscule ? static_cast<char16_t>(C + 0x20) : C;
}

}  // namespace

String NormaliserPourComparaison(StringView S, TCompareOptions AOptions, bool AITurcs) {
  String resultat(S);
  // Latin-1 text (most logins) holds no Turkish i; its accented letters
  // decompose to one letter and marks, and its capitals lower-case within
  // Latin-1 in the invariant locale: the steps below would give the same
  // text, through ICU, several times slower.
  if (std::all_of(resultat.begin(), resultat.end(), [](char16_t C) { return C < 0x100; })) {
    const bool sansAccents = AOptions.Contient(coIgnoreNonSpace);
    const bool minuscules = AOptions.Contient(coIgnoreCase);
    for (char16_t& c : resultat) {
      if (sansAccents) c = LettreDeBaseLatin1(c);
      if (minuscules) c = MinusculeLatin1(c);
    }
    return resultat;
  }
  // This has to come first: the dotless i has no decomposition for the next step to work on, and
  // full lower-casing turns U+0130 into an "i" followed by a combining dot.
  if (!AOptions.EstVide() && AITurcs) resultat = RemplacerITurcs(resultat);
  if (AOptions.Contient(coIgnoreNonSpace)) resultat = SupprimerAccents(resultat);
  if (AOptions.Contient(coIgnoreCase)) resultat = EnMinuscules(resultat);
  return resultat;
}

String ConcatenerAvecEchappement(std::span<const String> ATextes, char16_t ASeparateur, char16_t AEchappement) {
  VerifierSeparateurEtEchappement(ASeparateur, AEchappement);
  String resultat;
  for (const String& texte : ATextes) {
    for (char16_t c : texte) {
      if (c == ASeparateur || c == AEchappement) resultat += AEchappement;
      resultat += c;
    }
    // Written after each text, the last and the empty ones included, so the number of bare
    // separators is the number of texts. No text at all gives an empty result.
    resultat += ASeparateur;
  }
  return resultat;
}

std::vector<String> DecouperAvecEchappement(StringView S, char16_t ASeparateur, char16_t AEchappement) {
  VerifierSeparateurEtEchappement(ASeparateur, AEchappement);
  std::vector<String> parties;
  String partie;
  for (std::size_t i = 0; i < S.size(); ++i) {
    const char16_t c = S[i];
    if (c == AEchappement) {
      if (++i == S.size()) throw Exception(ChargerChaineRessource(Chaine_RS_ChaineTronquee));
      // Whatever follows an escape is taken literally, even when it is neither the separator nor
      // the escape.
      partie += S[i];
    } else if (c == ASeparateur) {
      parties.push_back(std::move(partie));
      partie.clear();
    } else {
      partie += c;
    }
  }
  // Each separator empties partie, so anything left here was never closed by one. An empty S gives
  // an empty list.
  if (!partie.empty()) throw Exception(ChargerChaineRessource(Chaine_RS_ChaineTronquee));
  return parties;
}

}  // namespace ql

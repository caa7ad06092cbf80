/*
 * Rewrites line breaks in one style and wraps text to a width. CouperLignes splits the text at its
 * existing separators and passes each segment to CouperMorceau, which appends the wrapped lines to
 * the shared result. Widths count UTF-16 code units.
 */
#include "framework/texte/FinsDeLigne.h"

namespace ql {

namespace {

StringView SeparateurDeStyle(TTextLineBreakStyle AStyle) { return AStyle == tlbsLF ? u"\n" : u"\r\n"; }

// Wraps a segment that holds no separator.
void CouperMorceau(StringView AMorceau, StringView ASeparateur, std::size_t ALargeur, String& AResultat) {
  while (AMorceau.size() > ALargeur) {
    // With a width of 5, "abc def ghi" has its last space at index 3 of "abc d", so the lines are
    // "abc ", "def " and "ghi".
    const std::size_t espace = AMorceau.substr(0, ALargeur).rfind(u' ');
    // At least 1, since CouperLignes passes only widths from 1 up; each round therefore shortens
    // the segment and the loop ends.
    const std::size_t longueurLigne = espace == StringView::npos ? ALargeur : espace + 1;
    AResultat += AMorceau.substr(0, longueurLigne);
    AResultat += ASeparateur;
    AMorceau.remove_prefix(longueurLigne);
  }
  AResultat += AMorceau;
}

}  // namespace

String AjusterFinsDeLigne(StringView S, TTextLineBreakStyle AStyle) {
  const StringView saut = SeparateurDeStyle(AStyle);
  String resultat;
  resultat.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    const char16_t c = S[i];
    if (c != u'\r' && c != u'\n') {
      resultat += c;
      continue;
    }
    resultat += saut;
    // CR LF and LF CR are one break.
    const char16_t autre = c == u'\r' ? u'\n' : u'\r';
    // Only the opposite character is absorbed: CR LF CR makes two breaks, and so does LF LF.
    if (i + 1 < S.size() && S[i + 1] == autre) ++i;
  }
  return resultat;
}

String NormaliserFinsDeLigne(StringView S) { return AjusterFinsDeLigne(S, kStyleFinDeLigneDefaut); }

String CouperLignes(StringView S, StringView ASeparateur, int32_t ALargeur) {
  if (ALargeur < 1 || S.size() <= static_cast<std::size_t>(ALargeur)) return String(S);
  const auto largeur = static_cast<std::size_t>(ALargeur);
  String resultat;
  resultat.reserve(S.size() + S.size() / largeur * (ASeparateur.size() + 1));
  // The existing separators cut first; each segment between them is wrapped.
  for (;;) {
    // An empty separator would be found at 0 each time and the loop would never advance, so the
    // text counts as one segment.
    const std::size_t indice = ASeparateur.empty() ? StringView::npos : S.find(ASeparateur);
    CouperMorceau(S.substr(0, indice), ASeparateur, largeur, resultat);
    if (indice == StringView::npos) return resultat;
    resultat += ASeparateur;
    S.remove_prefix(indice + ASeparateur.size());
  }
}

String CouperLignesStyle(StringView S, int32_t ALargeur, TTextLineBreakStyle AStyle) {
  return CouperLignes(S, SeparateurDeStyle(AStyle), ALargeur);
}

String CouperLignesDefaut(StringView S, int32_t ALargeur) {
  return CouperLignesStyle(S, ALargeur, kStyleFinDeLigneDefaut);
}

}  // namespace ql

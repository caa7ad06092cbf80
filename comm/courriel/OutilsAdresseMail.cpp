#include "comm/courriel/OutilsAdresseMail.h"

namespace ql {

namespace {

// Printable ASCII, no space, none of the characters that end or quote an
// address in a header; "@" and "." are the separators, checked apart.
bool EstCaractereMotAdresseMail(char16_t c) {
  static constexpr std::u16string_view kInterdits = u"<>()[],;:\"\\@.";
  return c > 0x20 && c < 0x7F && kInterdits.find(c) == std::u16string_view::npos;
}

// The number of dot-separated words of APartie, each non-empty and made of
// word characters; 0 when one is empty or holds another character.
size_t MotsAdresseMail(StringView APartie) {
  size_t mots = 0;
  size_t longueurMot = 0;
  for (const char16_t c : APartie) {
    if (c == u'.') {
      if (longueurMot == 0) return 0;
      ++mots;
      longueurMot = 0;
    } else if (EstCaractereMotAdresseMail(c)) {
      ++longueurMot;
    } else {
      return 0;
    }
  }
  return longueurMot == 0 ? 0 : mots + 1;
}

bool EstBlancMotifAdresseMail(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }

// The number of dot-separated words of APartie, each non-empty and without
// blank, "@" or "."; 0 when one is empty or holds a blank or "@".
size_t MotsMotifAdresseMail(StringView APartie) {
  size_t mots = 0;
  size_t longueurMot = 0;
  for (const char16_t c : APartie) {
    if (c == u'.') {
      if (longueurMot == 0) return 0;
      ++mots;
      longueurMot = 0;
    } else if (c == u'@' || EstBlancMotifAdresseMail(c)) {
      return 0;
    } else {
      ++longueurMot;
    }
  }
  return longueurMot == 0 ? 0 : mots + 1;
}

}  // namespace

bool TOutilsAdresseMail::EstCorrectementFormee(StringView AAdresseMail) {
  const size_t arobase = AAdresseMail.find(u'@');
  if (arobase == StringView::npos) return false;
  return MotsMotifAdresseMail(AAdresseMail.substr(0, arobase)) >= 1 &&
         MotsMotifAdresseMail(AAdresseMail.substr(arobase + 1)) >= 2;
}

bool TOutilsAdresseMail::SontCorrectementFormees(StringView AAdresseMail) {
  size_t debut = 0;
  for (;;) {
    const size_t fin = AAdresseMail.find(u';', debut);
    StringView piece = AAdresseMail.substr(debut, fin == StringView::npos ? StringView::npos : fin - debut);
    while (!piece.empty() && EstBlancMotifAdresseMail(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && EstBlancMotifAdresseMail(piece.back())) piece.remove_suffix(1);
    if (!EstCorrectementFormee(piece)) return false;
    if (fin == StringView::npos) return true;
    debut = fin + 1;
  }
}

bool TOutilsAdresseMail::EstUtilisable(StringView AAdresseMail) {
  if (AAdresseMail.empty() || AAdresseMail.size() > kLongueurMaxAdresseMail) return false;
  const size_t arobase = AAdresseMail.find(u'@');
  if (arobase == StringView::npos || arobase > kLongueurMaxPartieLocaleAdresseMail) return false;
  // A second "@" is no word character: the domain refuses it.
  return MotsAdresseMail(AAdresseMail.substr(0, arobase)) >= 1 && MotsAdresseMail(AAdresseMail.substr(arobase + 1)) >= 2;
}

}  // namespace ql

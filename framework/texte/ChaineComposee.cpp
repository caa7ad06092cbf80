/*
 * Builds an enumeration from fragments added one at a time, worded differently for one, two, or
 * three and more. Create cuts the three patterns into the texts around their markers,
 * AjouterFragment stores the fragments, and EnChaine assembles them. The last two fragments are
 * kept apart because the final separator can only be placed once no more are coming. EnChaine
 * changes nothing, so it may be called between additions.
 */
#include "framework/texte/ChaineComposee.h"

#include <array>
#include <cstddef>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

namespace {

// APattern cut at "$1" ... "$<N>", each marker's first occurrence: the N + 1
// texts around them. Raises when a marker is missing or out of order.
template <size_t N>
std::array<String, N + 1> DecouperPatternComposee(StringView APattern) {
  constexpr StringView kMarqueurs[] = {u"$1", u"$2", u"$3"};
  static_assert(N >= 1 && N <= std::size(kMarqueurs));
  std::array<String, N + 1> morceaux;
  size_t debut = 0;
  for (size_t i = 0; i < N; ++i) {
    // Searched from the start, not from debut, so that a marker out of order is seen: in "$2 $1",
    // "$1" ends at 5 and "$2" is found at 0, which raises.
    const size_t position = APattern.find(kMarqueurs[i]);
    if (position == StringView::npos || position < debut)
      throw Exception(Format(ChaineComposee_RS_ErreurFormat, APattern));
    morceaux[i] = String(APattern.substr(debut, position - debut));
    debut = position + kMarqueurs[i].size();
  }
  morceaux[N] = String(APattern.substr(debut));
  return morceaux;
}

}  // namespace

TypeChaineComposee TypeChaineComposee::Create(StringView AFormatUneChaine, StringView AFormatDeuxChaines,
                                              StringView AFormatTroisChaines) {
  TypeChaineComposee c;
  auto [prefixe1, suffixe1] = DecouperPatternComposee<1>(AFormatUneChaine);
  auto [prefixe2, separateur2, suffixe2] = DecouperPatternComposee<2>(AFormatDeuxChaines);
  // "$1, $2 et $3" gives an empty prefix, ", ", " et " and an empty suffix.
  auto [prefixeN, repeteN, finalN, suffixeN] = DecouperPatternComposee<3>(AFormatTroisChaines);
  c.FPrefixeUnFragment = std::move(prefixe1);
  c.FSuffixeUnFragment = std::move(suffixe1);
  c.FPrefixeDeuxFragments = std::move(prefixe2);
  c.FSeparateurDeuxFragments = std::move(separateur2);
  c.FSuffixeDeuxFragments = std::move(suffixe2);
  c.FPrefixeNFragments = std::move(prefixeN);
  c.FSeparateurRepeteNFragments = std::move(repeteN);
  c.FSeparateurFinalNFragments = std::move(finalN);
  c.FSuffixeNFragments = std::move(suffixeN);
  return c;
}

void TypeChaineComposee::AjouterFragment(StringView AFragment) {
  switch (++FNombreDeFragments) {
    case 1:
      FChaine1 = AFragment;
      break;
    case 2:
      FChaine2 = AFragment;
      break;
    case 3:
      FChaine3 = AFragment;
      break;
    default:
      // From the fourth fragment on, the middle one joins FChaine1 and the others shift: after A,
      // B, C, adding D leaves "A, B", "C" and "D" with the pattern above. FChaine2 must be
      // appended before it is overwritten.
      FChaine1 += FSeparateurRepeteNFragments;
      FChaine1 += FChaine2;
      FChaine2 = std::move(FChaine3);
      FChaine3 = AFragment;
      break;
  }
}

String TypeChaineComposee::EnChaine() const {
  if (FNombreDeFragments <= 0) return String();
  switch (FNombreDeFragments) {
    case 1:
      return FPrefixeUnFragment + FChaine1 + FSuffixeUnFragment;
    case 2:
      return FPrefixeDeuxFragments + FChaine1 + FSeparateurDeuxFragments + FChaine2 + FSuffixeDeuxFragments;
    default:
      // Serves three fragments or more alike, as FChaine1 already holds all but the last two.
      return FPrefixeNFragments + FChaine1 + FSeparateurRepeteNFragments + FChaine2 + FSeparateurFinalNFragments +
             FChaine3 + FSuffixeNFragments;
  }
}

}  // namespace ql

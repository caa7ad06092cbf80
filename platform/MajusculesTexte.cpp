#include "platform/MajusculesTexte.h"

#include <unicode/ustring.h>

#include <limits>

namespace ql::platform {

std::u16string MajusculesInvariantes(std::u16string_view ATexte) {
  if (ATexte.empty()) return {};
  if (ATexte.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 3)) return std::u16string(ATexte);
  const auto longueur = static_cast<int32_t>(ATexte.size());
  // Full case mapping can lengthen a text ("ß" → "SS"); three times the
  // length is ICU's documented upper bound.
  std::u16string resultat(static_cast<size_t>(longueur) * 3, u'\0');
  UErrorCode statut = U_ZERO_ERROR;
  const int32_t ecrits = u_strToUpper(resultat.data(), static_cast<int32_t>(resultat.size()), ATexte.data(), longueur,
                                      "", &statut);
  if (U_FAILURE(statut)) return std::u16string(ATexte);
  resultat.resize(static_cast<size_t>(ecrits));
  return resultat;
}

}  // namespace ql::platform

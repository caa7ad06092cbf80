/*
 * Converts a domain name to ASCII with ICU's UTS #46 processor, opened and closed within each
 * call.
 */
#include "platform/texte/IdnaIcu.h"

#include <unicode/uidna.h>

#include <memory>

namespace ql::platform {

std::optional<std::u16string> DomaineIdnaEnAscii(std::u16string_view ADomaine) {
  UErrorCode statut = U_ZERO_ERROR;
  const uint32_t options =
      UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
  std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(uidna_openUTS46(options, &statut), &uidna_close);
  if (U_FAILURE(statut) || ADomaine.size() > 1024) return std::nullopt;
  // Ten units get a buffer of 104; a result that still did not fit would set a failing status and
  // return nothing.
  std::u16string resultat(ADomaine.size() * 4 + 64, u'\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t longueur = uidna_nameToASCII(
      idna.get(), reinterpret_cast<const UChar*>(ADomaine.data()), static_cast<int32_t>(ADomaine.size()),
      reinterpret_cast<UChar*>(resultat.data()), static_cast<int32_t>(resultat.size()), &info, &statut);
  // ICU reports a refused name in info.errors while the status stays successful, so both are
  // tested.
  if (U_FAILURE(statut) || info.errors != 0 || longueur <= 0) return std::nullopt;
  resultat.resize(static_cast<size_t>(longueur));
  return resultat;
}

}  // namespace ql::platform

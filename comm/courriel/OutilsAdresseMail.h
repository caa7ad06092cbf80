// Checks of e-mail addresses before a mail is composed for them.
//
//   if (TOutilsAdresseMail::EstUtilisable(adresse))
//     courrier.AjouterDestinatairesDeGenre(gdDirect, TCourrierHtml::ConstruireNomsEtAdressesEMail(adresse));
#pragma once

#include <cstddef>

#include "framework/base/Chaine.h"

namespace ql {

// The longest address a mail can be sent to (the forward path of SMTP holds
// at most 256 characters, angle brackets included) and the longest local
// part.
inline constexpr size_t kLongueurMaxAdresseMail = 254;
inline constexpr size_t kLongueurMaxPartieLocaleAdresseMail = 64;

class TOutilsAdresseMail {
 public:
  TOutilsAdresseMail() = delete;

  // True when a mail can be sent to AAdresseMail as it stands (no trimming):
  // not empty and well formed, that is dot-separated non-empty words, one
  // "@", then at least two dot-separated non-empty domain labels; every
  // character printable ASCII other than a space and the characters that
  // end or quote an address in a header ("<>()[],;:\"\\"), so that
  // TCourrierHtml accepts it; at most kLongueurMaxAdresseMail characters, a
  // local part of at most kLongueurMaxPartieLocaleAdresseMail.
  [[nodiscard]] static bool EstUtilisable(StringView AAdresseMail);
};

}  // namespace ql

// Checks of e-mail addresses before a mail is composed for them.
//
//   if (TOutilsAdresseMail::EstUtilisable(adresse))
//     courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", adresse), gdeDirect);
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

  // True when AAdresseMail (no trimming) is dot-separated non-empty words
  // without blank (space, tab, CR, LF, VT, FF), "@" or ".", then one "@",
  // then at least two such words: the pattern
  // "^([^\s@\.]+\.)*[^\s@\.]+@([^\s@\.]+\.)+[^\s@\.]+$". Any other
  // character, non-ASCII ones included, may stand in a word.
  [[nodiscard]] static bool EstCorrectementFormee(StringView AAdresseMail);
  // True when each piece of AAdresseMail cut at ";" (empty pieces kept),
  // trimmed of blanks at both ends, is well formed; an empty piece fails.
  [[nodiscard]] static bool SontCorrectementFormees(StringView AAdresseMail);

  // True when a mail can be sent to AAdresseMail as it stands (no trimming):
  // not empty and well formed, that is dot-separated non-empty words, one
  // "@", then at least two dot-separated non-empty domain labels; every
  // character printable ASCII other than a space and the characters that
  // end or quote an address in a header ("<>()[],;:\"\\"), so that
  // TCourrierHtml accepts it (stricter than EstCorrectementFormee, so that an
// odd address neither fails a batch nor starts a header); at most kLongueurMaxAdresseMail characters, a
  // local part of at most kLongueurMaxPartieLocaleAdresseMail.
  [[nodiscard]] static bool EstUtilisable(StringView AAdresseMail);
};

}  // namespace ql

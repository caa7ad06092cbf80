// The text-level helpers of the HTTP server: RFC 1123 dates, paths taken from
// a request, query-string parameters, parts of a multipart/form-data body,
// the compressions a client accepts, and the texts of status codes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "comm/http/FormatsCompressionHttp.h"
#include "framework/base/Chaine.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TUtilitaireConnexionHttp {
 public:
  TUtilitaireConnexionHttp() = delete;

  // The local date-time aDate in UTC, as "Sun, 06 Nov 1994 08:49:37 GMT".
  static String RFC1123_Date(TDateTime aDate);
  // The date-time of a text read at the fixed positions of that form (a
  // number that does not read counts as 0), in local time when the text holds
  // "GMT". An impossible date or time raises EConvertError.
  static TDateTime RFC1123_StrToDate(StringView aDate);

  // Path with its "." and ".." segments resolved ("/a/b/../c/./d" gives
  // "/a/c/d"); a ".." never climbs above the root. "", "." and ".." give an
  // empty text.
  static String AbsolutisePath(StringView Path);

  // The value, as it stands, of the first "&"-separated parameter of
  // AParametres whose name (before its first "=") is ANomParametre, case
  // ignored; a piece without "=" is a name with an empty value.
  static bool ExtraireParametreHttp(StringView AParametres, StringView ANomParametre, String& AValeurParametre);

  // The part of a multipart/form-data body whose name is aNomArg (case
  // ignored): its file name (UTF-8 decoded, empty when it has none) and its
  // bytes up to the next boundary (empty when that boundary is missing).
  static bool ExtraireDonneeFormulaireMultiPartie(StringView aNomArg, StringView AFrontiereRequete,
                                                  std::span<const uint8_t> ABuffer, String& aNomFichier,
                                                  std::vector<uint8_t>& aValeur);

  // The codings of an Accept-Encoding header by decreasing weight (equal
  // weights in the header's order); "identity" is added at half the smallest
  // positive weight unless "identity" or "*" is there.
  static TListeFormatsCompressionHttp GetFormatsCompressionAcceptes(StringView ARequestAcceptEncoding);

  // The reason phrase of a status code; empty for an unlisted code.
  static String DescriptionStatut(int32_t AStatut);
  // The explanation of a status code; empty for success and unlisted codes.
  static String MessageStatut(int32_t AStatut);
};

}  // namespace ql

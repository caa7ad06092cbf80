// Percent-encoding and decoding of URLs and of their parts, the parameters of
// a query, and the joining of a base URL with a relative one.
//
// Escaping works on the UTF-8 bytes of the text: every character outside
// ASCII becomes the "%XX" escapes of its bytes (upper-case hexadecimal), and
// unescaping reads the bytes back as UTF-8 (an ill-formed sequence gives
// U+FFFD).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(CodageUrl_RS_UrlTropLongue_DD, u"URL trop longue (%d caractères, au plus %d)")

// The longest URL whose parameters are read (TypeParametresUrl): a longer one
// is refused, since reading them costs time in the square of the length.
// Request lines of common HTTP servers stop at 8 KiB.
constexpr int32_t kLongueurMaxUrlParametres = 8192;

// Escaping flags, as the platform numbers them. Without any flag the text is
// a URL or its end: the control characters, DEL, non-ASCII characters, the
// space and ^ & ` { } | [ ] " < > \ are escaped up to the first "?" or "#",
// what follows is left as it is.
//
// "%" is escaped too.
constexpr uint32_t URL_ESCAPE_PERCENT = 0x00001000;
// The text is one segment: escaping runs to the end, and "/", "?" and "#"
// are escaped too.
constexpr uint32_t URL_ESCAPE_SEGMENT_ONLY = 0x00002000;
// Non-ASCII characters as the escapes of their UTF-8 bytes (always the case
// here).
constexpr uint32_t URL_ESCAPE_AS_UTF8 = 0x00040000;
// Every ASCII character but the unreserved ones of RFC 3986 (letters, digits,
// "-", ".", "_", "~") is escaped.
constexpr uint32_t URL_ESCAPE_ASCII_URI_COMPONENT = 0x00080000;
// Unescaping flags: escapes read as UTF-8 (always the case here); nothing
// unescaped from the first "?" or "#" on.
constexpr uint32_t URL_UNESCAPE_AS_UTF8 = URL_ESCAPE_AS_UTF8;
constexpr uint32_t URL_DONT_UNESCAPE_EXTRA_INFO = 0x02000000;

String EchapperUrl(StringView ATexte, uint32_t AFlags);
// Every "%" followed by two hexadecimal digits becomes the byte they give; a
// "%" without them stays as it is.
String DesechapperUrl(StringView ATexte, uint32_t AFlags);
// DesechapperUrl with no flag.
String DecoderUrl(StringView ATexte);

// A query parameter's name or value: escaped as one segment with "%" (and
// "+", so that it does not read back as a space), then each escaped space
// written "+".
String EncoderParametreUrl(StringView ATexte);
// Each "+" read as a space, then DecoderUrl.
String DecoderParametreUrl(StringView ATexte);
// A URI component: everything but the unreserved characters of RFC 3986
// escaped, then each escaped space written "+".
String EncoderComposantUrl(StringView ATexte);

// The text before the first "?", all of it when there is none.
String UrlSansParametres(StringView AUrl);
// The value of the parameter ANom ("?ANom=" or else "&ANom=", names compared
// exactly), read up to the first "&" or "#" after it, decoded with
// DecoderParametreUrl when ADecoder. The parameter is removed from AUrl, with
// the "&" after it, or with the "?" or "&" before it when it ends the query
// (a "#" fragment after it stays). Empty, AUrl unchanged, when absent.
String ExtraireParametreUrl(StringView ANom, String& AUrl, bool ADecoder);
// The path of ABase (without its query), followed, unless
// AParametresSeulement, by the path of ARelative after a "/"; then the
// parameters of both, ARelative's values replacing ABase's.
String CombinerUrl(StringView ABase, StringView ARelative, bool AParametresSeulement);

// The text without its last "/", without its first "/", or with a "/" added
// when it is not empty and does not end with one.
String SansBarreFinale(StringView ATexte);
String SansBarreInitiale(StringView ATexte);
String AvecBarreFinale(StringView ATexte);

struct TypeParametreUrl {
  String nom;
  String valeur;

  bool operator==(const TypeParametreUrl&) const = default;
};

// The parameters of a URL in order of first appearance; names are unique
// without regard to case. Values are kept as written in the URL (escaped).
struct TypeParametresUrl {
  std::vector<TypeParametreUrl> Liste;

  // Empties the list, then Ajouter.
  void DecoderUrl(const String& AURL);
  // Adds the parameters of AURL: each "?" or "&" followed by a name, "=" and
  // a value that is not empty. A name already listed (without regard to case)
  // keeps its place and its spelling and takes the new value. A URL longer
  // than kLongueurMaxUrlParametres raises EArgumentOutOfRangeException.
  TypeParametresUrl& Ajouter(const String& AURL);
  // "?" then "nom=valeur" joined by "&"; empty for no parameter.
  String EnChaine() const;
};

}  // namespace ql

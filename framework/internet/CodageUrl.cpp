/*
 * Turns text into percent escapes and back, and takes apart and rebuilds the query of a URL. The
 * public escaping and unescaping functions choose flags and a parameter mode, then hand the work
 * to two byte loops, EchapperOctetsUrl and DesechapperOctetsUrl, which go through UTF-8.
 * CombinerUrl joins two paths with the slash helpers and merges the queries through a
 * TypeParametresUrl, filled by a regular expression and written out by EnChaine. That list neither
 * escapes nor unescapes, so what goes in escaped comes out escaped.
 */
#include "framework/internet/CodageUrl.h"

#include <algorithm>
#include <string>

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/RegEx.h"

namespace ql {

namespace {

constexpr char16_t kChiffresHexaUrl[] = u"0123456789ABCDEF";

constexpr bool EstAlphanumeriqueAscii(uint8_t O) {
  return (O >= '0' && O <= '9') || (O >= 'A' && O <= 'Z') || (O >= 'a' && O <= 'z');
}

// Whether EchapperUrl escapes the byte under AFlags.
bool OctetUrlAEchapper(uint8_t AOctet, uint32_t AFlags) {
  // Control bytes, DEL and the bytes of non-ASCII characters are escaped whatever the flags, so
  // the tests below see printable ASCII alone.
  if (AOctet >= 0x80 || AOctet < 0x20 || AOctet == 0x7F) return true;
  if (EstAlphanumeriqueAscii(AOctet)) return false;
  if (AFlags & URL_ESCAPE_ASCII_URI_COMPONENT)
    return !(AOctet == '-' || AOctet == '.' || AOctet == '_' || AOctet == '~');
  // Characters left to the default case, such as "=", ":" and "+", stay as they are;
  // EchapperOctetsUrl adds "+" itself for the parameter forms.
  switch (AOctet) {
    case '%':
      return (AFlags & URL_ESCAPE_PERCENT) != 0;
    case '/':
    case '?':
    case '#':
      return (AFlags & URL_ESCAPE_SEGMENT_ONLY) != 0;
    case ' ':
    case '^':
    case '&':
    case '`':
    case '{':
    case '}':
    case '|':
    case '[':
    case ']':
    case '"':
    case '<':
    case '>':
    case '\\':
      return true;
    default:
      return false;
  }
}

// EchapperUrl, with the parameter forms' changes: "+" escaped as well, and
// an escaped space written "+" (a "%20" of the result can only come from a
// space, since every flag set used with it escapes "%").
String EchapperOctetsUrl(StringView ATexte, uint32_t AFlags, bool APourParametre) {
  const std::string octets = StringVersUtf8(ATexte);
  const bool segment = (AFlags & URL_ESCAPE_SEGMENT_ONLY) != 0;
  String resultat;
  resultat.reserve(octets.size());
  for (std::size_t i = 0; i < octets.size(); ++i) {
    const auto octet = static_cast<uint8_t>(octets[i]);
    // Cutting the bytes here cannot split a character: "?" and "#" are ASCII and do not occur
    // inside a multi-byte UTF-8 sequence.
    if (!segment && (octet == '?' || octet == '#')) {
      resultat += Utf8VersString(std::string_view(octets).substr(i));  // the extra information as it is
      break;
    }
    // Must come before OctetUrlAEchapper, which would have the space written "%20".
    if (APourParametre && octet == ' ') {
      resultat += u'+';
    } else if (OctetUrlAEchapper(octet, AFlags) || (APourParametre && octet == '+')) {
      // The high half of the byte gives the first digit, the low half the second: "é" is the bytes
      // C3 A9 and becomes "%C3%A9".
      resultat += u'%';
      resultat += kChiffresHexaUrl[octet >> 4];
      resultat += kChiffresHexaUrl[octet & 0x0F];
    } else {
      resultat += static_cast<char16_t>(octet);
    }
  }
  return resultat;
}

// DesechapperUrl; with APlusEnEspace each "+" reads as a space.
String DesechapperOctetsUrl(StringView ATexte, uint32_t AFlags, bool APlusEnEspace) {
  // Decoded in place: ecrit never passes lu, since an escape reads three bytes and writes one, so
  // no byte is overwritten before it is read.
  std::string octets = StringVersUtf8(ATexte);
  const bool garderExtra = (AFlags & URL_DONT_UNESCAPE_EXTRA_INFO) != 0;
  std::size_t ecrit = 0;
  std::size_t lu = 0;
  for (; lu < octets.size(); ++lu) {
    const char octet = octets[lu];
    if (garderExtra && (octet == '?' || octet == '#')) break;
    int fort;
    int faible;
    // The length test guards the two reads after it: "%41b" gives "Ab", while "a%4" stays as it
    // is. A decoded byte is not looked at again, so "%2541" gives "%41", and "%2B" gives a real
    // "+" even when APlusEnEspace is set.
    if (octet == '%' && lu + 2 < octets.size() &&
        (fort = ValeurChiffreHexa(static_cast<uint8_t>(octets[lu + 1]))) >= 0 &&
        (faible = ValeurChiffreHexa(static_cast<uint8_t>(octets[lu + 2]))) >= 0) {
      octets[ecrit++] = static_cast<char>(fort << 4 | faible);
      lu += 2;
    } else {
      octets[ecrit++] = APlusEnEspace && octet == '+' ? ' ' : octet;
    }
  }
  // What was not unescaped follows as it is (the bytes only move back).
  for (; lu < octets.size(); ++lu) octets[ecrit++] = octets[lu];
  octets.resize(ecrit);
  return Utf8VersString(octets);
}

}  // namespace

String EchapperUrl(StringView ATexte, uint32_t AFlags) { return EchapperOctetsUrl(ATexte, AFlags, false); }

String DesechapperUrl(StringView ATexte, uint32_t AFlags) { return DesechapperOctetsUrl(ATexte, AFlags, false); }

String DecoderUrl(StringView ATexte) { return DesechapperUrl(ATexte, 0); }

// "a b+c%" gives "a+b%2Bc%25". "&" is escaped as well, but "=" is not, unlike in
// EncoderComposantUrl.
String EncoderParametreUrl(StringView ATexte) {
  return EchapperOctetsUrl(ATexte, URL_ESCAPE_PERCENT | URL_ESCAPE_SEGMENT_ONLY, true);
}

String DecoderParametreUrl(StringView ATexte) { return DesechapperOctetsUrl(ATexte, 0, true); }

// The component flag already decides what is escaped; the segment flag is needed so that the loop
// does not stop at the first "?" or "#". "a=b c" gives "a%3Db+c".
String EncoderComposantUrl(StringView ATexte) {
  return EchapperOctetsUrl(ATexte, URL_ESCAPE_ASCII_URI_COMPONENT | URL_ESCAPE_SEGMENT_ONLY, true);
}

String UrlSansParametres(StringView AUrl) { return String(AUrl.substr(0, AUrl.find(u'?'))); }

String ExtraireParametreUrl(StringView ANom, String& AUrl, bool ADecoder) {
  String cle;
  cle.reserve(ANom.size() + 2);
  // The separator and the "=" are part of the key, so that looking for "b" does not match inside
  // "ab=1".
  cle.append(1, u'?').append(ANom).append(1, u'=');
  std::size_t debut = AUrl.find(cle);
  if (debut == String::npos) {
    cle[0] = u'&';
    debut = AUrl.find(cle);
    if (debut == String::npos) return {};
  }
  const std::size_t debutValeur = debut + cle.size();
  // find_first_of gives npos, the largest value, when nothing follows the value; the minimum then
  // makes it the end of the URL.
  const std::size_t fin = std::min(AUrl.find_first_of(u"&#", debutValeur), AUrl.size());
  String valeur = AUrl.substr(debutValeur, fin - debutValeur);
  // With "p?a=1&b=2#f", taking "a" erases "a=1&" and leaves "p?b=2#f"; taking "b" erases "&b=2"
  // and leaves "p?a=1#f".
  if (fin < AUrl.size() && AUrl[fin] == u'&')
    AUrl.erase(debut + 1, fin - debut);  // "name=value&", the "?" or "&" before it kept
  else
    AUrl.erase(debut, fin - debut);  // the last parameter with its "?" or "&"; a fragment stays
  return ADecoder ? DecoderParametreUrl(valeur) : valeur;
}

String CombinerUrl(StringView ABase, StringView ARelative, bool AParametresSeulement) {
  String resultat = UrlSansParametres(ABase);
  if (!AParametresSeulement) {
    const String chemin = UrlSansParametres(ARelative);
    if (!chemin.empty()) resultat = AvecBarreFinale(resultat) + SansBarreInitiale(chemin);
  }
  TypeParametresUrl parametres;
  parametres.DecoderUrl(String(ABase));
  parametres.Ajouter(String(ARelative));
  const String requete = parametres.EnChaine();
  // A final "/" of the path is dropped before a query but kept when there is none.
  if (!requete.empty()) resultat = SansBarreFinale(resultat) + requete;
  return resultat;
}

// One slash at most is removed: "a//" gives "a/".
String SansBarreFinale(StringView ATexte) {
  if (ATexte.ends_with(u'/')) ATexte.remove_suffix(1);
  return String(ATexte);
}

String SansBarreInitiale(StringView ATexte) {
  if (ATexte.starts_with(u'/')) ATexte.remove_prefix(1);
  return String(ATexte);
}

String AvecBarreFinale(StringView ATexte) {
  String resultat(ATexte);
  if (!resultat.empty() && resultat.back() != u'/') resultat += u'/';
  return resultat;
}

// The list is emptied before Ajouter checks the length, so a refused URL leaves it empty.
void TypeParametresUrl::DecoderUrl(const String& AURL) {
  Liste.clear();
  Ajouter(AURL);
}

TypeParametresUrl& TypeParametresUrl::Ajouter(const String& AURL) {
  if (AURL.size() > static_cast<std::size_t>(kLongueurMaxUrlParametres))
    throw EArgumentOutOfRangeException(
        Format(CodageUrl_RS_UrlTropLongue_DD, static_cast<int64_t>(AURL.size()), kLongueurMaxUrlParametres));
  // Compiled to machine code: reading the parameters of request URLs is a hot path.
  static const TRegEx parametre(u"(\\?|\\&)([^=]+)\\=([^&]+)", roCompiled);
  // The name runs to the first "=" and the value to the next "&", so a value may itself contain
  // "=". "?a=&b=2" lists b alone, because the value needs at least one character.
  for (TMatch m = parametre.Match(AURL); m.Success(); m = m.NextMatch()) {
    const TGroupCollection& groupes = m.Groups();
    auto existant = Liste.rbegin();
    while (existant != Liste.rend() && !MemeTexte(existant->nom, groupes[2].Value())) ++existant;
    // Repeats within one URL merge the same way as those between two: "?a=1&b=2&A=3" gives a=3,
    // then b=2.
    if (existant != Liste.rend())
      existant->valeur = groupes[3].Value();
    else
      Liste.push_back({groupes[2].Value(), groupes[3].Value()});
  }
  return *this;
}

String TypeParametresUrl::EnChaine() const {
  String resultat;
  for (const TypeParametreUrl& parametre : Liste) {
    resultat += resultat.empty() ? u'?' : u'&';
    resultat.append(parametre.nom).append(1, u'=').append(parametre.valeur);
  }
  return resultat;
}

}  // namespace ql

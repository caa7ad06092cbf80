/*
 * Text-level helpers for HTTP: dates in RFC 1123 form, path normalisation, lookup of a parameter
 * or of a multipart form field, ranking of the accepted compressions, and wording of status codes.
 * The methods work on their arguments and the constant tables, and keep no state between calls.
 * The two date methods mirror each other and rely on the same fixed character positions. The two
 * extraction methods return the first match and leave their output arguments untouched when they
 * answer false.
 */
#include "comm/http/UtilitaireConnexionHttp.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/FormatNombre.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// Three-letter names laid end to end, so the name of rank n, from 0, starts at 3n. They stay in
// English whatever the locale, as the date format requires.
constexpr char16_t kJoursRfc1123[] = u"MonTueWedThuFriSatSun";
constexpr char16_t kMoisRfc1123[] = u"JanFebMarAprMayJunJulAugSepOctNovDec";

struct TTexteStatutHttp {
  int32_t Statut;
  const char16_t* Texte;
};

constexpr TTexteStatutHttp kDescriptionsStatutsHttp[] = {
    {100, u"Continue"},
    {101, u"Switching Protocols"},
    {200, u"OK"},
    {201, u"Created"},
    {202, u"Accepted"},
    {203, u"Non-Authoritative Information"},
    {204, u"No Content"},
    {205, u"Reset Content"},
    {206, u"Partial Content"},
    {300, u"Multiple Choices"},
    {301, u"Moved Permanently"},
    {302, u"Moved Temporarily"},
    {303, u"See Other"},
    {304, u"Not Modified"},
    {305, u"Use Proxy"},
    {306, u"Switch Proxy"},
    {307, u"Temporary Redirect"},
    {400, u"Bad Request"},
    {401, u"Unauthorized"},
    {403, u"Forbidden"},
    {404, u"Not Found"},
    {405, u"Method Not Allowed"},
    {406, u"Not Acceptable"},
    {407, u"Proxy Authentication Required"},
    {409, u"Conflict"},
    {411, u"Length Required"},
    {412, u"Precondition Failed"},
    {413, u"Request Entity Too Large"},
    {414, u"Request-URI Too Long"},
    {415, u"Unsupported Media Type"},
    {416, u"Requested range unsatifiable"},
    {417, u"Expectation failed"},
    {422, u"Unprocessable Entity"},
    {451, u"Unavailable For Legal Reasons"},
    {500, u"Internal Server Error"},
    {501, u"Not Implemented"},
    {503, u"Service Unavailable"},
    {504, u"Gateway Timeout"},
    {505, u"HTTP Version not supported"},
};

// Covers fewer codes than the descriptions: 200, 304 and 422, for example, have a description but
// no message.
constexpr TTexteStatutHttp kMessagesStatutsHttp[] = {
    {300, u"The requested URI refers to more than one resource."},
    {301, u"The requested resource has been assigned a new permanent address (URI)."},
    {302, u"The requested resource resides temporarily under a different URI."},
    {303, u"The requested URI can be found at a different URI (specified in the Location header) and should be retrieved by a GET on that resource."},
    {305, u"The requested URI must be accessed through the proxy in the Location header."},
    {306, u"Switch Proxy"},
    {307, u"Temporary Redirect"},
    {400, u"The HTTP request could not be understood by the server due to malformed syntax."},
    {401, u"The request requires user authentication."},
    {403, u"The HTTP server understood the request, but is refusing to fulfill it."},
    {404, u"The server has not found anything matching the requested address (URI) ( not found )."},
    {405, u"This code is given with the Allow header and indicates that the method used by the client is not supported for this URI."},
    {406, u"The URI specified by the client exists, but not in a format preferred by the client."},
    {407, u"The proxy server needs to authorize the request before forwarding it."},
    {409, u"This code indicates that the request conflicts with another request or with the server's configuration."},
    {411, u"The server will not accept the request without a Content-Length header supplied in the request."},
    {412, u"The condition specified by one or more If... headers in the request evaluated to false."},
    {413, u"The server will not process the request because its entity body is too large."},
    {414, u"The server will not process the request because its request URI is too large."},
    {415, u"The server will not process the request because its entity body is in an unsupported format."},
    {416, u"The server will not process the request because the requested range is invalid."},
    {417, u"The behavior expected for the server is not supported."},
    {451, u"This code indicates that the ressource is not available for legal reasons."},
    {500, u"The HTTP server encountered an unexpected condition which prevented it from fulfilling the request."},
    {501, u"The HTTP server does not support the functionality required to fulfill the request."},
    {503, u"The HTTP server is currently unable to handle the request due to a temporary overloading or maintenance of the server."},
    {504, u"The server was acting as a gateway or proxy and did not receive a timely response from the upstream server."},
    {505, u"The server will not support the HTTP protocol version used in the request."},
};

// Shared by both status tables; a code absent from the table gives an empty text, not an error.
String TexteStatutHttp(std::span<const TTexteStatutHttp> ATable, int32_t AStatut) {
  for (const auto& t : ATable) {
    if (t.Statut == AStatut) return t.Texte;
  }
  return {};
}

// The number at the 1-based positions ADebut to ADebut + ALongueur - 1 of
// ATexte; 0 when it does not read.
int32_t NombreAPositionRfc1123(StringView ATexte, size_t ADebut, size_t ALongueur) {
  int32_t nombre = 0;
  // The bound is tested before substr, which throws when it starts past the end. A field cut short
  // by the end of the text is still read from what remains.
  if (ADebut - 1 >= ATexte.size() || !TryChaineEnEntier(ATexte.substr(ADebut - 1, ALongueur), nombre)) return 0;
  return nombre;
}

// A field of a date for EncoderDate or EncoderHeure: out of their range when
// it does not fit, so that they refuse it.
uint16_t ChampDateRfc1123(int32_t AValeur) {
  // A plain cast would wrap, and 65537 would pass for 1.
  return AValeur < 0 || AValeur > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(AValeur);
}

// The bytes of a text taken one byte per character; false when a character
// does not fit in a byte (it can match no byte of a body).
bool OctetsDeTexteMultiPartie(StringView ATexte, std::string& AOctets) {
  AOctets.clear();
  for (const char16_t c : ATexte) {
    // AOctets is then only partly filled, so the caller must not use it after false.
    if (c > 0xFF) return false;
    AOctets += static_cast<char>(c);
  }
  return true;
}

}  // namespace

String TUtilitaireConnexionHttp::RFC1123_Date(TDateTime aDate) {
  // The date passes through a UTC timestamp, with the flags opposite to those in
  // RFC1123_StrToDate; the fixed "GMT" at the end depends on this conversion.
  const TDateTime utc = HorodatageUtcMsEnDateTime(DateTimeEnHorodatageUtcMs(aDate, false), true);
  // For the weekday below, Sunday (1) gives (1 + 5) % 7 = 6, the last name, and Monday (2) gives
  // 0, the first.
  const TDateHeureDecomposee d = DecomposerDateHeure(utc);
  // JourSemaine counts from Sunday (1); the table from Monday.
  const StringView jour = StringView(kJoursRfc1123).substr(((d.JourSemaine + 5) % 7) * 3, 3);
  // Mois counts from 1: December gives (12 - 1) * 3 = 33, where the last name starts.
  const StringView mois = StringView(kMoisRfc1123).substr((d.Mois - 1) * 3, 3);
  // Zero padding keeps each field at the position where RFC1123_StrToDate reads it.
  return Format(u"%s, %2.2d %s %4.4d %2.2d:%2.2d:%2.2d GMT", jour, int32_t{d.Jour}, mois, d.Annee, int32_t{d.Heure},
                int32_t{d.Minute}, int32_t{d.Seconde});
}

TDateTime TUtilitaireConnexionHttp::RFC1123_StrToDate(StringView aDate) {
  // Positions follow "Ddd, dd Mmm yyyy hh:mm:ss GMT": the day at 6, the month at 9, the year at
  // 13, then the time at 18, 21 and 24. The weekday name is not read.
  const int32_t jour = NombreAPositionRfc1123(aDate, 6, 2);
  int32_t mois = 0;
  if (aDate.size() >= 11) {
    const size_t position = StringView(kMoisRfc1123).find(aDate.substr(8, 3));
    // "Nov" is found at 30, and (30 + 1 + 2) / 3 = 11. The search respects case, and an unknown
    // name leaves the month at 0, which is no valid month.
    if (position != StringView::npos) mois = static_cast<int32_t>((position + 1 + 2) / 3);
  }
  const int32_t annee = NombreAPositionRfc1123(aDate, 13, 4);
  const int32_t heure = NombreAPositionRfc1123(aDate, 18, 2);
  const int32_t minute = NombreAPositionRfc1123(aDate, 21, 2);
  const int32_t seconde = NombreAPositionRfc1123(aDate, 24, 2);
  // A time field that does not read counts as 0, so a text holding just the date gives midnight.
  const TDateTime valeur = EncoderDate(annee, ChampDateRfc1123(mois), ChampDateRfc1123(jour)) +
                           EncoderHeure(ChampDateRfc1123(heure), ChampDateRfc1123(minute), ChampDateRfc1123(seconde), 0);
  // Without "GMT" the value is returned as read; with it, the value is taken as UTC and converted
  // back the way RFC1123_Date came.
  if (aDate.find(u"GMT") == StringView::npos) return valeur;
  return HorodatageUtcMsEnDateTime(DateTimeEnHorodatageUtcMs(valeur, true), false);
}

String TUtilitaireConnexionHttp::AbsolutisePath(StringView Path) {
  // Also keeps the empty text away from front() below, which needs at least one character.
  if (Path.empty() || Path == u"." || Path == u"..") return {};
  String chemin(Path);
  // Only the dot is cut, so "/a/." is split as "/a/" and not as "/a".
  if (chemin.size() > 2 && chemin.ends_with(u"/.")) chemin.resize(chemin.size() - 1);
  const bool absolu = chemin.front() == u'/';
  // The segments after the root: "." goes, ".." takes the segment before it
  // with it, or only itself at the root.
  std::vector<String> segments;
  // The leading slash is kept out of the segments, so no ".." can remove it; it is put back when
  // the result is built.
  for (String& segment : DecouperChaine(StringView(chemin).substr(absolu ? 1 : 0), u"/")) {
    if (segment == u".") continue;
    // "a/b/../c" stacks a and b, drops b, then adds c, giving "a/c". In a relative path a ".."
    // with nothing before it vanishes as well: "../a" gives "a".
    if (segment == u"..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(std::move(segment));
  }
  String resultat = absolu ? u"/" : u"";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) resultat += u'/';
    resultat += segments[i];
  }
  return resultat;
}

// The name is compared ignoring case and the first match wins. The value is returned as it stands
// in the text, without percent-decoding.
bool TUtilitaireConnexionHttp::ExtraireParametreHttp(StringView AParametres, StringView ANomParametre,
                                                     String& AValeurParametre) {
  if (AParametres.empty()) return false;
  // Piece after piece in place: a body of "&" alone costs no allocation.
  for (size_t debut = 0;; ) {
    const size_t fin = AParametres.find(u'&', debut);
    // For "a=1&b=2" the first pass takes "a=1", up to position 3, and the second starts at 4 and
    // runs to the end.
    const StringView piece = AParametres.substr(debut, fin == StringView::npos ? StringView::npos : fin - debut);
    const size_t egal = piece.find(u'=');
    // Without "=", egal is npos and the whole piece is the name, so a bare "flag" is found with an
    // empty value. Only the first "=" separates: "k=a=b" gives "a=b".
    if (MemeTexte(piece.substr(0, egal), ANomParametre)) {
      AValeurParametre = egal == StringView::npos ? String() : String(piece.substr(egal + 1));
      return true;
    }
    if (fin == StringView::npos) return false;
    // After a final "&" this equals the size of the text, which find and substr still accept; the
    // last piece is then empty.
    debut = fin + 1;
  }
}

// Goes from one opening boundary to the next, reading each part's headers until one carries the
// wanted name, then takes the bytes up to the following boundary. Content is copied as raw bytes;
// only the header lines are converted to text.
bool TUtilitaireConnexionHttp::ExtraireDonneeFormulaireMultiPartie(StringView aNomArg, StringView AFrontiereRequete,
                                                                   std::span<const uint8_t> ABuffer,
                                                                   String& aNomFichier, std::vector<uint8_t>& aValeur) {
  // The body read one byte per character.
  const std::string_view corps(reinterpret_cast<const char*>(ABuffer.data()), ABuffer.size());
  std::string frontiere;
  if (!OctetsDeTexteMultiPartie(AFrontiereRequete, frontiere)) return false;
  // The line end is part of the pattern, so the final delimiter, which continues with "--", does
  // not open a part.
  const std::string ouverture = "--" + frontiere + "\r\n";
  // The line end before the boundary belongs to the delimiter and so stays out of the value.
  // Nothing is required after it, so it matches the next part's boundary and the final one alike.
  const std::string fermeture = "\r\n--" + frontiere;
  // The leading space keeps the match from falling inside " filename=".
  const String nomAttendu = u" name=\"" + String(aNomArg) + u"\"";
  constexpr StringView kDisposition = u"Content-Disposition:";
  constexpr std::string_view kNomFichier = " filename=\"";
  size_t position = corps.find(ouverture);
  while (position != std::string_view::npos) {
    position += ouverture.size();
    // The part's header lines, up to the empty line.
    bool trouvee = false;
    String nomFichier;
    for (;;) {
      const size_t finLigne = corps.find("\r\n", position);
      // Headers cut off by the end of the body end the search before any output is written.
      if (finLigne == std::string_view::npos) return false;
      const std::string_view ligne = corps.substr(position, finLigne - position);
      // Moved before the empty-line test, so that leaving the loop puts position on the first byte
      // of the content.
      position = finLigne + 2;
      if (ligne.empty()) break;
      const String texte = Latin1VersString(ligne);
      if (texte.size() < kDisposition.size() || !MemeTexte(StringView(texte).substr(0, kDisposition.size()), kDisposition))
        continue;
      // The wanted name, followed by its closing quote: "fichier" is not
      // the start of "fichier2".
      const size_t nom = texte.find(u" name=\"");
      if (nom == String::npos || !MemeTexte(StringView(texte).substr(nom, nomAttendu.size()), nomAttendu)) continue;
      trouvee = true;
      // Searched in the raw bytes and not in texte, because the file name is decoded as UTF-8
      // while texte holds one character per byte.
      const size_t debutNomFichier = ligne.find(kNomFichier);
      if (debutNomFichier != std::string_view::npos) {
        const std::string_view suite = ligne.substr(debutNomFichier + kNomFichier.size());
        nomFichier = Utf8VersString(suite.substr(0, suite.find('"')));
      }
    }
    if (trouvee) {
      const size_t fin = corps.find(fermeture, position);
      aNomFichier = std::move(nomFichier);
      aValeur.clear();
      // An empty field has its boundary right at position, which gives an empty value. When no
      // boundary follows, the value is empty too and the result is still true.
      if (fin != std::string_view::npos) aValeur.assign(ABuffer.begin() + position, ABuffer.begin() + fin);
      return true;
    }
    position = corps.find(ouverture, position);
  }
  return false;
}

// Gives the compressions by decreasing weight, with "identity" added when the header names neither
// it nor "*". An empty header thus yields identity alone, at 1.0 / 2 = 0.5.
TListeFormatsCompressionHttp TUtilitaireConnexionHttp::GetFormatsCompressionAcceptes(StringView ARequestAcceptEncoding) {
  std::vector<TFormatCompressionHttp> formats;
  double plusPetitPoids = 1.0;
  bool identiteOuEtoile = false;
  for (const String& entree : DecouperChaine(Rogner(ARequestAcceptEncoding), u",", -1, true)) {
    const std::vector<String> parties = DecouperChaine(entree, u";", -1, true);
    if (parties.front().empty()) continue;
    double poids = 1.0;
    for (size_t i = 1; i < parties.size(); ++i) {
      const size_t egal = parties[i].find(u'=');
      if (egal == String::npos || !MemeTexte(Rogner(StringView(parties[i]).substr(0, egal)), u"q")) continue;
      double lu = 0;
      // The decimal point is fixed, whatever the locale. An unreadable or non-finite weight counts
      // as 1; a NaN would also break the ordering that stable_sort needs.
      poids = TryTexteEnReel(Rogner(StringView(parties[i]).substr(egal + 1)), lu, u'.') && std::isfinite(lu) ? lu : 1.0;
    }
    // Zero weights are passed over, otherwise the identity weight derived from this one would fall
    // to 0 as well.
    if (poids > 0 && poids < plusPetitPoids) plusPetitPoids = poids;
    if (MemeTexte(parties.front(), u"identity") || parties.front() == u"*") identiteOuEtoile = true;
    formats.push_back(TFormatCompressionHttp::Create(parties.front(), poids));
  }
  // With "gzip;q=0.8, br;q=0.4" identity gets 0.2: behind every coding of positive weight, yet
  // ahead of those given 0.
  if (!identiteOuEtoile) formats.push_back(TFormatCompressionHttp::Create(u"identity", plusPetitPoids / 2));
  // Each one placed before the first of strictly lower weight: a stable sort
  // by decreasing weight, in n log n whatever the header holds.
  std::stable_sort(formats.begin(), formats.end(),
                   [](const TFormatCompressionHttp& A, const TFormatCompressionHttp& B) { return A.FPoids > B.FPoids; });
  TListeFormatsCompressionHttp liste;
  for (auto& format : formats) liste.Ajouter(std::move(format));
  return liste;
}

String TUtilitaireConnexionHttp::DescriptionStatut(int32_t AStatut) {
  return TexteStatutHttp(kDescriptionsStatutsHttp, AStatut);
}

String TUtilitaireConnexionHttp::MessageStatut(int32_t AStatut) { return TexteStatutHttp(kMessagesStatutsHttp, AStatut); }

}  // namespace ql

// TEchangeConnexionHttp: one HTTP exchange as the server's journals see it
// (the request's line, headers and body, the response's status, the
// client's address and the serving code's tracking record), and
// TEvenementHttp, the event the server gives its journals about it.
//
// The known request headers keep the server's order of known headers
// (kNomsEntetesConnusHttp); the others stay in the order of the request.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "web/http/SuiviConnexionHttp.h"
#include "web/http/Type_GenreEvenementHttp.h"

namespace ql {

// The known request headers, in the server's order.
inline constexpr std::array<const char16_t*, 41> kNomsEntetesConnusHttp = {
    u"Cache-Control",     u"Connection",        u"Date",
    u"Keep-Alive",        u"Pragma",            u"Trailer",
    u"Transfer-Encoding", u"Upgrade",           u"Via",
    u"Warning",           u"Allow",             u"Content-Length",
    u"Content-Type",      u"Content-Encoding",  u"Content-Language",
    u"Content-Location",  u"Content-MD5",       u"Content-Range",
    u"Expires",           u"Last-Modified",     u"Accept",
    u"Accept-Charset",    u"Accept-Encoding",   u"Accept-Language",
    u"Authorization",     u"Cookie",            u"Expect",
    u"From",              u"Host",              u"If-Match",
    u"If-Modified-Since", u"If-None-Match",     u"If-Range",
    u"If-Unmodified-Since", u"Max-Forwards",    u"Proxy-Authorization",
    u"Referer",           u"Range",             u"TE",
    u"Translate",         u"User-Agent"};

// A header outside the known ones.
struct TEnteteHttp {
  String Nom;
  String Valeur;
};

class TEchangeConnexionHttp {
 public:
  explicit TEchangeConnexionHttp(int64_t ANumero) : FNumero(ANumero) {}

  int64_t GetNumero() const { return FNumero; }

  // The request.
  String Methode;
  // The path relative to the publication root, without the query.
  String CheminRelatif;
  // The query, without its "?".
  String Requete;
  uint16_t VersionMajeure = 1;
  uint16_t VersionMineure = 1;
  std::array<String, kNomsEntetesConnusHttp.size()> EntetesConnus;
  std::vector<TEnteteHttp> AutresEntetes;

  // The response and the peer.
  int32_t Statut = 200;
  String AdresseClient;
  TSuiviConnexionHttp Suivi;

  // The path relative to the publication root.
  String GetUrlRelative() const { return CheminRelatif; }
  // A known header goes to its place, another is added after the others.
  void AjouterEntete(StringView ANom, StringView AValeur);
  // The value of a header (known or not), names compared without regard to
  // ASCII case; empty when the request has none.
  String ValeurEntete(StringView ANom) const;
  // The value of a query parameter, decoded; empty when absent.
  String ParametreRequete(StringView ANom) const;

 private:
  const int64_t FNumero;
};

// The position of a known header in kNomsEntetesConnusHttp, -1 for another.
int32_t IndiceEnteteConnuHttp(StringView ANom);
// Whether two header names are the same (ASCII letters without regard to
// case, as HTTP compares them).
bool MemeNomEnteteHttp(StringView A, StringView B);

// An event about an exchange (nil for the listening events); the bytes of
// a body part for GEH_DonneesRequete.
struct TEvenementHttp {
  TypeGenreEvenementHttp Genre = GEH_Activation;
  TEchangeConnexionHttp* Echange = nullptr;
  std::string DonneesRecues;
};

}  // namespace ql

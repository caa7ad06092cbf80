// TRequeteServeurHttp: a request as the handlers read it, read once from the record
// the HTTP layer writes into an exchange's request buffer
// (platform/reseau/ApiServeurHttp.h): the verb, the target as sent and
// taken apart, both addresses, the known headers by their number and the
// others by name. It owns its bytes (HTTP's bytes, as received: decoding
// them is the caller's). The body is not part of it: it arrives after the
// headers, into the exchange (TEchangeServeurHttp::CorpsRecu).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/reseau/ApiServeurHttp.h"

namespace ql {

class TRequeteServeurHttp {
 public:
  // The request of the record that starts the buffer; none when the buffer
  // holds no whole record (a buffer of zeros, a record cut short).
  [[nodiscard]] static std::optional<TRequeteServeurHttp> Lire(std::span<const uint8_t> ATampon);
  // The same read into ARequete in place, without a request moved and
  // freed on the way (every request of the server is read so); false, and
  // ARequete empty, when there is none.
  static bool LireDans(std::span<const uint8_t> ATampon, std::optional<TRequeteServeurHttp>& ARequete);

  platform::TIdRequeteHttp IdRequete() const { return FIdRequete; }
  platform::VerbeHttp Verbe() const { return FVerbe; }
  // The verb as the request wrote it ("GET", "PATCH"...).
  std::string_view TexteVerbe() const { return FTexteVerbe; }
  uint8_t VersionMajeure() const { return FVersionMajeure; }
  uint8_t VersionMineure() const { return FVersionMineure; }
  bool Securisee() const { return FSecurisee; }
  // The target as sent; "http://host:port/path?query"; the host; the path;
  // the query with its "?" (empty when the target has none).
  std::string_view Cible() const { return FCible; }
  std::string_view UrlComplete() const { return FUrlComplete; }
  std::string_view Hote() const { return FHote; }
  std::string_view Chemin() const { return FChemin; }
  std::string_view Requete() const { return FRequete; }
  const platform::TAdresseSocket& AdresseLocale() const { return FAdresseLocale; }
  const platform::TAdresseSocket& AdresseDistante() const { return FAdresseDistante; }

  // A known header; empty when absent or for a number past the known ones.
  std::string_view Entete(platform::EnteteRequeteHttp AEntete) const;
  // The first other header of that name (ASCII case aside); empty when
  // none. The known headers are not searched: Entete reads them.
  std::string_view AutreEntete(std::string_view ANom) const;
  // The known headers by number; the others in arrival order.
  const std::array<std::string, platform::kNombreEntetesRequeteConnus>& EntetesConnus() const { return FEntetesConnus; }
  const std::vector<std::pair<std::string, std::string>>& AutresEntetes() const { return FAutresEntetes; }

 private:
  TRequeteServeurHttp() = default;

  platform::TIdRequeteHttp FIdRequete = 0;
  platform::VerbeHttp FVerbe = platform::VerbeHttp::Inconnu;
  std::string FTexteVerbe;
  uint8_t FVersionMajeure = 1;
  uint8_t FVersionMineure = 1;
  bool FSecurisee = false;
  std::string FCible;
  std::string FUrlComplete;
  std::string FHote;
  std::string FChemin;
  std::string FRequete;
  platform::TAdresseSocket FAdresseLocale;
  platform::TAdresseSocket FAdresseDistante;
  std::array<std::string, platform::kNombreEntetesRequeteConnus> FEntetesConnus;
  std::vector<std::pair<std::string, std::string>> FAutresEntetes;
};

}  // namespace ql

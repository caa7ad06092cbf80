// The HTTP server's configuration, where the system expects the HTTP Server
// API's: URL reservations (who may listen on which URL prefix, as SDDL) and
// certificate bindings (which certificate serves an address and port, or a
// host name and port). The console changes it; the HTTP server reads it.
//
// One JSON document (ConfigurationServeurHttp.json, mode 0600) in a folder
// of the data root. Every change is a read-modify-write under an exclusive
// lock on a lock file beside it, and the new document replaces the old one
// atomically, as the registry's store does. The document is hostile input:
// its size, depth and counts are bounded, and one that is not a well-formed
// configuration answers ERROR_BADDB (never overwritten by a change).
//
// The operations answer as the HTTP Server API does, with a code rather
// than an exception: 0, ERROR_ALREADY_EXISTS (183) for a prefix or binding
// already there, ERROR_INVALID_PARAMETER (87) for a malformed one,
// ERROR_FILE_NOT_FOUND (2) to delete or find what is absent,
// ERROR_NO_MORE_ITEMS (259) past the last entry of an enumeration,
// ERROR_ACCESS_DENIED (5) when the current user cannot write the store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/reseau/AdresseSocket.h"

namespace ql::platform {

inline constexpr char kNomFichierConfigurationHttp[] = "ConfigurationServeurHttp.json";
// A document larger than this is refused as damaged.
inline constexpr int64_t kTailleMaxConfigurationHttp = 4 * 1024 * 1024;
// The most entries of each kind the document holds.
inline constexpr std::size_t kEntreesMaxConfigurationHttp = 4096;

struct TReservationUrlHttp {
  std::string Prefixe;  // kept with a final "/"
  std::string Sddl;
};

struct TLiaisonCertificatHttp {
  // IP binding: the address and port; host-name binding: the port (and the
  // family) alone.
  TAdresseSocket Adresse;
  // The host name of a host-name binding; empty for an IP binding.
  std::string Hote;
  std::vector<uint8_t> Empreinte;  // 1 to 64 bytes
  std::array<uint8_t, 16> AppId{};
  std::string NomMagasin;  // empty means "MY"
};

class TConfigurationServeurHttp {
 public:
  // The configuration in ADossier (created, mode 0700, at the first change).
  explicit TConfigurationServeurHttp(std::string ADossier);

  const std::string& CheminFichier() const { return FChemin; }

  // 0 when the current user can change the configuration, else the code of
  // the refusal (ERROR_ACCESS_DENIED when the system forbids it).
  int32_t VerifierAccesEcriture() const;

  // A prefix is "http://" or "https://" (any case), a host ("+", "*", a name
  // or an address, "[...]" for IPv6), ":" and a port 1 to 65535, then a path
  // from "/"; a missing final "/" is added. A prefix reserved already, or
  // reserved with the other scheme (host, port and path compared without
  // regard to case), answers ERROR_ALREADY_EXISTS. The SDDL must be read by
  // LireSddl.
  int32_t AjouterReservation(const TReservationUrlHttp& AReservation);
  int32_t SupprimerReservation(const std::string& APrefixe);
  // The reservation of the same prefix (case and final "/" aside).
  int32_t ReservationExacte(const std::string& APrefixe, TReservationUrlHttp& AReservation) const;
  int32_t ReservationParIndex(std::size_t AIndex, TReservationUrlHttp& AReservation) const;

  // IP bindings, one per address and port (IPv4 or IPv6, port not 0).
  int32_t AjouterLiaisonIp(const TLiaisonCertificatHttp& ALiaison);
  int32_t SupprimerLiaisonIp(const TAdresseSocket& AAdresse);
  int32_t LiaisonIpParIndex(std::size_t AIndex, TLiaisonCertificatHttp& ALiaison) const;

  // Host-name bindings, one per host name (any case) and port.
  int32_t AjouterLiaisonSni(const TLiaisonCertificatHttp& ALiaison);
  int32_t SupprimerLiaisonSni(const std::string& AHote, uint16_t APort);
  int32_t LiaisonSniParIndex(std::size_t AIndex, TLiaisonCertificatHttp& ALiaison) const;

 private:
  int32_t AjouterLiaison(const TLiaisonCertificatHttp& ALiaison, bool AAvecHote);

  std::string FDossier;
  std::string FChemin;
};

}  // namespace ql::platform

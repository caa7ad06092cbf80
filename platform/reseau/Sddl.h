// A small model of the security descriptors that the HTTP server's URL
// reservations and the permission editor carry as SDDL text: an owner, a
// group and a DACL of allow and deny entries. It is the one reader and
// writer of SDDL text in the system.
//
// Understood: "O:<sid>", "G:<sid>", "D:<flags><entries>" (flags P, AI, AR;
// "D:NO_ACCESS_CONTROL" is a null DACL, a text without "D:" has no DACL),
// entries "(A;<flags>;<rights>;;;<sid>)" and "(D;...)" with entry flags OI,
// CI, NP, IO, ID, rights as GA, GR, GW, GX, FA, FR, FW, FX (concatenated) or
// a hexadecimal mask "0x...", SIDs as "S-1-..." or two-letter aliases (WD,
// BU, BA, SY, LS, NS, AU...). Any other text, a SACL included, is refused.
//
// Accounts: the local users and groups of this system are the SIDs
// "S-1-22-1-<uid>" and "S-1-22-2-<gid>"; the well-known SIDs have names of
// our own table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql::platform {

inline constexpr uint32_t kDroitGenericRead = 0x80000000;
inline constexpr uint32_t kDroitGenericWrite = 0x40000000;
inline constexpr uint32_t kDroitGenericExecute = 0x20000000;
inline constexpr uint32_t kDroitGenericAll = 0x10000000;

// Entry flags.
inline constexpr uint8_t kHeritageObjets = 0x01;      // OI
inline constexpr uint8_t kHeritageConteneurs = 0x02;  // CI
inline constexpr uint8_t kSansPropagation = 0x04;     // NP
inline constexpr uint8_t kHeritageSeul = 0x08;        // IO
inline constexpr uint8_t kHerite = 0x10;              // ID

// A SDDL text longer than this is refused.
inline constexpr std::size_t kLongueurMaxSddl = 64 * 1024;

struct TEntreeSddl {
  bool Refus = false;  // "D" (deny) rather than "A" (allow)
  uint8_t Drapeaux = 0;
  uint32_t Masque = 0;
  std::string Sid;  // always "S-1-..."

  friend bool operator==(const TEntreeSddl&, const TEntreeSddl&) = default;
};

struct TDescripteurSddl {
  std::string Proprietaire;  // "S-1-..." or empty when absent
  std::string Groupe;
  bool AvecDacl = false;
  bool DaclNulle = false;  // every account has every right
  bool Protegee = false;   // P
  bool HeritageAuto = false;         // AI
  bool HeritageAutoDemande = false;  // AR
  std::vector<TEntreeSddl> Entrees;

  friend bool operator==(const TDescripteurSddl&, const TDescripteurSddl&) = default;
};

// Reads a SDDL text; a text it does not understand raises
// ErreurPlateforme("ConvertStringSecurityDescriptorToSecurityDescriptor",
// ERROR_INVALID_PARAMETER).
TDescripteurSddl LireSddl(std::string_view ATexte);
// Writes the descriptor in the canonical form: aliases for the SIDs and
// rights that have one, hexadecimal masks otherwise.
std::string EcrireSddl(const TDescripteurSddl& ADescripteur);

// The SID of a local user, of a local group.
std::string SidUtilisateurLocal(uint32_t AUid);
std::string SidGroupeLocal(uint32_t AGid);
// The SID of the user this process runs as (its effective identity).
std::string SidUtilisateurCourant();
// A descriptor granting that user alone the listen right (GX) of an URL
// reservation.
std::string SddlEcouteUtilisateurCourant();
// The account of a SID: "<host>\<login>" for a local user or group,
// "<domain>\<name>" (or the name alone) for a well-known SID; nothing for
// any other SID.
std::optional<std::string> NomCompteSid(const std::string& ASid);
// The reverse for the local accounts: "<name>" or "<host>\<name>" (this
// machine's name only) of a local user, else of a local group, to its SID;
// nothing for an unknown name or one longer than kLongueurMaxNomCompte.
inline constexpr std::size_t kLongueurMaxNomCompte = 256;
std::optional<std::string> SidDeNomCompte(std::string_view ANom);

}  // namespace ql::platform

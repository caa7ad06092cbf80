// IP addresses as byte arrays in network order (4 bytes IPv4, 16 bytes IPv6,
// none for "no address"): their texts, their order, sorted lists of ranges
// that merge and split, CIDR blocks and membership in sorted block tables.
// Pure computation: no system call, no shared state, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

QL_RESOURCESTRING(AdresseIp_RS_AdresseInvalide_S, u"\"%s\" n'est pas une adresse IP valide.")
QL_RESOURCESTRING(AdresseIp_RS_AdresseIpInvalide, u"Adresse IP invalide.")
QL_RESOURCESTRING(AdresseIp_RS_SuffixeHorsBornes_DD,
                  u"Le suffixe /%0.d est hors bornes, sa valeur doit être comprise entre 0 et %1:d.")
QL_RESOURCESTRING(AdresseIp_RS_BlocInvalide_S, u"\"%s\" n'est pas un bloc d'adresses IP valide.")
QL_RESOURCESTRING(AdresseIp_RS_PlageVide, u"Plage d'adresses IP vide.")

// An address: 4 bytes (IPv4), 16 bytes (IPv6) or none, most significant
// first.
using TAdresseIp = std::vector<uint8_t>;

// An inclusive range; both bounds have the same length.
struct TypePlageIp {
  TAdresseIp Debut;
  TAdresseIp Fin;

  friend bool operator==(const TypePlageIp&, const TypePlageIp&) = default;
};
QL_ARTICLE(TypePlageIp, Debut, Fin)

// A CIDR block: Plage.Debut has every host bit cleared, Plage.Fin every
// host bit set; NombreBits is the prefix length (0 to 8 times the length).
struct TypeBlocIp {
  TypePlageIp Plage;
  int32_t NombreBits = 0;

  friend bool operator==(const TypeBlocIp&, const TypeBlocIp&) = default;
};
QL_ARTICLE(TypeBlocIp, Plage, NombreBits)

// The IPv6 text forms of AdresseIpEnChaine.
inline constexpr int32_t kFormatIPv6Complet = 0;   // 2001:0db8:0000:...:0001
inline constexpr int32_t kFormatIPv6Court = 1;     // 2001:db8:0:...:1
inline constexpr int32_t kFormatIPv6Compresse = 2; // 2001:db8::1

// True with the bytes when the text is an IPv4 address (4 decimal parts of
// 0 to 255, leading zeros allowed: "010.1.1.1" is 10.1.1.1) or an IPv6
// address (hexadecimal groups, "::" standing for at least two zero groups;
// no embedded IPv4 part, no zone suffix). An empty text gives true and an
// empty address. Never raises.
bool TryChaineEnAdresseIp(StringView ATexte, TAdresseIp& AAdresse);
// The same; raises EConvertError AdresseIp_RS_AdresseInvalide_S.
TAdresseIp ChaineEnAdresseIp(StringView ATexte);
// Empty for an empty address, dotted decimal for IPv4, the IPv6 text in
// AFormatIPv6 (kFormatIPv6...) for IPv6; any other length raises Exception
// AdresseIp_RS_AdresseIpInvalide.
String AdresseIpEnChaine(const TAdresseIp& AAdresse, int32_t AFormatIPv6 = kFormatIPv6Compresse);

// Negative, zero or positive: a shorter address sorts first (every IPv4
// before every IPv6), equal lengths compare byte by byte.
int32_t CompareAdresseIp(const TAdresseIp& A, const TAdresseIp& B);

// The 4 bytes of an IPv4-mapped IPv6 address (::ffff:a.b.c.d); any other
// address as it is. Every test of a peer's address goes through it, so that
// a dual-stack socket's IPv4 peers meet the IPv4 rules.
TAdresseIp AdresseIpSansCorrespondanceIPv4(const TAdresseIp& AAdresse);

// In 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16 or fc00::/7 (an IPv4-mapped
// address is tested as IPv4).
bool EstAdresseIpPrivee(const TAdresseIp& AAdresse);
// In 127.0.0.0/8 or ::1/128 (an IPv4-mapped address is tested as IPv4).
bool EstAdresseIpBoucleLocale(const TAdresseIp& AAdresse);

// True when one of ABlocs[0..ADernier] contains the address (binary
// search). The blocks are sorted by Plage.Debut in the order of
// CompareAdresseIp and do not overlap. ADernier beyond the array is taken
// as its last position.
bool AdresseDansBlocsTries(std::span<const TypeBlocIp> ABlocs, int32_t ADernier, const TAdresseIp& AAdresse);

// The address plus (minus) one with carry over every byte; false when the
// address wraps around (AResultat then holds the wrapped address).
bool IncrementerAdresseIp(const TAdresseIp& AAdresse, TAdresseIp& AResultat);
bool DecrementerAdresseIp(const TAdresseIp& AAdresse, TAdresseIp& AResultat);

// The block of prefix length ANombreBits around the address; raises
// Exception AdresseIp_RS_SuffixeHorsBornes_DD unless 0 <= ANombreBits <= 8
// times the address's length.
TypeBlocIp BlocIpDepuisAdresse(const TAdresseIp& AAdresse, int32_t ANombreBits);
// True with the block for "address/prefix" (a valid address, a decimal
// prefix from 0 to 8 times its length). Never raises.
bool TryChaineEnBlocIp(StringView ATexte, TypeBlocIp& ABloc);
// The same; raises EConvertError AdresseIp_RS_BlocInvalide_S.
TypeBlocIp ChaineEnBlocIp(StringView ATexte);
// "address/prefix", the address in AFormatIPv6.
String BlocIpEnChaine(const TypeBlocIp& ABloc, int32_t AFormatIPv6 = kFormatIPv6Compresse);

// Inserts a range into a list sorted by Debut whose ranges neither overlap
// nor touch, merging it with its neighbours so that the list stays so.
// Raises Exception AdresseIp_RS_PlageVide for a range whose bounds differ in
// length, are neither IPv4 nor IPv6, or are inverted.
void AjouterPlageIp(std::vector<TypePlageIp>& APlages, const TypePlageIp& APlage);
// Removes the addresses of a range from such a list, trimming or splitting
// the ranges it meets. A range that is not valid (as above) removes nothing.
void SupprimerPlageIp(std::vector<TypePlageIp>& APlages, const TypePlageIp& APlage);

// The shortest increasing list of blocks covering each range, range after
// range. Raises Exception AdresseIp_RS_PlageVide for an inverted range (and
// for one whose bounds are not two IPv4 or two IPv6 addresses).
std::vector<TypeBlocIp> PlagesIpEnBlocs(std::span<const TypePlageIp> APlages);
// The sorted merged range list of the blocks.
std::vector<TypePlageIp> BlocsIpEnPlages(std::span<const TypeBlocIp> ABlocs);
// A copy whose bounds share nothing with the original.
std::vector<TypeBlocIp> CopierBlocsIp(std::span<const TypeBlocIp> ABlocs);

}  // namespace ql

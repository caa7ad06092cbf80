// Socket addresses and the machine's network identity: the stand-in for the
// address helpers of Winsock and the IP Helper. A socket address is kept in
// the system's own layout (a sockaddr_storage of 128 bytes), so that records
// above the platform hold it as plain bytes. Address texts are digits only:
// only ResoudreNom and the machine's own names ask the resolver. The owners
// of local ports are read from /proc.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

// The address families of this system (AF_INET, AF_INET6).
inline constexpr uint16_t kFamilleIPv4 = 2;
inline constexpr uint16_t kFamilleIPv6 = 10;

// A socket address as the system lays it out.
struct TAdresseSocket {
  alignas(8) std::array<uint8_t, 128> Octets{};

  friend bool operator==(const TAdresseSocket&, const TAdresseSocket&) = default;
};

uint16_t FamilleAdresse(const TAdresseSocket& AAdresse);
// The port of an IPv4 or IPv6 address (host order); 0 for another family.
uint16_t PortAdresse(const TAdresseSocket& AAdresse);
// Sets the port of an IPv4 or IPv6 address; another family is left as it is.
void DefinirPortAdresse(TAdresseSocket& AAdresse, uint16_t APort);
// The address bytes: 4 for IPv4, 16 for IPv6, none for another family.
std::vector<uint8_t> OctetsAdresse(const TAdresseSocket& AAdresse);
// The socket address of 4 (IPv4) or 16 (IPv6) address bytes and a port;
// another length raises ErreurPlateforme(ERROR_INVALID_PARAMETER).
TAdresseSocket AdresseDepuisOctets(const std::vector<uint8_t>& AOctets, uint16_t APort);

// The text of an address as the system writes it: "10.0.0.1", "::1"; with
// its port when not 0: "10.0.0.1:443", "[::1]:443". Another family raises
// ErreurPlateforme("WSAAddressToString", WSAEAFNOSUPPORT).
std::string AdresseEnTexte(const TAdresseSocket& AAdresse);
// The 4 address bytes at the place an IPv4 socket address holds them, resp.
// the 16 bytes of an IPv6 one, whatever the family says.
std::vector<uint8_t> OctetsPlaceIPv4(const TAdresseSocket& AAdresse);
std::vector<uint8_t> OctetsPlaceIPv6(const TAdresseSocket& AAdresse);

// The socket address of a text in the family, as the system's address
// parser reads it: "10.1.2.3" or "10.1.2.3:80" for IPv4; "::1", "[::1]" or
// "[::1]:80" for IPv6 (digits only, no zone). Nothing for any other text.
std::optional<TAdresseSocket> AdresseSocketDepuisTexte(uint16_t AFamille, const std::string& ATexte);

// The bytes (4 or 16) of an IPv4 or IPv6 address written in digits; nothing
// for any other text.
std::optional<std::vector<uint8_t>> OctetsAdresseIp(const std::string& ATexte);

// True when the system gives stream sockets of the family.
bool FamilleDisponible(uint16_t AFamille);

// The unicast addresses of every interface of this machine in the family
// (getifaddrs). Raises ErreurPlateforme("GetAdaptersAddresses") on failure.
std::vector<std::vector<uint8_t>> AdressesInterfaces(uint16_t AFamille);

// The socket addresses of a name, in the resolver's order, each in a zeroed
// 128-byte structure with only its own length copied. AIndicateurs,
// AFamille, ATypeSocket and AProtocole fill the hints (AI_..., AF_...,
// SOCK_..., IPPROTO_... values of this system; 0 for any). Raises
// ErreurPlateforme("GetAddrInfoW") with WSAHOST_NOT_FOUND, WSATRY_AGAIN,
// WSANO_RECOVERY, WSANO_DATA, WSAEAFNOSUPPORT...
std::vector<TAdresseSocket> ResoudreNom(const std::string& ANom, const std::string& AService, int32_t AIndicateurs,
                                        int32_t AFamille, int32_t ATypeSocket, int32_t AProtocole);

// The address bytes (4 or 16) of a host, in the resolver's order, without
// repeats: with ANumeriqueSeulement only a numeric host is read (every form
// the resolver takes: "127.1", "0x7f000001", "::ffff:10.0.0.1") and a name
// gives nothing, without asking anyone; otherwise a name is resolved. Raises
// as ResoudreNom when a name does not resolve.
std::vector<std::vector<uint8_t>> OctetsAdressesHote(const std::string& AHote, bool ANumeriqueSeulement);

// The tables of local end points whose owners NomProgrammePort looks up.
enum class TypeTablePorts : uint8_t { TcpIPv4, TcpIPv6, UdpIPv4, UdpIPv6 };

// The name of the program (as it was started, /proc/<pid>/comm) of the
// process that holds the first end point of the table on the local port;
// empty when none does, when no process of this system can be named for it,
// or when this process may not look into the owner's descriptors.
std::string NomProgrammePort(TypeTablePorts ATable, uint16_t APort);

// The machine's host name; raises ErreurPlateforme("gethostname").
std::string NomMachine();

// The DNS domain of the machine: what follows the host name in the
// canonical name the resolver gives for it ("" when the name resolves to no
// dotted name, or does not resolve). Raises as NomMachine.
std::string DomaineDnsMachine();

// The IPv4 addresses the machine's host name resolves to, as dotted texts
// without repeats; empty when the name or its addresses cannot be read.
std::vector<std::string> AdressesIPv4NomMachine();

// The port (host order) of a service name for a protocol (the system's
// services database); nothing when unknown.
std::optional<uint16_t> PortService(const std::string& ANom, const std::string& AProtocole);

}  // namespace ql::platform

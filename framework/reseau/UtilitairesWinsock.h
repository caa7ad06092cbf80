// Network helpers shared by every transport: socket addresses and their
// texts, families and ports, name resolution, the machine's DNS name and
// addresses, the test whether an address is this machine's, socket buffer
// sizes, the program that holds a port, and the network exceptions.
//
// Socket addresses are platform::TAdresseSocket, in this system's own layout
// and family values (platform::kFamilleIPv4, kFamilleIPv6). Texts follow the
// system's address texts: "10.1.2.3:80", "[::1]:80", no port when it is 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/reseau/AdresseIp.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/SocketTcp.h"

namespace ql {

QL_RESOURCESTRING(UtilitairesWinsock_RS_ParametresReseauInaccessibles,
                  u"Impossible d'accéder aux paramètres réseau (0x%.8x) : %s")
QL_RESOURCESTRING(UtilitairesWinsock_RS_AdresseInvalideDepuisChaine_DS,
                  u"Adresse invalide (WSAStringToAddress, %0:d) : %1:s")
QL_RESOURCESTRING(UtilitairesWinsock_RS_AdresseInvalideVersChaine_DS,
                  u"Adresse invalide (WSAAddressToString, %0:d) : %1:s")
QL_RESOURCESTRING(UtilitairesWinsock_RS_FamilleIncorrecte, u"L'adresse n'est pas une adresse valide pour ce protocole.")
QL_RESOURCESTRING(UtilitairesWinsock_RS_EchecResolutionDns_SDS,
                  u"Échec de la résolution DNS du nom \"%0:s\" (GetAddrInfoW, %1:d) : %2:s.\r\n"
                  u"Veuillez vérifier que l'adresse saisie \"%0:s\" est correcte.")
QL_RESOURCESTRING(UtilitairesWinsock_RS_PortUtiliseParApplication_SDS,
                  u"Impossible d'activer l'application sur le port %s %d car l'application %s utilise ce port.")
QL_RESOURCESTRING(UtilitairesWinsock_RS_PortPeutEtreUtilise_SD,
                  u"Impossible d'activer l'application sur le port %s %d. Vérifiez qu'il n'est pas déjà utilisé par "
                  u"une autre application.")

QL_DECLARER_EXCEPTION(EExceptionReseau, Exception)

// A TCP port that could not be opened for listening. The message names the
// program that holds the port when one is found (GetNomApplicationPortTcp),
// composed once, at creation.
class EActivationImpossible : public EExceptionReseau {
  QL_CLASSE(EActivationImpossible, EExceptionReseau)

 public:
  explicit EActivationImpossible(int32_t APortNum);

  int32_t PortNum() const { return FPortNum; }

 private:
  int32_t FPortNum;
};

// The process-wide start of the network layer. The system needs no start-up
// call: the flag and its registration for finalisation remain, so that code
// written against them (and the order of finalisation) stays as it is.
class TSingletonInitialisationWinsock : public TClasseFinalisable {
 public:
  // Sets the flag and registers the class (early finalisation) on the first
  // call; later calls do nothing. Thread-safe.
  static void Initialiser();
  // Clears the flag (the finalisable-classes registry calls it).
  static void Finaliser();
  static bool EstInitialise() { return FInitialise.load(); }

 private:
  static inline std::mutex FVerrou;
  static inline std::atomic<bool> FInitialise{false};
};

void InitialiserWinsock();

// The socket address of a text in the family ("10.1.2.3", "10.1.2.3:80";
// "::1", "[::1]:80"). For IPv4 the leading zeros of every run of digits are
// removed first (a run of zeros becomes "0"), so "010.001.000.005" is
// 10.1.0.5, never octal. Raises Exception
// UtilitairesWinsock_RS_AdresseInvalideDepuisChaine_DS (WSAEINVAL).
platform::TAdresseSocket ChaineEnSockAddr(uint16_t AFamille, StringView ATexte);
// The same without raising.
bool TryChaineEnSockAddr(uint16_t AFamille, StringView ATexte, platform::TAdresseSocket& AAdresse);
// "10.0.0.1", "[::1]:443" (the port shows when it is not 0); another family
// raises Exception UtilitairesWinsock_RS_AdresseInvalideVersChaine_DS.
String SockAddrEnChaine(const platform::TAdresseSocket& AAdresse);

// The address itself when it is IPv4 (resp. IPv6); raises Exception
// UtilitairesWinsock_RS_FamilleIncorrecte otherwise.
const platform::TAdresseSocket& VerifierFamilleIPv4(const platform::TAdresseSocket& AAdresse);
const platform::TAdresseSocket& VerifierFamilleIPv6(const platform::TAdresseSocket& AAdresse);
// The port in host order; the wrong family raises as VerifierFamille...
uint16_t GetPortIPv4(const platform::TAdresseSocket& AAdresse);
uint16_t GetPortIPv6(const platform::TAdresseSocket& AAdresse);
// Stores a host-order port; the wrong family raises and leaves the address
// as it was.
void SetPortIPv4(platform::TAdresseSocket& AAdresse, uint16_t APort);
void SetPortIPv6(platform::TAdresseSocket& AAdresse, uint16_t APort);
// The 4 (resp. 16) address bytes where an IPv4 (IPv6) socket address holds
// them; the family is not checked.
TAdresseIp AdresseIpDeSockAddrIPv4(const platform::TAdresseSocket& AAdresse);
TAdresseIp AdresseIpDeSockAddrIPv6(const platform::TAdresseSocket& AAdresse);
// The address of a peer as an address to test: its bytes for IPv4 and
// IPv6, an IPv4-mapped IPv6 address as its 4 IPv4 bytes; empty for another
// family.
TAdresseIp AdresseIpDePair(const platform::TAdresseSocket& AAdresse);
// The first IPv4 entry, else the first entry; a zeroed address for an
// empty array.
platform::TAdresseSocket PremiereSockAddrIPv4(std::span<const platform::TAdresseSocket> AAdresses);

// 0 when ASucces, else the calling thread's last error, read at once.
int32_t CodeErreurWinsock(bool ASucces);
// An Exception whose message is AFormat with the last error (%0:d) and its
// system text (%1:s).
Exception ExceptionWinsock(TPatternErreurSysteme AFormat);

// The socket addresses of a host name (hints: AI_..., AF_..., SOCK_...,
// IPPROTO_... values of this system, 0 for any), in the resolver's order,
// each zero-filled beyond its own length. Raises Exception
// UtilitairesWinsock_RS_EchecResolutionDns_SDS.
std::vector<platform::TAdresseSocket> ResoudreNomDNS(StringView ANomHote, StringView ANomService, int32_t AIndicateurs,
                                                     int32_t AFamille, int32_t ATypeSocket, int32_t AProtocole);

// The machine's host name followed by "." and its DNS domain when it has one
// ("poste12.exemple.fr", or "poste12"). Raises Exception
// UtilitairesWinsock_RS_ParametresReseauInaccessibles when the host name
// cannot be read.
String GetNomDNSPoste();
// The IPv4 addresses of the machine's host name, dotted; empty when they
// cannot be read. ...EnChaine joins them with ", ".
std::vector<String> GetAdressesIpPoste();
String GetAdressesIpPosteEnChaine();
// True when the text is one of this machine's unicast addresses; a loopback
// address answers ASiBoucleLocale; a text that is no address, or any
// failure, false.
bool EstAdresseDuPoste(StringView AAdresse, bool ASiBoucleLocale);

// The receive and send buffer sizes of a socket, each 0 when it cannot be
// read.
void LireTailleBuffersSocket(const platform::TSocketTcp& ASocket, int32_t& ATailleReception, int32_t& ATailleEmission);
// Sets each size greater than 0; failures are ignored.
void DefinirTailleBuffersSocket(platform::TSocketTcp& ASocket, int32_t ATailleReception, int32_t ATailleEmission);
// The same on a listening socket (the sockets it accepts take them over).
void DefinirTailleBuffersSocket(platform::TEcouteurTcp& AEcouteur, int32_t ATailleReception,
                                int32_t ATailleEmission);

// The name of the program that holds a local TCP port (IPv4, then IPv6
// end points), a local UDP IPv4 port, a local UDP IPv6 port; empty when
// none is found. Never raises.
String GetNomApplicationPortTcp(uint16_t APort);
String GetNomApplicationPortUdp(uint16_t APort);
String GetNomApplicationPortUdp6(uint16_t APort);

// "00:1A:2B:3C:4D:5E".
String AdresseMacEnChaine(std::span<const uint8_t, 6> AOctets);

// For the state records of servers (ListeAdressesEcoutes: texts,
// AdresseEcoute: text). An empty ATexte changes nothing. Otherwise the list
// becomes AAdresses, followed by the record's own address in compressed
// form when it is a loopback address, and AdresseEcoute becomes ATexte.
template <class TEtatServeur>
void MajAdressesEcouteServeur(TEtatServeur& AEtat, const std::vector<String>& AAdresses, StringView ATexte) {
  if (ATexte.empty()) return;
  std::vector<String> liste = AAdresses;
  TAdresseIp propre;
  if (TryChaineEnAdresseIp(AEtat.AdresseEcoute, propre) && !propre.empty() && EstAdresseIpBoucleLocale(propre))
    liste.push_back(AdresseIpEnChaine(propre, kFormatIPv6Compresse));
  AEtat.ListeAdressesEcoutes = std::move(liste);
  AEtat.AdresseEcoute = String(ATexte);
}

}  // namespace ql

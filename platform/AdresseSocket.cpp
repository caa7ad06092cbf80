/*
 * Converts socket addresses between the sockaddr bytes held in TAdresseSocket::Octets, raw address
 * bytes and text, and asks the system for its interface addresses, host name and service ports.
 * The family stored inside the bytes decides how the rest is read, so it must be in place before a
 * port is read or written. Ports are passed in host order but stored in network order, while raw
 * addresses stay in network order throughout. Failed resolver and service lookups give an empty
 * result; a failed interface list or host name query goes to LeverDerniereErreur.
 */
#include "platform/AdresseSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/ErreurPlateforme.h"

namespace ql::platform {

// Octets has to cover a whole sockaddr_storage, so that the casts to sockaddr_in and sockaddr_in6
// stay inside it.
static_assert(sizeof(sockaddr_storage) == sizeof(TAdresseSocket::Octets));
static_assert(AF_INET == kFamilleIPv4 && AF_INET6 == kFamilleIPv6);

namespace {

const sockaddr_in* CommeIPv4(const TAdresseSocket& AAdresse) {
  return reinterpret_cast<const sockaddr_in*>(AAdresse.Octets.data());
}

const sockaddr_in6* CommeIPv6(const TAdresseSocket& AAdresse) {
  return reinterpret_cast<const sockaddr_in6*>(AAdresse.Octets.data());
}

}  // namespace

uint16_t FamilleAdresse(const TAdresseSocket& AAdresse) {
  return reinterpret_cast<const sockaddr_storage*>(AAdresse.Octets.data())->ss_family;
}

uint16_t PortAdresse(const TAdresseSocket& AAdresse) {
  switch (FamilleAdresse(AAdresse)) {
    case AF_INET: return ntohs(CommeIPv4(AAdresse)->sin_port);
    case AF_INET6: return ntohs(CommeIPv6(AAdresse)->sin6_port);
    default: return 0;
  }
}

void DefinirPortAdresse(TAdresseSocket& AAdresse, uint16_t APort) {
  switch (FamilleAdresse(AAdresse)) {
    case AF_INET: reinterpret_cast<sockaddr_in*>(AAdresse.Octets.data())->sin_port = htons(APort); break;
    case AF_INET6: reinterpret_cast<sockaddr_in6*>(AAdresse.Octets.data())->sin6_port = htons(APort); break;
    default: break;
  }
}

std::vector<uint8_t> OctetsAdresse(const TAdresseSocket& AAdresse) {
  switch (FamilleAdresse(AAdresse)) {
    case AF_INET: {
      const auto* octets = reinterpret_cast<const uint8_t*>(&CommeIPv4(AAdresse)->sin_addr);
      return {octets, octets + 4};
    }
    case AF_INET6: {
      const auto* octets = CommeIPv6(AAdresse)->sin6_addr.s6_addr;
      return {octets, octets + 16};
    }
    default: return {};
  }
}

TAdresseSocket AdresseDepuisOctets(const std::vector<uint8_t>& AOctets, uint16_t APort) {
  TAdresseSocket adresse;
  // The length alone picks the family: 4 bytes make an IPv4 address, 16 an IPv6 one, and any other
  // count, zero included, raises.
  if (AOctets.size() == 4) {
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(adresse.Octets.data());
    ipv4->sin_family = AF_INET;
    std::memcpy(&ipv4->sin_addr, AOctets.data(), 4);
  } else if (AOctets.size() == 16) {
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(adresse.Octets.data());
    ipv6->sin6_family = AF_INET6;
    std::memcpy(ipv6->sin6_addr.s6_addr, AOctets.data(), 16);
  } else {
    throw ErreurPlateforme("AdresseDepuisOctets", ERROR_INVALID_PARAMETER);
  }
  // Comes last because DefinirPortAdresse finds the port field through the family written above.
  DefinirPortAdresse(adresse, APort);
  return adresse;
}

std::string AdresseEnTexte(const TAdresseSocket& AAdresse) {
  const uint16_t famille = FamilleAdresse(AAdresse);
  if (famille != AF_INET && famille != AF_INET6) throw ErreurPlateforme("WSAAddressToString", WSAEAFNOSUPPORT);
  char texte[INET6_ADDRSTRLEN] = {};
  const void* octets = famille == AF_INET ? static_cast<const void*>(&CommeIPv4(AAdresse)->sin_addr)
                                          : static_cast<const void*>(&CommeIPv6(AAdresse)->sin6_addr);
  if (!inet_ntop(famille, octets, texte, sizeof texte)) LeverDerniereErreur("WSAAddressToString");
  const uint16_t port = PortAdresse(AAdresse);
  if (port == 0) return texte;
  if (famille == AF_INET6) return "[" + std::string(texte) + "]:" + std::to_string(port);
  return std::string(texte) + ":" + std::to_string(port);
}

std::optional<std::vector<uint8_t>> OctetsAdresseIp(const std::string& ATexte) {
  // INET6_ADDRSTRLEN counts the terminator, so a text this long cannot be an address.
  if (ATexte.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  uint8_t octets[16];
  if (inet_pton(AF_INET, ATexte.c_str(), octets) == 1) return std::vector<uint8_t>(octets, octets + 4);
  if (inet_pton(AF_INET6, ATexte.c_str(), octets) == 1) return std::vector<uint8_t>(octets, octets + 16);
  return std::nullopt;
}

// Opens a stream socket of the family and closes it at once; nothing is bound or connected, so
// true does not mean that an interface has an address of that family.
bool FamilleDisponible(uint16_t AFamille) {
  const int descripteur = socket(AFamille, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descripteur < 0) return false;
  close(descripteur);
  return true;
}

std::vector<std::vector<uint8_t>> AdressesInterfaces(uint16_t AFamille) {
  ifaddrs* liste = nullptr;
  if (getifaddrs(&liste) != 0) LeverDerniereErreur("GetAdaptersAddresses");
  std::vector<std::vector<uint8_t>> adresses;
  for (const ifaddrs* interface = liste; interface; interface = interface->ifa_next) {
    // An interface can be listed without an address, so the pointer is tested before the family.
    if (!interface->ifa_addr || interface->ifa_addr->sa_family != AFamille) continue;
    TAdresseSocket adresse;
    std::memcpy(adresse.Octets.data(), interface->ifa_addr,
                AFamille == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
    adresses.push_back(OctetsAdresse(adresse));
  }
  freeifaddrs(liste);
  return adresses;
}

std::string NomMachine() {
  char nom[256] = {};
  // The last byte is held back so that nom still ends in a zero when a long name is cut without a
  // terminator.
  if (gethostname(nom, sizeof nom - 1) != 0) LeverDerniereErreur("gethostname");
  return nom;
}

std::string DomaineDnsMachine() {
  const std::string nom = NomMachine();
  addrinfo indications{};
  indications.ai_family = AF_UNSPEC;
  indications.ai_flags = AI_CANONNAME;
  addrinfo* reponses = nullptr;
  if (getaddrinfo(nom.c_str(), nullptr, &indications, &reponses) != 0) return {};
  std::string domaine;
  // AI_CANONNAME fills the name in the first answer only, so the others are not read.
  if (reponses && reponses->ai_canonname) {
    const std::string canonique = reponses->ai_canonname;
    // A host name that already holds its domain, or a canonical name of
    // another form ("localhost"), leaves the part after the first dot.
    const size_t point = canonique.find('.');
    // "poste.exemple.fr" gives "exemple.fr"; a name with no dot, or whose first dot is its last
    // character, gives an empty domain.
    if (point != std::string::npos && point + 1 < canonique.size()) domaine = canonique.substr(point + 1);
  }
  freeaddrinfo(reponses);
  return domaine;
}

std::vector<std::string> AdressesIPv4NomMachine() {
  std::string nom;
  try {
    nom = NomMachine();
  } catch (const ErreurPlateforme&) {
    return {};
  }
  addrinfo indications{};
  indications.ai_family = AF_INET;
  // Without a socket type, getaddrinfo would repeat each address once per type.
  indications.ai_socktype = SOCK_STREAM;
  addrinfo* reponses = nullptr;
  if (getaddrinfo(nom.c_str(), nullptr, &indications, &reponses) != 0) return {};
  std::vector<std::string> textes;
  for (const addrinfo* reponse = reponses; reponse; reponse = reponse->ai_next) {
    if (reponse->ai_family != AF_INET) continue;
    char texte[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(reponse->ai_addr)->sin_addr, texte, sizeof texte))
      continue;
    // Keeps the resolver's order, with each address at its first position.
    if (std::find(textes.begin(), textes.end(), texte) == textes.end()) textes.emplace_back(texte);
  }
  freeaddrinfo(reponses);
  return textes;
}

std::optional<uint16_t> PortService(const std::string& ANom, const std::string& AProtocole) {
  servent service{};
  servent* trouve = nullptr;
  char tampon[4096];
  // An unknown service can be answered with 0 and a null result, so both are tested.
  if (getservbyname_r(ANom.c_str(), AProtocole.c_str(), &service, tampon, sizeof tampon, &trouve) != 0 || !trouve)
    return std::nullopt;
  // s_port is an int holding 16 bits in network order, hence the narrowing before ntohs. Only the
  // number is returned, because the strings of trouve point into tampon.
  return ntohs(static_cast<uint16_t>(trouve->s_port));
}

}  // namespace ql::platform

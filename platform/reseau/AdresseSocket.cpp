/*
 * Handles IPv4 and IPv6 socket addresses as raw sockaddr bytes, converts them to and from text,
 * and asks the system about names, interfaces and the owners of ports. Most accessors choose the
 * layout from the family field held in the bytes, so that field must be set before a port is
 * written. What the resolver and the interface list return is copied into values of our own before
 * the system's list is freed. Some functions throw ErreurPlateforme on failure and others give an
 * empty result, so callers must know which kind they use.
 */
#include "platform/reseau/AdresseSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

// The casts below view Octets as a system sockaddr, and the header writes the family numbers as
// literals. A system where either differs must fail to build rather than misread addresses.
static_assert(sizeof(sockaddr_storage) == sizeof(TAdresseSocket::Octets));
static_assert(AF_INET == kFamilleIPv4 && AF_INET6 == kFamilleIPv6);

namespace {

// The cast checks nothing: whether the bytes really hold this family is the caller's matter.
const sockaddr_in* CommeIPv4(const TAdresseSocket& AAdresse) {
  return reinterpret_cast<const sockaddr_in*>(AAdresse.Octets.data());
}

const sockaddr_in6* CommeIPv6(const TAdresseSocket& AAdresse) {
  return reinterpret_cast<const sockaddr_in6*>(AAdresse.Octets.data());
}

}  // namespace

uint16_t FamilleAdresse(const TAdresseSocket& AAdresse) {
  // The family sits at the same place in every sockaddr layout, so it can be read before the
  // layout is known. A fresh, zeroed TAdresseSocket gives 0 (AF_UNSPEC).
  return reinterpret_cast<const sockaddr_storage*>(AAdresse.Octets.data())->ss_family;
}

uint16_t PortAdresse(const TAdresseSocket& AAdresse) {
  switch (FamilleAdresse(AAdresse)) {
    // Ports are stored in network order: 443 lies in memory as the bytes 01 BB, whatever the
    // processor's own order.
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
  // The length alone chooses the family.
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
  // Must come after the family is set: on a family of 0, DefinirPortAdresse would leave the port
  // out without a word.
  DefinirPortAdresse(adresse, APort);
  return adresse;
}

std::string AdresseEnTexte(const TAdresseSocket& AAdresse) {
  const uint16_t famille = FamilleAdresse(AAdresse);
  if (famille != AF_INET && famille != AF_INET6) throw ErreurPlateforme("WSAAddressToString", WSAEAFNOSUPPORT);
  // INET6_ADDRSTRLEN counts the final zero and is the larger of the two families' sizes, so one
  // buffer serves both.
  char texte[INET6_ADDRSTRLEN] = {};
  const void* octets = famille == AF_INET ? static_cast<const void*>(&CommeIPv4(AAdresse)->sin_addr)
                                          : static_cast<const void*>(&CommeIPv6(AAdresse)->sin6_addr);
  if (!inet_ntop(famille, octets, texte, sizeof texte)) LeverDerniereErreur("WSAAddressToString");
  const uint16_t port = PortAdresse(AAdresse);
  if (port == 0) return texte;
  // The brackets keep the port's colon apart from those of the address.
  if (famille == AF_INET6) return "[" + std::string(texte) + "]:" + std::to_string(port);
  return std::string(texte) + ":" + std::to_string(port);
}

std::vector<uint8_t> OctetsPlaceIPv4(const TAdresseSocket& AAdresse) {
  // With no family test, an IPv6 address gives here the 4 bytes of its flow information, which lie
  // where IPv4 keeps its address.
  const auto* octets = reinterpret_cast<const uint8_t*>(&CommeIPv4(AAdresse)->sin_addr);
  return {octets, octets + 4};
}

std::vector<uint8_t> OctetsPlaceIPv6(const TAdresseSocket& AAdresse) {
  // The IPv6 address starts at byte 8. For an IPv4 address made by AdresseDepuisOctets these 16
  // bytes are all zero.
  const auto* octets = CommeIPv6(AAdresse)->sin6_addr.s6_addr;
  return {octets, octets + 16};
}

namespace {

// A port written in 1 to 5 decimal digits, at most 65535.
std::optional<uint16_t> PortDepuisTexte(const std::string& ATexte) {
  // Five digits reach 99999 at most, so the sum below cannot overflow. "65536" passes here and is
  // refused by the last test; "00080" reads as 80.
  if (ATexte.empty() || ATexte.size() > 5) return std::nullopt;
  uint32_t port = 0;
  for (char c : ATexte) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<uint32_t>(c - '0');
  }
  if (port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

}  // namespace

std::optional<TAdresseSocket> AdresseSocketDepuisTexte(uint16_t AFamille, const std::string& ATexte) {
  // The longest useful text is 53 characters: 45 of IPv6 address, 2 brackets and ":65535".
  if (ATexte.size() > 64) return std::nullopt;
  std::string hote = ATexte;
  uint16_t port = 0;
  if (AFamille == AF_INET) {
    const size_t deuxPoints = ATexte.find(':');
    if (deuxPoints != std::string::npos) {
      const std::optional<uint16_t> lu = PortDepuisTexte(ATexte.substr(deuxPoints + 1));
      if (!lu) return std::nullopt;
      port = *lu;
      hote.resize(deuxPoints);
    }
  } else if (AFamille == AF_INET6) {
    // Without brackets each colon belongs to the address, so a port is looked for only after ']'.
    // In "[::1]:80" crochet is 4, reste is ":80" and hote becomes "::1".
    if (!ATexte.empty() && ATexte.front() == '[') {
      const size_t crochet = ATexte.find(']');
      if (crochet == std::string::npos) return std::nullopt;
      const std::string reste = ATexte.substr(crochet + 1);
      if (!reste.empty()) {
        if (reste.front() != ':') return std::nullopt;
        const std::optional<uint16_t> lu = PortDepuisTexte(reste.substr(1));
        if (!lu) return std::nullopt;
        port = *lu;
      }
      hote = ATexte.substr(1, crochet - 1);
    }
  } else {
    return std::nullopt;
  }
  uint8_t octets[16];
  // inet_pton returns 0 for a malformed text and -1 for an unknown family, hence the test against
  // 1. It fills 4 or 16 bytes, and only those are passed on.
  if (inet_pton(AFamille, hote.c_str(), octets) != 1) return std::nullopt;
  return AdresseDepuisOctets(std::vector<uint8_t>(octets, octets + (AFamille == AF_INET ? 4 : 16)), port);
}

std::optional<std::vector<uint8_t>> OctetsAdresseIp(const std::string& ATexte) {
  // INET6_ADDRSTRLEN counts the final zero, so 45 characters still pass.
  if (ATexte.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  uint8_t octets[16];
  if (inet_pton(AF_INET, ATexte.c_str(), octets) == 1) return std::vector<uint8_t>(octets, octets + 4);
  if (inet_pton(AF_INET6, ATexte.c_str(), octets) == 1) return std::vector<uint8_t>(octets, octets + 16);
  return std::nullopt;
}

bool FamilleDisponible(uint16_t AFamille) {
  // Opening a socket is the test itself; whatever makes it fail counts as not available.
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
    // An interface may have no address at all, so the null test must come before the family is
    // read.
    if (!interface->ifa_addr || interface->ifa_addr->sa_family != AFamille) continue;
    TAdresseSocket adresse;
    // The list holds structures of their family's own size; copying the full 128 bytes could read
    // past their end.
    std::memcpy(adresse.Octets.data(), interface->ifa_addr,
                AFamille == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
    adresses.push_back(OctetsAdresse(adresse));
  }
  freeifaddrs(liste);
  return adresses;
}

namespace {

// Translates getaddrinfo's codes into the Winsock ones callers expect. EAI_SYSTEM means the cause
// is in errno, so nothing that may change errno should come between getaddrinfo and this call.
int32_t CodeErreurResolution(int AErreur) {
  switch (AErreur) {
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return WSANO_DATA;
    case EAI_FAMILY: return WSAEAFNOSUPPORT;
    case EAI_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    case EAI_SERVICE: return WSATYPE_NOT_FOUND;
    case EAI_SOCKTYPE: return WSAESOCKTNOSUPPORT;
    case EAI_BADFLAGS: return WSAEINVAL;
    case EAI_SYSTEM: return CodeDerniereErreur();
    default: return WSANO_RECOVERY;
  }
}

}  // namespace

std::vector<TAdresseSocket> ResoudreNom(const std::string& ANom, const std::string& AService, int32_t AIndicateurs,
                                        int32_t AFamille, int32_t ATypeSocket, int32_t AProtocole) {
  addrinfo indications{};
  indications.ai_flags = AIndicateurs;
  indications.ai_family = AFamille;
  indications.ai_socktype = ATypeSocket;
  indications.ai_protocol = AProtocole;
  addrinfo* reponses = nullptr;
  // An empty text is passed as null, which getaddrinfo takes as "not given". With both empty it
  // answers EAI_NONAME, raised here as WSAHOST_NOT_FOUND.
  const int erreur = getaddrinfo(ANom.empty() ? nullptr : ANom.c_str(), AService.empty() ? nullptr : AService.c_str(),
                                 &indications, &reponses);
  if (erreur != 0) throw ErreurPlateforme("GetAddrInfoW", CodeErreurResolution(erreur));
  std::vector<TAdresseSocket> adresses;
  for (const addrinfo* reponse = reponses; reponse; reponse = reponse->ai_next) {
    TAdresseSocket adresse;
    // Bytes past the copied length stay zero, so that the bytewise operator== does not compare
    // leftovers.
    if (reponse->ai_addr)
      std::memcpy(adresse.Octets.data(), reponse->ai_addr, std::min<size_t>(reponse->ai_addrlen, adresse.Octets.size()));
    adresses.push_back(adresse);
  }
  freeaddrinfo(reponses);
  return adresses;
}

std::vector<std::vector<uint8_t>> OctetsAdressesHote(const std::string& AHote, bool ANumeriqueSeulement) {
  std::vector<std::vector<uint8_t>> octets;
  std::vector<TAdresseSocket> adresses;
  try {
    // Naming one socket type matters: with 0 the resolver would repeat each address for every
    // type.
    adresses = ResoudreNom(AHote, "", ANumeriqueSeulement ? AI_NUMERICHOST : 0, AF_UNSPEC, SOCK_STREAM, 0);
  } catch (const ErreurPlateforme&) {
    if (ANumeriqueSeulement) return octets;  // a name
    throw;
  }
  for (const TAdresseSocket& adresse : adresses) {
    std::vector<uint8_t> valeur = OctetsAdresse(adresse);
    // The first occurrence is kept, which preserves the resolver's order. An address of another
    // family has no bytes and is dropped.
    if (!valeur.empty() && std::find(octets.begin(), octets.end(), valeur) == octets.end())
      octets.push_back(std::move(valeur));
  }
  return octets;
}

namespace {

// The inode of the socket of the first end point of /proc/net/<table> on
// the local port; 0 when there is none.
uint64_t InodePremierPointLocal(TypeTablePorts ATable, uint16_t APort) {
  // Indexed by TypeTablePorts, so both lists must keep the same order.
  static constexpr const char* kTables[] = {"/proc/net/tcp", "/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"};
  std::ifstream table(kTables[static_cast<size_t>(ATable)]);
  std::string ligne;
  std::getline(table, ligne);  // the column titles
  while (std::getline(table, ligne)) {
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
    std::istringstream champs(ligne);
    std::string numero, local, distant, etat, files, minuterie, reemissions, uid, delai;
    uint64_t inode = 0;
    // The inode is the tenth field, so the nine before it must be read to reach it; a line with
    // fewer is skipped.
    if (!(champs >> numero >> local >> distant >> etat >> files >> minuterie >> reemissions >> uid >> delai >> inode))
      continue;
    const size_t deuxPoints = local.rfind(':');
    if (deuxPoints == std::string::npos) continue;
    unsigned long port = 0;
    try {
      // The port is in hexadecimal: "0100007F:1F90" gives 8080.
      port = std::stoul(local.substr(deuxPoints + 1), nullptr, 16);
    } catch (const std::exception&) {
      continue;
    }
    if (port == APort) return inode;
  }
  return 0;
}

// The program name of a process that has the socket of the inode among its
// descriptors; empty when none of the processes this one may inspect has.
std::string NomProgrammeDuSocket(uint64_t AInode) {
  // Each entry of /proc/<pid>/fd is a symbolic link, and for a socket its text has this form.
  const std::string cible = "socket:[" + std::to_string(AInode) + "]";
  std::error_code erreur;
  std::filesystem::directory_iterator listeProcessus("/proc", erreur);
  for (const auto& processus : listeProcessus) {
    const std::string pid = processus.path().filename().string();
    // Only the folders of /proc named by digits alone are processes.
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // A process may end while its descriptors are listed: it owns nothing.
    try {
      std::error_code erreurFd;
      // When the folder cannot be opened, the error code form gives an empty listing instead of
      // throwing, so the search goes on with the next process. Advancing the iterator can still
      // throw, hence the catch.
      for (const auto& descripteur : std::filesystem::directory_iterator(processus.path() / "fd", erreurFd)) {
        std::error_code erreurLien;
        if (std::filesystem::read_symlink(descripteur.path(), erreurLien).string() != cible) continue;
        // The kernel cuts this name to 15 characters. When several processes share the socket, the
        // first one listed is named.
        std::ifstream fichierNom(processus.path() / "comm");
        std::string nom;
        std::getline(fichierNom, nom);
        return nom;
      }
    } catch (const std::filesystem::filesystem_error&) {
    }
  }
  return {};
}

}  // namespace

std::string NomProgrammePort(TypeTablePorts ATable, uint16_t APort) {
  const uint64_t inode = InodePremierPointLocal(ATable, APort);
  return inode == 0 ? std::string() : NomProgrammeDuSocket(inode);
}

std::string NomMachine() {
  char nom[256] = {};
  // The last byte is held back and stays zero, because a name cut short by gethostname may come
  // without its end.
  if (gethostname(nom, sizeof nom - 1) != 0) LeverDerniereErreur("gethostname");
  return nom;
}

std::string DomaineDnsMachine() {
  const std::string nom = NomMachine();
  addrinfo indications{};
  indications.ai_family = AF_UNSPEC;
  // The canonical name is given in the first entry only, so the rest of the list is not looked at.
  indications.ai_flags = AI_CANONNAME;
  addrinfo* reponses = nullptr;
  if (getaddrinfo(nom.c_str(), nullptr, &indications, &reponses) != 0) return {};
  std::string domaine;
  if (reponses && reponses->ai_canonname) {
    const std::string canonique = reponses->ai_canonname;
    // A host name that already holds its domain, or a canonical name of
    // another form ("localhost"), leaves the part after the first dot.
    const size_t point = canonique.find('.');
    // "hote.exemple.org" gives "exemple.org"; "hote." gives nothing, as its dot is the last
    // character.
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
  indications.ai_socktype = SOCK_STREAM;
  addrinfo* reponses = nullptr;
  if (getaddrinfo(nom.c_str(), nullptr, &indications, &reponses) != 0) return {};
  std::vector<std::string> textes;
  for (const addrinfo* reponse = reponses; reponse; reponse = reponse->ai_next) {
    if (reponse->ai_family != AF_INET) continue;
    char texte[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(reponse->ai_addr)->sin_addr, texte, sizeof texte))
      continue;
    // The resolver may give the same address more than once, for instance from repeated lines in
    // the hosts file.
    if (std::find(textes.begin(), textes.end(), texte) == textes.end()) textes.emplace_back(texte);
  }
  freeaddrinfo(reponses);
  return textes;
}

std::optional<uint16_t> PortService(const std::string& ANom, const std::string& AProtocole) {
  servent service{};
  servent* trouve = nullptr;
  char tampon[4096];
  // The call returns 0 even for an unknown service and then leaves trouve null, so both are
  // tested. The entry's texts live in tampon; one too large for it counts as unknown.
  if (getservbyname_r(ANom.c_str(), AProtocole.c_str(), &service, tampon, sizeof tampon, &trouve) != 0 || !trouve)
    return std::nullopt;
  // s_port is an int holding a 16-bit value in network order, so it is narrowed before its bytes
  // are swapped.
  return ntohs(static_cast<uint16_t>(trouve->s_port));
}

}  // namespace ql::platform

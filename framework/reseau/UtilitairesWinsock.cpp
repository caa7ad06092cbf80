/*
 * Converts between address texts and platform socket addresses, and answers questions about the
 * machine, its ports and its socket buffers. Platform failures take one of two paths: text
 * conversion, DNS resolution and the machine's DNS name raise Exception with the code and its
 * system text, while buffer sizes, EstAdresseDuPoste and the port-holder lookups absorb them and
 * answer 0, false or an empty text. The text conversions, the resolver and GetAdressesIpPoste call
 * InitialiserWinsock first, which only sets a shared flag and registers its class for
 * finalisation.
 */
#include "framework/reseau/UtilitairesWinsock.h"

#include <algorithm>
#include <string>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

// The base starts with an empty message because the text depends on the lookup made in the body.
// The range test comes before the cast: 65616 cut to 16 bits would be 80, and the message would
// name the holder of another port.
EActivationImpossible::EActivationImpossible(int32_t APortNum)
    : EExceptionReseau(String()), FPortNum(APortNum) {
  const String application =
      APortNum > 0 && APortNum <= 65535 ? GetNomApplicationPortTcp(static_cast<uint16_t>(APortNum)) : String();
  SetMessage(application.empty() ? Format(UtilitairesWinsock_RS_PortPeutEtreUtilise_SD, u"TCP", APortNum)
                                 : Format(UtilitairesWinsock_RS_PortUtiliseParApplication_SDS, u"TCP", APortNum,
                                          application));
}

void TSingletonInitialisationWinsock::Initialiser() {
  // Spares the lock once the flag is set, since every address conversion comes through here.
  if (FInitialise.load()) return;
  std::lock_guard verrou(FVerrou);
  // Tested again under the lock: two threads may both have read false above, and the second must
  // not register the class a second time.
  if (FInitialise.load()) return;
  FInitialise.store(true);
  Recenser<TSingletonInitialisationWinsock>(cfFinalisationPrecoce);
}

// Takes the same lock as Initialiser. A later Initialiser finds the flag cleared, so it sets it
// and registers the class again.
void TSingletonInitialisationWinsock::Finaliser() {
  std::lock_guard verrou(FVerrou);
  FInitialise.store(false);
}

void InitialiserWinsock() { TSingletonInitialisationWinsock::Initialiser(); }

namespace {

// Removes the leading zeros of every run of digits; a run of zeros becomes
// "0".
String SansZerosDeTete(StringView ATexte) {
  String texte;
  texte.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size();) {
    if (ATexte[i] < u'0' || ATexte[i] > u'9') {
      texte += ATexte[i++];
      continue;
    }
    size_t fin = i;
    while (fin < ATexte.size() && ATexte[fin] >= u'0' && ATexte[fin] <= u'9') ++fin;
    // Stops at the last digit of the run at the latest, so something is left to copy: "000" gives
    // "0", "010" gives "10" and "5" stays "5".
    size_t premier = i;
    while (premier + 1 < fin && ATexte[premier] == u'0') ++premier;
    texte.append(ATexte.substr(premier, fin - premier));
    i = fin;
  }
  return texte;
}

// Returns its argument, not a copy, so that the port readers can nest the check in their call. The
// reference is good only as long as the address passed in.
const platform::TAdresseSocket& VerifierFamilleSockAddr(const platform::TAdresseSocket& AAdresse, uint16_t AFamille) {
  if (platform::FamilleAdresse(AAdresse) != AFamille)
    throw Exception(ChargerChaineRessource(UtilitairesWinsock_RS_FamilleIncorrecte));
  return AAdresse;
}

}  // namespace

bool TryChaineEnSockAddr(uint16_t AFamille, StringView ATexte, platform::TAdresseSocket& AAdresse) {
  InitialiserWinsock();
  // Only IPv4 texts lose their zeros. In IPv6 the digits sit among hexadecimal letters, and the
  // group "a00b" would become "a0b", another address. A port after an IPv4 address is treated too:
  // ":0080" becomes ":80".
  const String texte = AFamille == platform::kFamilleIPv4 ? SansZerosDeTete(ATexte) : String(ATexte);
  std::optional<platform::TAdresseSocket> adresse = platform::AdresseSocketDepuisTexte(AFamille, StringVersUtf8(texte));
  if (!adresse) return false;
  // Written only on success: after false the caller's address is as it was.
  AAdresse = *adresse;
  return true;
}

platform::TAdresseSocket ChaineEnSockAddr(uint16_t AFamille, StringView ATexte) {
  platform::TAdresseSocket adresse;
  if (!TryChaineEnSockAddr(AFamille, ATexte, adresse)) {
    // The parser answers only with an empty optional, without a code, so this fixed one fills the
    // message.
    const int32_t code = platform::WSAEINVAL;
    throw Exception(Format(UtilitairesWinsock_RS_AdresseInvalideDepuisChaine_DS, code, MessageSystemeErreur(code)));
  }
  return adresse;
}

String SockAddrEnChaine(const platform::TAdresseSocket& AAdresse) {
  InitialiserWinsock();
  try {
    return Utf8VersString(platform::AdresseEnTexte(AAdresse));
  } catch (const platform::ErreurPlateforme& e) {
    throw Exception(Format(UtilitairesWinsock_RS_AdresseInvalideVersChaine_DS, e.Code(), MessageSystemeErreur(e.Code())));
  }
}

const platform::TAdresseSocket& VerifierFamilleIPv4(const platform::TAdresseSocket& AAdresse) {
  return VerifierFamilleSockAddr(AAdresse, platform::kFamilleIPv4);
}

const platform::TAdresseSocket& VerifierFamilleIPv6(const platform::TAdresseSocket& AAdresse) {
  return VerifierFamilleSockAddr(AAdresse, platform::kFamilleIPv6);
}

uint16_t GetPortIPv4(const platform::TAdresseSocket& AAdresse) {
  return platform::PortAdresse(VerifierFamilleIPv4(AAdresse));
}

uint16_t GetPortIPv6(const platform::TAdresseSocket& AAdresse) {
  return platform::PortAdresse(VerifierFamilleIPv6(AAdresse));
}

void SetPortIPv4(platform::TAdresseSocket& AAdresse, uint16_t APort) {
  VerifierFamilleIPv4(AAdresse);
  platform::DefinirPortAdresse(AAdresse, APort);
}

void SetPortIPv6(platform::TAdresseSocket& AAdresse, uint16_t APort) {
  VerifierFamilleIPv6(AAdresse);
  platform::DefinirPortAdresse(AAdresse, APort);
}

TAdresseIp AdresseIpDeSockAddrIPv4(const platform::TAdresseSocket& AAdresse) {
  return platform::OctetsPlaceIPv4(AAdresse);
}

TAdresseIp AdresseIpDeSockAddrIPv6(const platform::TAdresseSocket& AAdresse) {
  return platform::OctetsPlaceIPv6(AAdresse);
}

// A socket that listens for both families reports an IPv4 client as ::ffff:10.1.2.3. Reduced to
// its 4 bytes, the address equals that of the same client seen over plain IPv4.
TAdresseIp AdresseIpDePair(const platform::TAdresseSocket& AAdresse) {
  return AdresseIpSansCorrespondanceIPv4(platform::OctetsAdresse(AAdresse));
}

platform::TAdresseSocket PremiereSockAddrIPv4(std::span<const platform::TAdresseSocket> AAdresses) {
  // The fallback to front() below needs at least one entry.
  if (AAdresses.empty()) return {};
  const auto ipv4 = std::find_if(AAdresses.begin(), AAdresses.end(), [](const platform::TAdresseSocket& AAdresse) {
    return platform::FamilleAdresse(AAdresse) == platform::kFamilleIPv4;
  });
  return ipv4 != AAdresses.end() ? *ipv4 : AAdresses.front();
}

int32_t CodeErreurWinsock(bool ASucces) { return CodeErreurSiEchec(ASucces); }

Exception ExceptionWinsock(TPatternErreurSysteme AFormat) { return CreerExceptionDerniereErreurWindowsRes(AFormat, u""); }

std::vector<platform::TAdresseSocket> ResoudreNomDNS(StringView ANomHote, StringView ANomService, int32_t AIndicateurs,
                                                     int32_t AFamille, int32_t ATypeSocket, int32_t AProtocole) {
  InitialiserWinsock();
  try {
    return platform::ResoudreNom(StringVersUtf8(ANomHote), StringVersUtf8(ANomService), AIndicateurs, AFamille,
                                 ATypeSocket, AProtocole);
  } catch (const platform::ErreurPlateforme& e) {
    throw Exception(
        Format(UtilitairesWinsock_RS_EchecResolutionDns_SDS, ANomHote, e.Code(), MessageSystemeErreur(e.Code())));
  }
}

String GetNomDNSPoste() {
  std::string hote;
  std::string domaine;
  try {
    hote = platform::NomMachine();
    domaine = platform::DomaineDnsMachine();
  } catch (const platform::ErreurPlateforme& e) {
    throw Exception(Format(UtilitairesWinsock_RS_ParametresReseauInaccessibles, e.Code(), MessageSystemeErreur(e.Code())));
  }
  // A host name set with its domain gives its first label as the host and
  // the rest as the domain when the resolver names none.
  const size_t point = hote.find('.');
  if (point != std::string::npos) {
    // Taken before resize cuts the name: "poste12.exemple.fr" gives the domain "exemple.fr", then
    // the host "poste12". When the resolver did name a domain, that one wins and the suffix of the
    // host name is dropped.
    if (domaine.empty()) domaine = hote.substr(point + 1);
    hote.resize(point);
  }
  return Utf8VersString(domaine.empty() ? hote : hote + "." + domaine);
}

std::vector<String> GetAdressesIpPoste() {
  InitialiserWinsock();
  std::vector<String> adresses;
  for (const std::string& adresse : platform::AdressesIPv4NomMachine()) adresses.push_back(Utf8VersString(adresse));
  return adresses;
}

String GetAdressesIpPosteEnChaine() {
  String texte;
  for (const String& adresse : GetAdressesIpPoste()) {
    if (!texte.empty()) texte += u", ";
    texte += adresse;
  }
  return texte;
}

bool EstAdresseDuPoste(StringView AAdresse, bool ASiBoucleLocale) {
  TAdresseIp octets;
  if (!TryChaineEnAdresseIp(AAdresse, octets) || octets.empty()) return false;
  // Settled before the interfaces are listed, so the caller's choice holds whatever they report.
  if (EstAdresseIpBoucleLocale(octets)) return ASiBoucleLocale;
  try {
    // The length of the address picks the family to list: 4 bytes for IPv4, otherwise IPv6.
    const auto adresses =
        platform::AdressesInterfaces(octets.size() == 4 ? platform::kFamilleIPv4 : platform::kFamilleIPv6);
    return std::find(adresses.begin(), adresses.end(), octets) != adresses.end();
  } catch (const platform::ErreurPlateforme&) {
    return false;
  }
}

void LireTailleBuffersSocket(const platform::TSocketTcp& ASocket, int32_t& ATailleReception, int32_t& ATailleEmission) {
  // Each size is read under its own try, so that a failure on one leaves the other readable. The
  // return type is deduced from both returns, so the 0 has to be of the very type the size getters
  // return.
  auto lire = [](auto AAppel) {
    try {
      return AAppel();
    } catch (const platform::ErreurPlateforme&) {
      return int32_t{0};
    }
  };
  ATailleReception = lire([&] { return ASocket.TailleTamponReception(); });
  ATailleEmission = lire([&] { return ASocket.TailleTamponEmission(); });
}

namespace {

// One body for connected and listening sockets, which need only offer the same two setters.
template <class TSocket>
void DefinirTailleBuffersSocketOuEcouteur(TSocket& ASocket, int32_t ATailleReception, int32_t ATailleEmission) {
  try {
    if (ATailleReception > 0) ASocket.DefinirTailleTamponReception(ATailleReception);
  } catch (const platform::ErreurPlateforme&) {
  }
  // A second try block, so that a refused receive size does not keep the send size from being set.
  try {
    if (ATailleEmission > 0) ASocket.DefinirTailleTamponEmission(ATailleEmission);
  } catch (const platform::ErreurPlateforme&) {
  }
}

}  // namespace

void DefinirTailleBuffersSocket(platform::TSocketTcp& ASocket, int32_t ATailleReception, int32_t ATailleEmission) {
  DefinirTailleBuffersSocketOuEcouteur(ASocket, ATailleReception, ATailleEmission);
}

void DefinirTailleBuffersSocket(platform::TEcouteurTcp& AEcouteur, int32_t ATailleReception,
                                int32_t ATailleEmission) {
  DefinirTailleBuffersSocketOuEcouteur(AEcouteur, ATailleReception, ATailleEmission);
}

namespace {

// Asks the tables in the order given and stops at the first that names a program, so the order
// decides when two programs hold the port in different tables. It catches more than
// ErreurPlateforme because EActivationImpossible calls it while composing its message: an
// exception leaving here would take the place of the one being built.
String NomApplicationTables(std::initializer_list<platform::TypeTablePorts> ATables, uint16_t APort) {
  try {
    for (platform::TypeTablePorts table : ATables) {
      const std::string nom = platform::NomProgrammePort(table, APort);
      if (!nom.empty()) return Utf8VersString(nom);
    }
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace

String GetNomApplicationPortTcp(uint16_t APort) {
  // A listener on [::] takes the port for IPv4 too: it is named as well.
  return NomApplicationTables({platform::TypeTablePorts::TcpIPv4, platform::TypeTablePorts::TcpIPv6}, APort);
}

// Asks the IPv4 table alone, unlike the TCP lookup: a port held only over IPv6 is found through
// GetNomApplicationPortUdp6.
String GetNomApplicationPortUdp(uint16_t APort) {
  return NomApplicationTables({platform::TypeTablePorts::UdpIPv4}, APort);
}

String GetNomApplicationPortUdp6(uint16_t APort) {
  return NomApplicationTables({platform::TypeTablePorts::UdpIPv6}, APort);
}

String AdresseMacEnChaine(std::span<const uint8_t, 6> AOctets) {
  // The bytes are widened to int32_t so that they are formatted as numbers, and the precision of 2
  // keeps a leading zero: 5 gives "05".
  return Format(u"%2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x", int32_t{AOctets[0]}, int32_t{AOctets[1]}, int32_t{AOctets[2]},
                int32_t{AOctets[3]}, int32_t{AOctets[4]}, int32_t{AOctets[5]});
}

}  // namespace ql

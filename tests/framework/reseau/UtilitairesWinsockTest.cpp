/*
 * Exercises the socket helpers against the real machine: text and binary socket addresses, error
 * codes, name resolution, local addresses, buffer sizes and port owners. Expected failures are
 * compared by full message, because the helpers report Linux errors under Winsock numbers with
 * French texts. Where the answer depends on the host, the tests obtain it independently, from
 * gethostname, the ip tool or a python3 child, and compare. The start-up test drives process-wide
 * state, which it first resets and which other helpers also switch on as a side effect.
 */
#include "framework/reseau/UtilitairesWinsock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>

#include "framework/base/Chaine.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RegexDeTest.h"

namespace ql::test_UtilitairesWinsock {
namespace {

constexpr char kIp[] = "/usr/sbin/ip";

// Dereferences the parsed bytes without a check, so the text must be a valid numeric address.
platform::TAdresseSocket SockAddr(const std::string& ATexte, uint16_t APort) {
  return platform::AdresseDepuisOctets(*platform::OctetsAdresseIp(ATexte), APort);
}

TEST(UtilitairesWinsock, NomDnsCommenceParLeNomCourtDuPoste) {
  char nom[256] = {};
  // One byte is held back so that the zero-filled buffer stays terminated even if the name is cut
  // short.
  ASSERT_EQ(gethostname(nom, sizeof nom - 1), 0);
  std::string court = nom;
  // Without a dot, find returns npos and substr keeps the whole name.
  court = court.substr(0, court.find('.'));
  const std::string dns = StringVersUtf8(GetNomDNSPoste());
  ASSERT_GE(dns.size(), court.size());
  EXPECT_EQ(dns.substr(0, court.size()), court);
  // Either the short name alone, or the short name, a dot and a domain.
  if (dns.size() > court.size()) {
    EXPECT_EQ(dns[court.size()], '.');
    EXPECT_GT(dns.size(), court.size() + 1);
  }
}

TEST(UtilitairesWinsock, TextesEnAdressesDeSockets) {
  struct TCas {
    uint16_t Famille;
    const char16_t* Texte;
    const char16_t* Relu;  // nullptr: refused
  };
  // Leading zeros are read as decimal, never as octal: 010 gives 10. A text without a port gives
  // port 0, which is left out on the way back, along with the IPv6 brackets: [fe80::2] returns as
  // fe80::2. Port 65536 is one past the range, and a text of the other family is refused.
  const TCas cas[] = {
      {platform::kFamilleIPv4, u"192.168.001.010", u"192.168.1.10"},
      {platform::kFamilleIPv4, u"010.001.000.005", u"10.1.0.5"},
      {platform::kFamilleIPv4, u"0.0.0.0", u"0.0.0.0"},
      {platform::kFamilleIPv4, u"000.00.0.000", u"0.0.0.0"},
      {platform::kFamilleIPv4, u"10.1.2.3:80", u"10.1.2.3:80"},
      {platform::kFamilleIPv4, u"10.1.2.3:0080", u"10.1.2.3:80"},
      {platform::kFamilleIPv6, u"::1", u"::1"},
      {platform::kFamilleIPv6, u"[::1]:80", u"[::1]:80"},
      {platform::kFamilleIPv6, u"[fe80::2]", u"fe80::2"},
      {platform::kFamilleIPv4, u"1.2.3", nullptr},
      {platform::kFamilleIPv4, u"10.1.2.3:65536", nullptr},
      {platform::kFamilleIPv4, u"10.1.2.3:", nullptr},
      {platform::kFamilleIPv4, u"::1", nullptr},
      {platform::kFamilleIPv6, u"10.0.0.1", nullptr},
      {platform::kFamilleIPv6, u"[::1", nullptr},
      {platform::kFamilleIPv6, u"[::1]80", nullptr},
      {platform::kFamilleIPv6, u"fe80::1%1", nullptr},
      {0, u"10.0.0.1", nullptr},
  };
  for (const TCas& c : cas) {
    // A recognisable starting value, so that a refused text can be shown to leave the output
    // argument untouched.
    platform::TAdresseSocket adresse = SockAddr("9.9.9.9", 9);
    const bool lu = TryChaineEnSockAddr(c.Famille, c.Texte, adresse);
    ASSERT_EQ(lu, c.Relu != nullptr) << StringVersUtf8(c.Texte);
    if (lu) {
      EXPECT_EQ(platform::FamilleAdresse(adresse), c.Famille);
      EXPECT_EQ(SockAddrEnChaine(adresse), c.Relu);
      // The raising variant must agree with the Try variant on every accepted text.
      EXPECT_EQ(ChaineEnSockAddr(c.Famille, c.Texte), adresse);
    } else {
      EXPECT_EQ(adresse, SockAddr("9.9.9.9", 9));
      EXPECT_EQ(MessageLeve([&] { ChaineEnSockAddr(c.Famille, c.Texte); }),
                u"Adresse invalide (WSAStringToAddress, 10022) : Un argument non valide a été fourni");
    }
  }
  // A default address has no usable family, so it cannot be turned into text, and the error
  // differs from the one for a bad text.
  EXPECT_EQ(MessageLeve([] { SockAddrEnChaine(platform::TAdresseSocket{}); }),
            u"Adresse invalide (WSAAddressToString, 10047) : Famille d'adresses non prise en charge");
}

TEST(UtilitairesWinsock, FamillesPortsEtOctets) {
  const String famille = u"L'adresse n'est pas une adresse valide pour ce protocole.";
  platform::TAdresseSocket ipv4 = SockAddr("10.0.0.1", 443);
  platform::TAdresseSocket ipv6 = SockAddr("2001:db8::7", 8443);
  // The check hands back a reference to its own argument, not a copy, so calls can be chained on
  // the same object.
  EXPECT_EQ(&VerifierFamilleIPv4(ipv4), &ipv4);
  EXPECT_EQ(&VerifierFamilleIPv6(ipv6), &ipv6);
  EXPECT_EQ(MessageLeve([&] { VerifierFamilleIPv6(ipv4); }), famille);
  EXPECT_EQ(MessageLeve([&] { VerifierFamilleIPv4(ipv6); }), famille);
  EXPECT_EQ(GetPortIPv4(ipv4), 443);
  EXPECT_EQ(GetPortIPv6(ipv6), 8443);
  EXPECT_EQ(MessageLeve([&] { GetPortIPv4(ipv6); }), famille);
  SetPortIPv4(ipv4, 65535);
  SetPortIPv6(ipv6, 1);
  EXPECT_EQ(SockAddrEnChaine(ipv4), u"10.0.0.1:65535");
  EXPECT_EQ(SockAddrEnChaine(ipv6), u"[2001:db8::7]:1");
  // Kept to prove that a setter refused for the wrong family has changed no byte of the address.
  const platform::TAdresseSocket avant = ipv6;
  EXPECT_EQ(MessageLeve([&] { SetPortIPv4(ipv6, 80); }), famille);
  EXPECT_EQ(ipv6, avant);
  EXPECT_EQ(MessageLeve([&] { SetPortIPv6(ipv4, 80); }), famille);

  EXPECT_EQ(AdresseIpDeSockAddrIPv4(ipv4), (TAdresseIp{10, 0, 0, 1}));
  EXPECT_EQ(AdresseIpDeSockAddrIPv6(ipv6), ChaineEnAdresseIp(u"2001:db8::7"));
  EXPECT_EQ(AdresseIpDeSockAddrIPv4(platform::TAdresseSocket{}), (TAdresseIp{0, 0, 0, 0}));  // family unchecked
  // An IPv4 peer seen through an IPv6 socket arrives as a mapped address; it is reduced to its
  // four bytes so that it compares equal to the plain IPv4 form. A true IPv6 peer keeps its own
  // bytes, and an address without a family gives an empty result.
  EXPECT_EQ(AdresseIpDePair(SockAddr("::ffff:192.168.5.5", 1)), (TAdresseIp{192, 168, 5, 5}));
  EXPECT_EQ(AdresseIpDePair(ipv6), ChaineEnAdresseIp(u"2001:db8::7"));
  EXPECT_TRUE(AdresseIpDePair(platform::TAdresseSocket{}).empty());

  const std::vector<platform::TAdresseSocket> melange = {ipv6, SockAddr("::1", 2), ipv4, SockAddr("1.1.1.1", 3)};
  EXPECT_EQ(PremiereSockAddrIPv4(melange), ipv4);
  EXPECT_EQ(PremiereSockAddrIPv4(std::vector<platform::TAdresseSocket>{ipv6, ipv4}), ipv4);
  EXPECT_EQ(PremiereSockAddrIPv4(std::vector<platform::TAdresseSocket>{ipv6}), ipv6);

  EXPECT_EQ(AdresseMacEnChaine(std::array<uint8_t, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), u"00:1A:2B:3C:4D:5E");
}

TEST(UtilitairesWinsock, ErreursDuSysteme) {
  // The argument says whether the call succeeded: true gives 0, false translates errno.
  EXPECT_EQ(CodeErreurWinsock(true), 0);
  errno = ECONNRESET;
  EXPECT_EQ(CodeErreurWinsock(false), 10054);
  // The exception reads errno when it is built, so it must be set just before. The pattern takes
  // the code as argument 0 and its text as argument 1.
  errno = ECONNREFUSED;
  EXPECT_EQ(ExceptionWinsock(u"Échec (%0:d) : %1:s").Message(),
            u"Échec (10061) : La connexion a été refusée par la machine distante");
}

// Only localhost and numeric texts: no outside name server is asked.
TEST(UtilitairesWinsock, ResolutionDeNoms) {
  constexpr int32_t kAiNumericHost = 4;
  constexpr int32_t kSockStream = 1;
  // Every entry is complete, and zero beyond its own length (16 bytes for
  // IPv4, 28 for IPv6).
  auto verifier = [](const std::vector<platform::TAdresseSocket>& AAdresses) {
    for (const platform::TAdresseSocket& adresse : AAdresses) {
      const uint16_t famille = platform::FamilleAdresse(adresse);
      // A failed ASSERT only leaves the lambda, not the test that calls it.
      ASSERT_TRUE(famille == platform::kFamilleIPv4 || famille == platform::kFamilleIPv6);
      const size_t longueur = famille == platform::kFamilleIPv4 ? 16 : 28;
      for (size_t i = longueur; i < adresse.Octets.size(); ++i) EXPECT_EQ(adresse.Octets[i], 0) << i;
      EXPECT_TRUE(EstAdresseIpBoucleLocale(AdresseIpDePair(adresse)));
    }
  };
  // Family 0 leaves the choice open, so localhost may give IPv4, IPv6 or both; hence only a
  // non-empty result is required.
  const auto localhost = ResoudreNomDNS(u"localhost", u"80", 0, 0, kSockStream, 0);
  ASSERT_FALSE(localhost.empty());
  verifier(localhost);
  for (const platform::TAdresseSocket& adresse : localhost) EXPECT_EQ(platform::PortAdresse(adresse), 80);

  // An empty service name gives port 0, which is why the text below has no port suffix.
  const auto numerique4 = ResoudreNomDNS(u"127.0.0.1", u"", kAiNumericHost, platform::kFamilleIPv4, kSockStream, 0);
  ASSERT_EQ(numerique4.size(), 1u);
  EXPECT_EQ(SockAddrEnChaine(numerique4[0]), u"127.0.0.1");
  const auto numerique6 = ResoudreNomDNS(u"::1", u"443", kAiNumericHost, platform::kFamilleIPv6, kSockStream, 0);
  ASSERT_EQ(numerique6.size(), 1u);
  EXPECT_EQ(SockAddrEnChaine(numerique6[0]), u"[::1]:443");
  verifier(numerique6);

  // The numeric-only flag makes a name fail at once, without any query to a resolver.
  EXPECT_EQ(MessageLeve([] { ResoudreNomDNS(u"pas-une-adresse", u"", kAiNumericHost, 0, kSockStream, 0); }),
            u"Échec de la résolution DNS du nom \"pas-une-adresse\" (GetAddrInfoW, 11001) : Hôte inconnu.\r\n"
            u"Veuillez vérifier que l'adresse saisie \"pas-une-adresse\" est correcte.");
}

// The addresses `ip -j addr` lists for this machine.
std::vector<std::string> AdressesSelonIp() {
  // The second list is the full argument vector, so it repeats the program path as argument zero.
  platform::TProcessusEnfant ip(kIp, {kIp, "-j", "addr"});
  std::string json;
  while (std::optional<std::string> ligne = ip.LireLigne()) json += *ligne;
  // Waited for only after its output is read to the end; the other order could block on a full
  // pipe.
  EXPECT_EQ(ip.Attendre(), 0);
  std::vector<std::string> adresses;
  // Group 1 is the address between the quotes, without the key.
  for (const std::vector<std::string>& groupes : test::TRegexDeTest("\"local\":\"([^\"]+)\"").Occurrences(json))
    adresses.push_back(groupes[1]);
  return adresses;
}

TEST(UtilitairesWinsock, AdressesDuPoste) {
  ASSERT_TRUE(platform::CheminExiste(kIp)) << "scripts/installer-dependances.sh installs iproute2";
  const std::vector<std::string> adresses = AdressesSelonIp();
  ASSERT_FALSE(adresses.empty());
  for (const std::string& adresse : adresses) EXPECT_TRUE(EstAdresseDuPoste(Utf8VersString(adresse), true)) << adresse;
  for (const char16_t* boucle : {u"127.0.0.1", u"::1", u"127.1.2.3"}) {
    EXPECT_TRUE(EstAdresseDuPoste(boucle, true));
    EXPECT_FALSE(EstAdresseDuPoste(boucle, false));
  }
  // Text that is not a numeric address gives false rather than an exception, and localhost is not
  // resolved.
  for (const char16_t* autre : {u"192.0.2.1", u"2001:db8::1", u"pas une adresse", u"", u"10.0.0", u"localhost"})
    EXPECT_FALSE(EstAdresseDuPoste(autre, true)) << StringVersUtf8(autre);
  const std::vector<String> ipv4 = GetAdressesIpPoste();
  for (const String& adresse : ipv4) {
    TAdresseIp octets;
    EXPECT_TRUE(TryChaineEnAdresseIp(adresse, octets) && octets.size() == 4) << StringVersUtf8(adresse);
  }
  // Splitting the joined text must give back as many pieces as the list has entries.
  EXPECT_EQ(DecouperChaine(GetAdressesIpPosteEnChaine(), u", ", -1, false).size(), ipv4.size());
}

TEST(UtilitairesWinsock, TaillesDesBuffersDUnSocket) {
  // Port 0 lets the system pick a free port, which Port() then reports.
  platform::TEcouteurTcp ecouteur("127.0.0.1", 0);
  platform::TSocketTcp client = platform::TSocketTcp::Connecter("127.0.0.1", ecouteur.Port());
  DefinirTailleBuffersSocket(client, 65536, 32768);
  int32_t reception = 0;
  int32_t emission = 0;
  LireTailleBuffersSocket(client, reception, emission);
  // The system may round or double what it is given.
  EXPECT_GE(reception, 65536);
  EXPECT_GE(emission, 32768);
  DefinirTailleBuffersSocket(client, 0, -1);  // nothing set
  int32_t receptionApres = 0;
  int32_t emissionApres = 0;
  LireTailleBuffersSocket(client, receptionApres, emissionApres);
  EXPECT_EQ(receptionApres, reception);
  EXPECT_EQ(emissionApres, emission);

  platform::TSocketTcp ferme;
  DefinirTailleBuffersSocket(ferme, 65536, 65536);  // failures ignored
  // Both outputs still hold the sizes read earlier, so the zeros below prove that a failed read
  // overwrites them.
  LireTailleBuffersSocket(ferme, reception, emission);
  EXPECT_EQ(reception, 0);
  EXPECT_EQ(emission, 0);
}

// A python3 process holds a TCP port, an IPv4 UDP port and an IPv6 UDP port
// on loopback; the owners are named while it lives, nobody once it ends.
TEST(UtilitairesWinsock, ProgrammesQuiTiennentUnPort) {
  // Binding to port 0 avoids clashes with other programs. The flush sends the port numbers while
  // the child is still running, and the read on standard input keeps its sockets open until the
  // test closes that input.
  const std::string script =
      "import socket, sys\n"
      "t = socket.socket(); t.bind(('127.0.0.1', 0)); t.listen()\n"
      "u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); u.bind(('127.0.0.1', 0))\n"
      "u6 = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM); u6.bind(('::1', 0))\n"
      "print(t.getsockname()[1], u.getsockname()[1], u6.getsockname()[1], flush=True)\n"
      "sys.stdin.read()\n";
  uint16_t tcp = 0, udp = 0, udp6 = 0;
  {
    platform::TProcessusEnfant python("/usr/bin/python3", {"python3", "-c", script});
    const std::optional<std::string> ligne = python.LireLigne();
    ASSERT_TRUE(ligne);
    std::istringstream(*ligne) >> tcp >> udp >> udp6;
    // A port still at 0 means the line was missing a number.
    ASSERT_TRUE(tcp && udp && udp6) << *ligne;
    EXPECT_EQ(GetNomApplicationPortTcp(tcp), u"python3");
    EXPECT_EQ(GetNomApplicationPortUdp(udp), u"python3");
    EXPECT_EQ(GetNomApplicationPortUdp6(udp6), u"python3");
    EXPECT_EQ(GetNomApplicationPortUdp(udp6), u"");  // the IPv4 table only
    EXPECT_EQ(EActivationImpossible(tcp).Message(),
              Format(u"Impossible d'activer l'application sur le port TCP %d car l'application python3 utilise ce port.",
                     int32_t{tcp}));
    // End of input lets the script return; waiting for its exit ensures that its sockets are
    // closed before the port is looked up again.
    python.FermerEntree();
    EXPECT_EQ(python.Attendre(), 0);
  }
  // Once the child is gone its port is free, unless another program of the
  // machine was given it since (a test beside this one, bound or connecting
  // from that port): the message of a free port is checked only while free.
  const bool libreAvant = GetNomApplicationPortTcp(tcp).empty();
  const EActivationImpossible libre(tcp);
  EXPECT_EQ(libre.PortNum(), tcp);
  if (libreAvant && GetNomApplicationPortTcp(tcp).empty()) {
    EXPECT_EQ(libre.Message(), Format(u"Impossible d'activer l'application sur le port TCP %d. Vérifiez qu'il n'est pas "
                                      u"déjà utilisé par une autre application.",
                                      int32_t{tcp}));
  }
  // Handlers that catch the network base class must also receive this exception.
  EXPECT_TRUE(dynamic_cast<const EExceptionReseau*>(&libre));
}

TEST(UtilitairesWinsock, DemarrageEtFinalisation) {
  TListesFinalisationIsolees isolees;
  // Earlier tests in the same process may have started the layer, so the test begins from a known
  // stopped state.
  TSingletonInitialisationWinsock::Finaliser();
  EXPECT_FALSE(TSingletonInitialisationWinsock::EstInitialise());
  InitialiserWinsock();
  InitialiserWinsock();  // registered once
  EXPECT_TRUE(TSingletonInitialisationWinsock::EstInitialise());
  // Running the early finalisation stage must stop the layer, which shows that starting it also
  // registered it for that stage.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_FALSE(TSingletonInitialisationWinsock::EstInitialise());
  // The returned text is irrelevant; the call is made for its side effect of starting the layer
  // again.
  SockAddrEnChaine(SockAddr("1.2.3.4", 0));  // every helper starts it
  EXPECT_TRUE(TSingletonInitialisationWinsock::EstInitialise());
}

// The update helper accepts any type with these two address fields. The third field is a witness
// that nothing else is written.
struct TEtatServeurDeTest {
  std::vector<String> ListeAdressesEcoutes;
  String AdresseEcoute;
  int32_t Autre = 7;
};

TEST(UtilitairesWinsock, AdressesDEcouteDUnServeur) {
  struct TCas {
    const char16_t* Propre;
    const char16_t* Texte;
    std::vector<String> Liste;
    const char16_t* Adresse;
  };
  const TCas cas[] = {
      {u"127.0.0.1", u"", {u"ancienne"}, u"127.0.0.1"},  // empty text: unchanged
      {u"127.0.0.1", u"texte", {u"10.0.0.1", u"10.0.0.2", u"127.0.0.1"}, u"texte"},
      {u"0:0::1", u"texte", {u"10.0.0.1", u"10.0.0.2", u"::1"}, u"texte"},
      {u"10.0.0.3", u"texte", {u"10.0.0.1", u"10.0.0.2"}, u"texte"},
      {u"pas une adresse", u"texte", {u"10.0.0.1", u"10.0.0.2"}, u"texte"},
  };
  for (const TCas& c : cas) {
    // The third field is left to its default of 7, the value checked after the update.
    TEtatServeurDeTest etat{{u"ancienne"}, c.Propre};
    MajAdressesEcouteServeur(etat, {u"10.0.0.1", u"10.0.0.2"}, c.Texte);
    EXPECT_EQ(etat.ListeAdressesEcoutes, c.Liste) << StringVersUtf8(c.Propre);
    EXPECT_EQ(etat.AdresseEcoute, c.Adresse);
    EXPECT_EQ(etat.Autre, 7);
  }
}

}  // namespace
}  // namespace ql::test_UtilitairesWinsock

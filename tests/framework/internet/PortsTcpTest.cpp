#include "framework/internet/PortsTcp.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "framework/base/Exception.h"
#include "framework/reseau/AdressesIp.h"
#include "framework/texte/Chaine.h"
#include "platform/Processus.h"
#include "platform/ProcessusEnfant.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_PortsTcp {
namespace {

constexpr char kIp[] = "/usr/sbin/ip";

TEST(PortsTcp, CategoriesDesPortsEtDesTextes) {
  struct TCas {
    const char16_t* Texte;
    TypeCategoriePortTcp Categorie;
    uint16_t Port;
  };
  const TCas cas[] = {
      {u"", kPortTcpNul, 0},          {u"0", kPortTcpNul, 0},
      {u"1", kPortTcpReserve, 1},     {u"1023", kPortTcpReserve, 1023},
      {u"1024", kPortTcpEnregistre, 1024}, {u"49151", kPortTcpEnregistre, 49151},
      {u"49152", kPortTcpDynamique, 49152}, {u"65535", kPortTcpDynamique, 65535},
      {u"65536", kPortTcpHorsLimites, 0}, {u"70000", kPortTcpHorsLimites, 0},
      {u"-1", kPortTcpHorsLimites, 0},  {u"http", kPortTcpReserve, 80},
      {u"https", kPortTcpReserve, 443}, {u"service-inconnu-ql", kPortTcpServiceInconnu, 0},
  };
  for (const TCas& c : cas) {
    uint16_t port = 1234;
    EXPECT_EQ(LirePortTcp(c.Texte, port), c.Categorie) << StringVersUtf8(c.Texte);
    EXPECT_EQ(port, c.Port) << StringVersUtf8(c.Texte);
  }
  EXPECT_EQ(PortTcpDepuisChaine(u"https"), 443);
  EXPECT_EQ(MessageLeve([] { PortTcpDepuisChaine(u"70000"); }), u"70000 n'est pas un numéro de port valide.");
  EXPECT_EQ(MessageLeve([] { PortTcpDepuisChaine(u""); }), u" n'est pas un numéro de port valide.");
  EXPECT_EQ(PortEnChaine(0), u"");
  EXPECT_EQ(PortEnChaine(8080), u"8080");
}

TEST(PortsTcp, VerificationDeLaSaisie) {
  const uint16_t interdits[] = {80, 8080};
  struct TCas {
    const char16_t* Texte;
    bool SansAvertissement;
    bool Interdits;
    bool Resultat;
    String Message;
  };
  const String avertissement80 =
      u"80 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité avec "
      u"d'autres applications.";
  const TCas cas[] = {
      {u"http", false, false, true, avertissement80},
      {u"http", true, false, true, u""},
      {u"80", false, true, false, u"Le port 80 n'est pas autorisé dans ce contexte"},
      {u"8080", false, true, false, u"Le port 8080 n'est pas autorisé dans ce contexte"},
      {u"8080", false, false, true, u""},
      {u"70000", false, false, false, u"70000 n'est pas un numéro de port valide."},
      {u"", false, false, false, u"0 n'est pas un numéro de port valide."},
      {u"service-inconnu-ql", false, false, false,
       u"Impossible de trouver le service service-inconnu-ql. Vérifier l'orthographe ou définir le service."},
  };
  for (const TCas& c : cas) {
    uint16_t port = 0;
    String message = u"avant";
    const std::span<const uint16_t> liste = c.Interdits ? std::span<const uint16_t>(interdits) : std::span<const uint16_t>();
    EXPECT_EQ(VerifierSaisiePortTcp(c.Texte, c.SansAvertissement, liste, port, message), c.Resultat)
        << StringVersUtf8(c.Texte);
    EXPECT_EQ(message, c.Message) << StringVersUtf8(c.Texte);
  }
}

// The addresses `ip -j addr` lists for this machine.
std::vector<std::string> AdressesSelonIp() {
  platform::TProcessusEnfant ip(kIp, {kIp, "-j", "addr"});
  std::string json;
  while (std::optional<std::string> ligne = ip.LireLigne()) json += *ligne;
  EXPECT_EQ(ip.Attendre(), 0);
  std::vector<std::string> adresses;
  const std::regex local("\"local\":\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), local); it != std::sregex_iterator(); ++it)
    adresses.push_back((*it)[1]);
  return adresses;
}

TEST(PortsTcp, AdressesDeCetteMachine) {
  ASSERT_TRUE(platform::CheminExiste(kIp)) << "scripts/installer-dependances.sh installs iproute2";
  const std::vector<std::string> adresses = AdressesSelonIp();
  ASSERT_FALSE(adresses.empty());
  for (const std::string& adresse : adresses) {
    EXPECT_TRUE(EstAdresseDeCetteMachine(Utf8VersString(adresse), true)) << adresse;
  }
  for (const char16_t* boucle : {u"127.0.0.1", u"::1", u"127.1.2.3"}) {
    EXPECT_TRUE(EstAdresseDeCetteMachine(boucle, true));
    EXPECT_FALSE(EstAdresseDeCetteMachine(boucle, false));
  }
  for (const char16_t* autre : {u"192.0.2.1", u"2001:db8::1", u"pas une adresse", u"", u"10.0.0", u"localhost"})
    EXPECT_FALSE(EstAdresseDeCetteMachine(autre, true)) << StringVersUtf8(autre);
  for (const String& adresse : DecouperChaine(AdressesIPv4LocalesEnTexte(), u", ", -1, false)) {
    std::vector<uint8_t> octets;
    EXPECT_TRUE(TryChaineEnAdresseIp(adresse, octets) && octets.size() == 4) << StringVersUtf8(adresse);
  }
}

TEST(PortsTcp, AdressesDeSockets) {
  const platform::TAdresseSocket ipv4 = platform::AdresseDepuisOctets({10, 0, 0, 1}, 443);
  EXPECT_EQ(SockAddrEnChaine(ipv4), u"10.0.0.1:443");
  EXPECT_EQ(SockAddrEnChaine(platform::AdresseDepuisOctets(*platform::OctetsAdresseIp("::1"), 443)), u"[::1]:443");
  EXPECT_EQ(SockAddrEnChaine(platform::AdresseDepuisOctets(*platform::OctetsAdresseIp("fe80::2"), 0)), u"fe80::2");
  EXPECT_EQ(MessageLeve([] { SockAddrEnChaine(platform::TAdresseSocket{}); }),
            u"Adresse invalide (WSAAddressToString, 10047) : Famille d'adresses non prise en charge");
  EXPECT_EQ(&VerifierFamilleIPv4(ipv4), &ipv4);
  EXPECT_EQ(MessageLeve([&] { VerifierFamilleIPv6(ipv4); }), u"L'adresse n'est pas une adresse valide pour ce protocole.");
  EXPECT_EQ(SockAddrEnOctets(ipv4), (std::vector<uint8_t>{10, 0, 0, 1}));
  EXPECT_EQ(MessageLeve([] { SockAddrEnOctets(platform::TAdresseSocket{}); }),
            u"L'adresse n'est pas une adresse valide pour ce protocole.");
}

}  // namespace
}  // namespace ql::test_PortsTcp

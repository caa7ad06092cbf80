/*
 * Checks the publication settings: their conversion from the older V1 record, the URLs derived
 * from them, and the two methods that change them. The conversion turns port texts into numbers.
 * The listen prefix and the local URL are computed from address, port, security flag, root and
 * machine name, and the public URL falls back to the local one when no public address is stored.
 * The setter tests therefore check both the stored field and the resulting URL.
 */
#include "comm/Type_ParametresPublication.h"

#include <gtest/gtest.h>

#include "framework/internet/ExceptionWinhttp.h"

namespace ql::test_Type_ParametresPublication {
namespace {

// Fills every V1 field with a fixed value except the three ports, which stay texts here so that a
// test can pass any spelling through the conversion.
TypeParametresPublicationV1 AncienAvecPorts(String AEcoute, String AAdmin, String APublic) {
  TypeParametresPublicationV1 ancien;
  ancien.AdresseIPEcoute = u"0.0.0.0";
  ancien.PortTcpEcoute = std::move(AEcoute);
  ancien.AdresseIPEcouteAdmin = u"127.0.0.1";
  ancien.PortTcpAdmin = std::move(AAdmin);
  ancien.Chiffre = true;
  ancien.Racine = u"kx";
  ancien.AdressesIPLocale = {u"10.0.0.1", u"fe80::1"};
  ancien.NomMachineLocal = u"Serveur";
  ancien.AdressePublique = u"https://exemple.fr/kx/";
  ancien.PortTcpPublic = std::move(APublic);
  ancien.DateDerniereUtilisation = 45000.5;
  return ancien;
}

TEST(TypeParametresPublicationV1, ConversionCopiesEveryFieldAndReadsThePorts) {
  // Three different ports reveal a mix-up between fields; 0 and 65535 are the two ends of the
  // uint16_t range and must both survive.
  const auto parametres = static_cast<TypeParametresPublication>(AncienAvecPorts(u"8080", u"0", u"65535"));
  TypeParametresPublication attendu;
  attendu.AdresseIPEcoute = u"0.0.0.0";
  attendu.PortTcpEcoute = 8080;
  attendu.AdresseIPEcouteAdmin = u"127.0.0.1";
  attendu.PortTcpAdmin = 0;
  attendu.Chiffre = true;
  attendu.Racine = u"kx";
  attendu.AdressesIPLocale = {u"10.0.0.1", u"fe80::1"};
  attendu.NomMachineLocal = u"Serveur";
  attendu.AdressePublique = u"https://exemple.fr/kx/";
  attendu.PortTcpPublic = 65535;
  attendu.DateDerniereUtilisation = 45000.5;
  EXPECT_EQ(parametres, attendu);
}

TEST(TypeParametresPublicationV1, PortTextsThatAreNoPortGiveZero) {
  // A text must be a port as a whole: "80a" is not cut down to 80, "-1" does not wrap to 65535,
  // and 65536 is one past the largest value. Failure gives 0 without an exception.
  for (const String texte : {u"abc", u"", u"65536", u"-1", u"80a", u"99999999999"}) {
    const auto parametres = static_cast<TypeParametresPublication>(AncienAvecPorts(texte, texte, texte));
    EXPECT_EQ(parametres.PortTcpEcoute, 0) << StringVersUtf8(texte);
    EXPECT_EQ(parametres.PortTcpAdmin, 0);
    EXPECT_EQ(parametres.PortTcpPublic, 0);
  }
}

struct CasUrlsPublication {
  String Adresse;
  uint16_t Port;
  bool Chiffre;
  String Racine;
  String Machine;
  String Ecoute;
  String Locale;
};

TEST(TypeParametresPublication, ListenPrefixAndLocalUrlFollowAddressPortSecurityAndRoot) {
  const CasUrlsPublication cas[] = {
      {u"0.0.0.0", 8080, false, u"kx", u"Poste", u"http://+:8080/kx/", u"http://poste:8080/kx/"},
      {u"", 443, true, u"", u"POSTE.Exemple.FR", u"https://+:443/", u"https://poste.exemple.fr"},
      {u"192.168.1.20", 0, false, u"kx", u"Poste", u"http://192.168.1.20:0/kx/", u"http://poste/kx/"},
      {u"192.168.1.20", 0, true, u"kx", u"Poste", u"https://192.168.1.20:0/kx/", u"https://poste:80/kx/"},
      {u"10.0.0.1", 80, false, u"/kx", u"Poste", u"http://10.0.0.1:80//kx/", u"http://poste//kx/"},
      {u"fe80::1", 8080, false, u"kx", u"", u"http://[fe80::1]:8080/kx/", u""},
      {u"poste.local", 21201, true, u"a/b", u"Poste", u"https://poste.local:21201/a/b/", u"https://poste:21201/a/b/"},
  };
  for (const auto& c : cas) {
    TypeParametresPublication parametres;
    parametres.AdresseIPEcoute = c.Adresse;
    parametres.PortTcpEcoute = c.Port;
    parametres.Chiffre = c.Chiffre;
    parametres.Racine = c.Racine;
    parametres.NomMachineLocal = c.Machine;
    EXPECT_EQ(parametres.GetUrlEcoute(), c.Ecoute) << StringVersUtf8(c.Ecoute);
    EXPECT_EQ(parametres.GetUrlLocale(), c.Locale) << StringVersUtf8(c.Ecoute);
    // No public address is set in these rows, so the public URL must equal the local one, even
    // when that is empty.
    EXPECT_EQ(parametres.GetUrlPublique(), c.Locale) << StringVersUtf8(c.Ecoute);
  }
}

TypeParametresPublication PublicationLocaleKx() {
  TypeParametresPublication parametres;
  parametres.PortTcpEcoute = 8080;
  parametres.Racine = u"kx";
  parametres.NomMachineLocal = u"Poste";
  return parametres;
}

TEST(TypeParametresPublication, PublicAddressIsNormalisedAndClearedWhenItIsTheLocalUrl) {
  struct Cas {
    String Saisie;
    String Stockee;
  };
  const Cas cas[] = {
      {u"http://POSTE:8080/kx", u""},
      {u"  http://poste:8080/kx/ ", u""},
      {u"HTTP://Poste:8080/kx/", u""},
      {u"", u""},
      {u"https://Planning.Exemple.FR/kx", u"https://planning.exemple.fr/kx/"},
      {u"http://planning.exemple.fr", u"http://planning.exemple.fr/"},
      {u"http://poste:8081/kx/", u"http://poste:8081/kx/"},
      {u"https://poste:8080/kx/", u"https://poste:8080/kx/"},
      {u"http://Poste:8080/KX", u"http://poste:8080/KX/"},
  };
  for (const auto& c : cas) {
    auto parametres = PublicationLocaleKx();
    // An earlier address is present so that an empty result proves the setter cleared it.
    parametres.AdressePublique = u"https://ancienne.fr/";
    parametres.SetAdressePublique(c.Saisie);
    EXPECT_EQ(parametres.AdressePublique, c.Stockee) << StringVersUtf8(c.Saisie);
    EXPECT_EQ(parametres.GetUrlPublique(), c.Stockee.empty() ? u"http://poste:8080/kx/" : c.Stockee)
        << StringVersUtf8(c.Saisie);
  }
}

TEST(TypeParametresPublication, TextThatIsNoUrlRaisesTheUrlErrorAndKeepsTheAddress) {
  // Blanks alone are an error, whereas the empty text clears the address. The setter must reject
  // the text before it touches the stored value.
  for (const String texte : {u"planning.exemple.fr", u"http:/poste/", u"http://:8080/", u"http://poste:99999/",
                             u"mailto:x@y", u"   "}) {
    auto parametres = PublicationLocaleKx();
    parametres.AdressePublique = u"https://ancienne.fr/";
    EXPECT_THROW(parametres.SetAdressePublique(texte), EExceptionWinhttp) << StringVersUtf8(texte);
    EXPECT_EQ(parametres.AdressePublique, u"https://ancienne.fr/");
  }
}

TEST(TypeParametresPublication, HostStationSetsNameAndAddressesWithAConcreteListenAddress) {
  struct Cas {
    String Ecoute;
    String Poste;
    std::vector<String> Adresses;
    String Machine;
  };
  const std::vector<String> locales = {u"10.0.0.5", u"fe80::5"};
  const Cas cas[] = {
      {u"192.168.1.20", u"", {u"ancienne"}, u"Ancien"},
      {u"192.168.1.20", u"Poste", {u"10.0.0.5", u"fe80::5", u"192.168.1.20"}, u"Poste"},
      {u"0.0.0.0", u"Poste", locales, u"Poste"},
      {u"", u"Poste", locales, u"Poste"},
      {u"::", u"Poste", locales, u"Poste"},
      {u"255.255.255.255", u"Poste", locales, u"Poste"},
      {u"poste.local", u"Poste", locales, u"Poste"},
      {u"2001:db8::7", u"Poste", {u"10.0.0.5", u"fe80::5", u"2001:db8::7"}, u"Poste"},
      {u"127.0.0.1", u"Poste", {u"10.0.0.5", u"fe80::5", u"127.0.0.1"}, u"Poste"},
  };
  for (const auto& c : cas) {
    TypeParametresPublication parametres;
    parametres.AdresseIPEcoute = c.Ecoute;
    parametres.AdressesIPLocale = {u"ancienne"};
    parametres.NomMachineLocal = u"Ancien";
    parametres.AffecterPosteHote(locales, c.Poste);
    EXPECT_EQ(parametres.AdressesIPLocale, c.Adresses) << StringVersUtf8(c.Ecoute);
    EXPECT_EQ(parametres.NomMachineLocal, c.Machine) << StringVersUtf8(c.Ecoute);
    EXPECT_EQ(parametres.AdresseIPEcoute, c.Ecoute);
  }
}

}  // namespace
}  // namespace ql::test_Type_ParametresPublication

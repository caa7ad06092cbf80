#include "comm/Type_ParametresPublication.h"

#include <gtest/gtest.h>

namespace ql::test_Type_ParametresPublication {
namespace {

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
  for (const String texte : {u"abc", u"", u"65536", u"-1", u"80a", u"99999999999"}) {
    const auto parametres = static_cast<TypeParametresPublication>(AncienAvecPorts(texte, texte, texte));
    EXPECT_EQ(parametres.PortTcpEcoute, 0) << StringVersUtf8(texte);
    EXPECT_EQ(parametres.PortTcpAdmin, 0);
    EXPECT_EQ(parametres.PortTcpPublic, 0);
  }
}

}  // namespace
}  // namespace ql::test_Type_ParametresPublication

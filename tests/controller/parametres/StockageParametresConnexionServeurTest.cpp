// The connection settings store writing a real TCP server's settings and the
// announcement's into a real settings file, read back by xmllint.
#include "controller/parametres/StockageParametresConnexionServeur.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/tcp/VclServeur.h"
#include "framework/application/InformationApplication.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_StockageParametresConnexionServeur {
namespace {

IPtr<IServeur> ServeurTcp(uint16_t APort) {
  return Creer<TQLServeurLicences>(Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur,
                                                                  TypeVersion::Create({2025, 8}), win64, FRANCE,
                                                                  seAucune),
                                   APort, nullptr, nullptr, nullptr);
}

// The node holds version 2 and its elements in order, the announcement's
// in their own form; each write replaces the node whole, so a write without
// announcement settings leaves none behind.
TEST(StockageParametresConnexionServeur, EachWriteReplacesTheNodeWholeAtVersionTwo) {
  test::TFichierParametresDeTest fichier;
  const IPtr<TStockageParametresConnexionServeur> stockage =
      Creer<TStockageParametresConnexionServeur>(fichier.Ouvrir());
  const IPtr<IServeur> serveur = ServeurTcp(8295);
  serveur->SetAdresseLocale(u"127.0.0.1");
  serveur->SetDeconnecterClientsMorts(true);
  TParamSignalementUdp signalement = TParamSignalementUdp::CreateStd(21200);
  signalement.FAdresseGroupeMulticastV4 = ChaineEnSockAddr(platform::kFamilleIPv4, u"239.1.2.3");
  stockage->EcrireParametresConnexion(*serveur, &signalement);

  const std::string noeud = "/ROOT/ParametresConnexionServeur";
  EXPECT_EQ(fichier.LireXPath("count(" + noeud + ")"), "1");
  EXPECT_EQ(fichier.LireXPath("string(" + noeud + "/@VERSION)"), "2");
  struct TCas {
    std::string XPath;
    std::string Attendu;
  };
  for (const TCas& c : {TCas{"name(" + noeud + "/*[1])", "DeconnexionClientsTcpMuets"},
                        TCas{"string(" + noeud + "/*[1])", "true"},
                        TCas{"name(" + noeud + "/*[2])", "PortTCP"},
                        TCas{"string(" + noeud + "/*[2])", "8295"},
                        TCas{"name(" + noeud + "/*[3])", "AdresseEcoute"},
                        TCas{"string(" + noeud + "/*[3])", "127.0.0.1"},
                        TCas{"name(" + noeud + "/*[4])", "ServeurSignalementUdp"},
                        TCas{"count(" + noeud + "/*)", "4"},
                        TCas{"string(" + noeud + "/ServeurSignalementUdp/AdresseGroupeMulticastV4)", "239.1.2.3"},
                        TCas{"string(" + noeud + "/ServeurSignalementUdp/PortUdp)", "21200"}})
    EXPECT_EQ(fichier.LireXPath(c.XPath), c.Attendu) << c.XPath;

  serveur->SetPortLocal(0);
  serveur->SetDeconnecterClientsMorts(false);
  stockage->EcrireParametresConnexion(*serveur, nullptr);
  EXPECT_EQ(fichier.LireXPath("count(" + noeud + ")"), "1");
  EXPECT_EQ(fichier.LireXPath("count(" + noeud + "/ServeurSignalementUdp)"), "0");
  EXPECT_EQ(fichier.LireXPath("concat(" + noeud + "/DeconnexionClientsTcpMuets, '|', " + noeud + "/PortTCP)"),
            "false|0");
}

}  // namespace
}  // namespace ql::test_StockageParametresConnexionServeur

// The connection settings store writing a real TCP server's settings and the
// announcement's into a real settings file, read back by xmllint.
#include "controller/parametres/StockageParametresConnexionServeur.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/tcp/VclServeur.h"
#include "framework/application/InformationApplication.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_StockageParametresConnexionServeur {
namespace {

// The tests use this server only as a holder of settings: they call its setters and getters and
// nothing that starts it.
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
  // One store makes both writes, so the second one meets the node left by the first.
  test::TFichierParametresDeTest fichier;
  const IPtr<TStockageParametresConnexionServeur> stockage =
      Creer<TStockageParametresConnexionServeur>(fichier.Ouvrir());
  const IPtr<IServeur> serveur = ServeurTcp(8295);
  serveur->SetAdresseLocale(u"127.0.0.1");
  serveur->SetDeconnecterClientsMorts(true);
  TParamSignalementUdp signalement = TParamSignalementUdp::CreateStd(21200);
  // The address is held as a socket address, while the file must show it as text again, 239.1.2.3.
  signalement.FAdresseGroupeMulticastV4 = ChaineEnSockAddr(platform::kFamilleIPv4, u"239.1.2.3");
  stockage->EcrireParametresConnexion(*serveur, &signalement);

  const std::string noeud = "/ROOT/ParametresConnexionServeur";
  // A count of one, here and after the second write, shows that writing does not add a second node
  // beside the first.
  EXPECT_EQ(fichier.LireXPath("count(" + noeud + ")"), "1");
  EXPECT_EQ(fichier.LireXPath("string(" + noeud + "/@VERSION)"), "2");
  struct TCas {
    std::string XPath;
    std::string Attendu;
  };
  // The positions in the XPath expressions pin the order of the elements, and the count of 4 rules
  // out an extra one. The fields of the announcement are looked up by name, so their order is not
  // checked here.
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

  // Zero and false are the values most easily taken for missing ones. They must still be written
  // out, as "false|0".
  serveur->SetPortLocal(0);
  serveur->SetDeconnecterClientsMorts(false);
  // A null pointer means no announcement settings. The element from the first write must then be
  // gone, which shows that the old node is not merely updated.
  stockage->EcrireParametresConnexion(*serveur, nullptr);
  EXPECT_EQ(fichier.LireXPath("count(" + noeud + ")"), "1");
  EXPECT_EQ(fichier.LireXPath("count(" + noeud + "/ServeurSignalementUdp)"), "0");
  EXPECT_EQ(fichier.LireXPath("concat(" + noeud + "/DeconnexionClientsTcpMuets, '|', " + noeud + "/PortTCP)"),
            "false|0");
}

// Path of the node for the tests below.
const std::string kNoeud = "/ROOT/ParametresConnexionServeur";

// What the TCP server and the announcement hold after a read.
std::string Etat(IServeur& AServeur, const TParamSignalementUdp& ASignalement) {
  return StringVersUtf8(AServeur.GetAdresseLocale()) + "|" + std::to_string(AServeur.GetPortLocal()) + "|" +
         (AServeur.GetDeconnecterClientsMorts() ? "muets" : "-") + "|" + std::to_string(ASignalement.FPortUdp) +
         "|" + (ASignalement.FEcouterIpV4 ? "v4" : "-");
}

// Without the node, the first read writes it from the server's current
// values (port 21200) in the node's order; a version-1 node is replaced the
// same way, its values ignored.
TEST(StockageParametresConnexionServeur, WithoutAUsableNodeTheFirstReadWritesTheCurrentValues) {
  // The second content has a port of 4444, different from the server's 21200, so a value taken
  // from the version 1 node would show in the checks.
  for (const std::string& contenu :
       {std::string("<ROOT VERSION=\"1.0\"/>"),
        std::string("<ROOT VERSION=\"1.0\"><ParametresConnexionServeur VERSION=\"1\"><PortTCP>4444</PortTCP>"
                    "<AdresseEcoute>10.0.0.1</AdresseEcoute></ParametresConnexionServeur></ROOT>")}) {
    SCOPED_TRACE(contenu);
    test::TFichierParametresDeTest fichier;
    fichier.Ecrire(contenu);
    const IPtr<IServeur> serveur = ServeurTcp(21200);
    TParamSignalementUdp signalement = TParamSignalementUdp::CreateStd(21200);
    // The store is a temporary that ends with this statement, and xmllint reads the file right
    // after it. The current values must therefore have reached the disk by then.
    Creer<TStockageParametresConnexionServeur>(fichier.Ouvrir())->LireParametresConnexion(*serveur, &signalement);
    EXPECT_EQ(serveur->GetPortLocal(), 21200);
    EXPECT_EQ(fichier.LireXPath("string(" + kNoeud + "/@VERSION)"), "2");
    // The same order as after an explicit write, so both ways of creating the node give one
    // layout.
    EXPECT_EQ(fichier.LireXPath("concat(name(" + kNoeud + "/*[1]), ',', name(" + kNoeud + "/*[2]), ',', name(" +
                                kNoeud + "/*[3]), ',', name(" + kNoeud + "/*[4]))"),
              "DeconnexionClientsTcpMuets,PortTCP,AdresseEcoute,ServeurSignalementUdp");
    EXPECT_EQ(fichier.LireXPath("string(" + kNoeud + "/PortTCP)"), "21200");
    EXPECT_EQ(fichier.LireXPath("string(" + kNoeud + "/ServeurSignalementUdp/PortUdp)"), "21200");
  }
}

// A version-2 node is loaded: empty items keep the server's values, "1" and
// "0" are booleans, the announcement is read when settings are given; the
// file stays as it was.
TEST(StockageParametresConnexionServeur, AVersionTwoNodeIsLoadedAndEmptyItemsKeepTheCurrentValues) {
  // Uses "false" and "0" on purpose, since both are valid forms of an XML boolean. The expected
  // state shows only the IPv4 flag.
  const std::string signalement =
      "<ServeurSignalementUdp><EcouterIpV4>false</EcouterIpV4><EcouterIpV6>0</EcouterIpV6><PortUdp>21300</PortUdp>"
      "</ServeurSignalementUdp>";
  struct TCas {
    std::string Elements;
    std::string Attendu;
  };
  // The first case replaces every value. In the second, the empty port and address keep 21200 and
  // ::1, "0" turns the disconnection off, and the announcement keeps its defaults for lack of an
  // element. In the third, a port of 0 is a real value and is applied, while the absent items stay
  // as they were.
  for (const TCas& c : {
           TCas{"<DeconnexionClientsTcpMuets>1</DeconnexionClientsTcpMuets><PortTCP>9001</PortTCP>"
                "<AdresseEcoute>127.0.0.1</AdresseEcoute>" + signalement,
                "127.0.0.1|9001|muets|21300|-"},
           TCas{"<DeconnexionClientsTcpMuets>0</DeconnexionClientsTcpMuets><PortTCP></PortTCP>"
                "<AdresseEcoute/>",
                "::1|21200|-|21200|v4"},
           TCas{"<PortTCP>0</PortTCP>", "::1|0|muets|21200|v4"},
       }) {
    SCOPED_TRACE(c.Elements);
    test::TFichierParametresDeTest fichier;
    const std::string contenu =
        "<ROOT VERSION=\"1.0\"><ParametresConnexionServeur VERSION=\"2\">" + c.Elements + "</ParametresConnexionServeur></ROOT>";
    fichier.Ecrire(contenu);
    const IPtr<IServeur> serveur = ServeurTcp(21200);
    // The starting values differ from those in the first case, so a kept value can be told from a
    // loaded one.
    serveur->SetAdresseLocale(u"::1");
    serveur->SetDeconnecterClientsMorts(true);
    TParamSignalementUdp annonce = TParamSignalementUdp::CreateStd(21200);
    Creer<TStockageParametresConnexionServeur>(fichier.Ouvrir())->LireParametresConnexion(*serveur, &annonce);
    EXPECT_EQ(Etat(*serveur, annonce), c.Attendu);
    // A usable node is only read: the file must stay the same to the byte, without even a change
    // of layout.
    EXPECT_EQ(fichier.Octets(), contenu);
  }
}

// Texts of the wrong type raise their conversion error; what was read
// before is already applied.
TEST(StockageParametresConnexionServeur, TextsOfTheWrongTypeRaiseTheirConversionError) {
  struct TCas {
    std::string Elements;
    String Message;
    uint16_t PortApres;
  };
  // In the first case the boolean fails before the port is reached, so 9001 is not applied. The
  // last two are numbers outside the range of a 16-bit port: cut down to 16 bits, 70000 would
  // become 4464 and -1 would become 65535, so they must raise an error instead.
  for (const TCas& c : {
           TCas{"<DeconnexionClientsTcpMuets>oui</DeconnexionClientsTcpMuets><PortTCP>9001</PortTCP>",
                u"oui n'est pas une valeur correcte pour un type xsd:boolean.", 21200},
           TCas{"<DeconnexionClientsTcpMuets>true</DeconnexionClientsTcpMuets><PortTCP>neuf</PortTCP>", u"neuf",
                21200},
           TCas{"<PortTCP>70000</PortTCP>", u"70000", 21200},
           TCas{"<PortTCP>-1</PortTCP>", u"-1", 21200},
       }) {
    SCOPED_TRACE(c.Elements);
    test::TFichierParametresDeTest fichier;
    fichier.Ecrire("<ROOT VERSION=\"1.0\"><ParametresConnexionServeur VERSION=\"2\">" + c.Elements +
                   "</ParametresConnexionServeur></ROOT>");
    const IPtr<IServeur> serveur = ServeurTcp(21200);
    const IPtr<TStockageParametresConnexionServeur> stockage =
        Creer<TStockageParametresConnexionServeur>(fichier.Ouvrir());
    // The announcement is left out with a null pointer, which the reading must accept.
    const String message =
        MessageLeve<EConvertError>([&] { stockage->LireParametresConnexion(*serveur, nullptr); });
    // Only a fragment is searched for, since for the ports the test relies on no more than the
    // faulty text being quoted in the message.
    EXPECT_NE(message.find(c.Message), String::npos) << StringVersUtf8(message);
    // The port must still be the server's own after the error, not a truncated or partly read
    // number.
    EXPECT_EQ(serveur->GetPortLocal(), c.PortApres);
  }
}

// A node found only in the configuration model is loaded, then copied into
// the file's own document.
TEST(StockageParametresConnexionServeur, ANodeOfTheModelIsCopiedIntoTheFile) {
  test::TFichierParametresDeTest fichier;
  fichier.Ecrire("<ROOT VERSION=\"1.0\"/>");
  const IPtr<IServeur> serveur = ServeurTcp(21200);
  // The text given to Ouvrir is the configuration model, kept apart from the settings file, which
  // has no node of its own here.
  Creer<TStockageParametresConnexionServeur>(
      fichier.Ouvrir("<ROOT><ParametresConnexionServeur VERSION=\"2\"><PortTCP>9100</PortTCP>"
                     "<AdresseEcoute>127.0.0.1</AdresseEcoute></ParametresConnexionServeur></ROOT>"))
      ->LireParametresConnexion(*serveur, nullptr);
  // 9100 appears only in the model, so the server was loaded from there and did not keep its
  // 21200.
  EXPECT_EQ(serveur->GetPortLocal(), 9100);
  // The copy keeps version 2, so a later read finds a usable node in the file itself.
  EXPECT_EQ(fichier.LireXPath("concat(" + kNoeud + "/@VERSION, '|', " + kNoeud + "/PortTCP, '|', " + kNoeud +
                              "/AdresseEcoute)"),
            "2|9100|127.0.0.1");
}

// The public address is read from the file when the store is made, written
// only when it changes, and never taken from the model.
TEST(StockageParametresConnexionServeur, ThePublicAddressIsWrittenOnlyWhenItChanges) {
  test::TFichierParametresDeTest fichier;
  const std::string contenu =
      "<ROOT VERSION=\"1.0\"><InformationsAdressePubliqueTCP><Adresse>controleur.example</Adresse><Port>443</Port>"
      "</InformationsAdressePubliqueTCP></ROOT>";
  fichier.Ecrire(contenu);
  IPtr<TStockageParametresConnexionServeur> stockage = Creer<TStockageParametresConnexionServeur>(fichier.Ouvrir());
  String adresse;
  uint16_t port = 0;
  // The port comes back as the return value, and the address through the first argument.
  EXPECT_EQ(stockage->GetAdressePubliqueTcp(adresse, port), 443);
  EXPECT_EQ(adresse, u"controleur.example");
  // The same pair again: nothing may be written, and the byte comparison would reveal even a
  // rewrite with another layout.
  stockage->SetAdressePubliqueTcp(u"controleur.example", 443);
  EXPECT_EQ(fichier.Octets(), contenu);

  // A change of the port alone is enough to cause a write; the address is written with it.
  stockage->SetAdressePubliqueTcp(u"controleur.example", 8443);
  EXPECT_EQ(fichier.LireXPath("concat(/ROOT/InformationsAdressePubliqueTCP/Adresse, '|', "
                              "/ROOT/InformationsAdressePubliqueTCP/Port)"),
            "controleur.example|8443");
  // A new store has to load the pair from the file, so 8443 cannot come from the memory of the
  // previous one.
  stockage = Creer<TStockageParametresConnexionServeur>(fichier.Ouvrir());
  EXPECT_EQ(stockage->GetAdressePubliqueTcp(adresse, port), 8443);

  test::TFichierParametresDeTest vide;
  vide.Ecrire("<ROOT VERSION=\"1.0\"/>");
  stockage = Creer<TStockageParametresConnexionServeur>(vide.Ouvrir(
      "<ROOT><InformationsAdressePubliqueTCP><Adresse>modele</Adresse><Port>1</Port>"
      "</InformationsAdressePubliqueTCP></ROOT>"));
  // The model offers "modele" and port 1, but both are ignored. The address still held the earlier
  // host name, so the call also has to empty it when nothing is stored.
  EXPECT_EQ(stockage->GetAdressePubliqueTcp(adresse, port), 0);
  EXPECT_EQ(adresse, u"");
}

}  // namespace
}  // namespace ql::test_StockageParametresConnexionServeur

/*
 * Checks how the security settings travel between an XML node of the configuration file and the
 * live engine and level. A test typically writes a file, calls Demarrer to build fresh objects and
 * read it, then looks at the engine, the level and the file's text. Changes made to the engine or
 * level reach the file through Ecrire, and another Demarrer shows whether they survive. Older
 * nodes, nodes coming from a model, damaged nodes and oversized lists are covered as well. The
 * memory bound is measured in a child process that runs a disabled test of this same program.
 */
#include "comm/blacklistage/StockageParametresSecurite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "comm/blacklistage/BlackListageClientServeur.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/configuration/I_RecuperateurConfiguration.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_StockageParametresSecurite {
namespace {

namespace fs = std::filesystem;

// Tests write the expected lists as CIDR text. The comparisons are on whole lists, so the order
// given here counts.
std::vector<TypeBlocIp> Blocs(std::initializer_list<StringView> ATextes) {
  std::vector<TypeBlocIp> blocs;
  for (StringView texte : ATextes) blocs.push_back(ChaineEnBlocIp(texte));
  return blocs;
}

// ANombre disjoint IPv6 ranges of the list kind AGenre, each giving 158
// blocks, as "IP" elements.
std::string PlagesIPv6Larges(int32_t ANombre, const std::string& AGenre) {
  // A range from ::1 to the last address but one of a /48 is the costly case: neither end is
  // aligned, so the blocks grow 1, 2, 4 up to 2^78 addresses and shrink again the same way, 79 on
  // each side. The index goes into the third group, in hexadecimal: 210 gives 2001:db8:d2::1.
  std::ostringstream elements;
  for (int32_t i = 1; i <= ANombre; ++i) {
    std::ostringstream groupe;
    groupe << std::hex << i;
    elements << "<IP genre=\"" << AGenre << "\" debut=\"2001:db8:" << groupe.str() << "::1\" fin=\"2001:db8:"
             << groupe.str() << ":ffff:ffff:ffff:ffff:fffe\"/>";
  }
  return elements.str();
}

// A settings model held in memory.
class TModeleParametres : public TImplemente<TObjetInterfacable, IRecuperateurConfiguration> {
 public:
  explicit TModeleParametres(const std::string& AXml) : TImplemente(true) {
    Modele = TXMLUtils::NouveauDocument();
    // A model text that does not parse shows up as a test failure here, not later as a missing
    // setting.
    EXPECT_TRUE(Modele->ChargerTexte(AXml));
  }
  // Saving does nothing, so whatever a test finds written must be in the settings file, not in the
  // model.
  void EnregistrerModele(const TDocumentDOM&) override {}
  TDocumentDOM RecupererModele() override { return Modele; }
  TDocumentDOM Modele;
};

// A settings file in a temporary folder and, for each "start", a new
// settings object, engine and level read from it.
class StockageParametresSecurite : public ::testing::Test {
 protected:
  fs::path Fichier() const { return FDossier.Chemin() / "config.xcfg"; }

  // The file is replaced as a whole. The stream is a temporary, closed at the end of the
  // statement, so the text is on disk before Demarrer reads it.
  void EcrireParametres(const std::string& ANoeuds) {
    std::ofstream(Fichier(), std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT VERSION=\"1.0\">"
                                               << ANoeuds << "</ROOT>";
  }

  // A new start: the settings file read again, an engine with its defaults,
  // level 3; then Lire.
  void Demarrer(IPtr<IRecuperateurConfiguration> AModele = nullptr) {
    Persistance = Creer<TPersistanceParametresApplicatif>(Utf8VersString(Fichier().string()), AModele, u"1.0");
    Moteur = std::make_unique<TBlackListageClientServeur>(0, 0, u"");
    // Back to the default, so that a level left by an earlier start cannot pass for one read from
    // the file.
    Niveau = 3;
    // The storage works on this engine and this level directly: Lire changes them, and Ecrire
    // takes whatever they hold at that moment. It is therefore made again after each new engine.
    Stockage = std::make_unique<TStockageParametresSecurite>(Persistance, *Moteur, Niveau);
    Stockage->Lire();
  }

  TDossierTemporaireTest FDossier;
  IPtr<TPersistanceParametresApplicatif> Persistance;
  std::unique_ptr<TBlackListageClientServeur> Moteur;
  int32_t Niveau = 3;
  // Declared last, so it is destroyed before the engine and the level it works on.
  std::unique_ptr<TStockageParametresSecurite> Stockage;
};

// The file has a node, but not the one looked for. Comparing the full text shows that reading
// alone adds no default node.
TEST_F(StockageParametresSecurite, SansNoeudLesValeursParDefautRestentEtRienNEstEcrit) {
  EcrireParametres("<Autre/>");
  const std::string avant = test::ContenuFichier(Fichier());
  Demarrer();
  EXPECT_EQ(Niveau, 3);
  EXPECT_TRUE(Moteur->FModeBlackListageMachine);
  EXPECT_FALSE(Moteur->FModePasDeBlacklistage);
  EXPECT_TRUE(Moteur->FGererParInterdiction);
  EXPECT_FALSE(Moteur->FFiltrageDesApplications);
  EXPECT_EQ(Moteur->GetBlocsIpBlacklistage(), TypeBlocsIpBlacklistage{});
  EXPECT_EQ(test::ContenuFichier(Fichier()), avant);

  // Without any file, none is made.
  fs::remove(Fichier());
  Demarrer();
  EXPECT_FALSE(fs::exists(Fichier()));
}

// Everything written is read back after a restart, in the node's own form.
TEST_F(StockageParametresSecurite, EcritureRelueApresRedemarrage) {
  Demarrer();
  // The level and the four flags are each set to the opposite of, or away from, what a new engine
  // starts with, so a setting lost on the way would come back as its default and be noticed.
  Niveau = 4;
  Moteur->FFiltrageDesApplications = true;
  Moteur->FGererParInterdiction = false;
  Moteur->FModePasDeBlacklistage = true;
  Moteur->FModeBlackListageMachine = false;
  TypeParametreInterdictionApplication interdiction;
  // The top bit is set on purpose: the value must be written and read as unsigned, 2147483657,
  // where a signed 32-bit form would give -2147483639.
  interdiction.FValeur = 0x80000009u;
  Moteur->SetInterdictionApplication(interdiction);
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdresseControlee] = Blocs({u"10.0.0.0/8", u"192.168.1.0/24"});
  blocs[ParametreSecurite_AdresseClientEchangeData] = Blocs({u"2001:db8::/32"});
  Moteur->SetBlocsIpBlacklistage(blocs);
  Stockage->Ecrire();

  const std::string texte = test::ContenuFichier(Fichier());
  EXPECT_NE(texte.find("<ParametresSecuriteClientServeur VERSION=\"2\">"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<NiveauSecurite>4</NiveauSecurite>"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<InterdictionApplication>2147483657</InterdictionApplication>"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<IP genre=\"ParametreSecurite_AdresseControlee\" debut=\"10.0.0.0\" fin=\"10.255.255.255\"/>"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("<IP genre=\"ParametreSecurite_AdresseClientEchangeData\" debut=\"2001:db8::\" "
                       "fin=\"2001:db8:ffff:ffff:ffff:ffff:ffff:ffff\"/>"),
            std::string::npos)
      << texte;
  // The children in their order.
  const std::vector<std::string> ordre = {"NiveauSecurite",        "FiltrageDesApplications", "GererParInterdiction",
                                          "InterdictionApplication", "ModePasDeBlacklistage", "ActiverModeMachine",
                                          "AdressesIPBlacklistage"};
  // Each search starts where the previous name was found, so a child written too early is not
  // found and the order is proven, not just the presence.
  size_t position = 0;
  for (const std::string& nom : ordre) {
    const size_t trouve = texte.find("<" + nom, position);
    ASSERT_NE(trouve, std::string::npos) << nom;
    position = trouve;
  }

  Demarrer();
  EXPECT_EQ(Niveau, 4);
  EXPECT_TRUE(Moteur->FFiltrageDesApplications);
  EXPECT_FALSE(Moteur->FGererParInterdiction);
  EXPECT_TRUE(Moteur->FModePasDeBlacklistage);
  EXPECT_FALSE(Moteur->FModeBlackListageMachine);
  EXPECT_EQ(Moteur->GetInterdictionApplication().FValeur, 0x80000009u);
  EXPECT_EQ(Moteur->GetBlocsIpBlacklistage(), blocs);
  // A node of the current version is not written again at start.
  EXPECT_EQ(test::ContenuFichier(Fichier()), texte);
}

// An entry that gives no usable range is skipped without stopping the reading: ends of two
// families, ends in reverse order, text that is no address, or no address at all. The kind is
// matched without regard to case, since an unknown kind would make Lire throw.
TEST_F(StockageParametresSecurite, CasLimitesDeLaVersion2) {
  EcrireParametres(
      "<ParametresSecuriteClientServeur VERSION=\"2\"><NiveauSecurite>7</NiveauSecurite>"
      "<ModePasDeBlacklistage>true</ModePasDeBlacklistage><AdressesIPBlacklistage>"
      "<IP genre=\"ParametreSecurite_AdresseInterdite\" adresse=\"10.1.1.1\"/>"
      "<IP genre=\"parametresecurite_adresseinterdite\" debut=\"10.0.0.1\" fin=\"::1\"/>"
      "<IP genre=\"ParametreSecurite_AdresseInterdite\" debut=\"10.0.0.9\" fin=\"10.0.0.5\"/>"
      "<IP genre=\"ParametreSecurite_AdresseInterdite\" debut=\"pas une adresse\"/>"
      "<IP genre=\"ParametreSecurite_AdresseInterdite\"/>"
      "<IP genre=\"ParametreSecurite_AdresseRelais\" debut=\"10.0.0.0\" fin=\"10.0.0.200\"/>"
      "<IP genre=\"ParametreSecurite_AdresseRelais\" debut=\"10.0.0.100\" fin=\"10.0.1.255\"/>"
      "</AdressesIPBlacklistage></ParametresSecuriteClientServeur>");
  Demarrer();
  EXPECT_EQ(Niveau, 3);  // 7 is no level
  EXPECT_TRUE(Moteur->FModePasDeBlacklistage);
  EXPECT_TRUE(Moteur->FModeBlackListageMachine);  // missing: kept
  const TypeBlocsIpBlacklistage blocs = Moteur->GetBlocsIpBlacklistage();
  // Only the single address is left of the five entries of this kind.
  EXPECT_EQ(blocs[ParametreSecurite_AdresseInterdite], Blocs({u"10.1.1.1/32"}));
  EXPECT_EQ(blocs[ParametreSecurite_AdresseRelais], Blocs({u"10.0.0.0/23"}));

  // The overlapping ranges are stored merged.
  Stockage->Ecrire();
  const std::string texte = test::ContenuFichier(Fichier());
  EXPECT_NE(texte.find("<IP genre=\"ParametreSecurite_AdresseRelais\" debut=\"10.0.0.0\" fin=\"10.0.1.255\"/>"),
            std::string::npos)
      << texte;
  // An entry read from the short form, with one address, is written back as a range whose two ends
  // are equal.
  EXPECT_NE(texte.find("<IP genre=\"ParametreSecurite_AdresseInterdite\" debut=\"10.1.1.1\" fin=\"10.1.1.1\"/>"),
            std::string::npos)
      << texte;
}

// The older node is read, then replaced at once by the new one.
TEST_F(StockageParametresSecurite, AncienNoeudLuPuisMigre) {
  // The older node packs its settings in one text, separated by semicolons, with colons inside
  // each. The spelling of the kind names is part of that format and must stay as it is. Names that
  // are not known, such as Autre and Inconnu, do not stop the reading.
  EcrireParametres(
      "<PARAMETRESSECURITECLIENTSERVEUR><TOUSPARAMETRES>version 1.0;"
      "IP:10.0.0.1:10.0.0.5:ParametreSecuriteClientServeur_AdresseInderdite:;"
      "IP:192.168.0.7::ParametreSecuriteClientServeur_AdresseControlee:;"
      "IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;"
      "BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:2;BOOLEAN:Autre:1;"
      "NiveauSecurite:2;Inconnu:x</TOUSPARAMETRES>"
      "<MODEPASDEBLACKLISTAGE>1</MODEPASDEBLACKLISTAGE></PARAMETRESSECURITECLIENTSERVEUR>");
  Demarrer();
  EXPECT_EQ(Niveau, 2);
  EXPECT_FALSE(Moteur->FGererParInterdiction);
  // The older text gives 2 here: a number other than 0 or 1 is still read as true.
  EXPECT_TRUE(Moteur->FFiltrageDesApplications);
  EXPECT_TRUE(Moteur->FModePasDeBlacklistage);
  EXPECT_EQ(Moteur->GetInterdictionApplication().FValeur, 0x8u);
  const TypeBlocsIpBlacklistage blocs = Moteur->GetBlocsIpBlacklistage();
  EXPECT_EQ(blocs[ParametreSecurite_AdresseInterdite], Blocs({u"10.0.0.1/32", u"10.0.0.2/31", u"10.0.0.4/31"}));
  // An empty end means a single address.
  EXPECT_EQ(blocs[ParametreSecurite_AdresseControlee], Blocs({u"192.168.0.7/32"}));

  const std::string texte = test::ContenuFichier(Fichier());
  // The search is case-sensitive, so the new node's mixed-case name does not match and only a
  // leftover older node would.
  EXPECT_EQ(texte.find("PARAMETRESSECURITECLIENTSERVEUR"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<ParametresSecuriteClientServeur VERSION=\"2\">"), std::string::npos) << texte;

  // The second start has only the migrated node to read, so equal values show that the conversion
  // lost none of those compared.
  Demarrer();
  EXPECT_EQ(Niveau, 2);
  EXPECT_EQ(Moteur->GetBlocsIpBlacklistage(), blocs);
  EXPECT_EQ(Moteur->GetInterdictionApplication().FValeur, 0x8u);
}

// A node of the model (the file has none) is written into the file.
TEST_F(StockageParametresSecurite, NoeudDuModeleEcritDansLeFichier) {
  EcrireParametres("");
  Demarrer(Creer<TModeleParametres>(
      "<ROOT><ParametresSecuriteClientServeur VERSION=\"2\"><NiveauSecurite>1</NiveauSecurite>"
      "</ParametresSecuriteClientServeur></ROOT>"));
  EXPECT_EQ(Niveau, 1);
  // Demarrer only calls Lire, so the copy into the file is made by the reading itself.
  EXPECT_NE(test::ContenuFichier(Fichier()).find("<NiveauSecurite>1</NiveauSecurite>"), std::string::npos);
}

// A hostile or damaged node stops the reading and changes nothing.
TEST_F(StockageParametresSecurite, LectureEnEchecNeChangeRien) {
  std::string tropDePlages;
  // The loop includes the limit, which makes one range too many. The addresses are all different:
  // index 300 gives 10.0.1.44.
  for (int32_t i = 0; i <= kNombreMaxPlagesParametresSecurite; ++i)
    tropDePlages += "<IP genre=\"ParametreSecurite_AdresseClient\" adresse=\"10.0." + std::to_string(i / 256) + "." +
                    std::to_string(i % 256) + "\"/>";
  // The same address each time would merge into a single block, so a refusal here shows that the
  // ranges are counted as they are read, before merging.
  std::string tropDePlagesAnciennes = "version 1.0";
  for (int32_t i = 0; i <= kNombreMaxPlagesParametresSecurite; ++i)
    tropDePlagesAnciennes += ";IP:10.1.0.1::ParametreSecuriteClientServeur_AdresseClient:";
  // 210 ranges of 158 blocks: beyond the block bound.
  const std::string tropDeBlocs = PlagesIPv6Larges(210, "ParametreSecurite_AdresseClient");
  const String genreInconnu = ChargerChaineRessource(BlackListageClientServeur_RS_GenreParametreInconnu);
  const String tropLongues = u"Les listes d'adresses IP des paramètres de sécurité sont trop longues.";
  struct Cas {
    std::string Noeuds;
    String Message;
  };
  // Several cases hold a valid level 1 before the faulty entry. The level must still be 3
  // afterwards, so nothing may be applied until the entire node has been read. The last case also
  // shows that the older booleans are integers, unlike the true accepted in version 2.
  const Cas cas[] = {
      {"<ParametresSecuriteClientServeur VERSION=\"2\"><NiveauSecurite>1</NiveauSecurite><AdressesIPBlacklistage>"
       "<IP genre=\"ParametreSecurite_AdresseClient\" adresse=\"10.0.0.1\"/><IP genre=\"Autre\" adresse=\"10.0.0.2\"/>"
       "</AdressesIPBlacklistage></ParametresSecuriteClientServeur>",
       genreInconnu},
      {"<ParametresSecuriteClientServeur VERSION=\"2\"><AdressesIPBlacklistage>" + tropDePlages +
           "</AdressesIPBlacklistage></ParametresSecuriteClientServeur>",
       tropLongues},
      {"<ParametresSecuriteClientServeur VERSION=\"2\"><AdressesIPBlacklistage>" + tropDeBlocs +
           "</AdressesIPBlacklistage></ParametresSecuriteClientServeur>",
       tropLongues},
      {"<PARAMETRESSECURITECLIENTSERVEUR><TOUSPARAMETRES>version 1.0;NiveauSecurite:1;"
       "IP:10.0.0.1::ParametreSecuriteClientServeur_AdresseClientEchangeData:</TOUSPARAMETRES>"
       "</PARAMETRESSECURITECLIENTSERVEUR>",
       genreInconnu},
      {"<PARAMETRESSECURITECLIENTSERVEUR><TOUSPARAMETRES>" + tropDePlagesAnciennes +
           "</TOUSPARAMETRES></PARAMETRESSECURITECLIENTSERVEUR>",
       tropLongues},
      {"<PARAMETRESSECURITECLIENTSERVEUR><TOUSPARAMETRES>version 1.0;NiveauSecurite:1;BOOLEAN:GererParInterdiction:oui"
       "</TOUSPARAMETRES></PARAMETRESSECURITECLIENTSERVEUR>",
       u"'oui' n'est pas une valeur entière correcte"},
  };
  // The objects are built by hand instead of through Demarrer, because the engine needs its blocks
  // before the reading and the exception has to be caught around Lire alone.
  for (const Cas& c : cas) {
    EcrireParametres(c.Noeuds);
    const std::string avant = test::ContenuFichier(Fichier());
    Persistance = Creer<TPersistanceParametresApplicatif>(Utf8VersString(Fichier().string()), nullptr, u"1.0");
    Moteur = std::make_unique<TBlackListageClientServeur>(0, 0, u"");
    TypeBlocsIpBlacklistage blocs;
    // A block that none of the cases contains: if a failed reading emptied or partly replaced the
    // lists, the comparison below would show it.
    blocs[ParametreSecurite_AdresseInterdite] = Blocs({u"10.9.0.0/16"});
    Moteur->SetBlocsIpBlacklistage(blocs);
    Niveau = 3;
    TStockageParametresSecurite stockage(Persistance, *Moteur, Niveau);
    // Some nodes hold thousands of ranges, so a failure message shows just the first 200
    // characters.
    EXPECT_EQ(MessageLeve<Exception>([&] { stockage.Lire(); }), c.Message) << c.Noeuds.substr(0, 200);
    EXPECT_EQ(Niveau, 3);
    EXPECT_EQ(Moteur->GetBlocsIpBlacklistage(), blocs);
    // A failed reading of an older node must not migrate it either; the file stays as it was.
    EXPECT_EQ(test::ContenuFichier(Fichier()), avant);
  }
}

// This is the suite and test name of the role below and has to change with it. The DISABLED_
// prefix keeps GoogleTest from running the role in an ordinary run.
constexpr char kRolePlagesHostiles[] = "StockageParametresSecuriteEnfant.DISABLED_LitTropDeBlocs";

// The role reads as many ranges as a reading takes, each giving 158 blocks
// (about 650 000 blocks in all, hundreds of megabytes unbounded), and
// reports whether the reading was refused and how much its peak memory grew
// meanwhile.
TEST(StockageParametresSecuriteEnfant, DISABLED_LitTropDeBlocs) {
  TDossierTemporaireTest dossier;
  const fs::path fichier = dossier.Chemin() / "config.xcfg";
  std::ofstream(fichier, std::ios::binary)
      << "<ROOT><ParametresSecuriteClientServeur VERSION=\"2\"><AdressesIPBlacklistage>"
      << PlagesIPv6Larges(kNombreMaxPlagesParametresSecurite, "ParametreSecurite_AdresseInterdite")
      << "</AdressesIPBlacklistage></ParametresSecuriteClientServeur></ROOT>";
  IPtr<IPersistanceParametresApplicatif> persistance =
      Creer<TPersistanceParametresApplicatif>(Utf8VersString(fichier.string()), nullptr, u"1.0");
  TBlackListageClientServeur moteur(0, 0, u"");
  int32_t niveau = 3;
  TStockageParametresSecurite stockage(persistance, moteur, niveau);
  // Taken once the file and the objects exist, so that building the large text does not count as
  // growth of the reading.
  const int64_t avant = test::PicMemoireResidente();
  bool refusee = false;
  try {
    stockage.Lire();
  } catch (const Exception&) {
    // A refusal is a result to report, not a failure of the child, which still has to send its
    // line.
    refusee = true;
  }
  // One line with two numbers, the refusal as 0 or 1 and then the growth, in the order the parent
  // reads them.
  test::SignalerAuParent(std::to_string(refusee) + " " + std::to_string(test::PicMemoireResidente() - avant));
}

// A process's peak memory does not go down again, so earlier tests in this process could hide the
// growth. A new process starts with a low peak.
TEST_F(StockageParametresSecurite, TropDeBlocsRefusesDansUneMemoireBornee) {
  auto enfant = test::LancerRoleEnfant(kRolePlagesHostiles);
  const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
  EXPECT_EQ(enfant->Attendre(), 0);
  // Stops the test here, since the line is dereferenced next.
  ASSERT_TRUE(ligne);
  std::istringstream resultat(*ligne);
  int refusee = 0;
  // If the second number is missing, this value stays negative and the check on growth fails
  // instead of passing with 0.
  int64_t croissance = -1;
  resultat >> refusee >> croissance;
  EXPECT_EQ(refusee, 1);
  EXPECT_GE(croissance, 0);
  // The blocks of the bound, a few MiB in Release; the sanitizers' guard
  // zones and quarantine of freed blocks make it about 20 MiB.
  EXPECT_LT(croissance, int64_t{48} << 20);
}

}  // namespace
}  // namespace ql::test_StockageParametresSecurite

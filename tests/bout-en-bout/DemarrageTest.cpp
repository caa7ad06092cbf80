// The road to a running controller as a new user walks it: the switch that
// turns the administration server on, and every start that cannot serve
// saying on one line what failed, where, and what to do, with a failure
// status and no "prêt" line. The program is the one built beside the tests,
// run as the README's run command runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/controller/http/PortOccupeDeTest.h"

namespace ql::test_Demarrage {
namespace {

using test::LireFichier;

// What a start that ended wrote, and its status.
struct TFinDemarrage {
  std::vector<std::string> Lignes;
  int Statut = -1;

  bool DitPret() const {
    for (const std::string& ligne : Lignes)
      if (ligne.starts_with(test::kPret)) return true;
    return false;
  }
  // The one line holding every fragment, empty when none does.
  std::string LigneAvec(const std::vector<std::string>& AFragments) const {
    for (const std::string& ligne : Lignes) {
      bool toutes = true;
      for (const std::string& fragment : AFragments) toutes = toutes && ligne.find(fragment) != std::string::npos;
      if (toutes) return ligne;
    }
    return {};
  }
};

// A fresh data root, without the administration server the end-to-end
// fixture switches on: each test makes what it needs.
class Demarrage : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  void SetUp() override {}

  // The arguments of the README's run command on ARacine, then AAutres.
  static std::vector<std::string> Arguments(const std::filesystem::path& ARacine,
                                            const std::vector<std::string>& AAutres = {}) {
    std::vector<std::string> arguments = {"-console", "-donnees", ARacine.string()};
    arguments.insert(arguments.end(), AAutres.begin(), AAutres.end());
    return arguments;
  }
  // Runs a start that must end by itself (within the guard's delay).
  TFinDemarrage DemarrerJusquaLaFin(const std::vector<std::string>& AArguments,
                                    const std::vector<std::string>& APrefixe = {}) {
    std::vector<std::string> commande = APrefixe;
    commande.push_back(FCastellan);
    commande.insert(commande.end(), AArguments.begin(), AArguments.end());
    const auto processus = std::make_unique<platform::TProcessusEnfant>(commande.front(), commande, true);
    const test::TGardeDelai garde(processus->Identifiant());
    TFinDemarrage fin;
    while (const std::optional<std::string> ligne = processus->LireLigne()) fin.Lignes.push_back(*ligne);
    fin.Statut = processus->Attendre();
    EXPECT_FALSE(garde.Declenche()) << "the start did not end";
    return fin;
  }
  // A first start and stop on ARacine: its settings file exists after it.
  // Answers the folder of that file.
  std::filesystem::path PremierDemarrage(const std::filesystem::path& ARacine) {
    const auto castellan = Lancer(FCastellan, Arguments(ARacine));
    while (const std::optional<std::string> ligne = castellan->LireLigne())
      if (ligne->starts_with(test::kPret)) break;
    EXPECT_EQ(Arreter(*castellan), 0);
    for (const auto& entree : std::filesystem::recursive_directory_iterator(ARacine))
      if (entree.path().filename() == "castellan.xcfg") return entree.path().parent_path();
    ADD_FAILURE() << "no settings file under " << ARacine;
    return {};
  }
};

// The README's second step is one switch: the server listens on the port
// given, its URL is reserved for the user running the controller, and the
// next start, without the switch, keeps it on.
TEST_F(Demarrage, TheAdministrationSwitchTurnsTheServerOnForThisStartAndTheNext) {
  const std::filesystem::path racine = FHome.Chemin() / "donnees";
  FPort = test::PortLibreDeTest();
  const std::string attendue = std::string(test::kPret) + "console d'administration sur " + Url("/index.html");
  for (const bool avecOption : {true, false}) {
    SCOPED_TRACE(avecOption ? "with the switch" : "the next start");
    const auto castellan = Lancer(
        FCastellan, Arguments(racine, avecOption ? std::vector<std::string>{"-administration", std::to_string(FPort)}
                                                 : std::vector<std::string>{}));
    std::string pret;
    {
      const test::TGardeDelai garde(castellan->Identifiant());
      while (const std::optional<std::string> ligne = castellan->LireLigne())
        if (ligne->starts_with(test::kPret)) {
          pret = *ligne;
          break;
        }
    }
    EXPECT_EQ(pret, attendue);
    EXPECT_EQ(Telecharger(Url("/index.html"), FHome.Chemin() / "index.html"), 200);
    EXPECT_EQ(Ecoutes(castellan->Identifiant()), std::vector<std::string>{"tcp 127.0.0.1:" + std::to_string(FPort)});
    EXPECT_EQ(Arreter(*castellan), 0);
  }
  // The reservation names this user's own identity, as the HTTP
  // configuration keeps it (read with jq, not with our code).
  const std::vector<std::string> reservations =
      test::Sortie("/usr/bin/jq", {"jq", "-r", ".Reservations[] | .Prefixe + \" \" + .Sddl",
                                   (racine / "Quorlane" / "ConfigurationServeurHttp.json").string()});
  EXPECT_EQ(reservations, std::vector<std::string>{Url("/") + " D:(A;;GX;;;S-1-22-1-" + std::to_string(::geteuid()) +
                                                   ")"});
}

// Each start that cannot serve ends with a failure status, writes no "prêt"
// line, and says on one line what failed, naming the file, the line or the
// port, and what to do. A damaged settings file stays as it was written.
TEST_F(Demarrage, AStartThatCannotServeSaysWhyOnOneLine) {
  const std::filesystem::path racine = FHome.Chemin() / "donnees";
  const std::filesystem::path dossier = PremierDemarrage(racine);
  ASSERT_FALSE(dossier.empty());
  const std::filesystem::path fichier = dossier / "castellan.xcfg";
  const std::string original = LireFichier(fichier);
  const uint16_t port = test::PortLibreDeTest();
  const test::TPortOccupeDeTest occupe(port);
  ASSERT_TRUE(occupe.Ecoute);
  const std::string portOccupe = std::to_string(port);
  // The administration node a user adds by hand, with its port.
  const auto avecAdministration = [&](const std::string& APort) {
    std::string texte = original;
    texte.insert(texte.rfind("</ROOT>"), "<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE>"
                                         "<PORTTCP>" + APort + "</PORTTCP></PARAMETRESSERVICEWEBADMIN>");
    return texte;
  };
  std::string malforme = original;
  malforme.replace(malforme.find("</PortTCP>"), 10, "</PorTCP>");
  struct TCas {
    const char* Nom;
    std::string Parametres;
    std::vector<std::string> Autres;
    std::vector<std::string> Fragments;
    // A refused settings file is left exactly as it was written.
    bool Refuse;
  } cas[] = {
      {"a tag mismatch", malforme, {}, {fichier.string(), "ligne ", "Corrigez-le"}, true},
      {"an administration port out of range", avecAdministration("70000"), {},
       {fichier.string(), "<PORTTCP> de <PARAMETRESSERVICEWEBADMIN>, ligne ", "« 70000 »"}, true},
      {"the administration port taken", avecAdministration(portOccupe), {},
       {"http://127.0.0.1:" + portOccupe + "/kx/administration/controleur/", "-administration <port>",
        fichier.string()},
       false},
      {"a switch without a port", original, {"-administration", "quatre"}, {"-administration", "« quatre »"}, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << c.Parametres;
    const TFinDemarrage fin = DemarrerJusquaLaFin(Arguments(racine, c.Autres));
    EXPECT_NE(fin.Statut, 0);
    EXPECT_FALSE(fin.DitPret()) << ::testing::PrintToString(fin.Lignes);
    EXPECT_NE(fin.LigneAvec(c.Fragments), "") << ::testing::PrintToString(fin.Lignes);
    if (c.Refuse) {
      EXPECT_EQ(LireFichier(fichier), c.Parametres);
    }
    EXPECT_FALSE(std::filesystem::exists(dossier / "castellan.corrompu.xcfg"));
  }
}

// A data root the user cannot write in is named, with the way out, before
// anything is made. As root, the program runs as nobody for the case.
TEST_F(Demarrage, ADataRootThatCannotBeWrittenIsNamed) {
  const std::filesystem::path parent = FHome.Chemin() / "lecture-seule";
  std::filesystem::create_directories(parent);
  std::filesystem::permissions(parent, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  std::vector<std::string> prefixe;
  if (::geteuid() == 0) {
    if (!std::filesystem::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to run as nobody";
    prefixe = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    int statut = -1;
    test::Sortie(prefixe.front(), {prefixe[0], prefixe[1], prefixe[2], prefixe[3], "/usr/bin/test", "-x", FCastellan},
                 &statut);
    if (statut != 0) GTEST_SKIP() << "nobody cannot run the built program from where it lies";
  }
  const TFinDemarrage fin = DemarrerJusquaLaFin(Arguments(parent / "donnees"), prefixe);
  EXPECT_NE(fin.Statut, 0);
  EXPECT_FALSE(fin.DitPret());
  EXPECT_NE(fin.LigneAvec({(parent / "donnees").string(), "-donnees <dossier>", "QL_DONNEES"}), "")
      << ::testing::PrintToString(fin.Lignes);
  EXPECT_FALSE(std::filesystem::exists(parent / "donnees"));
}

// A base that cannot go into service at start because its products' port is
// taken is said on one line, naming the setting to change; the controller
// runs on, to be mended.
TEST_F(Demarrage, TheProductsPortTakenIsSaidOnOneLine) {
  const std::filesystem::path racine = FHome.Chemin() / "donnees";
  FDossierDonnees = PremierDemarrage(racine);
  ASSERT_FALSE(FDossierDonnees.empty());
  InstallerBaseAvecSuperviseur();
  const uint16_t portProduits = test::PortLibreDeTest();
  const test::TPortOccupeDeTest occupe(portProduits);
  ASSERT_TRUE(occupe.Ecoute);
  EcrireParametresServeurTcp(portProduits);
  ASSERT_FALSE(HasFatalFailure());
  const auto castellan = Lancer(FCastellan, Arguments(racine));
  TFinDemarrage avant;
  {
    const test::TGardeDelai garde(castellan->Identifiant());
    while (const std::optional<std::string> ligne = castellan->LireLigne()) {
      avant.Lignes.push_back(*ligne);
      if (ligne->starts_with(test::kPret)) break;
    }
  }
  EXPECT_NE(avant.LigneAvec({"La base n'a pas été mise en service", "PortTCP sous ParametresConnexionServeur",
                             (FDossierDonnees / "castellan.xcfg").string()}),
            "")
      << ::testing::PrintToString(avant.Lignes);
  EXPECT_TRUE(avant.DitPret());
  EXPECT_EQ(Ecoutes(castellan->Identifiant()), std::vector<std::string>{});
  EXPECT_EQ(Arreter(*castellan), 0);
}

}  // namespace
}  // namespace ql::test_Demarrage

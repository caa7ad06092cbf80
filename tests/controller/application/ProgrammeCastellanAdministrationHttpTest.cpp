// The controller's program with its web administration switched on in its
// settings, on a data root of its own and a free port of 127.0.0.1 reserved
// for this user, asked by curl as a new user would.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "controller/administration/ParametresServiceWebAdmin.h"
#include "framework/application/DossiersApplication.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/http/PortOccupeDeTest.h"

namespace ql::test_ProgrammeCastellanAdministrationHttp {
namespace {

constexpr char kRacine[] = "/kx/administration/controleur";

// What curl received: the status (0 without an answer), the Location header
// and the body.
struct TReponse {
  int Code = 0;
  std::string Location;
  std::string Corps;
};

class ProgrammeCastellanAdministrationHttp : public test::TProgrammeCastellanDeTest {
 protected:
  void SetUp() override {
    FPort = test::PortLibreDeTest();
    PreparerAdministrationHttp(FRacineDonnees, FPort, Url("/"), FDossierDonnees);
    if (HasFatalFailure()) return;
    // The server's trace and events journals switched on, as their journal
    // page leaves them.
    {
      const IPtr<IPersistanceParametresApplicatif> persistance = PersistanceParametres(FDossierDonnees);
      const TNoeudDOM journaux = TXMLUtils::AjouterNoeudFils(persistance->GetNodeRoot(), u"LOGS_WebAdminControleur");
      for (const char16_t* nom : {u"Traces", u"Evenements"})
        TXMLUtils::AjouterNoeudTexte(TXMLUtils::AjouterNoeudFils(journaux, nom), u"ACTIF", u"1");
      ASSERT_TRUE(persistance->EcrireFichier());
    }
  }

  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + kRacine + AChemin;
  }
  // Runs curl on AUrl with AArguments (no proxy).
  TReponse Demander(const std::string& AUrl, const std::vector<std::string>& AArguments = {}) {
    const std::filesystem::path corps = FHome.Chemin() / "corps.bin";
    std::vector<std::string> arguments = {"curl", "-s", "--noproxy", "*", "-o", corps.string(), "-w",
                                          "%{http_code} %{redirect_url}"};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    arguments.push_back(AUrl);
    platform::TProcessusEnfant curl("/usr/bin/curl", arguments, true);
    std::string sortie;
    while (const std::optional<std::string> ligne = curl.LireLigne()) sortie += *ligne;
    static_cast<void>(curl.Attendre());
    TReponse reponse;
    reponse.Code = std::atoi(sortie.c_str());
    if (const size_t espace = sortie.find(' '); espace != std::string::npos) reponse.Location = sortie.substr(espace + 1);
    std::ifstream lecture(corps, std::ios::binary);
    reponse.Corps.assign(std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>());
    std::filesystem::remove(corps);
    return reponse;
  }
  // The lines of a program's output.
  static std::vector<std::string> Sortie(const std::string& AProgramme, const std::vector<std::string>& AArguments) {
    platform::TProcessusEnfant programme(AProgramme, AArguments, true);
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = programme.LireLigne()) lignes.push_back(*ligne);
    static_cast<void>(programme.Attendre());
    return lignes;
  }

  const std::filesystem::path FRacineDonnees = FHome.Chemin() / "donnees";
  std::filesystem::path FDossierDonnees;
  uint16_t FPort = 0;
};

TEST_F(ProgrammeCastellanAdministrationHttp, TheServerAnswersItsRoutesOnTheLoopbackOnly) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);

  const std::vector<std::string> ecoutes = Sortie("/usr/bin/ss", {"ss", "-ltnH", "sport = :" + std::to_string(FPort)});
  ASSERT_EQ(ecoutes.size(), 1u) << ::testing::PrintToString(ecoutes);
  EXPECT_NE(ecoutes[0].find("127.0.0.1:" + std::to_string(FPort)), std::string::npos) << ecoutes[0];

  const TReponse wsdl = Demander(Url("/adminCONTROLEUR.wsdl"));
  EXPECT_EQ(wsdl.Code, 200);
  const std::filesystem::path fichier = FHome.Chemin() / "AdminControleur.wsdl";
  std::ofstream(fichier, std::ios::binary) << wsdl.Corps;
  EXPECT_EQ(Sortie("/usr/bin/xmllint", {"xmllint", "--noout", fichier.string()}), std::vector<std::string>{})
      << wsdl.Corps;
  EXPECT_NE(wsdl.Corps.find("wsdl:definitions"), std::string::npos) << wsdl.Corps;
  // The same request again gets the same description, and each one is
  // journalled (below).
  for (int i = 0; i < 2; ++i) {
    const TReponse encore = Demander(Url("/AdminControleur.wsdl"));
    EXPECT_EQ(encore.Code, 200);
    EXPECT_EQ(encore.Corps, wsdl.Corps);
  }

  const TReponse soap = Demander(
      Url("/APropos"), {"-X", "POST", "-H",
                        "Content-Type: application/soap+xml; charset=utf-8; "
                        "action=\"urn:SvcAdminControleur-PortAPropos#GetInfosVersion\"",
                        "--data-binary",
                        "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/></e:Envelope>"});
  // Without a session the access check refuses the call: a SOAP fault
  // saying so.
  EXPECT_EQ(soap.Code, 200);
  EXPECT_NE(soap.Corps.find("<env:Fault>"), std::string::npos) << soap.Corps;
  EXPECT_NE(soap.Corps.find("non authentifiés"), std::string::npos) << soap.Corps;

  // A call naming a session and carrying a password.
  const std::string secret = "Mot-De-Passe-Tres-Secret-42";
  const std::string session = "{0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E}";
  EXPECT_EQ(Demander(Url("/GestionUtilisateurs"),
                     {"-X", "POST", "-H", "Content-Type: application/soap+xml; charset=utf-8", "-H",
                      "X-IdSessionAdministrateur: " + session, "--data-binary",
                      "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><MotDePasse>" + secret +
                          "</MotDePasse></e:Body></e:Envelope>"})
                .Code,
            200);

  EXPECT_EQ(Demander(Url("/AdminControleur.wsdl"), {"-X", "PUT", "--data-binary", "x"}).Code, 501);
  EXPECT_EQ(Demander(Url("/AdminControleur.wsdl"), {"-X", "DELETE"}).Code, 501);
  EXPECT_EQ(Demander(Url("/uploadfichier"), {"-X", "POST", "--data-binary", "x"}).Code, 403);
  EXPECT_EQ(Demander(Url("/log.html")).Code, 403);
  const TReponse racine = Demander("http://127.0.0.1:" + std::to_string(FPort) + kRacine);
  EXPECT_EQ(racine.Code / 100, 3) << racine.Code;
  EXPECT_EQ(racine.Location, Url("/"));

  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
  // The journals' folder holds the switched-on journals; no session
  // identifier nor body went into them.
  const std::filesystem::path journaux =
      FDossierDonnees / "Journaux" / "Controleur" / "Console" / "WebAdminControleur";
  EXPECT_TRUE(std::filesystem::is_directory(journaux / "Traces")) << journaux;
  EXPECT_TRUE(std::filesystem::is_directory(journaux / "Evenements")) << journaux;
  // The events journal has one element for each request of the description:
  // the two GETs, the PUT and the DELETE.
  std::size_t descriptions = 0;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FDossierDonnees / "Journaux")) {
    if (!entree.is_regular_file()) continue;
    std::ifstream lecture(entree.path(), std::ios::binary);
    const std::string contenu{std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>()};
    EXPECT_EQ(contenu.find(secret), std::string::npos) << entree.path();
    EXPECT_EQ(contenu.find("0C1D2E3F"), std::string::npos) << entree.path();
    if (entree.path().parent_path().filename() != "Evenements") continue;
    for (size_t position = contenu.find("AdminControleur.wsdl\""); position != std::string::npos;
         position = contenu.find("AdminControleur.wsdl\"", position + 1))
      ++descriptions;
  }
  EXPECT_EQ(descriptions, 4u);
}

// An administration server that cannot listen is journalled; with no user
// base in service either, nothing would serve: the start stops with a
// failure status and says why, without the ready line.
TEST_F(ProgrammeCastellanAdministrationHttp, AStartOnATakenPortIsJournalledAndStops) {
  const test::TPortOccupeDeTest occupe(FPort);
  ASSERT_TRUE(occupe.Ecoute);
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  std::string sortie;
  while (const std::optional<std::string> ligne = castellan->LireLigne()) sortie += *ligne + "\n";
  EXPECT_NE(castellan->Attendre(), 0);
  EXPECT_EQ(sortie.find("Contrôleur prêt"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("Le serveur d'administration ne démarre pas sur http://127.0.0.1:" + std::to_string(FPort)),
            std::string::npos)
      << sortie;
  const std::vector<std::string> messages =
      Sortie("/usr/bin/xmllint", {"xmllint", "--xpath",
                                  "//EVENT[CATEGORIE='HIST'][starts-with(MESSAGE,'Publication impossible - ')]/MESSAGE/text()",
                                  CheminJournalOperations().string()});
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(messages[0].starts_with("Publication impossible - Erreur du serveur HTTP")) << messages[0];
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanAdministrationHttp

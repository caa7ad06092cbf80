// The HTTP client settings of the controller as its administrator meets
// them: a switch set over SOAP lands in the settings file shared by the
// product's programs, an administrator's rewrite of that file is read back,
// a damaged rewrite leaves the controller running on what it had.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_ClientsHttpBoutEnBout {
namespace {

using nlohmann::json;
using test::TClientZeepControleurDeTest;

class ClientsHttpBoutEnBout : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  // The products' port on a free port too: the base is put into service.
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    EcrireParametresServeurTcpPortLibre();
  }

  // The settings file under the data root (empty while there is none).
  std::filesystem::path FichierConfig() const {
    std::error_code erreur;
    for (auto it = std::filesystem::recursive_directory_iterator(FRacineDonnees, erreur);
         it != std::filesystem::recursive_directory_iterator(); it.increment(erreur)) {
      if (it->path().filename() == "ConfigClientsHttp.xcfg") return it->path();
    }
    return {};
  }
};

std::string XPath(const std::filesystem::path& AFichier, const std::string& AExpression) {
  platform::TProcessusEnfant xmllint("/usr/bin/xmllint", {"xmllint", "--nonet", "--xpath", AExpression, AFichier.string()},
                                     true);
  std::string texte;
  while (const std::optional<std::string> ligne = xmllint.LireLigne()) texte += *ligne;
  static_cast<void>(xmllint.Attendre());
  return texte;
}

// Rewrites the file as an administrator's editor would, from python3
// (beside it, then renamed over it).
void Recrire(const std::filesystem::path& AFichier, const std::string& AVersion1) {
  const std::string contenu = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT VERSION=\"1\">" + AVersion1 + "</ROOT>";
  platform::TProcessusEnfant python(
      "/usr/bin/python3",
      {"python3", "-c",
       "import os, sys; t = sys.argv[1] + '.tmp'; open(t, 'w').write(sys.stdin.read()); os.replace(t, sys.argv[1])",
       AFichier.string()},
      true);
  python.EcrireEntree(contenu);
  python.FermerEntree();
  ASSERT_EQ(python.Attendre(), 0);
}

bool AnciennesVersions(TClientZeepControleurDeTest& AClient, const std::string& ASession) {
  const json reponse = AClient.Appeler("GetAutoriserAnciennesVersionsTLS", {}, ASession);
  EXPECT_TRUE(reponse.contains("retour")) << reponse.dump();
  return reponse.value("retour", false);
}

TEST_F(ClientsHttpBoutEnBout, TheOldTlsSwitchInTheSharedSettingsFileReadBackAndKeptThroughADamagedRewrite) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  auto castellan = Demarrer(pret);
  TAdministrateurBoutEnBout admin;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  TClientZeepControleurDeTest clients(UrlWsdl("ClientsHttp"));
  EXPECT_FALSE(AnciennesVersions(clients, admin.IdSession));
  const json pose = clients.Appeler("SetAutoriserAnciennesVersionsTLS", {{"AAutoriser", true}}, admin.IdSession);
  ASSERT_FALSE(pose.contains("faute")) << pose.dump();

  std::filesystem::path fichier;
  for (int i = 0; i < 250 && (fichier.empty() || XPath(fichier, "string(//Version1/UtiliserVersionsTLSDuSysteme)") !=
                                                     "true");
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fichier = FichierConfig();
  }
  ASSERT_FALSE(fichier.empty());
  EXPECT_EQ(XPath(fichier, "string(//Version1/UtiliserVersionsTLSDuSysteme)"), "true");
  EXPECT_EQ(std::filesystem::status(fichier).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  for (const char* exception : {"127.0.0.1", "localhost", "<local>"})
    EXPECT_EQ(XPath(fichier, std::string("count(//Version1/ExceptionsProxiesConnues/Exception[.=\"") + exception + "\"])"),
              "1")
        << exception;
  EXPECT_EQ(XPath(fichier, "count(//Version1/UrlTest/Url)"), "2");

  // The administrator turns it off in the file: read back.
  Recrire(fichier, "<Version1><UtiliserVersionsTLSDuSysteme>false</UtiliserVersionsTLSDuSysteme></Version1>");
  bool valeur = true;
  for (int i = 0; i < 250 && valeur; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    valeur = AnciennesVersions(clients, admin.IdSession);
  }
  EXPECT_FALSE(valeur);

  // A damaged value: the controller answers with what it had, and says so
  // once in its operations journal.
  const json remis = clients.Appeler("SetAutoriserAnciennesVersionsTLS", {{"AAutoriser", true}}, admin.IdSession);
  ASSERT_FALSE(remis.contains("faute")) << remis.dump();
  for (int i = 0; i < 250 && XPath(fichier, "string(//Version1/UtiliserVersionsTLSDuSysteme)") != "true"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(XPath(fichier, "string(//Version1/UtiliserVersionsTLSDuSysteme)"), "true");
  Recrire(fichier, "<Version1><UtiliserVersionsTLSDuSysteme>peut-être</UtiliserVersionsTLSDuSysteme></Version1>");
  const std::string erreur = "peut-être n'est pas une valeur correcte pour un type xsd:boolean.";
  AttendreJournalOperations(erreur);
  EXPECT_TRUE(AnciennesVersions(clients, admin.IdSession));
  int lignes = 0;
  for (const std::string& message : MessagesJournalOperations()) lignes += message.find(erreur) != std::string::npos;
  EXPECT_EQ(lignes, 1);

  // A well-formed rewrite is read again; a restart starts from the file,
  // and leaves it as it was.
  Recrire(fichier, "<Version1><UtiliserVersionsTLSDuSysteme>false</UtiliserVersionsTLSDuSysteme>"
                   "<ProxiesConnus><Proxy>proxy.ecole:3128</Proxy></ProxiesConnus></Version1>");
  valeur = true;
  for (int i = 0; i < 250 && valeur; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    valeur = AnciennesVersions(clients, admin.IdSession);
  }
  EXPECT_FALSE(valeur);
  EXPECT_EQ(Arreter(*castellan), 0);
  castellan = Demarrer(pret);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(XPath(fichier, "string(//Version1/UtiliserVersionsTLSDuSysteme)"), "false");
  EXPECT_EQ(XPath(fichier, "string(//Version1/ProxiesConnus/Proxy)"), "proxy.ecole:3128");
  EXPECT_EQ(Arreter(*castellan), 0);
}

}  // namespace
}  // namespace ql::test_ClientsHttpBoutEnBout

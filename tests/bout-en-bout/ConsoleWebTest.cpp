// The controller's web console in headless Chromium against the program as
// built: the users are created over SOAP with python3-zeep as an
// administrator would, then the browser script
// tests/fixtures/bout-en-bout/console_web.mjs loads the console from the
// program, logs in as that administrator, reads the list of users and, once
// this test has seen its session accepted, logs out; the same session is
// then refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_ConsoleWeb {
namespace {

using nlohmann::json;

constexpr char kLogin[] = "premier.admin";
constexpr char kMotDePasse[] = "Console-Bout-En-Bout-2026!";
constexpr char kNonAuthentifie[] = "L'accès est interdit aux utilisateurs non authentifiés.";

// The users the administrator creates: login, name, first name.
struct TUtilisateur {
  std::string Login, Nom, Prenom;
};
const std::vector<TUtilisateur> kUtilisateurs = {
    {"h.zola", "Zola", "Hélène"}, {"a.martin", "Martin", "Aurélien"}, {"c.ebert", "Ébert", "Cécile"}};

// The browser script, its dialogue one JSON object a line each way.
class TConsoleChromium {
 public:
  explicit TConsoleChromium(const std::string& AUrlConsole)
      : FNode("/usr/bin/node",
              {"node", (DossierFixtures() / "bout-en-bout" / "console_web.mjs").string(), AUrlConsole}, true),
        FGarde(FNode.Identifiant()) {}

  void Envoyer(const json& ADemande) { EXPECT_TRUE(FNode.EcrireEntree(ADemande.dump() + "\n")); }
  // The next step the script reports; a failure or the end of its output
  // comes back as {"etape": "echec"}.
  json Etape() {
    while (const std::optional<std::string> ligne = FNode.LireLigne()) {
      json etape = json::parse(*ligne, nullptr, false);
      if (etape.is_object() && etape.contains("etape")) return etape;
      FAutres += *ligne + "\n";
    }
    return {{"etape", "echec"}, {"message", "the script ended: " + FAutres}};
  }
  int Attendre() { return FNode.Attendre(); }

 private:
  platform::TProcessusEnfant FNode;
  const test::TGardeDelai FGarde;
  std::string FAutres;
};

class ConsoleWeb : public test::TProgrammeBoutEnBoutDeTest {};

TEST_F(ConsoleWeb, TheAdministratorLogsInListsTheUsersAndLogsOutClosingItsSession) {
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(std::filesystem::exists(DossierFixtures().parent_path().parent_path() / "node_modules" /
                                      "playwright-core"))
      << "playwright-core is missing: run \"npm ci\" at the source root";
  std::string pret;
  const auto castellan = Demarrer(pret);
  ASSERT_EQ(pret, std::string(test::kPret) + "administration sur " + Url("/"));

  // The first super administrator under the first connection's session, then
  // its access to the web console and the users, under its own session.
  test::TClientZeepControleurDeTest zeep(Url("/GestionUtilisateurs.wsdl"));
  const json premiere = zeep.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
  ASSERT_TRUE(premiere.contains("retour")) << premiere.dump();
  const json cree = zeep.Appeler(
      "CreerPremierSuperAdministrateur",
      {{"ANom", "Admin"}, {"APrenom", "Premier"}, {"ALogin", kLogin}, {"AMotDePasse", kMotDePasse}},
      premiere["retour"]["IdSession"].get<std::string>());
  ASSERT_TRUE(cree.contains("retour")) << cree.dump();
  const std::string session = cree["retour"]["IdSession"].get<std::string>();
  const json acces = zeep.Appeler("ModifierAutorisationAccesConsoleHebergement",
                                  {{"AIdentUtilisateur", cree["retour"]["IdentUtilisateur"]}, {"AAutoriser", true}},
                                  session);
  ASSERT_TRUE(acces.contains("retour")) << acces.dump();
  for (const TUtilisateur& utilisateur : kUtilisateurs) {
    const json reponse = zeep.Appeler("CreerUtilisateur",
                                      {{"AIDConnexion", utilisateur.Login},
                                       {"ANom", utilisateur.Nom},
                                       {"APrenom", utilisateur.Prenom},
                                       {"AFonctions", nullptr}},
                                      session);
    ASSERT_TRUE(reponse.contains("retour")) << utilisateur.Login << ": " << reponse.dump();
  }

  TConsoleChromium console(Url("/"));
  console.Envoyer({{"login", kLogin}, {"motDePasse", kMotDePasse}});
  const json page = console.Etape();
  ASSERT_EQ(page.value("etape", ""), "page") << page.dump();
  EXPECT_EQ(page["statut"], 200);

  const json liste = console.Etape();
  ASSERT_EQ(liste.value("etape", ""), "liste") << liste.dump();
  EXPECT_EQ(liste["alerte"], "");
  // Every user the administrator made and the administrator itself, as
  // (login, name, first name), in the console's name order.
  std::vector<std::vector<std::string>> lues;
  for (const json& ligne : liste["lignes"]) {
    ASSERT_GE(ligne.size(), 3u) << ligne.dump();
    lues.push_back({ligne[0].get<std::string>(), ligne[1].get<std::string>(), ligne[2].get<std::string>()});
  }
  std::vector<std::vector<std::string>> attendues = {{kLogin, "Admin", "Premier"}};
  for (const TUtilisateur& utilisateur : kUtilisateurs)
    attendues.push_back({utilisateur.Login, utilisateur.Nom, utilisateur.Prenom});
  for (const std::vector<std::string>& attendue : attendues)
    EXPECT_NE(std::find(lues.begin(), lues.end(), attendue), lues.end()) << ::testing::PrintToString(attendue);
  std::vector<std::string> nomsLus;
  for (const std::vector<std::string>& ligne : lues)
    if (std::any_of(attendues.begin(), attendues.end(), [&](const auto& a) { return a == ligne; }))
      nomsLus.push_back(ligne[1]);
  EXPECT_EQ(nomsLus, (std::vector<std::string>{"Admin", "Ébert", "Martin", "Zola"}));

  // The page's session carries the port's calls until the console logs out.
  const std::string sessionConsole = liste.value("session", "");
  ASSERT_FALSE(sessionConsole.empty()) << liste.dump();
  EXPECT_EQ(sessionConsole.find(' '), std::string::npos) << "more than one session: " << sessionConsole;
  EXPECT_NE(sessionConsole, session);
  const json avant = zeep.Appeler("GetListeUtilisateurs", {}, sessionConsole);
  EXPECT_TRUE(avant.contains("retour")) << avant.dump();

  console.Envoyer({{"deconnecter", true}});
  const json deconnecte = console.Etape();
  ASSERT_EQ(deconnecte.value("etape", ""), "deconnecte") << deconnecte.dump();
  EXPECT_EQ(deconnecte["statut"], 200);
  EXPECT_EQ(deconnecte["formulaire"], true);
  const json fin = console.Etape();
  ASSERT_EQ(fin.value("etape", ""), "fin") << fin.dump();
  EXPECT_EQ(fin["erreurs"], json::array());
  EXPECT_EQ(fin["echecs"], json::array());
  EXPECT_EQ(console.Attendre(), 0);

  const json apres = zeep.Appeler("GetListeUtilisateurs", {}, sessionConsole);
  EXPECT_EQ(apres.value("faute", ""), kNonAuthentifie) << apres.dump();
  // The administrator's own session is untouched by the console's logout.
  const json autre = zeep.Appeler("GetListeUtilisateurs", {}, session);
  EXPECT_TRUE(autre.contains("retour")) << autre.dump();

  EXPECT_EQ(Arreter(*castellan), 0);
}

}  // namespace
}  // namespace ql::test_ConsoleWeb

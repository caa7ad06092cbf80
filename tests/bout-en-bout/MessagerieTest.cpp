// The controller mails for real, as a new user sets it up: the SMTP settings
// written into the machine's common settings file before the program starts,
// aiosmtpd on 127.0.0.1, the first super administrator and a user with an
// address made over SOAP (python3-zeep); the user's mail is delivered to the
// server and the mail journal under the data folder says "OK", holding no
// body.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/base/Base64.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_Messagerie {
namespace {

using nlohmann::json;
using test::TClientZeepControleurDeTest;

class Messagerie : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  // The products' TCP server on a free loopback port, not the default one
  // another controller of a test running meanwhile may hold.
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    if (HasFatalFailure()) return;
    EcrireParametresServeurTcpPortLibre();
  }
  // "Commun" beside the program's own folders, two levels under the data root.
  std::filesystem::path DossierCommun() const {
    const std::filesystem::path relatif = FDossierDonnees.lexically_relative(FRacineDonnees);
    auto partie = relatif.begin();
    std::filesystem::path dossier = FRacineDonnees / *partie++;
    return dossier / *partie / "Commun";
  }
  void EcrireParametresSmtp(uint16_t APort) const {
    std::filesystem::create_directories(DossierCommun());
    std::ofstream(DossierCommun() / "Config.xcfg", std::ios::binary | std::ios::trunc)
        << "<ROOT><ConfigSMTP VERSION=\"1\"><NomServeur>127.0.0.1</NomServeur><PortIpServeur>" << APort
        << "</PortIpServeur><NomClient>poste.exemple.fr</NomClient><AvecAuthentification>false"
           "</AvecAuthentification><TLSImplicite>false</TLSImplicite><IgnorerStartTls>true</IgnorerStartTls>"
           "<TimeOut>5000</TimeOut></ConfigSMTP><InfoExpediteur VERSION=\"1\"><NomExpediteur>Secrétariat"
           "</NomExpediteur><AdresseExpediteur>secretariat@exemple.fr</AdresseExpediteur></InfoExpediteur></ROOT>";
  }
  std::string JournalEmail() const {
    std::string texte;
    const std::filesystem::path dossier = FDossierDonnees / "Journaux" / "EMail";
    if (!std::filesystem::exists(dossier)) return texte;
    for (const auto& entree : std::filesystem::directory_iterator(dossier)) texte += test::LireFichier(entree.path());
    return texte;
  }
};

TEST_F(Messagerie, AUsersMailIsDeliveredAndJournalledWithoutItsBody) {
  ASSERT_FALSE(HasFatalFailure());
  test::TServeurSmtpDeTest serveur({});
  EcrireParametresSmtp(serveur.Port());
  std::string pret;
  const auto castellan = Demarrer(pret);
  TAdministrateurBoutEnBout admin;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  const json cree = utilisateurs.Appeler(
      "CreerUtilisateur",
      {{"AIDConnexion", "bea"}, {"ANom", "Martin"}, {"APrenom", "Béatrice"}, {"AFonctions", json::array()}},
      admin.IdSession);
  ASSERT_TRUE(cree.contains("retour")) << cree.dump();
  const uint32_t bea = cree["retour"].get<uint32_t>();
  const json adresse =
      utilisateurs.Appeler("ModifierEmail", {{"AIdentUtilisateur", bea}, {"AEmail", "bea@exemple.fr"}}, admin.IdSession);
  ASSERT_FALSE(adresse.contains("faute")) << adresse.dump();
  // A temporary password with HTML's special characters: the mail gives it
  // escaped once, no journal holds it.
  const json motDePasse = utilisateurs.Appeler(
      "ModifierMotDePasse", {{"AIdentUtilisateur", bea}, {"AMotDePasse", "Trois&Arbres<Verts-2026"}}, admin.IdSession);
  ASSERT_FALSE(motDePasse.contains("faute")) << motDePasse.dump();
  const json envoi = utilisateurs.Appeler(
      "EnvoyerMailUtilisateurs", {{"AIdentsUtilisateur", json::array({bea})}, {"AEnvoiMDP", true}}, admin.IdSession);
  ASSERT_TRUE(envoi.contains("retour")) << envoi.dump();
  EXPECT_EQ(envoi["retour"].get<std::string>().size(), 38u) << envoi.dump();
  // The result comes back at idle time: the journal says so.
  for (int i = 0; i < 500 && JournalEmail().find("Statut ") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Arreter(*castellan), 0);
  serveur.Arreter();
  ASSERT_EQ(serveur.Courriers.size(), 1u);
  EXPECT_EQ(serveur.Courriers[0].Destinataires, "bea@exemple.fr");
  const test::TCourrielLu lu = test::LectureCourriel(serveur.Courriers[0].Donnees);
  EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
  EXPECT_EQ(lu.Valeurs("To"), std::vector<std::string>{"bea@exemple.fr"});
  ASSERT_FALSE(lu.Parties.empty());
  const std::string html(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end());
  ASSERT_EQ(lu.ValeursDecodees("Subject").size(), 1u);
  EXPECT_EQ(lu.ValeursDecodees("Subject")[0].rfind("Connexion à ", 0), 0u) << lu.ValeursDecodees("Subject")[0];
  EXPECT_NE(html.find("Identifiant de connexion : bea<br>"), std::string::npos) << html;
  EXPECT_NE(html.find("Mot de passe : Trois&amp;Arbres&lt;Verts-2026<br>"), std::string::npos) << html;
  EXPECT_NE(html.find("Cordialement,<br>"), std::string::npos) << html;
  const std::string journal = JournalEmail();
  EXPECT_EQ(journal.find("Trois&"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Trois&amp;"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Statut OK ("), std::string::npos) << journal;
  EXPECT_EQ(journal.find("<html"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("<p>"), std::string::npos) << journal;
}


// The super administrator sets the mail settings over SOAP, against
// aiosmtpd requiring AUTH: the test succeeds, a user's mail then leaves
// with those credentials; after a stop the settings file is the owner's
// only, no journal holds the password in any form, and after a restart the
// settings read back.
TEST_F(Messagerie, SettingsWrittenOverSoapAreTestedUsedAndKeptWithoutThePasswordInAnyJournal) {
  ASSERT_FALSE(HasFatalFailure());
  test::TServeurSmtpDeTest serveur({"--auth"});
  const json parametres = {{"NomServeur", "127.0.0.1"},        {"PortTcpServeur", serveur.Port()},
                           {"NomExpediteur", "Secrétariat"},   {"AdresseExpediteur", "secretariat@exemple.fr"},
                           {"AdresseReponse", nullptr},        {"ConserverUneCopie", false},
                           {"AdresseDesCopies", nullptr},      {"TousEnCopieCachee", false},
                           {"AvecAuthentification", true},     {"Identifiant", "jean"},
                           {"MotDePasse", "secret-123"},       {"TLSImplicite", false},
                           {"SansChiffrement", true},          {"AccepterAnciennesVersionsTLS", false},
                           {"TimeOut", 5000}};
  TAdministrateurBoutEnBout admin;
  {
    std::string pret;
    const auto castellan = Demarrer(pret);
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
    TClientZeepControleurDeTest messagerie(UrlWsdl("ParametresMessagerie"));
    ASSERT_EQ(messagerie.Appeler("SetParametresMessagerie", {{"AParametres", parametres}}, admin.IdSession),
              json({{"retour", nullptr}}));
    const json test = messagerie.Appeler("Tester", {}, admin.IdSession);
    ASSERT_TRUE(test.contains("retour")) << test.dump();
    EXPECT_EQ(test["retour"]["Succes"], true) << test.dump();
    EXPECT_EQ(test.dump().find("secret-123"), std::string::npos);

    TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
    const json cree = utilisateurs.Appeler(
        "CreerUtilisateur",
        {{"AIDConnexion", "bea"}, {"ANom", "Martin"}, {"APrenom", "Béatrice"}, {"AFonctions", json::array()}},
        admin.IdSession);
    ASSERT_TRUE(cree.contains("retour")) << cree.dump();
    const uint32_t bea = cree["retour"].get<uint32_t>();
    ASSERT_FALSE(utilisateurs.Appeler("ModifierEmail", {{"AIdentUtilisateur", bea}, {"AEmail", "bea@exemple.fr"}},
                                      admin.IdSession)
                     .contains("faute"));
    ASSERT_FALSE(utilisateurs.Appeler("ModifierMotDePasse",
                                      {{"AIdentUtilisateur", bea}, {"AMotDePasse", "Trois-Arbres-Verts-2026"}},
                                      admin.IdSession)
                     .contains("faute"));
    const json envoi = utilisateurs.Appeler(
        "EnvoyerMailUtilisateurs", {{"AIdentsUtilisateur", json::array({bea})}, {"AEnvoiMDP", true}}, admin.IdSession);
    ASSERT_TRUE(envoi.contains("retour")) << envoi.dump();
    for (int i = 0; i < 500 && JournalEmail().find("Statut ") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NO_FATAL_FAILURE(AutoriserConsoleParZeep(utilisateurs, admin.IdSession, admin.Ident));
    EXPECT_EQ(Arreter(*castellan), 0);
  }
  serveur.Arreter();
  ASSERT_EQ(serveur.Courriers.size(), 1u);
  EXPECT_EQ(serveur.Courriers[0].Destinataires, "bea@exemple.fr");
  EXPECT_EQ(serveur.Auth.size(), 2u);  // the test, then the mail

  const std::filesystem::path fichier = DossierCommun() / "Config.xcfg";
  ASSERT_TRUE(std::filesystem::exists(fichier));
  EXPECT_EQ(std::filesystem::status(fichier).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string stocke = test::LireFichier(fichier);
  EXPECT_EQ(stocke.find("secret-123"), std::string::npos);
  const std::string clair = "secret-123";
  const std::string plain = std::string("\0jean\0", 6) + clair;
  std::vector<std::string> formes = {clair, StringVersUtf8(OctetsEnBase64(clair.data(), clair.size())),
                                     StringVersUtf8(OctetsEnBase64(plain.data(), plain.size()))};
  // The stored form's text too: none of the journals may hold it.
  for (const char* balise : {"<MotDePasse>", "<MotDePasseChiffre>"})
    if (const size_t debut = stocke.find(balise); debut != std::string::npos) {
      const size_t valeur = debut + std::string(balise).size();
      formes.push_back(stocke.substr(valeur, stocke.find('<', valeur) - valeur));
    }
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FDossierDonnees)) {
    if (!entree.is_regular_file() || entree.path() == fichier) continue;
    const std::string texte = test::LireFichier(entree.path());
    for (const std::string& forme : formes) {
      if (!forme.empty()) {
        EXPECT_EQ(texte.find(forme), std::string::npos) << entree.path() << " holds " << forme;
      }
    }
  }

  std::string pret;
  const auto castellan = Demarrer(pret);
  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  const std::string session = OuvrirSessionConsoleParZeep(utilisateurs, admin.Login, admin.MotDePasse);
  ASSERT_FALSE(session.empty());
  TClientZeepControleurDeTest messagerie(UrlWsdl("ParametresMessagerie"));
  EXPECT_EQ(messagerie.Appeler("GetParametresMessagerie", {}, session), json({{"retour", parametres}}));
  EXPECT_EQ(Arreter(*castellan), 0);
}

}  // namespace
}  // namespace ql::test_Messagerie

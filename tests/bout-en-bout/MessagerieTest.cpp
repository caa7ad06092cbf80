// The controller mails for real, as a new user sets it up: the SMTP settings
// written into the machine's common settings file before the program starts,
// aiosmtpd on 127.0.0.1, the first super administrator and a user with an
// address made over SOAP (python3-zeep); the user's mail is delivered to the
// server and the mail journal under the data folder says "OK", holding no
// body.
//
// The README's "Mail" section replayed: its zeep snippet sets a server
// asking for STARTTLS (the tests' certificate, which the controller's store
// trusts) and a login, its test mail arrives; a wrong password, a server
// that does not answer and an untrusted certificate each say what to do; a
// refused mail is journalled with the server's refusal; nothing is in clear
// under the data root after a stop. A product application (a child of this
// program, the controller's own TCP client) secures its user's account by a
// PIN, which mails the security notification, then has a PIN reset code
// mailed and resets its PIN with it; a choice the user base refuses mails
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comm/smtp/ClientSmtp.h"
#include "controller/servicesdistants/ServiceGestionSecurisationCompte.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/soap/parametres/I_SWParametresMessagerie.h"
#include "framework/base/Base64.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/bout-en-bout/ApplicationProduitDeTest.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/comm/courriel/LectureCourriel.h"
#include "tests/comm/smtp/ServeurSmtpDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_Messagerie {
namespace {

using nlohmann::json;
using test::TClientZeepControleurDeTest;

// What the SMTP client tells an administrator to do, in the journal's and
// the test trace's UTF-8.
std::string Conseil(const TResourceString& AConseil) { return StringVersUtf8(ChargerChaineRessource(AConseil)); }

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
  // The journal's "Statut " lines once it holds ANombre of them (within
  // 10 s); what it holds then.
  std::vector<std::string> AttendreStatuts(size_t ANombre) const {
    std::vector<std::string> statuts;
    for (int i = 0; i < 500; ++i) {
      statuts.clear();
      std::istringstream lignes(JournalEmail());
      for (std::string ligne; std::getline(lignes, ligne);)
        if (ligne.find("Statut ") != std::string::npos) statuts.push_back(ligne);
      if (statuts.size() >= ANombre) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return statuts;
  }
  // The next mail AServeur receives, within 60 s.
  static std::optional<test::TCourrierRecu> CourrierSuivant(test::TServeurSmtpDeTest& AServeur) {
    const test::TGardeDelai garde(AServeur.Identifiant());
    return AServeur.AttendreCourrier();
  }
  // The README's "Mail" snippet run under ASession against the server on
  // APort with the login jean and AMotDePasse: its lines and status.
  std::vector<std::string> ParametrerParReadme(const std::string& ASession, uint16_t APort,
                                               const std::string& AMotDePasse, int& AStatut) const {
    const std::string snippet = SnippetPythonReadme("### Mail");
    return ExecuterSnippetPython(snippet, FHome.Chemin() / "messagerie.py",
                                 {"CASTELLAN_ADMIN=" + Url(""), "CASTELLAN_SESSION=" + ASession,
                                  "SMTP_SERVEUR=127.0.0.1", "SMTP_PORT=" + std::to_string(APort),
                                  "SMTP_EXPEDITEUR=secretariat@exemple.fr", "SMTP_IDENTIFIANT=jean",
                                  "SMTP_MOT_DE_PASSE=" + AMotDePasse},
                                 AStatut);
  }
  // The program started (ACastellan), its first super administrator
  // (AAdmin) made and its base in service, then the README's snippet setting
  // AServeur with the right password; ATest gets the test mail it sent.
  void DemarrerEtParametrer(test::TServeurSmtpDeTest& AServeur, std::unique_ptr<platform::TProcessusEnfant>& ACastellan,
                            TAdministrateurBoutEnBout& AAdmin, std::optional<test::TCourrierRecu>& ATest) {
    std::string pret;
    ACastellan = Demarrer(pret);
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(AAdmin));
    int statut = -1;
    ASSERT_EQ(ParametrerParReadme(AAdmin.IdSession, AServeur.Port(), "secret-123", statut),
              std::vector<std::string>{"Test d'envoi réussi"});
    ASSERT_EQ(statut, 0);
    ATest = CourrierSuivant(AServeur);
    ASSERT_TRUE(ATest.has_value());
  }
  // A user made over SOAP with an address and a temporary password; its
  // ident (0 when a call failed).
  static uint32_t CreerUtilisateurAvecAdresse(TClientZeepControleurDeTest& AUtilisateurs, const std::string& ASession,
                                              const std::string& ALogin, const std::string& AAdresse,
                                              const std::string& AMotDePasse) {
    const json cree = AUtilisateurs.Appeler(
        "CreerUtilisateur",
        {{"AIDConnexion", ALogin}, {"ANom", "Martin-" + ALogin}, {"APrenom", "Béatrice"}, {"AFonctions", json::array()}},
        ASession);
    EXPECT_TRUE(cree.contains("retour")) << cree.dump();
    if (!cree.contains("retour")) return 0;
    const uint32_t ident = cree["retour"].get<uint32_t>();
    EXPECT_EQ(AUtilisateurs.Appeler("ModifierEmail", {{"AIdentUtilisateur", ident}, {"AEmail", AAdresse}}, ASession),
              json({{"retour", nullptr}}));
    EXPECT_EQ(AUtilisateurs.Appeler("ModifierMotDePasse", {{"AIdentUtilisateur", ident}, {"AMotDePasse", AMotDePasse}},
                                    ASession),
              json({{"retour", nullptr}}));
    return ident;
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
// settings read back with the password masked: written back untouched they
// keep it, another password replaces it.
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
  // The test's mail to the sender, then the user's.
  ASSERT_EQ(serveur.Courriers.size(), 2u);
  EXPECT_EQ(serveur.Courriers[0].Destinataires, "secretariat@exemple.fr");
  EXPECT_EQ(serveur.Courriers[1].Destinataires, "bea@exemple.fr");
  EXPECT_EQ(serveur.Auth.size(), 2u);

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
  // The settings read back, the password masked and nowhere in the answer.
  json masques = parametres;
  masques["MotDePasse"] = StringVersUtf8(kMasqueMotDePasseMessagerie);
  const json lu = messagerie.Appeler("GetParametresMessagerie", {}, session);
  EXPECT_EQ(lu, json({{"retour", masques}}));
  EXPECT_EQ(lu.dump().find("secret-123"), std::string::npos) << lu.dump();
  ASSERT_TRUE(lu.contains("retour")) << lu.dump();
  // Written back untouched, as a console form saves them, the settings keep
  // the password: the test mail leaves with it, the server where it was.
  test::TServeurSmtpDeTest relance({"--auth", "--port", std::to_string(serveur.Port())});
  const auto TestReussi = [&] {
    const json test = messagerie.Appeler("Tester", {}, session);
    EXPECT_TRUE(test.contains("retour")) << test.dump();
    return test.contains("retour") && test["retour"]["Succes"] == true;
  };
  EXPECT_EQ(messagerie.Appeler("SetParametresMessagerie", {{"AParametres", lu["retour"]}}, session),
            json({{"retour", nullptr}}));
  EXPECT_TRUE(TestReussi());
  EXPECT_TRUE(CourrierSuivant(relance).has_value());
  // Any other password replaces it: the server refuses the new one.
  json autre = lu["retour"];
  autre["MotDePasse"] = "autre-456";
  EXPECT_EQ(messagerie.Appeler("SetParametresMessagerie", {{"AParametres", autre}}, session),
            json({{"retour", nullptr}}));
  EXPECT_FALSE(TestReussi());
  EXPECT_EQ(messagerie.Appeler("GetParametresMessagerie", {}, session), json({{"retour", masques}}));
  EXPECT_EQ(Arreter(*castellan), 0);
  relance.Arreter();
  EXPECT_EQ(relance.Auth.size(), 1u);
  EXPECT_EQ(relance.Courriers.size(), 1u);
}


// The README's snippet against aiosmtpd asking for STARTTLS (the tests'
// certificate) and a login: the test mail reaches the sender's own address
// with the subject and body of the settings test, over TLS. A wrong
// password's test fails saying what to do; after a stop, nothing under the
// data root holds the password in clear.
TEST_F(Messagerie, TheReadmesSnippetSetsATlsServerWithALoginAndItsTestMailArrives) {
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(InstallerCertificatsControleur());
  // The products' port on a free port: none of another run's.
  EcrireParametresServeurTcpPortLibre();
  test::TServeurSmtpDeTest serveur({"--cert", FichierCertificatServeurTLSDeTest(), "--auth"});
  std::unique_ptr<platform::TProcessusEnfant> castellan;
  TAdministrateurBoutEnBout admin;
  std::optional<test::TCourrierRecu> recu;
  ASSERT_NO_FATAL_FAILURE(DemarrerEtParametrer(serveur, castellan, admin, recu));
  EXPECT_EQ(recu->De, "secretariat@exemple.fr");
  EXPECT_EQ(recu->Destinataires, "secretariat@exemple.fr");
  const test::TCourrielLu lu = test::LectureCourriel(recu->Donnees);
  EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
  ASSERT_EQ(lu.ValeursDecodees("Subject").size(), 1u);
  EXPECT_EQ(lu.ValeursDecodees("Subject")[0].rfind("Test d'envoi d'e-mail (", 0), 0u) << lu.ValeursDecodees("Subject")[0];
  // The sender writes to itself, its name quoted.
  const std::vector<std::string> expediteur{"\"Secrétariat\" <secretariat@exemple.fr>"};
  EXPECT_EQ(lu.ValeursDecodees("From"), expediteur);
  EXPECT_EQ(lu.ValeursDecodees("To"), expediteur);
  ASSERT_FALSE(lu.Parties.empty());
  const std::string html(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end());
  EXPECT_NE(html.find("<p>Ceci est un test.</p>"), std::string::npos) << html;
  TClientZeepControleurDeTest messagerie(UrlWsdl("ParametresMessagerie"));
  // The dialogue ran under TLS.
  const json test = messagerie.Appeler("Tester", {}, admin.IdSession);
  ASSERT_TRUE(test.contains("retour")) << test.dump();
  EXPECT_EQ(test["retour"]["Succes"], true) << test.dump();
  EXPECT_NE(test["retour"]["Trace"].get<std::string>().find("TLS"), std::string::npos) << test.dump();
  EXPECT_TRUE(CourrierSuivant(serveur).has_value());

  // A wrong password: the snippet prints the test's trace, which says what
  // to do.
  int statut = -1;
  const std::vector<std::string> trace = ParametrerParReadme(admin.IdSession, serveur.Port(), "mauvais-456", statut);
  EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                          [](const std::string& ALigne) {
                            return ALigne.find(Conseil(ClientSmtp_RS_ConseilAuthentification)) != std::string::npos;
                          }))
      << ::testing::PrintToString(trace);
  const json refus = messagerie.Appeler("Tester", {}, admin.IdSession);
  ASSERT_TRUE(refus.contains("retour")) << refus.dump();
  EXPECT_EQ(refus["retour"]["Succes"], false) << refus.dump();
  EXPECT_NE(refus["retour"]["Trace"].get<std::string>().find(Conseil(ClientSmtp_RS_ConseilAuthentification)),
            std::string::npos)
      << refus.dump();
  EXPECT_EQ(refus.dump().find("mauvais-456"), std::string::npos);
  EXPECT_EQ(ParametrerParReadme(admin.IdSession, serveur.Port(), "secret-123", statut),
            std::vector<std::string>{"Test d'envoi réussi"});
  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  ASSERT_NO_FATAL_FAILURE(AutoriserConsoleParZeep(utilisateurs, admin.IdSession, admin.Ident));
  EXPECT_EQ(Arreter(*castellan), 0);
  EXPECT_FALSE(DonneesContiennent("secret-123"));
  EXPECT_FALSE(DonneesContiennent("mauvais-456"));

  // Started again, the settings still send; still nothing in clear.
  std::string pret;
  const auto relance = Demarrer(pret);
  const std::string session = OuvrirSessionConsoleParZeep(utilisateurs, admin.Login, admin.MotDePasse);
  ASSERT_FALSE(session.empty());
  const json apres = messagerie.Appeler("Tester", {}, session);
  ASSERT_TRUE(apres.contains("retour")) << apres.dump();
  EXPECT_EQ(apres["retour"]["Succes"], true) << apres.dump();
  EXPECT_EQ(Arreter(*relance), 0);
  EXPECT_FALSE(DonneesContiennent("secret-123"));
}

// Mail that cannot leave: a recipient the server refuses is journalled with
// the server's refusal; while the server is stopped, a mail is journalled as
// failed with what to do and the test says so too; once the server is back
// on its port the next mail leaves. A certificate the controller does not
// trust stops the test with what to do.
TEST_F(Messagerie, MailThatCannotLeaveIsJournalledWithWhatToDoAndTheNextLeavesOnceTheServerIsBack) {
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NO_FATAL_FAILURE(InstallerCertificatsControleur());
  EcrireParametresServeurTcpPortLibre();
  auto serveur = std::make_unique<test::TServeurSmtpDeTest>(
      std::vector<std::string>{"--cert", FichierCertificatServeurTLSDeTest(), "--auth"});
  const uint16_t port = serveur->Port();
  std::unique_ptr<platform::TProcessusEnfant> castellan;
  TAdministrateurBoutEnBout admin;
  std::optional<test::TCourrierRecu> courrierTest;
  ASSERT_NO_FATAL_FAILURE(DemarrerEtParametrer(*serveur, castellan, admin, courrierTest));
  int statut = -1;
  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  const uint32_t bea =
      CreerUtilisateurAvecAdresse(utilisateurs, admin.IdSession, "bea", "bea@exemple.fr", "Trois-Arbres-Verts-2026");
  const uint32_t perdu = CreerUtilisateurAvecAdresse(utilisateurs, admin.IdSession, "perdu", "perdu@exemple.fr",
                                                     "Quatre-Arbres-Verts-2026");
  ASSERT_NE(bea, 0u);
  ASSERT_NE(perdu, 0u);
  const auto envoyer = [&](uint32_t AIdent) {
    const json envoi = utilisateurs.Appeler(
        "EnvoyerMailUtilisateurs", {{"AIdentsUtilisateur", json::array({AIdent})}, {"AEnvoiMDP", true}}, admin.IdSession);
    EXPECT_TRUE(envoi.contains("retour")) << envoi.dump();
  };
  envoyer(perdu);
  std::vector<std::string> statuts = AttendreStatuts(1);
  ASSERT_EQ(statuts.size(), 1u) << JournalEmail();
  EXPECT_NE(statuts[0].find("Statut ECHEC ("), std::string::npos) << JournalEmail();
  EXPECT_NE(JournalEmail().find("550 5.1.1 Destinataire inconnu"), std::string::npos) << JournalEmail();

  serveur.reset();
  envoyer(bea);
  statuts = AttendreStatuts(2);
  ASSERT_EQ(statuts.size(), 2u) << JournalEmail();
  EXPECT_NE(statuts[1].find("Statut ECHEC ("), std::string::npos) << JournalEmail();
  EXPECT_NE(JournalEmail().find(Conseil(ClientSmtp_RS_ConseilServeurMuet)), std::string::npos) << JournalEmail();
  TClientZeepControleurDeTest messagerie(UrlWsdl("ParametresMessagerie"));
  const json muet = messagerie.Appeler("Tester", {}, admin.IdSession);
  ASSERT_TRUE(muet.contains("retour")) << muet.dump();
  EXPECT_EQ(muet["retour"]["Succes"], false) << muet.dump();
  EXPECT_NE(muet["retour"]["Trace"].get<std::string>().find(Conseil(ClientSmtp_RS_ConseilServeurMuet)),
            std::string::npos)
      << muet.dump();

  serveur = std::make_unique<test::TServeurSmtpDeTest>(std::vector<std::string>{
      "--cert", FichierCertificatServeurTLSDeTest(), "--auth", "--port", std::to_string(port)});
  ASSERT_EQ(serveur->Port(), port);
  envoyer(bea);
  const std::optional<test::TCourrierRecu> recu = CourrierSuivant(*serveur);
  ASSERT_TRUE(recu.has_value());
  EXPECT_EQ(recu->Destinataires, "bea@exemple.fr");
  statuts = AttendreStatuts(3);
  ASSERT_EQ(statuts.size(), 3u) << JournalEmail();
  EXPECT_NE(statuts[2].find("Statut OK ("), std::string::npos) << JournalEmail();

  // A server whose certificate no authority of the controller's store signed.
  const std::filesystem::path autosigne = FHome.Chemin() / "autosigne.pem";
  std::ofstream(autosigne) << test::ContenuFichier(DossierPkiTLS() / "autosigne.crt")
                           << test::ContenuFichier(DossierPkiTLS() / "autosigne.key");
  test::TServeurSmtpDeTest douteux({"--cert", autosigne.string(), "--auth"});
  // The snippet prints the failed test's trace, which says what to do.
  const std::vector<std::string> trace = ParametrerParReadme(admin.IdSession, douteux.Port(), "secret-123", statut);
  EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                          [](const std::string& ALigne) {
                            return ALigne.find(Conseil(ClientSmtp_RS_ConseilTLS)) != std::string::npos;
                          }))
      << ::testing::PrintToString(trace);
  EXPECT_EQ(Arreter(*castellan), 0);
  douteux.Arreter();
  EXPECT_TRUE(douteux.Courriers.empty());
}

// A product application's steps after its login, one line each from its
// parent, one answer each: "securiser <password> <PIN>" (the password
// personalised and the PIN method chosen from this device), "demander" (a
// PIN reset code mailed), "verifier <code>", "reinitialiser <PIN>" (the PIN
// reset with the code checked), "pin <PIN>" (whether it is the user's).
// Answers "ok", "verifie 0/1", "pin 0/1" or "refus <message>".
std::string ExecuterEtape(IServiceGestionSecurisationCompte& AService, const String& APoste,
                          const std::string& AEtape) {
  std::istringstream mots(AEtape);
  std::string verbe, valeur, pin;
  mots >> verbe >> valeur >> pin;
  const auto secret = [](const std::string& ATexte) { return TypeMotDePasseOffusque(Utf8VersString(ATexte)); };
  TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::Create(TypeMotDePasseOffusque(APoste));
  infos.FLibelleSysteme = TypeMotDePasseOffusque(APoste);
  infos.AffecterLibelleSaisi(TypeMotDePasseOffusque(u"Poste " + APoste));
  infos.AffecterStrategieChoisie(MGDA_SaisieCodePIN);
  try {
    if (verbe == "securiser") {
      infos.AjouterAction(AIHMSC_PersonnalisationMotDePasse);
      infos.FMotDePassePersonnalise = secret(valeur);
      infos.AjouterAction(AIHMSC_ChoixStrategie);
      infos.AffecterCodePIN(secret(pin), AIHMSC_ChoixCodePINetSource);
      AService.EnregistrerChoixUtilisateur(infos);
      return "ok";
    }
    if (verbe == "demander") {
      AService.DemanderReinitialisationCodePIN();
      return "ok";
    }
    if (verbe == "verifier") return "verifie " + std::to_string(AService.VerifierCodeReinitialisationPIN(secret(valeur)));
    if (verbe == "reinitialiser") {
      infos.AffecterCodePIN(secret(valeur), AIHMSC_ReinitCodePINetSource);
      AService.EnregistrerChoixUtilisateur(infos);
      return "ok";
    }
    if (verbe == "pin") return "pin " + std::to_string(AService.VerifierCodePIN(secret(valeur)));
    return "refus étape inconnue " + verbe;
  } catch (const std::exception& e) {
    return std::string("refus ") + e.what();
  }
}

// The product application. Arguments: -Port (the controller's TCP port on
// 127.0.0.1), -Version (the controller's), -Poste (its device), -Login,
// -MotDePasse. Its lines: "login <what securing the account asks, or "-">",
// or "refus <message>"; then the answer of each step its parent writes
// (ExecuterEtape), until the line "fin"; then "fin".
TEST(MessagerieProduitTcpRole, DISABLED_ApplicationProduit) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String port, version, poste, login, motDePasse;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Port", port));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Version", version));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Poste", poste));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Login", login));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"MotDePasse", motDePasse));
  {
    TypeVersion versionControleur;
    ASSERT_TRUE(TypeVersion::TryDepuisChaine(version, versionControleur)) << StringVersUtf8(version);
    test::TApplicationProduitDeTest application(port, versionControleur, poste);
    const IPtr<IInterlocuteur> image = application.AttendreControleur();
    ASSERT_TRUE(image);
    TGestionnaireInvocateursMultiplesCS notifications;
    InterlocuteurRouteur(image).ChargerProxies(&notifications);
    IPtr<IServiceLoginQuorlane> login_;
    TGUID jeton{};
    try {
      login_ = image->GetServices()->GetService<IServiceLoginQuorlane>();
      if (!login_) throw Exception(u"pas de service de login");
      std::vector<uint8_t> donnees = login_->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard,
                                                              String(), GBD_BasePubliee, u"", 0);
      const test::TAuthentificationQuorlaneDeTest authentification =
          test::AuthentifierClientQuorlane(*login_, donnees, login, motDePasse);
      if (authentification.Refusee) throw Exception(u"authentification refusée");
      application.Client().Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(
          authentification.CleCanal);
      const test::TSeLoguerDeTest session = test::SeLoguerClient(*login_, poste, donnees);
      jeton = session.Jeton;
      test::SignalerAuParent("login " + test::ActionsSecurisationDemandees(session.Infos));
    } catch (const std::exception& e) {
      test::SignalerAuParent(std::string("refus ") + e.what());
    }
    {
      std::optional<test::TSessionSousJetonDeTest> sessionCourante;
      if (jeton != TGUID{}) sessionCourante.emplace(jeton);
      const IPtr<IServiceGestionSecurisationCompte> securisation =
          image->GetServices()->GetService<IServiceGestionSecurisationCompte>();
      for (std::string etape; std::getline(std::cin, etape) && etape != "fin";)
        test::SignalerAuParent(securisation && sessionCourante ? ExecuterEtape(*securisation, poste, etape)
                                                               : "refus pas de session");
    }
    if (login_ && jeton != TGUID{}) login_->SeDeloguer(jeton);
    InterlocuteurRouteur(image).DechargerProxies(&notifications);
    application.Client().Arreter();
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The controller with its products' TCP port on the loopback, its mail
// settings made by the README's snippet (STARTTLS, a login), and a user
// with an address: the product applications of MessagerieProduitTcpRole.
class MessagerieProduitTcp : public Messagerie {
 protected:
  void SetUp() override {
    Messagerie::SetUp();
    if (HasFatalFailure()) return;
    do FPortProduits = test::PortLibreDeTest();
    while (FPortProduits == FPort);
    FVersion = test::VersionProgrammeDeTest(FCastellan);
    ASSERT_FALSE(FVersion.empty()) << FCastellan;
    EcrireParametresServeurTcp(FPortProduits);
    InstallerCertificatsControleur();
  }
  // An application from APoste logging in as ALogin with AMotDePasse; its
  // login's line.
  std::unique_ptr<platform::TProcessusEnfant> Lancer(const std::string& APoste, const std::string& ALogin,
                                                     const std::string& AMotDePasse, std::string& ALigneLogin) {
    auto application = test::LancerRoleEnfant(
        "MessagerieProduitTcpRole.DISABLED_ApplicationProduit",
        {"-Port", std::to_string(FPortProduits), "-Version", FVersion, "-Poste", APoste, "-Login", ALogin,
         "-MotDePasse", AMotDePasse});
    ALigneLogin = test::LigneRoleEnfant(*application).value_or("");
    return application;
  }
  // The application's answer to AEtape.
  static std::string Etape(platform::TProcessusEnfant& AApplication, const std::string& AEtape) {
    AApplication.EcrireEntree(AEtape + "\n");
    return test::LigneRoleEnfant(AApplication).value_or("");
  }
  static int Terminer(platform::TProcessusEnfant& AApplication) {
    AApplication.EcrireEntree("fin\n");
    EXPECT_EQ(test::LigneRoleEnfant(AApplication), "fin");
    return AApplication.Attendre();
  }
  // The HTML of a mail's first part.
  static std::string Html(const test::TCourrierRecu& ACourrier) {
    const test::TCourrielLu lu = test::LectureCourriel(ACourrier.Donnees);
    EXPECT_TRUE(lu.Defauts.empty()) << ::testing::PrintToString(lu.Defauts);
    if (lu.Parties.empty()) return {};
    return std::string(lu.Parties[0].Octets.begin(), lu.Parties[0].Octets.end());
  }

  uint16_t FPortProduits = 0;
  std::string FVersion;
};

// The user secures the account from the office's workstation: a choice the
// user base refuses (a password too short) mails nothing; the accepted one
// mails the security notification of the password and the PIN method. From
// another device the PIN is asked; the user has a reset code mailed, and
// with it sets a new PIN, which the next check accepts. The mail journal
// names every mail OK and holds neither the code nor a password.
TEST_F(MessagerieProduitTcp, APinResetAskedOverTcpMailsACodeThatResetsThePin) {
  ASSERT_FALSE(HasFatalFailure());
  test::TServeurSmtpDeTest serveur({"--cert", FichierCertificatServeurTLSDeTest(), "--auth"});
  std::unique_ptr<platform::TProcessusEnfant> castellan;
  TAdministrateurBoutEnBout admin;
  std::optional<test::TCourrierRecu> courrierTest;
  ASSERT_NO_FATAL_FAILURE(DemarrerEtParametrer(serveur, castellan, admin, courrierTest));
  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  ASSERT_NE(CreerUtilisateurAvecAdresse(utilisateurs, admin.IdSession, "bea", "bea@exemple.fr",
                                        "Trois-Arbres-Verts-2026"),
            0u);
  {
    std::string login;
    const auto bureau = Lancer("POSTE-BUREAU", "bea", "Trois-Arbres-Verts-2026", login);
    EXPECT_EQ(login, "login AIHMSC_PersonnalisationMotDePasse,AIHMSC_ChoixStrategie");
    EXPECT_EQ(Etape(*bureau, "securiser court 2468").rfind("refus ", 0), 0u);
    EXPECT_EQ(Etape(*bureau, "securiser Cinq-Chenes-Bleus-2026 2468"), "ok");
    EXPECT_EQ(Terminer(*bureau), 0);
  }
  // The first mail after the test's is the accepted choice's notification.
  const std::optional<test::TCourrierRecu> notification = CourrierSuivant(serveur);
  ASSERT_TRUE(notification.has_value());
  EXPECT_EQ(notification->Destinataires, "bea@exemple.fr");
  const std::string corpsNotification = Html(*notification);
  EXPECT_NE(corpsNotification.find("personnalisation"), std::string::npos) << corpsNotification;
  EXPECT_NE(corpsNotification.find("code PIN"), std::string::npos) << corpsNotification;

  std::string login;
  const auto portable = Lancer("POSTE-PORTABLE", "bea", "Cinq-Chenes-Bleus-2026", login);
  EXPECT_EQ(login, "login AIHMSC_SaisieCodePINetSource");
  EXPECT_EQ(Etape(*portable, "demander"), "ok");
  const std::optional<test::TCourrierRecu> code = CourrierSuivant(serveur);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(code->Destinataires, "bea@exemple.fr");
  const std::string html = Html(*code);
  const size_t debut = html.find("<b>") + 3;
  const std::string valeur = html.substr(debut, html.find("</b>", debut) - debut);
  ASSERT_EQ(valeur.size(), 6u) << html;
  EXPECT_EQ(Etape(*portable, "verifier 000000"), "verifie 0");
  EXPECT_EQ(Etape(*portable, "verifier " + valeur), "verifie 1");
  EXPECT_EQ(Etape(*portable, "reinitialiser 1357"), "ok");
  EXPECT_EQ(Etape(*portable, "pin 2468"), "pin 0");
  EXPECT_EQ(Etape(*portable, "pin 1357"), "pin 1");
  EXPECT_EQ(Terminer(*portable), 0);
  // The reset's own notification.
  const std::optional<test::TCourrierRecu> reinitialisation = CourrierSuivant(serveur);
  ASSERT_TRUE(reinitialisation.has_value());
  EXPECT_NE(Html(*reinitialisation).find("code PIN"), std::string::npos) << Html(*reinitialisation);
  EXPECT_EQ(Arreter(*castellan), 0);
  serveur.Arreter();
  // The test's mail, the notification, the code and the reset's notification:
  // the refused choice mailed nothing.
  EXPECT_EQ(serveur.Courriers.size(), 4u);
  const std::string journal = JournalEmail();
  EXPECT_EQ(journal.find("Statut ECHEC"), std::string::npos) << journal;
  EXPECT_EQ(journal.find(valeur), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Cinq-Chenes"), std::string::npos) << journal;
}

}  // namespace
}  // namespace ql::test_Messagerie

// The controller as its administrator drives it through python3-zeep, from
// the WSDL the program serves: the first super administrator made over
// SOAP while nothing else is allowed, the user base put into service on the
// products' TCP port, then users and groups under that administrator's
// session, refused calls, and the data found again after SIGTERM or SIGKILL
// and a restart on the same data root.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_AdministrateurZeep {
namespace {

using nlohmann::json;
using test::TClientZeepControleurDeTest;

constexpr char kDroitsInsuffisants[] = "Droits insuffisants";
// The refusal of "abc" under the base's default policy: 12 characters, a
// letter, a digit, a special character and both cases.
constexpr char kAbcRefuse[] =
    "Le mot de passe doit contenir au moins 12 caractères, contenir au moins un chiffre, contenir au moins un "
    "caractère spécial (ni lettre, ni chiffre), contenir au moins une majuscule et une minuscule.";

class AdministrateurZeep : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    do FPortProduits = test::PortLibreDeTest();
    while (FPortProduits == FPort);
    EcrireParametresServeurTcp(FPortProduits);
  }

  std::string EcouteProduits() const { return "tcp 127.0.0.1:" + std::to_string(FPortProduits); }
  bool EcouteLesProduits(int AIdentifiant) const {
    const std::vector<std::string> ecoutes = Ecoutes(AIdentifiant);
    return std::find(ecoutes.begin(), ecoutes.end(), EcouteProduits()) != ecoutes.end();
  }

  uint16_t FPortProduits = 0;
};

// The fault text of an answer, or what came instead.
std::string Faute(const json& AReponse) {
  return AReponse.contains("faute") ? AReponse["faute"].get<std::string>() : "<no fault> " + AReponse.dump();
}

// Until the first super administrator exists nobody may do anything but
// create it, under the first connection's session only, with a password the
// policy accepts: no user is created or listed, no responsible's session
// opened, the base is not put into service, and the products' port stays
// closed. Once it exists, a
// second creation is refused under either kind of first-connection
// session, and the base in service listens on the products' port.
TEST_F(AdministrateurZeep, OnlyTheFirstSuperAdministratorCanBeCreatedFirstAndOnlyOnce) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  const auto castellan = Demarrer(pret);
  EXPECT_FALSE(EcouteLesProduits(castellan->Identifiant()));

  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  TClientZeepControleurDeTest publication(UrlWsdl("PublicationControleur"));
  const json premiere = utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
  ASSERT_TRUE(premiere.contains("retour")) << premiere.dump();
  EXPECT_EQ(premiere["retour"]["IdentUtilisateur"], 4294967295u);
  const std::string sessionPremiere = premiere["retour"]["IdSession"].get<std::string>();

  struct TAppel {
    TClientZeepControleurDeTest& Client;
    std::string Operation;
    json Arguments;
  };
  const std::vector<TAppel> appels = {
      {utilisateurs, "GetListeUtilisateurs", {}},
      {utilisateurs,
       "CreerUtilisateur",
       {{"AIDConnexion", "intrus"}, {"ANom", "Intrus"}, {"APrenom", "Ivan"}, {"AFonctions", json::array()}}},
      {utilisateurs, "GetListeSuperAdministrateurs", {}},
      {utilisateurs, "CreerSessionPourResponsableHebergement", {}},
      {publication, "MettreEnService", {}},
  };
  for (const TAppel& appel : appels) {
    for (const std::string& session : {std::string(), sessionPremiere}) {
      const json reponse = appel.Client.Appeler(appel.Operation, appel.Arguments, session);
      EXPECT_EQ(Faute(reponse), session.empty() ? kNonAuthentifie : kDroitsInsuffisants)
          << appel.Operation << (session.empty() ? " without a session" : " under the first connection's session");
    }
  }
  // A first super administrator whose password the policy refuses: the
  // typed fault, its message naming the rules failed, and it is still to be
  // made.
  const json faible = utilisateurs.Appeler(
      "CreerPremierSuperAdministrateur",
      {{"ANom", "Faible"}, {"APrenom", "Fanny"}, {"ALogin", "fanny"}, {"AMotDePasse", "abc"}}, sessionPremiere);
  EXPECT_EQ(faible.value("detail", json()), "REMotDePasseNonValide") << faible.dump();
  EXPECT_EQ(Faute(faible), kAbcRefuse);
  EXPECT_EQ(utilisateurs.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""), json({{"retour", true}}));
  EXPECT_FALSE(EcouteLesProduits(castellan->Identifiant()));

  TAdministrateurBoutEnBout admin;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  // The products' TCP port beside the administration port, and no LAN
  // announcement: the settings switch it off.
  std::vector<std::string> ecoutes = Ecoutes(castellan->Identifiant());
  std::sort(ecoutes.begin(), ecoutes.end());
  std::vector<std::string> attendues = {"tcp 127.0.0.1:" + std::to_string(FPort), EcouteProduits()};
  std::sort(attendues.begin(), attendues.end());
  EXPECT_EQ(ecoutes, attendues);

  const json superAdministrateurs = utilisateurs.Appeler("GetListeSuperAdministrateurs", {}, admin.IdSession);
  ASSERT_TRUE(superAdministrateurs.contains("retour")) << superAdministrateurs.dump();
  EXPECT_NE(std::find(superAdministrateurs["retour"].begin(), superAdministrateurs["retour"].end(), admin.Ident),
            superAdministrateurs["retour"].end())
      << superAdministrateurs.dump();

  // A second creation: under the former first-connection session the
  // operation's own refusal, and no new such session is handed out; the
  // super administrators stay as they were.
  const json seconde = utilisateurs.Appeler(
      "CreerPremierSuperAdministrateur",
      {{"ANom", "Autre"}, {"APrenom", "Camille"}, {"ALogin", "camille"}, {"AMotDePasse", "Second-Super-Admin-2026"}},
      sessionPremiere);
  EXPECT_EQ(Faute(seconde), "Contexte inattendu");
  const json nouvellePremiere = utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
  EXPECT_EQ(Faute(nouvellePremiere), kDroitsInsuffisants);
  EXPECT_EQ(utilisateurs.Appeler("GetListeSuperAdministrateurs", {}, admin.IdSession), superAdministrateurs);
  EXPECT_EQ(Faute(utilisateurs.Appeler("GetListeUtilisateurs", {}, "")), kNonAuthentifie);

  EXPECT_EQ(Arreter(*castellan), 0);
}

// What a zeep script wrote: for each word, the JSON values of its lines
// ("WORD <JSON>"), in order.
std::map<std::string, std::vector<json>> ParMot(const std::vector<std::string>& ALignes) {
  std::map<std::string, std::vector<json>> mots;
  for (const std::string& ligne : ALignes) {
    const size_t espace = ligne.find(' ');
    if (espace == std::string::npos) continue;
    mots[ligne.substr(0, espace)].push_back(test::LireJsonSansExceptions(ligne.substr(espace + 1)));
  }
  return mots;
}

// The lines of the files of the security journal (changes of logins,
// passwords, deactivations, user creations), in order.
std::vector<std::string> LignesJournalSecurite(const std::filesystem::path& ADossierDonnees) {
  std::vector<std::filesystem::path> fichiers;
  for (const auto& entree : std::filesystem::directory_iterator(ADossierDonnees / "Journaux" / "Securite"))
    if (entree.is_regular_file()) fichiers.push_back(entree.path());
  std::sort(fichiers.begin(), fichiers.end());
  std::vector<std::string> lignes;
  for (const auto& fichier : fichiers) {
    std::istringstream lecture(test::LireFichier(fichier));
    for (std::string ligne; std::getline(lecture, ligne);) lignes.push_back(ligne);
  }
  return lignes;
}

// The lines holding AAuteur then ATexte.
size_t Compter(const std::vector<std::string>& ALignes, const std::string& AAuteur, const std::string& ATexte) {
  return static_cast<size_t>(std::count_if(ALignes.begin(), ALignes.end(), [&](const std::string& ALigne) {
    const size_t auteur = ALigne.find(AAuteur);
    return auteur != std::string::npos && ALigne.find(ATexte, auteur) != std::string::npos;
  }));
}

// The administrator's run through zeep: a data server, three users and a
// group of them on it, a password the policy refuses (the typed fault,
// naming the failed rules) then one it accepts, the list, a deactivation,
// each journalled once in the security journal; then every call of the
// table is refused without a session, under a closed session, and under
// the session of a potential administrator for what needs more than the
// users' administration, with nothing of it taking.
TEST_F(AdministrateurZeep, TheAdministratorsRunIsJournalledAndCallsWithoutTheRightAreRefused) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  const auto castellan = Demarrer(pret);
  TAdministrateurBoutEnBout admin;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  const std::vector<std::string> lignes =
      ExecuterScriptZeep("administrateur_zeep.py", {"parcours", admin.IdSession, admin.Login, admin.MotDePasse});
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes.back(), "FIN") << ::testing::PrintToString(lignes);
  auto mots = ParMot(lignes);

  EXPECT_EQ(mots["SERVEUR"], std::vector<json>{true});
  ASSERT_EQ(mots["CREE"].size(), 3u) << ::testing::PrintToString(lignes);
  std::vector<uint32_t> idents;
  for (const json& cree : mots["CREE"]) idents.push_back(cree[1].get<uint32_t>());
  EXPECT_EQ(mots["CREE"][0][0], "bea");
  ASSERT_EQ(mots["GROUPE"].size(), 1u);
  EXPECT_EQ(mots["GROUPE"][0][1], json(idents)) << mots["GROUPE"][0];
  // The failed rules in the message and in the detail: a digit, a special
  // character, both cases and the minimum length.
  EXPECT_EQ(mots["REFUSE"], std::vector<json>{json::array({kAbcRefuse, "REMotDePasseNonValide 46"})});
  EXPECT_EQ(mots["ACCEPTE"], std::vector<json>{idents[0]});
  ASSERT_EQ(mots["LISTE"].size(), 1u);
  for (const char* login : {"alix", "bea", "chloe", "david"})
    EXPECT_NE(std::find(mots["LISTE"][0].begin(), mots["LISTE"][0].end(), login), mots["LISTE"][0].end()) << login;
  EXPECT_EQ(mots["DESACTIVE"], std::vector<json>{idents[2]});

  // The closed session was closed without a fault; every call of the table
  // refused with its case's fault, none answered.
  EXPECT_EQ(mots["FERMETURE"], std::vector<json>{});
  EXPECT_EQ(mots["ECART"], std::vector<json>{});
  std::map<std::string, std::string> fautes;
  for (const json& refus : mots["REFUS"]) {
    const std::string cas = refus[1].get<std::string>();
    EXPECT_EQ(refus[2], cas == "sans-droit" ? kDroitsInsuffisants : kNonAuthentifie) << refus;
    fautes[refus[0].get<std::string>() + " " + cas] = refus[2];
  }
  for (const char* operation : {"GetListeUtilisateurs", "CreerUtilisateur", "GererDesactivation", "ModifierMotDePasse",
                                "SetMotDePasseSuperAdministrateur", "GetFluxBaseProfils", "CreerServeurDonnees",
                                "MettreEnService", "ArreterMiseEnService"})
    for (const char* cas : {"sans-session", "session-fermee"})
      EXPECT_EQ(fautes.count(std::string(operation) + " " + cas), 1u) << operation << " " << cas;
  for (const char* operation : {"ModifierMotDePasse", "SetMotDePasseSuperAdministrateur", "GetFluxBaseProfils",
                                "CreerSessionPourResponsableHebergement", "CreerServeurDonnees", "MettreEnService",
                                "ArreterMiseEnService"})
    EXPECT_EQ(fautes.count(std::string(operation) + " sans-droit"), 1u) << operation;
  EXPECT_EQ(mots["ACTIF"], std::vector<json>{json::array({true})});
  // Still in service: the refused stop did not take.
  EXPECT_TRUE(EcouteLesProduits(castellan->Identifiant()));

  EXPECT_EQ(Arreter(*castellan), 0);

  // The security journal holds each change once, made by the
  // administrator under a session; the refused password never took (one change of Béa's
  // password), and no journal holds a password in clear.
  const std::vector<std::string> securite = LignesJournalSecurite(FDossierDonnees);
  const std::string parAdmin = "(administratif) Durand Alix (sur la session #";
  for (const char* creation : {"Bernard Béa (login : bea)", "Chevalier Chloé (login : chloe)",
                               "Dumas David (login : david)"})
    EXPECT_EQ(Compter(securite, parAdmin, std::string("a créé un nouvel utilisateur (administratif) ") + creation), 1u)
        << creation << ::testing::PrintToString(securite);
  EXPECT_EQ(Compter(securite, parAdmin, "a fait une modification sur le mot de passe (.profils) de l'utilisateur #0-" +
                                  std::to_string(idents[0]) + " (administratif) Bernard Béa."),
            1u)
      << ::testing::PrintToString(securite);
  EXPECT_EQ(Compter(securite, parAdmin, "a désactivé l'utilisateur #0-" + std::to_string(idents[2]) + " (administratif) Dumas David."),
            1u)
      << ::testing::PrintToString(securite);
  // The operations journal holds the hosting-console logins that opened
  // the sessions of the table.
  const std::vector<std::string> operations = MessagesJournalOperations();
  for (const char* login : {"alix", "bea"})
    EXPECT_NE(std::find(operations.begin(), operations.end(),
                        std::string("Réussite authentification avec l'identifiant ") + login + "."),
              operations.end())
        << login << ::testing::PrintToString(operations);
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FDossierDonnees / "Journaux")) {
    if (!entree.is_regular_file()) continue;
    const std::string contenu = test::LireFichier(entree.path());
    for (const std::string& secret : {admin.MotDePasse, std::string("Trois-Arbres-Verts-2026")})
      EXPECT_EQ(contenu.find(secret), std::string::npos) << entree.path();
  }
}

// SIGTERM, then a restart on the same data root: the users, the group and
// the deactivation are there, the accepted password logs in and the
// refused one never took, the former session is closed, and the journals
// keep what they held.
TEST_F(AdministrateurZeep, ARestartAfterSigtermFindsTheRunsChangesWithSessionsClosed) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  TAdministrateurBoutEnBout admin;
  std::vector<std::string> securiteAvant, operationsAvant;
  {
    const auto castellan = Demarrer(pret);
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
    const std::vector<std::string> parcours =
        ExecuterScriptZeep("administrateur_zeep.py", {"parcours", admin.IdSession, admin.Login, admin.MotDePasse});
    ASSERT_EQ(parcours.back(), "FIN");
    EXPECT_EQ(Arreter(*castellan), 0);
    securiteAvant = LignesJournalSecurite(FDossierDonnees);
    operationsAvant = MessagesJournalOperations();
  }
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  auto mots = ParMot(ExecuterScriptZeep("administrateur_zeep.py", {"retour", admin.IdSession, admin.Login, admin.MotDePasse}));
  EXPECT_EQ(mots["ANCIENNE"], std::vector<json>{json::array({kNonAuthentifie})});
  ASSERT_EQ(mots["CONNEXION"].size(), 2u);
  EXPECT_EQ(mots["CONNEXION"][0][1].type(), json::value_t::number_unsigned) << mots["CONNEXION"][0];
  // The refusal's two sentences (the line break between them is the SOAP
  // layer's to keep).
  const std::string refus = mots["CONNEXION"][1][1].is_string() ? mots["CONNEXION"][1][1].get<std::string>() : "";
  EXPECT_TRUE(refus.starts_with("Les données renseignées n'ont pas permis de vous identifier.") &&
              refus.ends_with("\nVeuillez recommencer."))
      << mots["CONNEXION"][1];
  ASSERT_EQ(mots["UTILISATEURS"].size(), 1u);
  std::map<std::string, bool> desactives;
  for (const json& utilisateur : mots["UTILISATEURS"][0]) desactives[utilisateur[0]] = utilisateur[1];
  EXPECT_EQ(desactives, (std::map<std::string, bool>{
                            {"SPR", false}, {"alix", false}, {"bea", false}, {"chloe", false}, {"david", true}}));
  EXPECT_EQ(mots["GROUPE"], std::vector<json>{json::array({"bea", "chloe", "david"})});
  // The base opened and went into service again.
  EXPECT_TRUE(EcouteLesProduits(castellan->Identifiant()));
  EXPECT_EQ(Arreter(*castellan), 0);

  const std::vector<std::string> securite = LignesJournalSecurite(FDossierDonnees);
  ASSERT_GE(securite.size(), securiteAvant.size());
  EXPECT_TRUE(std::equal(securiteAvant.begin(), securiteAvant.end(), securite.begin()));
  const std::vector<std::string> operations = MessagesJournalOperations();
  ASSERT_GT(operations.size(), operationsAvant.size());
  EXPECT_TRUE(std::equal(operationsAvant.begin(), operationsAvant.end(), operations.begin()));
}

// The supervisor "SPR" the base makes for itself is in the user list, has
// no password and cannot be given one. Over SOAP an empty or blank password admits nobody, in
// clear or obfuscated, whoever the login (the supervisor, the administrator,
// one nobody has): each gets a wrong password's fault and counts as one for
// the lock-out, whose third failure suspends the login.
TEST_F(AdministrateurZeep, NoEmptyPasswordLogsAnyoneInOverSoap) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  const auto castellan = Demarrer(pret);
  TAdministrateurBoutEnBout admin;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  const json idents = utilisateurs.Appeler("GetListeUtilisateurs", {}, admin.IdSession);
  ASSERT_TRUE(idents.contains("retour")) << idents.dump();
  json superviseur;
  for (const json& ident : idents["retour"]) {
    const json infos = utilisateurs.Appeler("GetInfosUtilisateur", {{"AIdentUtilisateur", ident}}, admin.IdSession);
    if (infos.value("retour", json::object()).value("IDConnexion", "") == "SPR") superviseur = ident;
  }
  ASSERT_FALSE(superviseur.is_null()) << idents.dump();
  // The base protects it: no password can be given to it.
  const std::string motDePasse = "Un-Mot-De-Passe-Valide-2026";
  for (const char* operation : {"ModifierMotDePasse", "SetMotDePasseSuperAdministrateur"}) {
    const json donne = utilisateurs.Appeler(operation, {{"AIdentUtilisateur", superviseur}, {"AMotDePasse", motDePasse}},
                                            admin.IdSession);
    EXPECT_EQ(Faute(donne), "Modification impossible") << operation;
  }

  const std::string identification = "Les données renseignées n'ont pas permis de vous identifier.";
  const auto hexa = [](const std::string& ATexte, bool ALogin) {
    return StringVersUtf8(ALogin ? TypeLoginOffusque(Utf8VersString(ATexte)).GetValeurHexa()
                                 : TypeMotDePasseOffusque(Utf8VersString(ATexte)).GetValeurHexa());
  };
  for (const std::string& login : {std::string("SPR"), admin.Login, std::string("personne")}) {
    SCOPED_TRACE(login);
    const json clair = utilisateurs.Appeler("GetConnexionExterneAutorisee", {{"ALogin", login}, {"AMotDePasse", ""}}, "");
    EXPECT_TRUE(Faute(clair).starts_with(identification)) << clair.dump();
    const json session =
        utilisateurs.Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur",
                             {{"ALoginChiffre", hexa(login, true)}, {"AMotDePasseChiffre", hexa("  ", false)}}, "");
    EXPECT_TRUE(Faute(session).starts_with(identification)) << session.dump();
    EXPECT_EQ(Faute(utilisateurs.Appeler("GetConnexionExterneAutorisee", {{"ALogin", login}, {"AMotDePasse", " "}}, "")),
              "Suite à de trop nombreux échec d'authentifications, votre compte est suspendu pour 15 minutes.");
  }
  EXPECT_EQ(Arreter(*castellan), 0);
}

// The README's snippet of a new administration session, run as an
// administrator copies it after a restart: the first super administrator,
// given the hosting console's access before the stop, gets a session with
// its login and password and reads its own record under it; a wrong
// password gets the refusal's fault.
TEST_F(AdministrateurZeep, TheReadmesLoginSnippetOpensANewSessionAfterARestart) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  TAdministrateurBoutEnBout admin;
  {
    const auto castellan = Demarrer(pret);
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
    TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
    ASSERT_NO_FATAL_FAILURE(AutoriserConsoleParZeep(utilisateurs, admin.IdSession, admin.Ident));
    EXPECT_EQ(Arreter(*castellan), 0);
  }
  const auto castellan = Demarrer(pret);
  const std::string snippet = SnippetPythonReadme("### Logging in again over SOAP after a restart");
  ASSERT_FALSE(snippet.empty());
  const auto executer = [&](const std::string& AMotDePasse, int& AStatut) {
    return ExecuterSnippetPython(snippet, FHome.Chemin() / "nouvelle_session.py",
                                 {"CASTELLAN_ADMIN=" + Url(""), "CASTELLAN_LOGIN=" + admin.Login,
                                  "CASTELLAN_MOT_DE_PASSE=" + AMotDePasse},
                                 AStatut);
  };
  int statut = -1;
  EXPECT_EQ(executer(admin.MotDePasse, statut), std::vector<std::string>{admin.Login});
  EXPECT_EQ(statut, 0);
  const std::vector<std::string> refus = executer("Mauvais-Mot-De-Passe-1", statut);
  EXPECT_NE(statut, 0);
  EXPECT_TRUE(std::any_of(refus.begin(), refus.end(),
                          [](const std::string& ALigne) {
                            return ALigne.find("Les données renseignées n'ont pas permis de vous identifier.") !=
                                   std::string::npos;
                          }))
      << ::testing::PrintToString(refus);
  EXPECT_EQ(Arreter(*castellan), 0);
}

// A SIGKILL in the middle of a zeep run of creations: every creation whose
// answer reached the client is in the base the restart opens, and that
// base goes into service as before.
TEST_F(AdministrateurZeep, ASigkillMidRunLosesNoCreationWhoseAnswerCame) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  TAdministrateurBoutEnBout admin;
  std::vector<std::string> crees;
  {
    const auto castellan = Demarrer(pret);
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
    // The administrator may log in again after the restart.
    TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
    ASSERT_EQ(utilisateurs.Appeler("ModifierAutorisationAccesConsoleHebergement",
                                   {{"AIdentUtilisateur", admin.Ident}, {"AAutoriser", true}}, admin.IdSession),
              json({{"retour", nullptr}}));
    const auto script = LancerScriptZeep("administrateur_zeep.py", {"creations", admin.IdSession, "serie", "100000"});
    const test::TGardeDelai garde(script->Identifiant());
    std::vector<std::string> lignes;
    bool tue = false;
    while (const std::optional<std::string> ligne = script->LireLigne()) {
      lignes.push_back(*ligne);
      if (ligne->starts_with("CREE ")) crees.push_back(test::LireJson(ligne->substr(5))[0]);
      // Killed while calls are on their way.
      if (crees.size() == 40 && !tue) {
        tue = true;
        ASSERT_EQ(::kill(castellan->Identifiant(), SIGKILL), 0);
      }
    }
    EXPECT_NE(script->Attendre(), 0) << "the run ended before the kill";
    EXPECT_FALSE(garde.Declenche());
    EXPECT_EQ(castellan->Attendre(), 128 + SIGKILL);
    ASSERT_GE(crees.size(), 40u) << ::testing::PrintToString(lignes);
  }
  // The operations journal the kill cut short still reads.
  const std::vector<std::string> avant = MessagesJournalOperations();
  ASSERT_FALSE(avant.empty());
  const auto castellan = Demarrer(pret);
  EXPECT_EQ(pret, LignePretAttendue());
  auto mots = ParMot(ExecuterScriptZeep("administrateur_zeep.py", {"logins", admin.Login, admin.MotDePasse}));
  ASSERT_EQ(mots["LOGINS"].size(), 1u);
  const json& logins = mots["LOGINS"][0];
  for (const std::string& cree : crees)
    EXPECT_NE(std::find(logins.begin(), logins.end(), cree), logins.end()) << cree << " lost; " << logins;
  // The base opened and went into service again, the journal going on
  // with no failure.
  EXPECT_TRUE(EcouteLesProduits(castellan->Identifiant()));
  EXPECT_EQ(Arreter(*castellan), 0);
  const std::vector<std::string> messages = MessagesJournalOperations();
  ASSERT_GE(messages.size(), avant.size());
  EXPECT_TRUE(std::equal(avant.begin(), avant.end(), messages.begin()));
  const std::vector<std::string> depuis(messages.begin() + static_cast<std::ptrdiff_t>(avant.size()), messages.end());
  for (const char* attendu : {"Mise en service du contrôleur", "Redémarrage du contrôleur"})
    EXPECT_NE(std::find(depuis.begin(), depuis.end(), attendu), depuis.end())
        << attendu << ::testing::PrintToString(depuis);
  for (const std::string& message : depuis) EXPECT_FALSE(message.starts_with("Échec")) << message;
}

}  // namespace
}  // namespace ql::test_AdministrateurZeep

/*
 * Checks which sessions may read the HTTP journal page, first by asking the authorisation object
 * directly, then by fetching the page with curl from a running server. Both tests build users and
 * sessions on a test controller and go through a table of sessions with the answer expected for
 * each. They then add a super administrator who has a password and ask again about the first
 * connection's administrator, who is now refused. The table has to run before that account exists,
 * because creating it changes the answer of the table's last row.
 */
#include "controller/administration/AutorisationJournauxHttpUTI.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/journaux/ListeJournauxHttp.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/journaux/TraitementRequeteConsultationJournalHttp.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"

namespace ql::test_AutorisationJournauxHttpUTI {
namespace {

// Real sessions of the controller, each made current in turn: a super
// administrator, whatever the client, is accepted; the first connection's
// administrator only until the base holds a valid super administrator (one
// with a password); nobody else.
TEST(AutorisationJournauxHttpUTI, OnlyASuperAdministratorOrTheFirstConnectionBeforeAnyIsAccepted) {
  test::TSessionsControleurDeTest sessions;
  sessions.Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurAnonyme>());
  sessions.Gestion->CreerSessionApplicative();
  IPtr<ISessionUtilisateur> application;
  // Keeps the session that is current just after the application session is created, so that the
  // table can present it as the case "the application".
  sessions.Gestion->GetAccesseurSessionCourante()->GetSessionCourante(application);
  // Without a password: not yet a valid super administrator.
  const int32_t super =
      sessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const int32_t potentiel = sessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const int32_t utilisateur = sessions.Utilisateur(u"Utilisateur", {FU_UtilisateurBase});
  const IPtr<TAutorisationJournauxHttpUTI> autorisation =
      Creer<TAutorisationJournauxHttpUTI>(sessions.Gestion, sessions.GestionBase);
  // The guard lives until the lambda returns, so the question is asked while ASession is the
  // current session and the answer is worked out before the guard goes. A null ASession is a case
  // of its own.
  const auto autorisee = [&](const IPtr<ISessionUtilisateur>& ASession) {
    const TSessionCouranteTemporaire courante(sessions.Gestion->GetAccesseurSessionCourante(), ASession);
    return autorisation->SessionCouranteAutorisee();
  };
  // Held in a variable because the same session is asked about twice: accepted in the table,
  // refused once the account "Valide" is in the base.
  const IPtr<ISessionUtilisateur> premiere = sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion);
  struct Cas {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
    bool Autorisee;
  };
  // Super appears twice, from a browser and from a console, to show that the kind of client does
  // not change the answer. The last row expects true although Super already exists: an account
  // without a password does not close the first connection.
  const std::vector<Cas> cas = {
      {"no session", nullptr, false},
      {"the application", application, false},
      {"a super administrator's browser", sessions.Session(gsClientHttp, super), true},
      {"a super administrator's console", sessions.Session(gsClientExecutable, super), true},
      {"a potential administrator", sessions.Session(gsClientHttp, potentiel), false},
      {"a user", sessions.Session(gsClientHttp, utilisateur), false},
      {"the anonymous administrator", sessions.Session(gsClientExecutable, kIdentAdminServeurAnonyme), false},
      {"the first connection, no valid super administrator", premiere, true},
  };
  for (const Cas& c : cas) EXPECT_EQ(autorisee(c.Session), c.Autorisee) << c.Nom;

  TypeUtilisateur valide = TBaseUtilisateursDeTest::UtilisateurNomme(u"Valide", {FU_UtilisateurBase, FU_SuperAdministrateur});
  // The secret is set before the record goes to the table, so the account enters the base with its
  // password, which is what makes it count as valid.
  valide.SecretAuthentification.Convertir(TypeLoginOffusque(u"Valide"), TypeMotDePasseOffusque(u"secret"), false, false,
                                          0, 0);
  sessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(valide);
  // Same session and same authorisation object as in the table, where the answer was true. The
  // base alone has changed, so the rule has to be worked out at each question and not when the
  // object is built.
  EXPECT_FALSE(autorisee(premiere));
  // Super still has no password and is accepted all the same: the password matters for ending the
  // first connection's access, not for a super administrator's own.
  EXPECT_TRUE(autorisee(sessions.Session(gsClientHttp, super)));
  // Nothing is kept from one question to the next.
  EXPECT_FALSE(autorisee(nullptr));
}

// The journal page served to curl through the controller's impersonation:
// whatever the address rules, a request without session, or under a
// session the rule refuses, gets 403; a super administrator's gets the page;
// the first connection's administrator's until a valid super administrator
// exists.
TEST(AutorisationJournauxHttpUTI, TheJournalPageAnswersOnlyTheAcceptedSessionsOverHttp) {
  // This folder is handed to the journal, the server settings, the impersonation and curl. Being
  // declared first, it is destroyed last, after the locals that were given its path.
  TDossierTemporaireTest dossier;
  test::TAttenteServicesEnregistreeDeTest attente;
  test::TSessionsControleurDeTest sessions;
  sessions.Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurAnonyme>());
  sessions.Gestion->CreerSessionApplicative();
  const int32_t super = sessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const int32_t potentiel = sessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});

  const IPtr<IListeJournauxHttp> liste = CreerListeJournauxHttp(nullptr, u"ADMIN");
  // The two "/" each add a path component, so for a folder /tmp/x the journal gets
  // /tmp/x/Http/.log.
  const IPtr<TJournalHttpPeriodiqueSimple> journal = Creer<TJournalHttpPeriodiqueSimple>(
      u"Http", Utf8VersString((dossier.Chemin() / "Http" / ".log").string()), hjAucun, 0);
  liste->AjouterJournal(journal, u"");
  TAiguilleurHttp aiguilleur;
  auto page = std::make_unique<TTraitementRequeteConsultationJournalHttp>(
      Creer<TAutorisationJournauxHttpUTI>(sessions.Gestion, sessions.GestionBase));
  // Taken before the page is moved into the dispatcher: the unique_ptr is empty afterwards, and
  // this reference is what lets the loop below change the address rule.
  TTraitementRequeteConsultationJournalHttp& pageJournaux = *page;
  pageJournaux.AddListeJournaux(u"ADMIN", liste);
  aiguilleur.AjouterLienUrl(GRH_Get, u"log.html", std::move(page));

  platform::TParametresServeurHttp parametres;
  parametres.DossierConfiguration = dossier.Chemin().string();
  // The trailing slash is needed because demander appends "log.html" with no separator.
  const std::string url = "http://127.0.0.1:" + std::to_string(test::PortLibreDeTest()) + "/";
  platform::TConfigurationServeurHttp configuration(dossier.Chemin().string());
  // The entry allows (A) generic execute (GX) on this address to the account running the test. It
  // is set up in the folder that the server parameters name, before the server is built, and
  // ASSERT ends the test here if it fails, as the status codes below would then mean nothing.
  ASSERT_EQ(configuration.AjouterReservation({url, "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}),
            platform::ERROR_SUCCESS);
  // The server receives the plain address of aiguilleur, so the dispatcher has to outlive it. GET
  // is the one verb listed, matching the GRH_Get link of the page.
  const IPtr<TServeurConnexionHttp> serveur = Creer<TServeurConnexionHttp>(
      Utf8VersString(url), &aiguilleur, nullptr, nullptr,
      Creer<TImpersonnalisationUtilisateurConsoleHeb>(sessions.Gestion, Utf8VersString(dossier.Chemin().string()),
                                                      nullptr),
      nullptr, EnsembleVerbesHttp({kVerbeHttpGet}), parametres);
  serveur->SetActif(true);
  // The session travels as its identifier in the X-IdSessionAdministrateur header. With a null
  // session no header is sent at all, which is how "no session" is played.
  const auto demander = [&](const IPtr<ISessionUtilisateur>& ASession) {
    std::vector<std::string> arguments;
    if (ASession) arguments = {"-H", "X-IdSessionAdministrateur: " + StringVersUtf8(ASession->GetIdSession().EnTexte())};
    return test::DemanderParCurl(dossier.Chemin(), arguments, url + "log.html");
  };

  const IPtr<ISessionUtilisateur> premiere = sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion);
  struct Cas {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
    int Code;
  };
  // The order of the rows counts: cas[3], the super administrator, is used again after the loop.
  const std::vector<Cas> cas = {
      {"no session", nullptr, 403},
      {"a potential administrator", sessions.Session(gsClientHttp, potentiel), 403},
      {"the anonymous administrator", sessions.Session(gsClientExecutable, kIdentAdminServeurAnonyme), 403},
      {"a super administrator", sessions.Session(gsClientHttp, super), 200},
      {"the first connection, no valid super administrator", premiere, 200},
  };
  // The table runs with address control off, then on, ten requests in all, and expects the same
  // codes both times: the address rule neither replaces nor loosens the session rule.
  for (const bool controleAdresses : {false, true}) {
    pageJournaux.SetAvecControleIPAutorisees(controleAdresses);
    for (const Cas& c : cas) {
      const test::TReponseCurl reponse = demander(c.Session);
      EXPECT_EQ(reponse.Code, c.Code) << c.Nom << " " << controleAdresses;
      // The page's text must be there exactly when 200 is expected, so a 403 that still carried
      // the list of journals would fail.
      EXPECT_EQ(reponse.Corps.find("Journaux disponibles") != std::string::npos, c.Code == 200) << c.Nom;
    }
  }

  TypeUtilisateur valide = TBaseUtilisateursDeTest::UtilisateurNomme(u"Valide", {FU_UtilisateurBase, FU_SuperAdministrateur});
  valide.SecretAuthentification.Convertir(TypeLoginOffusque(u"Valide"), TypeMotDePasseOffusque(u"secret"), false, false,
                                          0, 0);
  // The server keeps running while the account is added, so the very next request has to take the
  // change into account.
  sessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(valide);
  EXPECT_EQ(demander(premiere).Code, 403);
  EXPECT_EQ(demander(cas[3].Session).Code, 200);
  // Closed by hand while the dispatcher it points to still exists.
  serveur->Fermer();
}

}  // namespace
}  // namespace ql::test_AutorisationJournauxHttpUTI

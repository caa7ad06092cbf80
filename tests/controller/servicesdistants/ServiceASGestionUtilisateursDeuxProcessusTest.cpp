// The console's first connection to a controller, across processes: another
// process serves a user base with its services and the user-management
// console service, its session manager holding the makers and fillers of
// the first connection's administrator and of the base's users; the test
// process calls the console service over TCP on 127.0.0.1 as the console
// would, as an administration client, under the first connection's session
// (user 0xFFFFFFFF) or under a plain user's.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/gestionbu/ControleurUtilisateursAvantMiseEnService.h"
#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "controller/servicesdistants/ServiceASGestionUtilisateurs.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "controller/servicesuti/InstanciateurBaseUTIServeur.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/servicesuti/InstanciateurBaseUTIServieDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"

namespace ql::test_ServiceASGestionUtilisateursDeuxProcessus {
namespace {

// Thirteen characters with letters and digits, so it passes the policy set below (10 at least, one
// letter, one digit). Both processes use it: the client sends it, and the server looks for it in
// the journal and checks it against the stored account.
constexpr char16_t kMotDePasseConsole[] = u"Console2026Ok";

// The serving process: its base on a new file, with the policy of
// administrative persons (10 characters, a letter and a digit) and one plain
// user, published with its services and the console service on its TCP
// end. It tells its address, its interlocutor's identifier and the sessions
// of the first connection and of the plain user; once its client has come
// and gone, each journal entry, whether the password reached the journal,
// the super administrators of the base and the verdict of the check made
// before putting the base into service.
TEST(ServiceASGestionUtilisateursDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  // Longer than the two pumped waits below put together (60 + 120 = 180), so a client that never
  // comes or never leaves fails an assertion here first.
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  // The console's calls come from an administration client.
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypesClientsAdministration};
  // Declared outside the inner block, like the journal, because the session manager is emptied
  // only after the base, its file and the services have been let go.
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsDistantesDeTest();
  const IPtr<test::TJournalOperationsDeTest> journal = Creer<test::TJournalOperationsDeTest>();
  {
    // Declared first in the block and therefore destroyed last: the file outlives the base built
    // on it.
    tests::TFichierProfilsDeTest fichier;
    const auto instanciateur = Creer<test::TInstanciateurBaseUTIServieDeTest>(sessions, serveur.Interlocuteur);
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    // Fills both references. Only netBase is used afterwards, and the cast below relies on this
    // maker producing a TNetBaseUTI.
    instanciateur->InstancierBase(0, base, netBase);
    auto& netBaseUTI = static_cast<TNetBaseUTI&>(*netBase);
    fichier.Creer(netBaseUTI);
    TBaseXiUTI& baseUTI = *netBaseUTI.GetBaseUTI();
    uint32_t identUtilisateur = 0;
    {
      // Policy and user are committed together, and the block ends the transaction's scope before
      // any session is opened or any call served.
      const IPtr<ITransactionBase> transaction = netBaseUTI.DemarrerTransaction(false);
      TypePolitiqueSecurite politique;
      // The client reads this length and these options back through the service, so its
      // expectations change with the values here.
      politique.GenreIndividuAuthentifiable = GIAU_Administratif;
      politique.TailleMinMotDePasse = 10;
      politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre};
      static_cast<void>(baseUTI.GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique));
      TXiUtilisateur& utilisateurs = *baseUTI.GetTable<TXiUtilisateur>();
      const uint32_t lambda =
          utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"lambda", {FU_UtilisateurBase}));
      // CreerArticle returns the article's number in the table; a session is opened with the
      // user's Ident, which has to be read from the article.
      identUtilisateur = utilisateurs.GetArticle(lambda).Ident;
      transaction->Commit();
    }
    // The same manager goes to the session makers and fillers, the console service and the final
    // check, so they all work on one base.
    const IPtr<IGestionBaseUtilisateurs> gestionBase = Creer<TGestionBaseUtilisateursDeTest>(&baseUTI);
    // Makers and fillers are registered before the two sessions are created, since those sessions
    // draw their identity and rights from them. The first connection needs its own pair because
    // its administrator is no user of the base.
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>());
    sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(gestionBase));
    sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestionBase));
    const IPtr<ISessionUtilisateur> premiere =
        test::SessionClientDeTest(*sessions, static_cast<uint32_t>(kIdentAdminServeurPremiereConnexion));
    const IPtr<ISessionUtilisateur> utilisateur = test::SessionClientDeTest(*sessions, identUtilisateur);
    // The whole scenario rests on this difference: the server administration right is an extension
    // of the first connection's session and is missing from the plain user's. Checking it here
    // keeps a setup error from passing for a refusal by the service.
    ASSERT_TRUE(premiere->ConnaitExtension(IDroitAdministrationServeur::IID));
    ASSERT_FALSE(utilisateur->ConnaitExtension(IDroitAdministrationServeur::IID));
    // The service receives an accessor to the current session, not a fixed session, so each call
    // is judged by the session it arrives under. The journal passed here is the one read back at
    // the end.
    static_cast<void>(CreerService<TServiceASGestionUtilisateurs>(
        serveur.Interlocuteur->GetServices(),
        IPtr<IAccesseurLectureSessionCourante>(sessions->GetAccesseurSessionCourante()), gestionBase,
        IPtr<IAdminJournalEvenement>(journal)));
    // The list serves the console's service beside the base's: the
    // controller's verifier reads the rights of both.
    serveur.Interlocuteur->GetServices()->SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(
        IPtr<IAccesseurLectureSessionCourante>(sessions->GetAccesseurSessionCourante())));
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    // Activated once services, verifier and session data are in place, and the address is told
    // only afterwards, so no client can reach a half-built server.
    serveur.Interlocuteur->ActiverConnecteur(true);
    // The parent reads these four lines by position: address, interlocutor identifier, first
    // connection's session, plain user's session. Changing the order here means changing it there.
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(premiere->GetIdSession().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(utilisateur->GetIdSession().EnTexte()));
    // The first wait sees the client arrive, the second sees it leave. The journal and the base
    // are read only after both, when no further call can alter them.
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));

    bool secretJournalise = false;
    for (const test::TEntreeJournalOperations& entree : journal->Entrees) {
      test::SignalerAuParent("journal " + entree.Ligne());
      // One hit in any message is enough and is never reset. Refused calls carry the password too,
      // so their entries are searched like the accepted one's.
      secretJournalise = secretJournalise || entree.Message.find(kMotDePasseConsole) != String::npos;
    }
    test::SignalerAuParent(secretJournalise ? "secret journalise" : "secret absent");
    const TXiUtilisateur& utilisateurs = *baseUTI.GetTable<TXiUtilisateur>();
    // One line per super administrator, so a second account created by mistake would show up as an
    // extra line in the parent.
    for (const uint32_t numero : utilisateurs.GetSuperAdministrateurs()) {
      const TypeUtilisateur super = utilisateurs.GetArticle(numero);
      test::SignalerAuParent("super " + StringVersUtf8(super.Nom) + " " + StringVersUtf8(super.Prenom) + " " +
                             StringVersUtf8(super.SecretAuthentification.Login.GetValeur()) + " " +
                             std::to_string(super.FonctionsUtilisateur.Bits) + " " +
                             (super.SecretAuthentification.VerifierMotDePasse(StringView(kMotDePasseConsole))
                                  ? "mot de passe"
                                  : "autre mot de passe"));
    }
    try {
      // Acceptance is simply the absence of an exception. A refusal sends its message along, so
      // the parent's failed comparison shows the cause.
      Creer<TControleurUtilisateursAvantMiseEnService>(gestionBase)->QueryActivation({});
      test::SignalerAuParent("mise en service acceptee");
    } catch (const Exception& e) {
      test::SignalerAuParent("mise en service refusee " + StringVersUtf8(e.Message()));
    }
    netBase = nullptr;
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
    sessions->FermerToutesSessions();
  }
  sessions->Vider();
  // Told only after the teardown, so a crash while closing leaves the parent without this line.
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

TEST(ServiceASGestionUtilisateursDeuxProcessus, TheConsolesFirstConnectionCreatesTheFirstSuperAdministratorOnce) {
  TServicesApplication::Finaliser();
  // The DISABLED_ prefix keeps the role out of ordinary gtest runs; it is started by this full
  // name, which must follow any renaming of the test.
  const auto serveur = test::LancerRoleEnfant("ServiceASGestionUtilisateursDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> premiere = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> utilisateur = test::LigneRoleEnfant(*serveur);
  // A child that stops early leaves one of these empty; the test ends here before any of them is
  // dereferenced.
  ASSERT_TRUE(adresse && id && premiere && utilisateur);
  const TGUID sessionPremiere = TGUID::DepuisTexte(Utf8VersString(*premiere));
  const TGUID sessionUtilisateur = TGUID::DepuisTexte(Utf8VersString(*utilisateur));
  {
    // The console's side, reached as an administration client.
    test::TAppelantBaseUTIDeTest console(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)),
                                         kTypesClientsAdministration);
    // The enclosing block bounds the client's life. Its end closes the connection, which the
    // server waits for before it sends the journal lines read further down.
    ASSERT_TRUE(console.Connecte);
    // Both sessions share one connection; Activer then chooses the one the following calls run
    // under.
    console.OuvrirSessions({sessionPremiere, sessionUtilisateur}, false);
    const IPtr<IServiceASGestionUtilisateurs> serviceRecu = console.Service<IServiceASGestionUtilisateurs>();
    ASSERT_TRUE(serviceRecu);
    IServiceASGestionUtilisateurs& service = *serviceRecu;

    // A plain user may not create the first super administrator.
    console.Activer(sessionUtilisateur);
    // The arguments are the same as in the accepted call below, so the session alone explains the
    // refusal. The pair holds the message and whether the exception came back as the class named
    // in the template.
    EXPECT_EQ(MessageEtGenreLeves<EExceptionDroitsInsuffisants>([&] {
                service.CreerPremierSuperAdministrateur(u"Martin", u"Claire", TypeLoginOffusque(u"cmartin"),
                                                        TypeMotDePasseOffusque(kMotDePasseConsole));
              }),
              std::make_pair(String(u"Droits insuffisants"), true));

    console.Activer(sessionPremiere);
    // Starts at 0, so the 10 expected below can only come from the service.
    int32_t tailleMin = 0;
    TypeOptionsGenerationMotDePasse options;
    service.RecupererOptionsGenerationMotDePasse(tailleMin, options);
    EXPECT_EQ(tailleMin, 10);
    EXPECT_EQ(options, (TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre}));

    service.CreerPremierSuperAdministrateur(u"Martin", u"Claire", TypeLoginOffusque(u"cmartin"),
                                            TypeMotDePasseOffusque(kMotDePasseConsole));
    // Another name and login are used, so the refusal cannot come from a duplicate: a super
    // administrator already exists. The session still has its right, hence a different message and
    // false for the exception's class.
    EXPECT_EQ(MessageEtGenreLeves<EExceptionDroitsInsuffisants>([&] {
                service.CreerPremierSuperAdministrateur(u"Petit", u"Louis", TypeLoginOffusque(u"lpetit"),
                                                        TypeMotDePasseOffusque(kMotDePasseConsole));
              }),
              std::make_pair(String(u"Contexte inattendu"), false));
  }
  // Three creation calls give three entries in call order, with HIST,2 for the refusals and HIST,0
  // for the success. Reading the options leaves none. An unexpected entry would shift every later
  // line and fail the comparisons.
  EXPECT_EQ(test::LigneRoleEnfant(*serveur),
            "journal HIST,2 Echec lors de la création du premier superadministrateur (Droits insuffisants)");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "journal HIST,0 Création du premier superadministrateur : Martin Claire");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur),
            "journal HIST,2 Echec lors de la création du premier superadministrateur (Contexte inattendu)");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "secret absent");
  // 71 is the decimal text of FonctionsUtilisateur.Bits. The last words show that the password
  // sent over the connection verifies against the stored secret. Neither the plain user nor the
  // refused Petit may appear, so the verdict must come next.
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "super Martin Claire cmartin 71 mot de passe");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "mise en service acceptee");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  // The child's own assertions count as well: gtest makes its process exit with a non-zero code
  // when one fails.
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceASGestionUtilisateursDeuxProcessus

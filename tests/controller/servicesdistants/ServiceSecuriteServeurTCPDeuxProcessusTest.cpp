// The TCP security service across processes: another process serves it over
// TCP on 127.0.0.1 with a real TCP blacklisting (one workstation counted),
// under two sessions of its own, a super administrator's and a plain user's
// without administration right; the test process calls it as the
// administration console does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "comm/blacklistage/BlackListageServeurTCP.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "controller/servicesdistants/ServiceSecuriteServeurTCP.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/reseau/AdresseIp.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"

namespace ql::test_ServiceSecuriteServeurTCPDeuxProcessus {
namespace {

// Two tests play one scenario: the parent test starts the disabled one as a child process, reads
// its address, interlocutor identifier and two session identifiers, then calls the service through
// a proxy while switching the active session. The child pumps until that client has come and gone,
// and only then reports what the calls left behind. The exchange is plain text lines read strictly
// in order, so a line added, dropped or moved on one side must be matched on the other.
constexpr int32_t kIdentSuper = 7;
// The session filler is registered with 7 only, and the role asserts that the session opened for 8
// lacks the administration extension.
constexpr uint32_t kIdentSimple = 8;

// The serving process. It tells its address, its interlocutor's identifier
// and the sessions of the super administrator and of the plain user; once
// its client has gone, the presence limits, the workstations left and each
// journal entry.
TEST(ServiceSecuriteServeurTCPDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  // Bounds the child as a whole, whereas the two Pomper calls further down bound only their own
  // waits (60 and 120).
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  // The console's calls come from an administration client.
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypesClientsAdministration};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsAdminServeurDeTest();
  // Registered before the two sessions are created, because the assertions below expect the super
  // administrator's session to hold its right from the start.
  sessions->AjouterRemplisseurSession(
      Creer<TRemplisseurSessionAdminServeurReserve>(kIdentSuper, kDroitAdminServeurSuperAdministrateur));
  // The role keeps its own handle on the journal it gives the service, so it can read the entries
  // once the client has left.
  const IPtr<test::TJournalOperationsDeTest> journal = Creer<test::TJournalOperationsDeTest>();
  // The blacklisting listens to this hand-driven list and not to the real TCP point. The parent's
  // own connection is therefore not counted, and the parent can expect exactly one workstation.
  const IPtr<IInvocateurMultipleInterface> canaux =
      TInvocateurMultiple::CreerInvocateur<IAbonneCommunication>(geiAbandonner);
  {
    TParametresBlackListageServeurTCP parametres;
    parametres.GestionEvenementsLogin = Creer<TGestionEvenementsLogin>();
    parametres.Horloge = Creer<test::THorlogeManuelle>();
    const IPtr<TBlackListageServeurTCP> blacklistage = Creer<TBlackListageServeurTCP>(std::move(parametres));
    // Subscribe first, then announce the channel: an opening sent before the subscription would
    // not be counted.
    blacklistage->AbonnerServiceCommunication(canaux);
    // The port is dropped from the workstation's address: the parent expects plain 10.0.0.5. This
    // channel is never closed here, so the final "postes 0" can only come from the parent's change
    // of level.
    canaux->InvocateurDe<IAbonneCommunication>()->TraiterOuvertureCanal(
        1, u"{\"type\":\"tcp\",\"role\":\"server\",\"localaddress\":\"127.0.0.1:21200\",\"remoteaddress\":"
           u"\"10.0.0.5:50001\",\"id\":\"CN_1\"}");
    const IPtr<ISessionUtilisateur> super = test::SessionClientDeTest(*sessions, kIdentSuper);
    const IPtr<ISessionUtilisateur> simple = test::SessionClientDeTest(*sessions, kIdentSimple);
    ASSERT_TRUE(super->ConnaitExtension(IDroitAdministrationServeur::IID));
    ASSERT_FALSE(simple->ConnaitExtension(IDroitAdministrationServeur::IID));
    // The verifier and the service read the same current session, so the session the console
    // activates decides both. Both are in place before the connector is activated and calls can
    // arrive.
    serveur.Interlocuteur->GetServices()->SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(
        IPtr<IAccesseurLectureSessionCourante>(sessions->GetAccesseurSessionCourante())));
    static_cast<void>(CreerService<TServiceSecuriteServeurTCP>(
        serveur.Interlocuteur->GetServices(),
        IPtr<IAccesseurLectureSessionCourante>(sessions->GetAccesseurSessionCourante()),
        IPtr<IBlackListageServeurTCP>(blacklistage), IPtr<IAdminJournalEvenement>(journal)));
    // Ties the interlocutor to the session manager holding both sessions; it is detached again
    // below, before those sessions are closed.
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    serveur.Interlocuteur->ActiverConnecteur(true);
    // Sent only once the connector is active, since the parent connects as soon as it has read
    // these four lines.
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(super->GetIdSession().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(simple->GetIdSession().EnTexte()));
    // The first wait sees the client arrive, the second sees it leave. Reporting earlier would
    // give the state before the parent's calls.
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));

    const TLimitationDemandeDePresence& limitation = blacklistage->LimitationDemandeDePresence();
    test::SignalerAuParent("limites " + std::to_string(limitation.FNombreSignalerPresenceParSecondeMaximum) + " " +
                           std::to_string(limitation.FDelaiLimitationPourLesDemandesDePresenceEnSecondes));
    test::SignalerAuParent("postes " + std::to_string(blacklistage->ListeIPPostesConnectes().size()));
    // The parent expects a single entry and then "fin", so any further journalled operation would
    // shift its reads and fail it.
    for (const test::TEntreeJournalOperations& entree : journal->Entrees) {
      test::SignalerAuParent("journal " + entree.Ligne());
    }
    // Teardown goes from the outside in: the services, the link to the sessions, the transport,
    // then the sessions themselves.
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
    sessions->FermerToutesSessions();
  }
  sessions->Vider();
  // Reached only if no assertion above returned early, so this line also tells the parent that the
  // teardown ran.
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

TEST(ServiceSecuriteServeurTCPDeuxProcessus, OnlyTheSuperAdministratorReadsAndChangesTheSettings) {
  TServicesApplication::Finaliser();
  // The DISABLED_ prefix keeps the role out of an ordinary run, so it has to be launched by its
  // full name.
  const auto serveur = test::LancerRoleEnfant("ServiceSecuriteServeurTCPDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> super = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> simple = test::LigneRoleEnfant(*serveur);
  // Stops here if the child failed before sending its four lines; the optionals are dereferenced
  // just below.
  ASSERT_TRUE(adresse && id && super && simple);
  const TGUID sessionSuper = TGUID::DepuisTexte(Utf8VersString(*super));
  const TGUID sessionSimple = TGUID::DepuisTexte(Utf8VersString(*simple));
  {
    // The block sets the console's lifetime. Leaving it closes the connection, which ends the
    // child's second wait; reading the result lines inside the block would leave each process
    // waiting for the other.
    test::TAppelantBaseUTIDeTest console(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)),
                                         kTypesClientsAdministration);
    ASSERT_TRUE(console.Connecte);
    console.OuvrirSessions({sessionSuper, sessionSimple}, false);
    const IPtr<IServiceSecuriteServeurTCP> serviceRecu = console.Service<IServiceSecuriteServeurTCP>();
    ASSERT_TRUE(serviceRecu);
    IServiceSecuriteServeurTCP& service = *serviceRecu;
    const std::pair<String, bool> refusDroits{u"Droits insuffisants", true};

    // A session without the right reads the level and nothing else.
    console.Activer(sessionSimple);
    // 3 is the level before any change. This success also shows that the service is reachable from
    // this session, so the refusals that follow come from the missing right.
    EXPECT_EQ(service.GetNiveauSecurite(), 3);
    EXPECT_EQ(MessageEtGenreLeves<EExceptionDroitsInsuffisants>(
                  [&] { static_cast<void>(service.GetListePostesConnectes()); }),
              refusDroits);
    EXPECT_EQ(MessageEtGenreLeves<EExceptionDroitsInsuffisants>([&] {
                int32_t niveau = 0;
                bool filtrage = false, interdiction = false;
                TypeParametreInterdictionApplication interdictions;
                TypeBlocsIpBlacklistage blocs;
                service.GetParametres(niveau, filtrage, interdiction, interdictions, blocs);
              }),
              refusDroits);
    // Had this call gone through, the workstation would be forgotten and the count of one below
    // would fail. Likewise, an accepted EffacerBlackList would add a second journal line.
    EXPECT_EQ(MessageEtGenreLeves<EExceptionDroitsInsuffisants>([&] { service.SetNiveauSecurite(1); }), refusDroits);
    EXPECT_EQ(MessageEtGenreLeves<EExceptionDroitsInsuffisants>([&] { service.EffacerBlackList(); }), refusDroits);

    // The proxy stays the same; only the active session changes, and the calls refused above now
    // pass.
    console.Activer(sessionSuper);
    const TArrayIPsPosteConnecte postes = service.GetListePostesConnectes();
    ASSERT_EQ(postes.size(), 1u);
    EXPECT_EQ(postes[0].IP, ChaineEnAdresseIp(u"10.0.0.5"));
    TypeBlocsIpBlacklistage blocs;
    TypeBlocIp bloc;
    bloc.Plage.Debut = ChaineEnAdresseIp(u"2001:db8::");
    bloc.Plage.Fin = ChaineEnAdresseIp(u"2001:db8::ff");
    // 120 fixed bits out of 128 leave 8 free, hence the 256 addresses from :: to ::ff.
    bloc.NombreBits = 120;
    blocs[ParametreSecurite_AdresseInterdite].push_back(bloc);
    service.SetBlocsIpBlacklistage(blocs);
    // Changing the level forgets the workstations but keeps the blocks set just before, as the
    // reads below check.
    service.SetNiveauSecurite(2);
    int32_t niveau = 0;
    bool filtrage = true, interdiction = true;
    TypeParametreInterdictionApplication interdictions;
    TypeBlocsIpBlacklistage lus;
    service.GetParametres(niveau, filtrage, interdiction, interdictions, lus);
    EXPECT_EQ(niveau, 2);
    EXPECT_EQ(lus, blocs);
    EXPECT_TRUE(service.GetListePostesConnectes().empty());
    // Nothing is blocked at this point, yet the call still writes the journal line read below.
    service.EffacerBlackList();
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "limites 200 5");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "postes 0");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "journal HIST,SECURITE,0 Déblocage des IP suspendues");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  // A failed assertion in the child gives a non-zero exit code, so this brings its own checks into
  // the parent's result.
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceSecuriteServeurTCPDeuxProcessus

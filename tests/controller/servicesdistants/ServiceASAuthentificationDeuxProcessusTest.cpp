// The console's login to a controller, across processes: another process
// serves a user base without super administrator, the user-management
// console service and the two console login services on its TCP end, its
// session manager holding the makers and fillers of the first connection's
// administrator and of the base's users; the test process is the console,
// over TCP on 127.0.0.1, as an administration client whose identification
// record names its workstation.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "controller/servicesdistants/ServiceASGestionUtilisateurs.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "security/blacklistage/BlacklistageAdminServeur.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/servicesdistants/ServicesLoginConsoleDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/servicesuti/InstanciateurBaseUTIServieDeTest.h"

namespace ql::test_ServiceASAuthentificationDeuxProcessus {
namespace {

using TOctets = std::vector<uint8_t>;

constexpr char16_t kLogin[] = u"cmartin";
constexpr char16_t kMotDePasse[] = u"Console2026Ok";
constexpr char16_t kDemandeNonAutorisee[] =
    u"Vous n'êtes plus autorisé à demander à vous authentifier, veuillez vous déconnecter.";
using test::kInfoConsole;

// The serving process: a base on a new file with the policy of
// administrative persons and one plain user, published with the services on
// its TCP end, which is the process's published interlocutor of the user
// base. It tells its address and its interlocutor's identifier; once
// its console has come and gone, the super administrators of the base, the
// failures the blacklisting counts for the console's workstation and the
// users of the sessions left open (nothing here closes them when their
// client goes).
TEST(ServiceASAuthentificationDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI | kRolesInterlocuteurBaseConsole);
  const IPtr<TGestionnaireInterlocuteurs> interlocuteurs = Creer<TGestionnaireInterlocuteurs>();
  interlocuteurs->Publier(IPtr<IInterlocuteur>(serveur.Interlocuteur));
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
      IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(interlocuteurs));
  // The console's calls come from an administration client.
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypesClientsAdministration};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsDistantesDeTest();
  const IPtr<test::TJournalOperationsDeTest> journal = Creer<test::TJournalOperationsDeTest>();
  TDossierTemporaireTest dossier;
  {
    tests::TFichierProfilsDeTest fichier;
    const auto instanciateur = Creer<test::TInstanciateurBaseUTIServieDeTest>(sessions, serveur.Interlocuteur);
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    instanciateur->InstancierBase(0, base, netBase);
    auto& netBaseUTI = static_cast<TNetBaseUTI&>(*netBase);
    fichier.Creer(netBaseUTI);
    TBaseXiUTI& baseUTI = *netBaseUTI.GetBaseUTI();
    {
      const IPtr<ITransactionBase> transaction = netBaseUTI.DemarrerTransaction(false);
      TypePolitiqueSecurite politique;
      politique.GenreIndividuAuthentifiable = GIAU_Administratif;
      politique.TailleMinMotDePasse = 10;
      static_cast<void>(baseUTI.GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique));
      static_cast<void>(baseUTI.GetTable<TXiUtilisateur>()->CreerArticle(
          TBaseUtilisateursDeTest::UtilisateurNomme(u"lambda", {FU_UtilisateurBase})));
      transaction->Commit();
    }
    const IPtr<IGestionBaseUtilisateurs> gestionBase = Creer<TGestionBaseUtilisateursDeTest>(&baseUTI);
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>());
    sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(gestionBase));
    sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestionBase));
    const IPtr<IAccesseurLectureSessionCourante> sessionCourante(sessions->GetAccesseurSessionCourante());
    static_cast<void>(CreerService<TServiceASGestionUtilisateurs>(
        serveur.Interlocuteur->GetServices(), sessionCourante, gestionBase, IPtr<IAdminJournalEvenement>(journal)));
    const IPtr<TBlacklistageAdminServeur> blacklistage = Creer<TBlacklistageAdminServeur>(
        IPtr<IAdminJournalEvenement>(journal), Utf8VersString(dossier.Chemin().string() + "/"));
    test::TParametresServicesLoginConsole parametres;
    parametres.SessionCourante = sessionCourante;
    parametres.Blacklistage = blacklistage;
    parametres.Sessions = sessions;
    parametres.GestionBase = gestionBase;
    static_cast<void>(test::EnregistrerServicesLoginConsole(serveur.Interlocuteur, parametres));
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));

    const TXiUtilisateur& utilisateurs = *baseUTI.GetTable<TXiUtilisateur>();
    for (const uint32_t numero : utilisateurs.GetSuperAdministrateurs()) {
      const TypeUtilisateur super = utilisateurs.GetArticle(numero);
      test::SignalerAuParent("super " + StringVersUtf8(super.SecretAuthentification.Login.GetValeur()) + " " +
                             std::to_string(super.Ident));
    }
    for (const auto& [poste, info] : blacklistage->GetPostes())
      test::SignalerAuParent("poste " + StringVersUtf8(info.StrIdBlacklistage) + " echecs " +
                             std::to_string(info.NbEchecs));
    for (const IPtr<ISessionUtilisateur>& session : sessions->GetSessions(TypeGenresSession{gsClientExecutable}))
      test::SignalerAuParent("session " + std::to_string(session->GetDescripteurAcces().IdentUtilisateur));
    netBase = nullptr;
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
    sessions->FermerToutesSessions();
  }
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  interlocuteurs->FermerTout();
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The console's side of the login: the channel key each admission or
// authentication hands it is set on its end of the channel.
struct TConsoleDeTest {
  explicit TConsoleDeTest(test::TAppelantBaseUTIDeTest& AAppelant)
      : Appelant(AAppelant),
        Service(AAppelant.Service<IServiceASAuthentification>()),
        Async(AAppelant.Service<IServiceASAuthentificationAsync>()) {}

  void DefinirCleCanal(const TOctets& ACle) {
    for (const auto& intermediaire : Appelant.Extremite.Interlocuteur->IntermediairesOuverts())
      intermediaire->DefinirCleChiffrement(ACle);
  }
  // The four calls with that login and password; the token of the session,
  // empty when the authentication failed (then SeLoguer is not called), and
  // the state the last step was given in ADonnees.
  String Loguer(StringView ALogin, StringView AMotDePasse, TOctets& ADonnees, String& ARefus) {
    ADonnees = Service->InitialiserLogin();
    const TypeReponseIdentificationUtilisateur identification =
        Service->IdentifierUtilisateur(ADonnees, test::ReponseIdentificationConsole(ALogin, ADonnees));
    const IPtr<IChiffreur> chiffreur = test::ChiffreurAuthentificationConsole(ALogin, AMotDePasse, identification);
    const TOctets resultat = Service->AuthentifierUtilisateur(ADonnees, chiffreur->Chiffrer(ADonnees));
    if (resultat.empty()) return {};
    TypeReponseAuthentificationASUtilisateur reponse;
    if (!DecoderReponseAuthentification(chiffreur->Dechiffrer(resultat), reponse)) return {};
    IdentUtilisateur = reponse.IdentUtilisateur;
    DefinirCleCanal(reponse.SecretChiffrement);
    String jeton;
    if (!Service->SeLoguer(ADonnees, jeton, ARefus)) return {};
    return jeton;
  }

  test::TAppelantBaseUTIDeTest& Appelant;
  IPtr<IServiceASAuthentification> Service;
  IPtr<IServiceASAuthentificationAsync> Async;
  uint32_t IdentUtilisateur = 0;
};

// A console on a base without super administrator is admitted as the
// first connection's administrator, creates the first super administrator,
// logs out, and logs in again with that login and password; a wrong
// password is refused and counted against its workstation, and a state that
// was not authenticated gets its caller blocked.
TEST(ServiceASAuthentificationDeuxProcessus, TheFirstConnectionCreatesTheSuperAdministratorWhoThenLogsIn) {
  TServicesApplication::Finaliser();
  const auto serveur = test::LancerRoleEnfant("ServiceASAuthentificationDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  ASSERT_TRUE(adresse && id);
  uint32_t identSuper = 0;
  {
    test::TAppelantBaseUTIDeTest appelant(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)),
                                          kTypesClientsAdministration, RefJsonObjectDepuisChaine(kInfoConsole));
    ASSERT_TRUE(appelant.Connecte);
    TConsoleDeTest console(appelant);
    ASSERT_TRUE(console.Service && console.Async);

    // The controller's user base is there, with a user: ready.
    EXPECT_EQ(console.Service->BaseUtilisateursPrete(), EBUP_Prete);
    // No usable super administrator: admitted without password.
    TOctets donnees;
    const TOctets admission = console.Service->AuthentificationNecessaire(false, donnees);
    ASSERT_FALSE(admission.empty());
    TypeReponseAuthentificationASUtilisateur reponse;
    ASSERT_TRUE(
        DecoderReponseAuthentification(ChiffreurReponseConsoleSansMotDePasse()->Dechiffrer(admission), reponse));
    EXPECT_EQ(reponse.IdentUtilisateur, kIdentAdministrateurPremiereConnexion);
    EXPECT_TRUE(reponse.NecessiteCreationSuperAdministrateur);
    console.DefinirCleCanal(reponse.SecretChiffrement);
    String jeton;
    String refus;
    ASSERT_TRUE(console.Service->SeLoguer(donnees, jeton, refus)) << StringVersUtf8(refus);
    const TGUID sessionPremiere = TGUID::DepuisTexte(jeton);
    appelant.OuvrirSessions({sessionPremiere});
    const IPtr<IServiceASGestionUtilisateurs> gestion = appelant.Service<IServiceASGestionUtilisateurs>();
    ASSERT_TRUE(gestion);
    gestion->CreerPremierSuperAdministrateur(u"Martin", u"Claire", TypeLoginOffusque(kLogin),
                                             TypeMotDePasseOffusque(kMotDePasse));
    // The logout closes the session and the channel's key on both ends.
    console.Async->SeDeloguer();
    console.DefinirCleCanal({});

    // A super administrator now exists: a password is needed.
    EXPECT_TRUE(console.Service->AuthentificationNecessaire(false, donnees).empty());
    EXPECT_TRUE(donnees.empty());
    TOctets refuse;
    EXPECT_TRUE(console.Loguer(kLogin, u"Console2026Ko", refuse, refus).empty());

    TOctets authentifie;
    const String jetonSuper = console.Loguer(kLogin, kMotDePasse, authentifie, refus);
    ASSERT_FALSE(jetonSuper.empty()) << StringVersUtf8(refus);
    EXPECT_NE(TGUID::DepuisTexte(jetonSuper), sessionPremiere);
    identSuper = console.IdentUtilisateur;
    appelant.OuvrirSessions({TGUID::DepuisTexte(jetonSuper)});
    int32_t tailleMin = 0;
    TypeOptionsGenerationMotDePasse options;
    gestion->RecupererOptionsGenerationMotDePasse(tailleMin, options);
    EXPECT_EQ(tailleMin, 10);

    // The state of the refused authentication was never authenticated:
    // SeLoguer blocks its caller, whose next request is refused.
    EXPECT_FALSE(console.Service->SeLoguer(refuse, jeton, refus));
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(console.Service->InitialiserLogin()); }), kDemandeNonAutorisee);
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "super cmartin " + std::to_string(identSuper));
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "poste {33221100-5544-7766-8899-AABBCCDDEEFF} echecs 1");
  // The first connection's session was closed by the logout.
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "session " + std::to_string(identSuper));
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceASAuthentificationDeuxProcessus

// The App service of delegation settings served over the in-process
// connection, as a server application calls it: a real user base with a
// super-administrator on its file, the master holder over a settings file,
// the test protocol for CAS; every call runs under the session the case
// sets and crosses by value.
#include "controller/servicesdistants/ServiceParametrageDelegation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/netbase/NetBase.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/delegation/cadre/ProtocoleDelegationDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/servicesdistants/SessionsProcessusServeurDeTest.h"
#include "tests/commun/GestionMessageSimpleDeTest.h"

namespace ql::test_ServiceParametrageDelegation {
namespace {

namespace fs = std::filesystem;

// The two configuration identifiers differ so that a request under kIdB can be shown to land on
// what is stored under kIdA. kSource is the source identifier given to every configuration the
// tests build.
constexpr TGUID kIdA = QL_GUID("{2A000000-0000-4000-8000-0000000000A2}");
constexpr TGUID kIdB = QL_GUID("{2B000000-0000-4000-8000-0000000000B2}");
constexpr TGUID kSource = QL_GUID("{5A000000-0000-4000-8000-0000000000A5}");

// The file instantiator of tests, each base writing PQL_KX as its product.
class TInstanciateurParametrageDeTest : public tests::TInstanciateurBaseUTIFichierDeTest {
 public:
  // The inherited call runs first because it fills ANetBase, which the next line stamps with
  // product and version 1, 0. The cast to a reference throws std::bad_cast if the net base is of
  // another type, so a wrong base stops the test there.
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIFichierDeTest::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

// The process's simple-message facility: shows nothing.
class TMessagesParametrage : public test::TGestionMessageSimpleDeTest<IPileGestionMessageSimple> {
 public:
  // Answers OK at once, so code that shows a message goes on without anyone to click.
  int32_t Afficher(StringView, StringView) override { return kResultatMessageOk; }
  bool GetIndicateur() override { return false; }
  // The facility passed in is dropped and Depiler undoes nothing, so this object stays the one in
  // use throughout a test.
  void Empiler(IPtr<IGestionMessageSimple>) override {}
  void Depiler() override {}
};

// Builds a request the way a caller would. Serveur is the setting the tests vary to make two
// configurations differ; a different identifier or name alone does not count as a difference for
// VerifierParametresV1.
IPtr<test::TParametresDelegationDeTest> Configuration(const TGUID& AId, StringView ANom, StringView AServeur) {
  const auto parametres = Creer<test::TParametresDelegationDeTest>(nullptr);
  parametres->SetProtocole(daCAS);
  parametres->Initialiser(AId, ANom, kSource);
  parametres->Serveur = String(AServeur);
  return parametres;
}

// Reads the test protocol's own field through the general interface. The pointer must not be null,
// and a configuration of another type throws from the cast.
String Serveur(const IPtr<IParametresDelegationAuthentification>& AParametres) {
  return dynamic_cast<test::TParametresDelegationDeTest&>(*AParametres).Serveur;
}

class ServiceParametrageDelegation : public ::testing::Test {
 protected:
  // Builds from the bottom up, each stage taking the one before: user base, delegation factory,
  // master holder, services, connection, caller's proxies, session. A failed ASSERT leaves this
  // method early; GoogleTest then skips the test body but still runs TearDown, which has to cope
  // with a half-built fixture.
  void SetUp() override {
    // Registered in a dictionary reached through static calls, so it outlives the fixture unless
    // TearDown removes it under the same IID.
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID}, Messages);
    Base = Creer<TGestionBaseUtilisateurs>(nullptr, Creer<TInstanciateurParametrageDeTest>(), Evenements, Notifieur,
                                           nullptr, u"", false);
    Base->SetCheminFichier(Utf8VersString((Dossier.Chemin() / "Planning.profils").string()));
    Base->InstancierBase();
    ASSERT_EQ(Base->OuvrirFichier(false, false, false), 4);
    TXiUtilisateur& utilisateurs = *Base->GetBase()->GetTable<TXiUtilisateur>();
    // The identifier of the new user is kept because Appeler needs it to build the caller of each
    // session. The user is created before Enregistrer so that the saved base contains it.
    Super = utilisateurs.GetIdent(
        utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"super", {FU_SuperAdministrateur})));
    ASSERT_TRUE(Base->Enregistrer());

    // The factory is static state shared between tests, so it is emptied before daCAS is
    // registered, and again in TearDown.
    TFabriqueDelegationAuthentification::Nettoyer();
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daCAS, Creer<test::TInstanciateurParametresDeTest>(daCAS));
    // The holder and the service write to the same Journal, which is why LignesService has to sort
    // out the service's own lines.
    Gestion = Creer<TGestionDelegationDAuthentificationMaitre>(Fichier.Ouvrir(), Journal, nullptr);
    CreerService<TServiceGestionProxies>(&Services, IPtr<IGestionDonneesAnnexes>());
    // The rights verifier reads the same SessionCourante object that Appeler fills through the
    // connection. Changing the session therefore changes the outcome of the next call without
    // rebuilding any service.
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(SessionCourante));
    CreerService<TServiceParametrageDelegation>(&Services, SessionCourante,
                                                IPtr<IGestionDelegationDAuthentification>(Gestion), Journal);
    // The connection receives the address of Services, not a copy, so the list must be filled
    // before it is used here and must stay alive as long as the connection.
    Connexion = Creer<TConnexionBoucleLocale>(kTousTypesClients, &Services);
    Connexion->ChargerProxies(Proxies);
    // From here on the tests reach the service through this proxy, and go to Gestion directly only
    // to prepare or check the state behind it.
    Service = Proxies.GetService<IServiceParametrageDelegation>();
    ASSERT_TRUE(Service);
    // The default caller is an application kind that the rights check accepts. It comes last
    // because it needs both Super and Connexion.
    Appeler(KAP_ServeurHttp);
  }
  // Releases from the caller's side inwards: the proxy and the session, the caller's list, the
  // connection, and only then the services it points to. The static registrations go after the
  // objects that were built with them.
  void TearDown() override {
    Service = nullptr;
    Session = nullptr;
    Proxies.Vider();
    Connexion = nullptr;
    Services.Vider();
    Gestion = nullptr;
    TFabriqueDelegationAuthentification::Nettoyer();
    if (Base) Base->LibererBase();
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  }

  // The requests run under an executable client's session of that kind
  // for the super-administrator.
  void Appeler(TypeGenreApplicationQuorlane AApplication) {
    // Each call makes a new session with its own user object. Session keeps the latest one, so a
    // test that compares logged identifiers must do so before calling Appeler again.
    Session = test::SessionProcessusDeTest(
        gsClientExecutable, AApplication,
        std::make_unique<TQuiUTI>(IPtr<IGestionBaseUtilisateurs>(Base), static_cast<int32_t>(Super)));
    // Set on the serving side, and in force until the next SetSession. Passing nullptr instead
    // gives an unauthenticated caller.
    Connexion->CoteServeur().SetSession(SessionCourante, Session);
  }
  // Returns the service's log lines in order, as UTF-8. Searching backwards from position 0 can
  // only match at the very start, so the test means "begins with": a line that merely mentions the
  // prefix further on is left out.
  std::vector<std::string> LignesService() const {
    std::vector<std::string> lignes;
    for (const String& ligne : Journal->Lignes)
      if (ligne.rfind(u"ParametrageDelegation.", 0) == 0) lignes.push_back(StringVersUtf8(ligne));
    return lignes;
  }

  // Declared first, hence destroyed last: the user base's file lies in this folder.
  TDossierTemporaireTest Dossier;
  IPtr<TMessagesParametrage> Messages = Creer<TMessagesParametrage>();
  IPtr<TGestionGlobaleEvenements> Evenements = Creer<TGestionGlobaleEvenements>();
  IPtr<TNotifieurEventImpactantSession> Notifieur = Creer<TNotifieurEventImpactantSession>();
  IPtr<TGestionBaseUtilisateurs> Base;
  uint32_t Super = 0;
  test::TFichierParametresDeTest Fichier;
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TGestionDelegationDAuthentificationMaitre> Gestion;
  IPtr<TGestionSessionCourante> SessionCourante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateur> Session;
  TListeProxiesServicesInvocables Services;  // the serving side's: outlives the connection
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;  // the caller's
  IPtr<IServiceParametrageDelegation> Service;
};

// VerifierParametresV1 creates under the given identifier, then finds the
// same configuration unchanged; an inactive one that differs is updated;
// an active one is never changed. What comes back is a copy.
TEST_F(ServiceParametrageDelegation, VerifyingAConfigurationCreatesUpdatesOrLeavesIt) {
  // Nothing is stored yet, so this call takes the creating path.
  const IPtr<IParametresDelegationAuthentification> creee =
      Service->VerifierParametresV1(Configuration(kIdA, u"ENT", u"https://cas.example.org"));
  ASSERT_NE(creee, nullptr);
  // Read from the holder and not through the service, so the check does not depend on the call
  // being tested.
  const IPtr<IParametresDelegationAuthentification> stockee = Gestion->GetParametres(daCAS, kIdA);
  ASSERT_NE(stockee, nullptr);
  EXPECT_NE(creee, stockee) << "crossed by value";
  EXPECT_EQ(creee->GetIdParametres(), kIdA);
  EXPECT_EQ(creee->GetNom(), u"ENT");
  EXPECT_EQ(Serveur(creee), u"https://cas.example.org");
  EXPECT_EQ(stockee->GetIdSourceIdentifiant(), kSource);
  // Read from the settings file itself: the creation has reached the disk by the time the call
  // returns, not just the holder's memory.
  EXPECT_EQ(Fichier.LireXPath("string(/*/DelegationDAuthentification/Parametres/@Serveur)"), "https://cas.example.org");

  // The same again, or one that corresponds with the same settings: found,
  // nothing written.
  const std::string octets = Fichier.Octets();
  // Drops the line logged by the creation. Both the empty check after the loop and the single line
  // expected at the end count from here.
  Journal->Lignes.clear();
  for (const auto& donnee : {Configuration(kIdA, u"ENT", u"https://cas.example.org"),
                             Configuration(kIdB, u"Autre nom", u"https://cas.example.org")}) {
    const IPtr<IParametresDelegationAuthentification> retrouvee = Service->VerifierParametresV1(donnee);
    EXPECT_EQ(retrouvee->GetIdParametres(), kIdA) << "the test protocol's configurations all correspond";
    EXPECT_EQ(retrouvee->GetNom(), u"ENT");
  }
  EXPECT_EQ(Fichier.Octets(), octets);
  EXPECT_TRUE(Journal->Lignes.empty());
  // The request under kIdB was answered with the existing configuration and did not add a second
  // one.
  EXPECT_EQ(Gestion->GetTousLesParametres().size(), 1u);

  // Inactive and different: updated (its name kept).
  const IPtr<IParametresDelegationAuthentification> miseAJour =
      Service->VerifierParametresV1(Configuration(kIdB, u"Autre nom", u"https://nouveau.example.org"));
  EXPECT_EQ(Serveur(miseAJour), u"https://nouveau.example.org");
  EXPECT_EQ(Serveur(Gestion->GetParametres(daCAS, kIdA)), u"https://nouveau.example.org");
  EXPECT_EQ(Gestion->GetParametres(daCAS, kIdA)->GetNom(), u"ENT");

  // Active: returned unchanged.
  Gestion->AffecterActif(daCAS, kIdA, true);
  const IPtr<IParametresDelegationAuthentification> active =
      Service->VerifierParametresV1(Configuration(kIdB, u"Autre nom", u"https://pirate.example.org"));
  // The answer carries the stored server, not the requested one, so a caller learns from it that
  // its settings were not taken.
  EXPECT_EQ(Serveur(active), u"https://nouveau.example.org");
  EXPECT_EQ(Serveur(Gestion->GetParametres(daCAS, kIdA)), u"https://nouveau.example.org");
  EXPECT_EQ(Gestion->GetTousLesParametres().size(), 1u);
  // One line for all the calls since the log was cleared: only the update wrote one, while the two
  // unchanged answers and the active one wrote none. The line names kIdA, the configuration
  // changed, although the request carried kIdB.
  EXPECT_EQ(
      LignesService(),
      std::vector<std::string>{"ParametrageDelegation.VerifierParametresV1 (daCAS, " + StringVersUtf8(kIdA.EnTexte()) +
                               ") par la session " + StringVersUtf8(Session->GetIdSession().EnTexte()) +
                               " de l'interlocuteur " + StringVersUtf8(Session->GetIdInterlocuteur().EnTexte())});
}

// The steps share one holder and build on each other: two configurations added, kIdB made active,
// kIdA renamed and then deleted. Moving a step changes the counts and names expected after it.
TEST_F(ServiceParametrageDelegation, TheOtherOperations) {
  // VerifierParametresV2: nil and inactive for an unknown identifier.
  bool actif = true;
  // actif starts at true, so finding false afterwards proves that the call wrote it.
  EXPECT_EQ(Service->VerifierParametresV2(daCAS, kIdA, actif), nullptr);
  EXPECT_FALSE(actif);

  // AjouterParametres twice with one name: "ENT", "ENT 1", each a copy
  // under the given identifier.
  EXPECT_EQ(Service->AjouterParametres(Configuration(kIdA, u"ENT", u"https://a")), kIdA);
  EXPECT_EQ(Service->AjouterParametres(Configuration(kIdB, u"ENT", u"https://b")), kIdB);
  EXPECT_EQ(Gestion->GetParametres(daCAS, kIdB)->GetNom(), u"ENT 1");
  EXPECT_EQ(Serveur(Gestion->GetParametres(daCAS, kIdB)), u"https://b");
  // actif is false at this point, so the true expected below can only come from this activation.
  Gestion->AffecterActif(daCAS, kIdB, true);
  const IPtr<IParametresDelegationAuthentification> v2 = Service->VerifierParametresV2(daCAS, kIdB, actif);
  ASSERT_NE(v2, nullptr);
  EXPECT_TRUE(actif);
  EXPECT_EQ(v2->GetNom(), u"ENT 1");

  // GetParametresDeProtocole: one configuration, or nil.
  EXPECT_EQ(Service->GetParametresDeProtocole(daCAS, kIdA)->GetNom(), u"ENT");
  // The identifier exists, but under daCAS: the lookup needs both protocol and identifier to
  // match.
  EXPECT_EQ(Service->GetParametresDeProtocole(daSAML, kIdA), nullptr);
  const TArrayParametresDelegationAuthentification tous = Service->RecupererTousLesParametres();
  // Fatal on purpose, since the next line indexes the second element.
  ASSERT_EQ(tous.size(), 2u);
  EXPECT_EQ(tous[1]->GetIdParametres(), kIdB);

  // ModifierParametres: the name as given (not made unique), the settings.
  Service->ModifierParametres(Configuration(kIdA, u"ENT 1", u"https://modifie"));
  // kIdB already bears "ENT 1", so two configurations now share a name: only adding makes names
  // unique.
  EXPECT_EQ(Gestion->GetParametres(daCAS, kIdA)->GetNom(), u"ENT 1");
  EXPECT_EQ(Serveur(Gestion->GetParametres(daCAS, kIdA)), u"https://modifie");
  // Modifying never creates: an unknown identifier raises this message, and the count checked
  // after the deletion confirms nothing was added.
  EXPECT_EQ(MessageLeve([&] {
              Service->ModifierParametres(Configuration(QL_GUID("{2C000000-0000-4000-8000-0000000000C2}"), u"X", u""));
            }),
            u"Configuration de délégation d'authentification introuvable");

  // SupprimerParametres: always an empty list.
  EXPECT_TRUE(Service->SupprimerParametres(daCAS, kIdA).empty());
  // Only kIdB is left. The second deletion, of an identifier already gone, raises nothing and
  // gives the same empty list.
  EXPECT_EQ(Gestion->GetTousLesParametres().size(), 1u);
  EXPECT_TRUE(Service->SupprimerParametres(daCAS, kIdA).empty());

  // The common configuration, a copy.
  Gestion->SetUrlPubliqueModele(daCAS, u"https://modele/cas");
  // Set on the holder and read back below through the service, to show that the values cross the
  // connection.
  Gestion->SetGereEntityIdForce(true);
  const IPtr<IParametresCommunDelegationAuthentification> commun = Service->RecupererConfigurationCommune();
  ASSERT_NE(commun, nullptr);
  EXPECT_EQ(commun->GetEntityId(), Gestion->GetEntityId());
  EXPECT_TRUE(commun->GetGereEntityIdForce());
  EXPECT_EQ(commun->GetUrlPubliquesModeles()[daCAS], u"https://modele/cas");
  EXPECT_EQ(commun->GetCertificat(), nullptr);

  const std::vector<std::string> lignes = LignesService();
  std::vector<std::string> operations;
  // Keeps what precedes the first space, so "ParametrageDelegation.AjouterParametres (..." becomes
  // "ParametrageDelegation.AjouterParametres" and the identifiers that follow do not matter.
  for (const std::string& ligne : lignes) operations.push_back(ligne.substr(0, ligne.find(' ')));
  // Two lines for each writing operation, including the modification that failed and the deletion
  // that found nothing: these attempts are logged whatever their outcome. The reading operations
  // leave none.
  EXPECT_EQ(operations, (std::vector<std::string>{
                            "ParametrageDelegation.AjouterParametres", "ParametrageDelegation.AjouterParametres",
                            "ParametrageDelegation.ModifierParametres", "ParametrageDelegation.ModifierParametres",
                            "ParametrageDelegation.SupprimerParametres", "ParametrageDelegation.SupprimerParametres"}));
}

// A product client, even of a super-administrator, is refused every
// operation with "Droits insuffisants" and nothing changes; a call without a
// session is refused as every unauthenticated one is.
TEST_F(ServiceParametrageDelegation, AHeavyClientIsRefusedEverything) {
  // Stored straight through the holder, with an empty server. The file's bytes are taken and the
  // log cleared only afterwards, so the final checks cover the refused calls alone.
  Gestion->SetParametresDelegation(Gestion->CreerParametres(daCAS, kIdA, u"ENT", kSource, u""));
  const std::string octets = Fichier.Octets();
  Journal->Lignes.clear();
  for (const bool sansSession : {false, true}) {
    SCOPED_TRACE(sansSession ? "no session" : "a product client");
    if (sansSession)
      Connexion->CoteServeur().SetSession(SessionCourante, nullptr);
    else
      Appeler(KAP_Client);
    bool actif = false;
    // One entry per operation, reads included. An operation added to the service needs its own
    // entry here, since nothing fails when one is absent.
    const std::function<void()> appels[] = {
        [&] { static_cast<void>(Service->VerifierParametresV1(Configuration(kIdB, u"Pirate", u"https://pirate"))); },
        [&] { static_cast<void>(Service->VerifierParametresV2(daCAS, kIdA, actif)); },
        [&] { static_cast<void>(Service->AjouterParametres(Configuration(kIdB, u"Pirate", u"https://pirate"))); },
        [&] { Service->ModifierParametres(Configuration(kIdA, u"Pirate", u"https://pirate")); },
        [&] { static_cast<void>(Service->GetParametresDeProtocole(daCAS, kIdA)); },
        [&] { static_cast<void>(Service->RecupererTousLesParametres()); },
        [&] { static_cast<void>(Service->SupprimerParametres(daCAS, kIdA)); },
        [&] { static_cast<void>(Service->RecupererConfigurationCommune()); },
    };
    for (const auto& appel : appels)
      EXPECT_EQ(MessageLeve(appel), sansSession ? String(u"L'accès est interdit aux utilisateurs non authentifiés.")
                                                : String(u"Droits insuffisants"));
  }
  EXPECT_EQ(Fichier.Octets(), octets);
  EXPECT_EQ(Gestion->GetTousLesParametres().size(), 1u);
  EXPECT_EQ(Serveur(Gestion->GetParametres(daCAS, kIdA)), u"");
  // The refusal comes before the service logs anything, unlike a permitted modification that
  // fails, which does leave a line.
  EXPECT_TRUE(Journal->Lignes.empty());

  // The console of the super-administrator passes.
  Appeler(KAP_AdminControleur);
  // The user is the same super-administrator as in the refused pass; only the application kind
  // differs, so it was the kind that decided. The new session also replaces the null one left by
  // the loop.
  EXPECT_EQ(Service->RecupererTousLesParametres().size(), 1u);
}

// Both contracts as a client receives them.
TEST_F(ServiceParametrageDelegation, BothContractsAreReceivedAsRecorded) {
  test::VerifierDescriptionContrat(Services, IServiceParametrageDelegation::IID,
                                   "contrats/IServiceParametrageDelegation.bin");
  TGestionnaireInvocateursMultiplesCS notifications;
  DeclarerProxiesNotification<TNotifieurParametrageDelegation>(notifications, nullptr);
  const std::vector<IPtr<IProxyServiceInvocable>> proxies = notifications.TableauProxies(-1);
  // Fatal, because front() on an empty vector is undefined.
  ASSERT_EQ(proxies.size(), 1u);
  EXPECT_EQ(proxies.front()->GetGuidService(), INotifCSParametrageDelegation::IID);
  // The check takes a list of services, so the notification proxy is put in one of its own, set up
  // with the proxy management service as in SetUp.
  TListeProxiesServicesInvocables declarees;
  CreerService<TServiceGestionProxies>(&declarees, IPtr<IGestionDonneesAnnexes>());
  declarees.AjouterProxy(proxies.front());
  test::VerifierDescriptionContrat(declarees, INotifCSParametrageDelegation::IID,
                                   "contrats/INotifCSParametrageDelegation.bin");
  // Both lists hold the same proxy, so each is emptied before the locals go out of scope.
  declarees.Vider();
  notifications.ViderListeProxies();
}

}  // namespace
}  // namespace ql::test_ServiceParametrageDelegation

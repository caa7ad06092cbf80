// The console's metadata checks of SAML and WS-Federation addresses, called
// as a test console calls them (client kind 128, over the in-process
// connection, with the controller's check of the declared rights), the
// downloads ended by the test's file-update manager, the notifications
// recorded as the consoles would receive them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/delegation/ImplNotifASIntegrationWsFed.h"
#include "controller/delegation/ImplNotifASIntegrationSaml.h"
#include "controller/servicesdistants/console/ServiceASIntegrationSaml.h"
#include "controller/servicesdistants/console/ServiceASIntegrationWsFed.h"
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/BlocsIpAutorisesDeTest.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/controller/delegation/DelegationsDeTest.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/controller/servicesdistants/console/ConsoleAdministrationDeTest.h"

namespace ql::test_ServicesASIntegrationMetadata {
namespace {

namespace fs = std::filesystem;

// The two identifiers differ in their first and last digits, so each recorded line or file request
// can be traced to one check. The value of kAppelA also fixes the name of the downloaded copy: its
// digits without braces or hyphens, A000000000004000800000000000000A. Two tests compare that text
// literally, so changing the identifier means changing them too.
const TGUID kAppelA = QL_GUID("{A0000000-0000-4000-8000-00000000000A}");
const TGUID kAppelB = QL_GUID("{B0000000-0000-4000-8000-00000000000B}");

// What a console is told, one line per notification.
class TConsoleEnregistreuse : public TImplemente<TObjetInterfacable, INotifASIntegrationSaml, INotifASIntegrationWsFed> {
 public:
  TConsoleEnregistreuse() : TImplemente(true) {}
  // SAML and WS-Federation errors both land here, since the two interfaces share this signature.
  // The message goes in unquoted and may contain spaces, so tests compare whole lines and never
  // split them.
  void SurErreurVerificationMetadata(const TGUID& AIdAppel, const String& AMessage,
                                     TypeStatutContactServeur AStatut) override {
    Lignes.push_back("erreur " + StringVersUtf8(AIdAppel.EnTexte()) + " " + StringVersUtf8(AMessage) + " " +
                     std::to_string(AStatut));
  }
  // The two success overloads differ only in how the values arrive: SAML passes the address and
  // claims separately, WS-Federation passes them inside one parameter object. Both go through
  // Reussite, so the lines have the same form for either protocol.
  void SurReussiteVerificationMetadata(const TGUID& AIdAppel, const String& AUrlLogin,
                                       const std::vector<TypeClaim>& AClaims,
                                       TypeStatutContactServeur AStatut) override {
    Reussite(AIdAppel, AUrlLogin, AClaims, AStatut);
  }
  void SurReussiteVerificationMetadata(const TGUID& AIdAppel, const TypeParamAuthWsFed& AParam,
                                       TypeStatutContactServeur AStatut) override {
    Reussite(AIdAppel, AParam.UrlLogin, AParam.Claims, AStatut);
  }
  // Lines stay in order of arrival, from both services together, and are not cleared between the
  // steps of a test. A test that goes on after checking them must therefore count from the earlier
  // lines or look at the last one.
  std::vector<std::string> Lignes;

 private:
  void Reussite(const TGUID& AIdAppel, const String& AUrlLogin, const std::vector<TypeClaim>& AClaims,
                TypeStatutContactServeur AStatut) {
    std::string ligne = "reussite " + StringVersUtf8(AIdAppel.EnTexte()) + " [" + StringVersUtf8(AUrlLogin) + "]";
    for (const TypeClaim& claim : AClaims) ligne += " " + StringVersUtf8(claim.Uri);
    Lignes.push_back(ligne + " " + std::to_string(AStatut));
  }
};

std::string Id(const TGUID& AId) { return StringVersUtf8(AId.EnTexte()); }

constexpr char kFederationWsFed[] =
    "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
    "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
    "xmlns:fed='http://docs.oasis-open.org/wsfed/federation/200706' "
    "xmlns:auth='http://docs.oasis-open.org/wsfed/authorization/200706' "
    "xmlns:a='http://www.w3.org/2005/08/addressing' entityID='https://sts'>"
    "<m:RoleDescriptor xsi:type='fed:SecurityTokenServiceType'>"
    "<fed:ClaimTypesOffered><auth:ClaimType Uri='urn:upn'/></fed:ClaimTypesOffered>"
    "<fed:PassiveRequestorEndpoint><a:EndpointReference><a:Address>https://sts/wsfed</a:Address>"
    "</a:EndpointReference></fed:PassiveRequestorEndpoint></m:RoleDescriptor></m:EntityDescriptor>";

class ServicesASIntegrationMetadata : public test::TConsoleAdministrationDeTest {
 protected:
  // The members below are already built when this body runs, because their initializers come
  // first. The rights verifier and both services are put in place before the connection is opened.
  // Each test then starts logged in as super administrator, and one that needs fewer rights calls
  // Ouvrir again.
  ServicesASIntegrationMetadata() {
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(Courante)));
    const IPtr<IDossierSpecial> dossiers = Creer<test::TDossierDonneesDeTest>(FDossier.Chemin());
    // The notifier given to each service calls the recording console directly, so a line is there
    // as soon as the service notifies. It captures this, so the service must not notify once the
    // fixture is gone.
    FSaml = CreerService<TServiceASIntegrationSaml>(
        &Services, IPtr<IAccesseurLectureSessionCourante>(Courante), IPtr<IGestionnaireMiseAjourFichiers>(FMaj),
        dossiers, [this](const std::function<void(INotifASIntegrationSaml&)>& AAppel) { AAppel(*FConsole); })
                .Get();
    FWsFed = CreerService<TServiceASIntegrationWsFed>(
        &Services, IPtr<IAccesseurLectureSessionCourante>(Courante),
        IPtr<IGestionDelegationDAuthentification>(FDelegations), IPtr<IGestionnaireMiseAjourFichiers>(FMaj), dossiers,
        [this](const std::function<void(INotifASIntegrationWsFed&)>& AAppel) { AAppel(*FConsole); })
                 .Get();
    Connecter();
    Ouvrir(kDroitAdminServeurSuperAdministrateur);
  }

  // The downloaded copy of a check, as the manager was asked to keep it.
  fs::path Copie(const TGUID& AIdAppel) { return StringVersUtf8(FMaj->Fichiers[AIdAppel]); }

  TDossierTemporaireTest FDossier;
  // Stands in for the network: it records what a service asks for, and the test ends each download
  // with Livrer or Echouer, in the order it chooses.
  const IPtr<test::TGestionnaireMiseAJourDeTest> FMaj = Creer<test::TGestionnaireMiseAJourDeTest>();
  const IPtr<test::TGestionDelegationDAuthentificationDeTest> FDelegations =
      Creer<test::TGestionDelegationDAuthentificationDeTest>();
  const IPtr<TConsoleEnregistreuse> FConsole = Creer<TConsoleEnregistreuse>();
  // Plain pointers that own nothing, used to read the number of pending checks, which the tests
  // take from the service object and not through the client.
  TServiceASIntegrationSaml* FSaml = nullptr;
  TServiceASIntegrationWsFed* FWsFed = nullptr;
};

// Client kind 128 must receive exactly the recorded contract, and kind 4 an empty description.
TEST_F(ServicesASIntegrationMetadata, TheServedContractsArePinned) {
  test::VerifierDescriptionContrat(Services, IServiceASIntegrationSaml::IID, "contrats/IServiceASIntegrationSaml.bin",
                                   128);
  test::VerifierDescriptionContrat(Services, IServiceASIntegrationWsFed::IID,
                                   "contrats/IServiceASIntegrationWsFed.bin", 128);
  EXPECT_TRUE(test::DescriptionRecue(Services, IServiceASIntegrationSaml::IID, 4).empty());
  EXPECT_TRUE(test::DescriptionRecue(Services, IServiceASIntegrationWsFed::IID, 4).empty());
}

// Two checks side by side, each answered once and its copy deleted; a
// document without the expected descriptor is a success with empty values.
TEST_F(ServicesASIntegrationMetadata, TwoSamlChecksRunSideBySideEachAnsweredOnce) {
  const auto console = Client<IServiceASIntegrationSaml>();
  console->VerifierUrlMetadata(kAppelA, CreerGUID(), u"IdP", u"https://idp-a.exemple.fr/metadata");
  console->VerifierUrlMetadata(kAppelB, CreerGUID(), u"IdP", u"https://idp-b.exemple.fr/metadata");
  ASSERT_EQ(FMaj->Demandes.size(), 2u);
  // A reference into the manager's list: nothing below asks for another file, which could move the
  // elements.
  const test::TGestionnaireMiseAJourDeTest::TDemande& demande = FMaj->Demandes[0];
  EXPECT_EQ(demande.Nom, u"A000000000004000800000000000000A");
  // Comparing fs::path values tells "dir/" from "dir", so this also pins the trailing separator of
  // the folder.
  EXPECT_EQ(fs::path(StringVersUtf8(demande.Dossier)), fs::path(FDossier.Chemin().string() + "/"));
  EXPECT_EQ(demande.Chemin, u"");
  EXPECT_EQ(demande.Pool, std::vector<String>{u"https://idp-a.exemple.fr/metadata"});
  EXPECT_FALSE(demande.Chiffrer);
  EXPECT_FALSE(demande.TracerEchec);
  EXPECT_EQ(FSaml->NombreVerificationsEnAttente(), 2u);

  // The path is read before the delivery, because the end of the check withdraws the identifier.
  // Looked up afterwards, it could come back empty, and the test that the copy is gone would then
  // pass without proving anything.
  const fs::path copieB = Copie(kAppelB);
  FMaj->Livrer(kAppelB, "<html><body>pas de metadata</body></html>");
  EXPECT_FALSE(fs::exists(copieB));
  EXPECT_EQ(FSaml->NombreVerificationsEnAttente(), 1u);
  FMaj->Livrer(kAppelB);  // withdrawn: nothing more
  // B was asked second but answered first, so the order of the answers is free. The second failure
  // for A finds the check already ended and adds no line. In the expected line, 503 is the message
  // and 3 the status.
  FMaj->Echouer(kAppelA);
  FMaj->Echouer(kAppelA);
  EXPECT_EQ(FConsole->Lignes, (std::vector<std::string>{"reussite " + Id(kAppelB) + " [] 1",
                                                        "erreur " + Id(kAppelA) + " 503 3"}));
  EXPECT_EQ(FSaml->NombreVerificationsEnAttente(), 0u);
  EXPECT_TRUE(FMaj->Abonnes.empty());
  // One withdrawal per check, in the order they ended, despite the repeated delivery and failure
  // above.
  EXPECT_EQ(FMaj->Retraits, (std::vector<TGUID>{kAppelB, kAppelA}));
}

TEST_F(ServicesASIntegrationMetadata, AWsFedCheckAnswersTheSignInAddressAndClaims) {
  const auto console = Client<IServiceASIntegrationWsFed>();
  console->VerifierUrlMetadata(kAppelA, CreerGUID(), u"ADFS", u"https://sts.exemple.fr/federationmetadata.xml");
  console->VerifierUrlMetadata(kAppelB, CreerGUID(), u"ADFS", u"https://autre.exemple.fr/federationmetadata.xml");
  const fs::path copie = Copie(kAppelA);
  FMaj->Livrer(kAppelA, kFederationWsFed);
  EXPECT_FALSE(fs::exists(copie));
  FMaj->Livrer(kAppelB, "<Rien/>");
  EXPECT_EQ(FConsole->Lignes, (std::vector<std::string>{"reussite " + Id(kAppelA) + " [https://sts/wsfed] urn:upn 1",
                                                        "reussite " + Id(kAppelB) + " [] 1"}));
  EXPECT_EQ(FWsFed->NombreVerificationsEnAttente(), 0u);

  // Without a WS-Federation delegation for the heavy client, no metadata.
  EXPECT_EQ(console->GetFederationMetadata(CreerGUID(), u"ADFS"), u"");
  // The same operation now answers the chosen delegation's metadata, although the name passed is
  // empty and the identifier is a fresh one.
  FDelegations->Choisir(dcLourd, daWsFed, Creer<test::TDelegationWsFedDeTest>(u"<EntityDescriptor/>"));
  EXPECT_EQ(console->GetFederationMetadata(CreerGUID(), u""), u"<EntityDescriptor/>");
}

// Over the controller's real update manager, a federation metadata document
// served over HTTPS on loopback (the test authority trusted) is fetched,
// read, answered and its copy deleted.
TEST_F(ServicesASIntegrationMetadata, TheRealUpdateManagerFetchesAndTheCopyGoes) {
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  // Loopback is not a public address, so the check would refuse the local server without this
  // permission. It has to stay in scope until the fetch is over, like the certificate stores
  // above.
  const TBlocsIpAutorisesDeTest autorises;
  TServeurHttpLocal serveur(FichierCertificatServeurTLSDeTest());
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("federationmetadata.xml", kFederationWsFed);
  const IPtr<TGestionnaireMiseAJourFichiers> gestionnaire =
      Creer<TGestionnaireMiseAJourFichiers>(Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr);
  // Built directly, with no service list, and called without the connection. The delegation
  // manager can be null because this test only verifies an address.
  const IPtr<IServiceASIntegrationWsFed> service = IPtr<IServiceASIntegrationWsFed>(Creer<TServiceASIntegrationWsFed>(
      nullptr, IPtr<IAccesseurLectureSessionCourante>(Courante), nullptr, IPtr<IGestionnaireMiseAjourFichiers>(gestionnaire),
      Creer<test::TDossierDonneesDeTest>(FDossier.Chemin()),
      [this](const std::function<void(INotifASIntegrationWsFed&)>& AAppel) { AAppel(*FConsole); }));
  service->VerifierUrlMetadata(kAppelA, {}, u"", Utf8VersString(serveur.Url("federationmetadata.xml")));
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The test itself runs the manager's work, a step every 5 ms, until a line is recorded. The
  // 60-second limit turns a fetch that never ends into a failed comparison below and not a hang.
  while (FConsole->Lignes.empty() && std::chrono::steady_clock::now() < limite) {
    static_cast<void>(gestionnaire->Service()->Executer());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(FConsole->Lignes, std::vector<std::string>{"reussite " + Id(kAppelA) + " [https://sts/wsfed] urn:upn 1"});
  // The copy must be gone twice over: the manager no longer gives a path for the call, and the
  // file is no longer on disk.
  EXPECT_TRUE(gestionnaire->GetCheminAUtiliser(kAppelA).empty());
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "A000000000004000800000000000000A"));
}

// Only https addresses of public hosts are fetched; a refused one, or a call identifier
// already pending, is answered at once without a request.
TEST_F(ServicesASIntegrationMetadata, AnAddressThatIsNotHttpsIsRefusedWithoutARequest) {
  const auto saml = Client<IServiceASIntegrationSaml>();
  const auto wsFed = Client<IServiceASIntegrationWsFed>();
  // Four addresses, each sent to both services, give the eight lines expected below: SAML at even
  // positions, WS-Federation at odd ones.
  for (const char16_t* adresse : {u"http://idp.exemple.fr/metadata", u"file:///etc/passwd", u"ftp://idp/m", u""}) {
    saml->VerifierUrlMetadata(kAppelA, CreerGUID(), u"", adresse);
    wsFed->VerifierUrlMetadata(kAppelB, CreerGUID(), u"", adresse);
  }
  EXPECT_EQ(FMaj->Demandes.size(), 0u);
  // An ASSERT, since the next check indexes the list.
  ASSERT_EQ(FConsole->Lignes.size(), 8u);
  EXPECT_EQ(FConsole->Lignes[0],
            "erreur " + Id(kAppelA) + " L'adresse des métadonnées doit être une adresse https : "
            "http://idp.exemple.fr/metadata 3");
  // A numeric host that is not public is refused as well, naming it.
  saml->VerifierUrlMetadata(kAppelA, CreerGUID(), u"", u"https://169.254.169.254/metadata");
  EXPECT_EQ(FConsole->Lignes.back(), "erreur " + Id(kAppelA) +
                                         " Adresse refusée : https://169.254.169.254/metadata (169.254.169.254 "
                                         "n'est pas une adresse publique ; pour l'admettre, ajoutez son bloc à "
                                         "AdressesMetadataAutorisees dans castellan.xcfg puis redémarrez le "
                                         "contrôleur) 3");
  EXPECT_EQ(FMaj->Demandes.size(), 0u);
  // The scheme is compared without regard to case. This call also shows that the earlier refusals
  // left kAppelA free, as it is accepted now. The next one, with a valid address too, is refused
  // because the identifier is pending, so the count of requests stays at 1.
  saml->VerifierUrlMetadata(kAppelA, CreerGUID(), u"", u"HTTPS://idp.exemple.fr/metadata");
  saml->VerifierUrlMetadata(kAppelA, CreerGUID(), u"", u"https://idp.exemple.fr/autre");
  EXPECT_EQ(FMaj->Demandes.size(), 1u);
  EXPECT_EQ(FConsole->Lignes.back(),
            "erreur " + Id(kAppelA) + " Une vérification de ce même appel est déjà en cours 3");
}

TEST_F(ServicesASIntegrationMetadata, WithoutTheServersAdministrationNothingIsFetched) {
  // Clears only bit 1, the right to administer the server, and keeps the others: 0b11111 would
  // become 0b11101. The new session replaces the one opened by the constructor.
  Ouvrir(kDroitAdminServeurSuperAdministrateur & ~0b10u);
  const auto saml = Client<IServiceASIntegrationSaml>();
  const auto wsFed = Client<IServiceASIntegrationWsFed>();
  // A missing right is raised to the caller, unlike a refused address, which comes back as a
  // notification. That is why no line is recorded here.
  EXPECT_EQ(MessageLeve([&] { saml->VerifierUrlMetadata(kAppelA, {}, u"", u"https://idp.exemple.fr/m"); }),
            u"Droits insuffisants");
  EXPECT_EQ(MessageLeve([&] { wsFed->VerifierUrlMetadata(kAppelA, {}, u"", u"https://idp.exemple.fr/m"); }),
            u"Droits insuffisants");
  EXPECT_EQ(FMaj->Demandes.size(), 0u);
  EXPECT_TRUE(FConsole->Lignes.empty());
  // Reading the federation metadata does not raise without that right; it answers empty because no
  // delegation has been chosen.
  EXPECT_EQ(wsFed->GetFederationMetadata({}, u""), u"");
}

// The notifications reach the administration clients only, as their SAML
// twins.
TEST_F(ServicesASIntegrationMetadata, TheWsFedNotificationsAreDeclaredForTheAdministrationClientsOnly) {
  for (const uint32_t typeClient : {128u, 4u}) {
    // A new manager for each kind of client, so that the proxy declared for 128 cannot be found
    // again when 4 is tried.
    TGestionnaireInvocateursMultiplesCS gestionnaire;
    const auto connexion = Creer<TConnexionBoucleLocale>(typeClient, &Services);
    DeclarerProxiesNotification<TImplNotifieurASIntegrationWsFed>(gestionnaire, connexion->GetInvocateur());
    EXPECT_EQ(gestionnaire.ProxyDeclare(INotifASIntegrationWsFed::IID), typeClient == 128u) << typeClient;
    connexion->Fermer(u"fin");
  }
}

}  // namespace
}  // namespace ql::test_ServicesASIntegrationMetadata

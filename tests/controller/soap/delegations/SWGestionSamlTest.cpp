// The SOAP port GestionSaml through python3-zeep on the served WSDL, over the
// real delegation holder in memory with the controller's SAML instantiator,
// Castellan's SAML auxiliary and the real metadata fetcher over the real
// file-update manager, which fetches a document served by Python's
// http.server over https on 127.0.0.1: a new address answers Scs_EnCours,
// then Scs_Contacte with the claims and the login address; a 404 answers
// Scs_Erreur; the stored address written again starts no new check; the
// federation-metadata address with or without a final "/"; the
// service-provider document differs between calls only by its "ID"; every
// operation needs a super administrator.
#include "controller/soap/delegations/SWGestionSaml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/administration/delegations/ImplAuxSWGestionSamlCastellan.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/VerificateurMetadata.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"
#include "platform/reseau/SocketTcp.h"
#include "tests/commun/BlocsIpAutorisesDeTest.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/controller/journaux/FournisseursLogStatistiquesDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWGestionSaml {
namespace {

using json = nlohmann::json;

// Names the port both when the server starts and on every call the tests make, so the two cannot
// drift apart.
constexpr char16_t kPort[] = u"GestionSaml";
// The contact status crosses SOAP as a number, and these three values are what the tests compare
// with: 2 before a download has ended, 1 once the document has been read, 3 after a failure.
// GetServeurSamlContacte answers with the same numbering.
constexpr int kEnCours = 2;
constexpr int kContacte = 1;
constexpr int kErreur = 3;

const std::string kMetadataIdp =
    "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
    "xmlns:s2='urn:oasis:names:tc:SAML:2.0:assertion' entityID='https://idp.example.org'>"
    "<m:IDPSSODescriptor protocolSupportEnumeration='urn:oasis:names:tc:SAML:2.0:protocol'>"
    "<m:SingleSignOnService Binding='urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect' "
    "Location='https://idp.example.org/sso/redirect'/>"
    "<s2:Attribute Name='urn:oid:2.5.4.42' FriendlyName='givenName'/>"
    "</m:IDPSSODescriptor></m:EntityDescriptor>";

// Builds a full service for each test, since GoogleTest creates a new fixture object per test. The
// tests act through SOAP and look at Gestion, GestionnaireConfigurations or Verificateur directly
// when the answer alone would not prove what happened.
class SWGestionSaml : public ::testing::Test {
 protected:
  // Wires the members together before the server starts. The instantiator is initialised before it
  // is handed to the factory; both calls change static state shared by the whole process, which is
  // why TearDown has to undo them.
  void SetUp() override {
    Magasins.InstallerAutorites();
    TInstanciateurParametresDelegationSaml::Initialiser(GestionnaireConfigurations, Dossiers);
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daSAML, ql::Creer<TInstanciateurParametresDelegationSaml>());
    // This address is the base of what the tests later read as UrlPublique and as the
    // federation-metadata address, so changing it here means changing those expectations.
    Gestion->SetUrlPubliqueModele(daSAML, u"https://castellan.exemple.fr/saml");
    Serveur.Extensions.AjouterExtension(IGestionDelegationDAuthentification::IID,
                                        IPtr<IGestionDelegationDAuthentification>(Gestion));
    // The auxiliary receives the same holder that was registered just above. What a SOAP call
    // writes can therefore be read straight from Gestion by the test.
    Serveur.Extensions.AjouterExtension(
        IAuxSWGestionSaml::IID,
        IPtr<IAuxSWGestionSaml>(ql::Creer<TAuxSWGestionSamlCastellan>(IPtr<IGestionDelegationDAuthentification>(Gestion))));
    // The service shares this fetcher with AttendreTelechargement: the address a SOAP call submits
    // is the one the test then polls for.
    Serveur.Extensions.AjouterExtension(IVerificateurMetadata::IID, IPtr<IVerificateurMetadata>(Verificateur));
    Serveur.Demarrer(kPort, ISWGestionSaml::IID);
  }
  // Empties the static factory first, then the instantiator's own static settings, so that the
  // next test starts without references to this fixture's watcher and folder.
  void TearDown() override {
    TFabriqueDelegationAuthentification::Nettoyer();
    TInstanciateurParametresDelegationSaml::Nettoyer();
  }

  // Returns the whole answer: an object holding "retour" on success or "faute" on refusal. Leaving
  // ASession null uses the server's default session; the rights test passes another one.
  json Appeler(const std::string& AOperation, const json& AArguments = json::object(),
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    return Serveur.AppelerUn(kPort, AOperation, AArguments, ASession);
  }
  // Sends the nil GUID, so the check is not tied to a stored set. It keeps only "retour"; after a
  // fault that key is missing, and operator[] on the temporary gives null, which makes the
  // caller's comparison fail instead of throwing.
  json Verifier(const std::string& AUrl) {
    return Appeler("VerifierAdresseMetadataSaml",
                   {{"AIdParametres", StringVersUtf8(TGUID{}.EnTexte())}, {"AAdresseMetadata", AUrl}})["retour"];
  }
  // Runs the update manager until the fetch of AUrl ended.
  void AttendreTelechargement(const std::string& AUrl) {
    // Thirty seconds bound the wait. On expiry the method returns without a word, and the caller's
    // next status check fails because the answer is not a final one. The steady clock keeps a
    // change of system time from shortening or stretching the wait.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool reussi = false;
    String fichier;
    // VerifierUrl returns true once the download has ended, well or badly; reussi tells which and
    // is ignored here, so the same wait serves for a 404. The manager is run from this loop, on
    // the test's own thread.
    while (!Verificateur->VerifierUrl(Utf8VersString(AUrl), reussi, fichier) &&
           std::chrono::steady_clock::now() < limite)
      static_cast<void>(Telechargements->Service()->Executer());
  }
  // Creates a set and returns its identifier as text. GoogleTest allows ASSERT macros only in
  // functions returning void, so a refusal is recorded with EXPECT and an empty string is
  // returned, leaving the test to go on.
  std::string CreerSaml(const std::string& ANom, const json& AParametres) {
    const json reponse = Appeler("CreerParametresSaml", {{"ANom", ANom}, {"AParametres", AParametres}});
    EXPECT_TRUE(reponse["retour"].is_string()) << reponse;
    return reponse["retour"].is_string() ? reponse["retour"].get<std::string>() : std::string();
  }

  TMagasinsCertificatsDeTest Magasins;
  // The metadata server on loopback is admitted as the tests' settings do.
  TBlocsIpAutorisesDeTest Autorises;
  // Declared before the members that take its path, because members are built in declaration
  // order. Moving it below Dossiers or Verificateur would make them read an unbuilt object.
  TDossierTemporaireTest Dossier;
  IPtr<IDossierSpecial> Dossiers = ql::Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
  // The configurations' watcher: records what it is asked.
  IPtr<test::TGestionnaireMiseAJourDeTest> GestionnaireConfigurations = ql::Creer<test::TGestionnaireMiseAJourDeTest>();
  // The fetcher's: downloads for real.
  IPtr<TGestionnaireMiseAJourFichiers> Telechargements = ql::Creer<TGestionnaireMiseAJourFichiers>(
      ql::Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr, ReglagesMiseAJourMetadata());
  // Needs both Telechargements and Dossier already built. Its manager is separate from
  // GestionnaireConfigurations, so a checked address does not count among the requests recorded
  // there.
  IPtr<TVerificateurMetadata> Verificateur = ql::Creer<TVerificateurMetadata>(
      nullptr, Telechargements, ql::Creer<test::TFichiersTemporairesArchive>(Dossier.Chemin()));
  IPtr<TGestionDelegationDAuthentificationMaitre> Gestion =
      ql::Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);
  // Declared last and so destroyed first: the server goes away while the objects it was given are
  // still alive.
  test::TPetitServiceSoapDeTest Serveur;
};

TEST_F(SWGestionSaml, AMetadataAddressIsCheckedInTheBackground) {
  TServeurHttpLocal idp(FichierCertificatServeurTLSDeTest());
  // Without a port there is no address to check, so the test stops here rather than fail later for
  // an unrelated reason.
  ASSERT_NE(idp.Port(), 0);
  idp.EcrireFichier("metadata.xml", kMetadataIdp);
  const std::string url = idp.Url("metadata.xml");
  // The first call can only register the address: the download manager has not been run yet, so
  // the answer must be the pending status.
  EXPECT_EQ(Verifier(url)["StatutContactServeur"], kEnCours);
  AttendreTelechargement(url);
  const json resultat = Verifier(url);
  EXPECT_EQ(resultat["StatutContactServeur"], kContacte) << resultat;
  EXPECT_EQ(resultat["Parametres"]["UrlLogin"], "https://idp.example.org/sso/redirect");
  // Stops the test when the list is empty, since the next line reads element 0 of a const value.
  ASSERT_EQ(resultat["Parametres"]["RevendicationsDisponibles"].size(), 1u) << resultat;
  EXPECT_EQ(resultat["Parametres"]["RevendicationsDisponibles"][0]["Uri"], "urn:oid:2.5.4.42");

  // Nothing was written under this name, so the server answers 404. The address is new, so the
  // check starts again from the pending status before it ends in error.
  const std::string absente = idp.Url("absente.xml");
  EXPECT_EQ(Verifier(absente)["StatutContactServeur"], kEnCours);
  AttendreTelechargement(absente);
  EXPECT_EQ(Verifier(absente)["StatutContactServeur"], kErreur);
}

// With the allow-list empty, every form of a loopback address answers a
// fault naming it, and its listener hears nothing.
TEST_F(SWGestionSaml, ALoopbackAddressInAnyFormIsRefusedWithoutAConnection) {
  // Port 0 lets the system choose a free port; the IPv6 listener then takes the same number, so
  // one URL port covers both address families.
  platform::TEcouteurTcp ecouteur("127.0.0.1", 0);
  platform::TEcouteurTcp ecouteurIPv6("::1", ecouteur.Port());
  // The fixture's Autorises admits loopback for the other tests. Emptying the list here puts the
  // refusal into force.
  BlocsIpAutorisesUrlSortantes().Definir({});
  const std::string port = std::to_string(ecouteur.Port());
  for (const std::string hote : {"127.0.0.1", "[::1]", "0x7f000001", "localhost", "[::ffff:127.0.0.1]"}) {
    for (const std::string schema : {"http", "https"}) {
      const std::string url = schema + "://" + hote + ":" + port + "/metadata.xml";
      SCOPED_TRACE(url);
      // Calls the operation directly because Verifier keeps only "retour", and a refusal is found
      // under "faute".
      const json reponse = Appeler("VerifierAdresseMetadataSaml",
                                   {{"AIdParametres", StringVersUtf8(TGUID{}.EnTexte())}, {"AAdresseMetadata", url}});
      ASSERT_TRUE(reponse.contains("faute")) << reponse;
      // With a start position of 0, rfind returns 0 only if the message begins with this text.
      // Further detail may follow the address without breaking the test.
      EXPECT_EQ(reponse["faute"].get<std::string>().rfind("Adresse refusée : " + url, 0), 0u) << reponse;
    }
  }
  // Runs the manager once and then waits 200 ms, so that a download queued despite the fault would
  // have had time to reach a listener. Without this step the two checks below would prove little.
  static_cast<void>(Telechargements->Service()->Executer());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  platform::TSocketTcp connexion;
  EXPECT_FALSE(ecouteur.EssayerAccepter(connexion));
  EXPECT_FALSE(ecouteurIPv6.EssayerAccepter(connexion));
}

// Admitted by the allow-list, a metadata server on loopback is still held to
// the download's bounds: a redirect is not followed, a document over 1 MiB
// is refused.
TEST_F(SWGestionSaml, ARedirectIsNotFollowedAndALargeDocumentIsRefused) {
  TServeurHttpLocal idp(FichierCertificatServeurTLSDeTest());
  ASSERT_NE(idp.Port(), 0);
  // What the redirect names is a document the check would accept.
  idp.EcrireFichier("module.bin", kMetadataIdp);
  // The padding is 1 << 20 = 1,048,576 characters, which alone is 1 MiB; the metadata and the
  // comment marks take the file over the limit. Being an XML comment, it leaves the document well
  // formed, so size is the one reason to refuse it.
  idp.EcrireFichier("grand.xml", kMetadataIdp + "<!--" + std::string(std::size_t{1} << 20, 'x') + "-->");
  for (const std::string chemin : {"__redirige", "grand.xml"}) {
    const std::string url = idp.Url(chemin);
    SCOPED_TRACE(url);
    EXPECT_EQ(Verifier(url)["StatutContactServeur"], kEnCours);
    AttendreTelechargement(url);
    EXPECT_EQ(Verifier(url)["StatutContactServeur"], kErreur);
  }
  // The counter-check: the redirect's target, asked for directly, is accepted. The earlier error
  // therefore comes from the redirect and not from the document or the server.
  const std::string document = idp.Url("module.bin");
  EXPECT_EQ(Verifier(document)["StatutContactServeur"], kEnCours);
  AttendreTelechargement(document);
  EXPECT_EQ(Verifier(document)["StatutContactServeur"], kContacte);
}

TEST_F(SWGestionSaml, SetsAreCreatedReadAndWrittenWithoutRefetchingTheSameAddress) {
  // Starts from the service's own defaults so that the fields not set below have valid values.
  json parametres = Appeler("InitialiserParametresSamlPourCreation")["retour"];
  ASSERT_TRUE(parametres.is_object()) << parametres;
  parametres["UrlMetadataServeur"] = "https://idp.example.org/metadata";
  parametres["IdentifiantUnique"] = "mail";
  parametres["AccesDirectAuxEspaces"] = true;
  // This value and AccesInviteSansSaml are sent to show that they are not kept: the reading below
  // expects a nil address and false.
  parametres["UrlLogin"] = "https://ignore/";
  parametres["AccesInviteSansSaml"] = true;
  const std::string id = CreerSaml("Fédération", parametres);
  // Counted after the creation, so that whatever it requested is already included and only later
  // requests would change the number.
  const size_t demandes = GestionnaireConfigurations->Demandes.size();
  const json lu = Appeler("GetParametresSaml", {{"AIdParametres", id}})["retour"];
  EXPECT_EQ(lu["UrlMetadataServeur"], "https://idp.example.org/metadata");
  EXPECT_EQ(lu["IdentifiantUnique"], "mail");
  EXPECT_TRUE(lu["AccesDirectAuxEspaces"].get<bool>());
  EXPECT_FALSE(lu["AccesInviteSansSaml"].get<bool>());
  EXPECT_TRUE(lu["UrlLogin"].is_null()) << lu;  // empty, sent as nil
  EXPECT_EQ(lu["UrlPublique"], "https://castellan.exemple.fr/saml");

  // Copies what was read, metadata address included, and changes one unrelated field. The count of
  // requests must then stay as it was.
  json modifie = lu;
  modifie["IdentifiantUnique"] = "uid";
  Appeler("SetParametresSaml", {{"AIdParametres", id}, {"ANom", "Autre"}, {"AParametres", modifie}});
  EXPECT_EQ(GestionnaireConfigurations->Demandes.size(), demandes);
  // Reads the holder itself, since the answer to SetParametresSaml is not examined. Had that call
  // been refused, the name would still be "Fédération".
  const auto stocke = Gestion->GetParametres(daSAML, TGUID::DepuisTexte(Utf8VersString(id)));
  ASSERT_NE(stocke, nullptr);
  EXPECT_EQ(stocke->GetNom(), u"Autre");
  EXPECT_EQ(Appeler("GetParametresSaml", {{"AIdParametres", id}})["retour"]["IdentifiantUnique"], "uid");
  // The watcher behind the configurations records requests without downloading, so the stored set
  // stays in the pending status.
  EXPECT_EQ(Appeler("GetServeurSamlContacte", {{"AIdParametres", id}})["retour"], kEnCours);
  // "x" is not a GUID; the service must answer a fault rather than an empty set.
  EXPECT_TRUE(Appeler("GetParametresSaml", {{"AIdParametres", "x"}}).contains("faute"));
}

TEST_F(SWGestionSaml, TheFederationMetadataAddressIgnoresAFinalSlashAndTheDocumentOnlyItsId) {
  EXPECT_EQ(UrlFederationMetadata(u"https://castellan.exemple.fr/saml/"),
            u"https://castellan.exemple.fr/saml/FederationMetadata/2007-06/FederationMetadata.xml");
  EXPECT_EQ(UrlFederationMetadata(u"https://castellan.exemple.fr/saml"),
            UrlFederationMetadata(u"https://castellan.exemple.fr/saml/"));
  EXPECT_EQ(UrlFederationMetadata(u""), u"");
  // A fresh GUID that names no stored set: the address is still answered, because it comes from
  // the public address of the protocol and not from a set.
  const std::string id = StringVersUtf8(CreerGUID().EnTexte());
  EXPECT_EQ(Appeler("GetUrlFederationMetataClientSaml", {{"AIdParametres", id}})["retour"],
            "https://castellan.exemple.fr/saml/FederationMetadata/2007-06/FederationMetadata.xml");

  CreerSaml("Fédération", Appeler("InitialiserParametresSamlPourCreation")["retour"]);
  // Neither call names the set just created: one sends the random GUID, the other the nil GUID.
  // Both must still get the document.
  const json premier = Appeler("GetFederationMetadataSaml", {{"AIdParametres", id}});
  const json second = Appeler("GetFederationMetadataSaml", {{"AIdParametres", StringVersUtf8(TGUID{}.EnTexte())}});
  ASSERT_TRUE(premier["retour"].is_string()) << premier;
  ASSERT_TRUE(second["retour"].is_string()) << second;
  const std::string a = premier["retour"].get<std::string>();
  const std::string b = second["retour"].get<std::string>();
  EXPECT_EQ(tests::VerdictXmllint(a), 0) << a;
  // The leading \s matters: it matches ID="..." as a separate attribute but not the end of
  // entityID="...", where the character before ID is a "y". A change of entityID would thus still
  // be noticed.
  const test::TRegexDeTest attributId(R"(\sID="[^"]*")");
  // The two checks work as a pair: the texts must differ as sent, which shows the ID is drawn
  // anew, and be equal without it, which shows that nothing else varies.
  EXPECT_NE(a, b);
  EXPECT_EQ(attributId.Remplacer(a, ""), attributId.Remplacer(b, ""));
}

TEST_F(SWGestionSaml, AnAdministratorWhoIsNotSuperAdministratorIsRefusedEverything) {
  // The set is created with the default session, so the identifier used below is real and a
  // refusal cannot be put down to an unknown set.
  const json parametres = Appeler("InitialiserParametresSamlPourCreation")["retour"];
  const std::string id = CreerSaml("Fédération", parametres);
  const std::vector<std::pair<std::string, json>> appels = {
      {"GetParametresSaml", {{"AIdParametres", id}}},
      {"InitialiserParametresSamlPourCreation", json::object()},
      {"CreerParametresSaml", {{"ANom", "Autre"}, {"AParametres", parametres}}},
      {"SetParametresSaml", {{"AIdParametres", id}, {"ANom", "Autre"}, {"AParametres", parametres}}},
      {"GetUrlFederationMetataClientSaml", {{"AIdParametres", id}}},
      {"GetServeurSamlContacte", {{"AIdParametres", id}}},
      {"VerifierAdresseMetadataSaml", {{"AIdParametres", id}, {"AAdresseMetadata", "https://127.0.0.1:1/"}}},
      {"GetFederationMetadataSaml", {{"AIdParametres", id}}},
  };
  for (const auto& [operation, arguments] : appels) {
    SCOPED_TRACE(operation);
    // Compares the complete answer, so a "retour" sent along with the fault would fail too.
    EXPECT_EQ(Appeler(operation, arguments, &Serveur.SessionPotentiel),
              test::LireJson(R"({"faute":"Droits insuffisants"})"));
  }
  // A refused call must also have no effect: one set means the creation stored nothing, and the
  // unchanged name means the write did not go through.
  ASSERT_EQ(Gestion->GetParametresDeProtocole(daSAML).size(), 1u);
  EXPECT_EQ(Gestion->GetParametresDeProtocole(daSAML)[0]->GetNom(), u"Fédération");
}

}  // namespace
}  // namespace ql::test_SWGestionSaml

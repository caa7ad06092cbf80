// The SOAP port GestionWsFed through python3-zeep on the served WSDL, over
// the real delegation holder in memory with the controller's WS-Federation
// instantiator, Castellan's WS-Federation auxiliary and the real metadata
// fetcher over the real file-update manager (a document served over https
// on 127.0.0.1): the check answers Scs_EnCours then Scs_Contacte with the
// claims and the sign-in address; one namespace written reads back as one
// correspondence; the forced entity id drawn once, put out of use and back;
// no metadata for a set not applied; an unknown set refused by
// SetEntityIdForce; every operation needs a super administrator.
#include "controller/soap/delegations/SWGestionWsFed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/administration/AuxSWGestionDelegations.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/VerificateurMetadata.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"
#include "tests/commun/BlocsIpAutorisesDeTest.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/controller/journaux/FournisseursLogStatistiquesDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWGestionWsFed {
namespace {

using json = nlohmann::json;

constexpr char16_t kPort[] = u"GestionWsFed";

// Offers one claim type and one passive sign-in address, the two things the check is expected to
// extract. The entityID is a different address from the sign-in one, so mistaking one for the
// other would show in UrlLogin.
const std::string kMetadataSts =
    "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
    "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
    "xmlns:fed='http://docs.oasis-open.org/wsfed/federation/200706' "
    "xmlns:auth='http://docs.oasis-open.org/wsfed/authorization/200706' "
    "xmlns:a='http://www.w3.org/2005/08/addressing' entityID='http://adfs.example.org/adfs/services/trust'>"
    "<m:RoleDescriptor xsi:type='fed:SecurityTokenServiceType'>"
    "<fed:ClaimTypesOffered><auth:ClaimType Uri='urn:upn'><auth:Description>UPN</auth:Description>"
    "</auth:ClaimType></fed:ClaimTypesOffered>"
    "<fed:PassiveRequestorEndpoint><a:EndpointReference><a:Address>https://adfs.example.org/adfs/ls/"
    "</a:Address></a:EndpointReference></fed:PassiveRequestorEndpoint></m:RoleDescriptor></m:EntityDescriptor>";

// Gives each test its own holder, fetcher and server. Calls go through SOAP, while Stocke and
// Gestion show the stored state behind the answers.
class SWGestionWsFed : public ::testing::Test {
 protected:
  // Prepares the static factory and instantiator, registers the three extensions, then starts the
  // server. The factory and the instantiator outlive the fixture object, so each change made to
  // them here has its counterpart in TearDown.
  void SetUp() override {
    Magasins.InstallerAutorites();
    TInstanciateurParametresDelegationWsFed::Initialiser(GestionnaireConfigurations, Dossiers);
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daWsFed, ql::Creer<TInstanciateurParametresDelegationWsFed>());
    Gestion->SetUrlPubliqueModele(daWsFed, u"https://castellan.exemple.fr/wsfed");
    Serveur.Extensions.AjouterExtension(IGestionDelegationDAuthentification::IID,
                                        IPtr<IGestionDelegationDAuthentification>(Gestion));
    // The auxiliary works on the holder the tests inspect, so a forced entity id set through SOAP
    // is visible through Stocke.
    Serveur.Extensions.AjouterExtension(
        IAuxSWGestionWsFed::IID,
        IPtr<IAuxSWGestionWsFed>(ql::Creer<TAuxSWGestionWsFedCastellan>(IPtr<IGestionDelegationDAuthentification>(Gestion))));
    Serveur.Extensions.AjouterExtension(IVerificateurMetadata::IID, IPtr<IVerificateurMetadata>(Verificateur));
    Serveur.Demarrer(kPort, ISWGestionWsFed::IID);
  }
  // Clears the factory before the instantiator's settings, which refer to this fixture's watcher
  // and folder and must not remain for the next test.
  void TearDown() override {
    TFabriqueDelegationAuthentification::Nettoyer();
    TInstanciateurParametresDelegationWsFed::Nettoyer();
  }

  json Appeler(const std::string& AOperation, const json& AArguments = json::object(),
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    return Serveur.AppelerUn(kPort, AOperation, AArguments, ASession);
  }
  // Returns the new identifier as text, or an empty string after recording a failure. EXPECT is
  // used because GoogleTest's ASSERT macros cannot appear in a function that returns a value.
  std::string CreerWsFed(const std::string& ANom, const json& AParametres) {
    const json reponse = Appeler("CreerParametresWsFed", {{"ANom", ANom}, {"AParametres", AParametres}});
    EXPECT_TRUE(reponse["retour"].is_string()) << reponse;
    return reponse["retour"].is_string() ? reponse["retour"].get<std::string>() : std::string();
  }
  // Reads the set from the holder, past the SOAP layer. This is how the tests see the forced
  // entity id itself, where the service's answer is only checked for the UseEntityIdForce flag.
  IPtr<IParametresDelegationAuthentification> Stocke(const std::string& AId) {
    return Gestion->GetParametres(daWsFed, TGUID::DepuisTexte(Utf8VersString(AId)));
  }
  json Defauts() { return Appeler("InitialiserParametresWsFedPourCreation")["retour"]; }

  TMagasinsCertificatsDeTest Magasins;
  // The metadata server on loopback is admitted as the tests' settings do.
  TBlocsIpAutorisesDeTest Autorises;
  // Must stay above Dossiers and Verificateur, whose initialisers read its path; members are built
  // in declaration order.
  TDossierTemporaireTest Dossier;
  IPtr<IDossierSpecial> Dossiers = ql::Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
  IPtr<test::TGestionnaireMiseAJourDeTest> GestionnaireConfigurations = ql::Creer<test::TGestionnaireMiseAJourDeTest>();
  IPtr<TGestionnaireMiseAJourFichiers> Telechargements = ql::Creer<TGestionnaireMiseAJourFichiers>(
      ql::Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr, ReglagesMiseAJourMetadata());
  // The test polls this same object while the service uses it, and it downloads through
  // Telechargements, which is why running that manager moves the check forward.
  IPtr<TVerificateurMetadata> Verificateur = ql::Creer<TVerificateurMetadata>(
      nullptr, Telechargements, ql::Creer<test::TFichiersTemporairesArchive>(Dossier.Chemin()));
  IPtr<TGestionDelegationDAuthentificationMaitre> Gestion =
      ql::Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);
  // Last in the list, hence the first destroyed, before the objects registered with it.
  test::TPetitServiceSoapDeTest Serveur;
};

TEST_F(SWGestionWsFed, AMetadataAddressIsCheckedInTheBackground) {
  TServeurHttpLocal sts(FichierCertificatServeurTLSDeTest());
  ASSERT_NE(sts.Port(), 0);
  sts.EcrireFichier("federation.xml", kMetadataSts);
  const std::string url = sts.Url("federation.xml");
  // Both calls use these same arguments. The second one must name the address already fetched, or
  // it would start a new check and answer 2 again.
  const json arguments = {{"AIdParametres", StringVersUtf8(TGUID{}.EnTexte())}, {"AAdresseMetadata", url}};
  // The status is compared as a number: 2 while the download is pending, 1 once the document has
  // been read.
  EXPECT_EQ(Appeler("VerifierAdresseMetadata", arguments)["retour"]["StatutContactServeur"], 2);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool reussi = false;
  String fichier;
  // Runs the manager on the test's thread until the download has ended or 30 seconds have passed.
  // The outcome in reussi is not examined: a failure or a timeout shows up in the status expected
  // just below.
  while (!Verificateur->VerifierUrl(Utf8VersString(url), reussi, fichier) && std::chrono::steady_clock::now() < limite)
    static_cast<void>(Telechargements->Service()->Executer());
  const json resultat = Appeler("VerifierAdresseMetadata", arguments)["retour"];
  EXPECT_EQ(resultat["StatutContactServeur"], 1) << resultat;
  EXPECT_EQ(resultat["Parametres"]["UrlLogin"], "https://adfs.example.org/adfs/ls/");
  // Guards the read of element 0 on the next line.
  ASSERT_EQ(resultat["Parametres"]["RevendicationsDisponibles"].size(), 1u) << resultat;
  EXPECT_EQ(resultat["Parametres"]["RevendicationsDisponibles"][0]["Uri"], "urn:upn");
  // This address does not occur in the fetched document; it is the one given to the holder in
  // SetUp, returned alongside the extracted values.
  EXPECT_EQ(resultat["Parametres"]["UrlPublique"], "https://castellan.exemple.fr/wsfed");
}

TEST_F(SWGestionWsFed, NamespacesAndTheForcedEntityIdFollowTheirRules) {
  json parametres = Defauts();
  ASSERT_TRUE(parametres.is_object()) << parametres;
  // json::array fixes the outer level as a list, and the two inner pairs become its single object.
  // One entry written must come back as one entry, not as a row for each known attribute.
  parametres["CorrespondancesRevendications"] = json::array({{{"Attribut", 1}, {"Namespace", "urn:nom"}}});
  parametres["CorrespondancesProfilsUtilisateurGroupes"] =
      json::array({{{"ProfilUtilisateur", 1}, {"Groupes", "profs; enseignants;profs"}}});
  // Asks for a forced entity id without giving one, so creation itself has to draw it.
  parametres["UseEntityIdForce"] = true;
  const std::string id = CreerWsFed("ADFS", parametres);
  json lu = Appeler("GetParametresWsFed", {{"AIdParametres", id}})["retour"];
  ASSERT_EQ(lu["CorrespondancesRevendications"].size(), 1u) << lu;
  EXPECT_EQ(lu["CorrespondancesRevendications"][0]["Attribut"], 1);
  EXPECT_EQ(lu["CorrespondancesRevendications"][0]["Namespace"], "urn:nom");
  // Stored, never shown for the teachers.
  EXPECT_TRUE(lu["CorrespondancesProfilsUtilisateurGroupes"].is_null() ||
              lu["CorrespondancesProfilsUtilisateurGroupes"].empty()) << lu;
  EXPECT_TRUE(lu["UseEntityIdForce"].get<bool>());
  // Kept for the loop below, which compares with this exact text. The value is random, so only its
  // urn:uuid: prefix can be checked here.
  const String tire = Stocke(id)->GetEntityIdForce();
  EXPECT_EQ(tire.rfind(u"urn:uuid:", 0), 0u);

  // The first pass shows that saving again does not draw a new id, the second that the id reads as
  // empty when out of use, the third that the same id returns. A fresh draw on the third pass
  // would differ from tire, so the old one has to be remembered meanwhile.
  for (const bool utiliser : {true, false, true}) {
    lu["UseEntityIdForce"] = utiliser;
    Appeler("SetParametresWsFed", {{"AIdParametres", id}, {"ANom", "ADFS"}, {"AParametres", lu}});
    EXPECT_EQ(Stocke(id)->GetEntityIdForce(), utiliser ? tire : String()) << utiliser;
  }
  // The set has been created and saved but not applied, and the complete answer must be a null
  // return rather than a fault.
  EXPECT_EQ(Appeler("GetFederationMetadata", {{"AIdParametres", id}}), test::LireJson(R"({"retour":null})"));  // empty
  // The address is available even though the document is not, because it is built from the public
  // address.
  EXPECT_EQ(Appeler("GetUrlFederationMetataClient", {{"AIdParametres", id}})["retour"],
            "https://castellan.exemple.fr/wsfed/FederationMetadata/2007-06/FederationMetadata.xml");

  // A new GUID matches no set, so the call is refused. The check after it makes sure that the
  // refusal did not switch on GetGereEntityIdForce.
  EXPECT_EQ(Appeler("SetEntityIdForce",
                    {{"AIdParametres", StringVersUtf8(CreerGUID().EnTexte())}, {"AEntityIdForce", "urn:x"}}),
            test::LireJson(R"({"faute":"Mauvais Identifiant de paramètre!"})"));
  EXPECT_FALSE(Gestion->GetGereEntityIdForce());
  // The loop ended with the id in use, so emptying it is a visible change. An accepted call turns
  // the holder's flag on even when the id given is empty.
  Appeler("SetEntityIdForce", {{"AIdParametres", id}, {"AEntityIdForce", ""}});
  EXPECT_EQ(Stocke(id)->GetEntityIdForce(), u"");
  EXPECT_TRUE(Gestion->GetGereEntityIdForce());
}

TEST_F(SWGestionWsFed, AnAdministratorWhoIsNotSuperAdministratorIsRefusedEverything) {
  const json parametres = Defauts();
  // Made with the default session from the defaults, which leave the forced id empty; that is the
  // state the closing checks compare with.
  const std::string id = CreerWsFed("ADFS", parametres);
  // Each call carries the arguments its operation takes and, where one is needed, the identifier
  // of an existing set, so that the missing right is what stops it.
  const std::vector<std::pair<std::string, json>> appels = {
      {"GetParametresWsFed", {{"AIdParametres", id}}},
      {"InitialiserParametresWsFedPourCreation", json::object()},
      {"CreerParametresWsFed", {{"ANom", "Autre"}, {"AParametres", parametres}}},
      {"SetParametresWsFed", {{"AIdParametres", id}, {"ANom", "Autre"}, {"AParametres", parametres}}},
      {"GetUrlFederationMetataClient", {{"AIdParametres", id}}},
      {"GetServeurWsFedContacte", {{"AIdParametres", id}}},
      {"VerifierAdresseMetadata", {{"AIdParametres", id}, {"AAdresseMetadata", "https://127.0.0.1:1/"}}},
      {"GetFederationMetadata", {{"AIdParametres", id}}},
      {"SetEntityIdForce", {{"AIdParametres", id}, {"AEntityIdForce", "urn:x"}}},
  };
  for (const auto& [operation, arguments] : appels) {
    SCOPED_TRACE(operation);
    // Compares the whole answer with the fault, leaving no room for data returned beside it.
    EXPECT_EQ(Appeler(operation, arguments, &Serveur.SessionPotentiel),
              test::LireJson(R"({"faute":"Droits insuffisants"})"));
  }
  // The refused calls must leave nothing behind: no second set, the name unchanged, no "urn:x"
  // stored, and the flag that an accepted SetEntityIdForce turns on still off.
  ASSERT_EQ(Gestion->GetParametresDeProtocole(daWsFed).size(), 1u);
  EXPECT_EQ(Stocke(id)->GetNom(), u"ADFS");
  EXPECT_EQ(Stocke(id)->GetEntityIdForce(), u"");
  EXPECT_FALSE(Gestion->GetGereEntityIdForce());
}

}  // namespace
}  // namespace ql::test_SWGestionWsFed

// The console's service of delegation configurations, called as a test
// console calls it (client kind 128, over the in-process connection, with
// the controller's check of the declared rights), over the real holder in
// memory and the controller's parameter instantiators.
#include "controller/servicesdistants/console/ServiceASGestionDelegationsAuthentifications.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/ImplParametresASDelegationWsFed.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cas/ImplParametresASDelegationCAS.h"
#include "controller/delegation/educonnect/ParametresDelegationEduConnect.h"
#include "controller/delegation/wsfed/I_ParametresDelegationWsFed.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/configuration/XMLUtils.h"
#include "security/delegation/DelegationSamlAS.h"
#include "security/delegation/I_ParametresDelegationAuthentificationSaml.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesdistants/console/ConsoleAdministrationDeTest.h"

namespace ql::test_ServiceASGestionDelegationsAuthentifications {
namespace {

// Compared whole in the rights test, so a call that fails for another reason does not pass for a
// refusal.
constexpr char16_t kDroitsInsuffisants[] = u"Droits insuffisants";

// Fixture in which each test acts through Console(), the proxy a client gets, and checks the
// outcome on Gestion, the holder behind the service. Both sides see the same object, so a change
// made by a call shows in the holder with no reload.
class ServiceASGestionDelegationsAuthentifications : public test::TConsoleAdministrationDeTest {
 protected:
  ServiceASGestionDelegationsAuthentifications() {
    // The instantiators are registered through static calls, so they belong to the process and not
    // to the fixture. They are in place before the holder is made and before any test creates a
    // configuration of these four protocols.
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daCAS, Creer<TInstanciateurParametresDelegationCas>());
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daWsFed, Creer<TInstanciateurParametresDelegationWsFed>());
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daEduConnect, Creer<TInstanciateurParametresDelegationEduConnect>());
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daSAML, Creer<TInstanciateurParametresDelegationSaml>());
    Gestion = Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);
    // The checker is given the session accessor and not a fixed set of rights, so a test can call
    // Ouvrir again with other rights and the same service then answers under them.
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(Courante)));
    CreerService<TServiceASGestionDelegationsAuthentifications>(&Services, IPtr<IAccesseurLectureSessionCourante>(Courante),
                                                                IPtr<IGestionDelegationDAuthentification>(Gestion));
    Connecter();
    // Tests start with the super administrator's rights, so that the checker lets their changes
    // through. Only the rights test reopens the session with less.
    Ouvrir(kDroitAdminServeurSuperAdministrateur);
  }
  // Undoes the static registrations of the constructor; without it the instantiators of one test
  // would still be there when the next fixture registers its own.
  ~ServiceASGestionDelegationsAuthentifications() override { TFabriqueDelegationAuthentification::Nettoyer(); }

  IPtr<IServiceASGestionDelegationsAuthentifications> Console() {
    return Client<IServiceASGestionDelegationsAuthentifications>();
  }
  // Drops the thumbprint and the flag that GetInfos also fills; a test that needs those two calls
  // GetInfos itself.
  std::vector<IPtr<IDelegationAuthentificationAS>> Infos() {
    std::vector<uint8_t> empreinte;
    bool gere = false;
    std::vector<IPtr<IDelegationAuthentificationAS>> delegations;
    Console()->GetInfos(empreinte, gere, delegations);
    return delegations;
  }
  // Reads the names from the holder, not through the service, and leaves them in the holder's
  // order, so a comparison also checks the position of each configuration.
  std::vector<String> Noms(TypeDelegationAuthentification AProtocole) {
    std::vector<String> noms;
    for (const auto& parametres : Gestion->GetParametresDeProtocole(AProtocole)) noms.push_back(parametres->GetNom());
    return noms;
  }

  IPtr<TGestionDelegationDAuthentificationMaitre> Gestion;
};

TEST_F(ServiceASGestionDelegationsAuthentifications, TheServedContractIsPinned) {
  test::VerifierDescriptionContrat(Services, IServiceASGestionDelegationsAuthentifications::IID,
                                   "contrats/IServiceASGestionDelegationsAuthentifications.bin", 128);
  // Client kind 4 must receive an empty description, where kind 128 above gets the pinned one: the
  // contract is not shown to every kind of client.
  EXPECT_TRUE(test::DescriptionRecue(Services, IServiceASGestionDelegationsAuthentifications::IID, 4).empty());
}

TEST_F(ServiceASGestionDelegationsAuthentifications, OnAnEmptyControllerFourDescriptionsComeInTheProtocolsOrder) {
  // Both outputs start at the opposite of what is expected, {1} and true, so the checks below
  // prove that the call writes them even when there is nothing to report.
  std::vector<uint8_t> empreinte{1};
  bool gere = true;
  std::vector<IPtr<IDelegationAuthentificationAS>> delegations;
  Console()->GetInfos(empreinte, gere, delegations);
  EXPECT_TRUE(empreinte.empty());
  EXPECT_FALSE(gere);
  // An assertion and not an expectation, because the lines below index the list up to 3.
  ASSERT_EQ(delegations.size(), 4u);
  const TypeDelegationAuthentification ordre[] = {daCAS, daWsFed, daEduConnect, daSAML};
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(delegations[i]);
    EXPECT_EQ(delegations[i]->GetGenreDelegation(), ordre[i]);
    // A protocol without any configuration still has its description; only its list of
    // configurations is empty.
    EXPECT_TRUE(delegations[i]->GetParametres().empty());
  }
  EXPECT_TRUE(Supports<IDelegationCASAS>(delegations[0]));
  EXPECT_TRUE(Supports<IDelegationWsFedAS>(delegations[1]));
  EXPECT_FALSE(delegations[2]->GetParametrable());
  EXPECT_TRUE(Supports<IDelegationSamlAS>(delegations[3]));
}

TEST_F(ServiceASGestionDelegationsAuthentifications, TheEduConnectDescriptionCarriesAConfigurationOnlyWhenThereIsOne) {
  // Adds straight to the holder, without passing through the service. The result is discarded on
  // purpose, as the checks go by what Infos() returns.
  const auto ajouter = [&](StringView ANom) {
    static_cast<void>(Gestion->AjouterParametres(
        Gestion->CreerParametres(daEduConnect, CreerGUID(), ANom, kIdSourceIdentifiantDefautCAS, u""), false));
  };
  ajouter(u"Académie");
  std::vector<IPtr<IDelegationAuthentificationAS>> delegations = Infos();
  ASSERT_EQ(delegations.size(), 4u);
  ASSERT_EQ(delegations[2]->GetParametres().size(), 1u);
  EXPECT_EQ(delegations[2]->GetParametres()[0]->GetNom(), u"Académie");
  EXPECT_TRUE(Supports<IParametresASDelegationEduConnect>(delegations[2]->GetParametres()[0]));
  // With a second configuration the description carries none at all, not the first one: one stored
  // gives a list of 1, two stored give a list of 0.
  ajouter(u"Autre");
  delegations = Infos();
  EXPECT_TRUE(delegations[2]->GetParametres().empty());
}

TEST_F(ServiceASGestionDelegationsAuthentifications, TwoCasConfigurationsNamedEntBecomeEntAndEnt1AndMayBeRenamedBack) {
  TypeParamAuthCas param;
  param.Initialiser();
  param.UrlServeurCas = u"https://cas.exemple.fr/cas";
  const TGUID premier = Console()->CreerParametresCas(u"ENT", u"https://castellan.exemple.fr/", param);
  param.UrlServeurCas = u"https://cas2.exemple.fr/cas";
  // Same name as the first: creation does not refuse it but makes it unique by adding a number,
  // hence "ENT 1". The two identifiers differ.
  const TGUID second = Console()->CreerParametresCas(u"ENT", u"", param);
  EXPECT_NE(premier, second);
  EXPECT_EQ(Noms(daCAS), (std::vector<String>{u"ENT", u"ENT 1"}));
  const auto stocke = Gestion->GetParametres(daCAS, premier);
  ASSERT_TRUE(stocke);
  // The console gave no identifier source in its call; the creation put in the default one for
  // CAS.
  EXPECT_EQ(stocke->GetIdSourceIdentifiant(), kIdSourceIdentifiantDefautCAS);

  // The console reads them back with their records and service addresses.
  const std::vector<IPtr<IDelegationAuthentificationAS>> delegations = Infos();
  ASSERT_EQ(delegations[0]->GetParametres().size(), 2u);
  const auto lu = Interroger<IParametresASDelegationCAS>(delegations[0]->GetParametres()[0]);
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->GetParamAuthCas().UrlServeurCas, u"https://cas.exemple.fr/cas");
  EXPECT_EQ(lu->GetUrlService(), u"https://castellan.exemple.fr/");
  // A configuration created with an empty service address reads back as empty, not with an address
  // filled in for it.
  EXPECT_EQ(Interroger<IParametresASDelegationCAS>(delegations[0]->GetParametres()[1])->GetUrlService(), u"");

  // Renaming does not apply the uniqueness that creation does: "ENT 1" takes the name "ENT" again
  // beside the first one, and only the identifiers then tell them apart.
  Console()->ModifierParametresCas(second, u"ENT", u"https://CASTELLAN.exemple.fr/b", param);
  EXPECT_EQ(Noms(daCAS), (std::vector<String>{u"ENT", u"ENT"}));
  // The decorated address has its host in lower case: CASTELLAN.exemple.fr/b was given and
  // castellan.exemple.fr/b comes out.
  EXPECT_EQ(UrlDeServiceDecoree(Gestion->GetParametres(daCAS, second).Get()), u"https://castellan.exemple.fr/b");

  // An unknown identifier, or a configuration of another protocol, changes nothing.
  Console()->ModifierParametresCas(CreerGUID(), u"Inconnu", u"", param);
  const TGUID wsFed = Console()->CreerParametresWsFed(u"ADFS", u"", TypeParamAuthWsFed{});
  Console()->ModifierParametresCas(wsFed, u"Détourné", u"", param);
  EXPECT_EQ(Noms(daCAS), (std::vector<String>{u"ENT", u"ENT"}));
  EXPECT_EQ(Noms(daWsFed), std::vector<String>{u"ADFS"});
}

TEST_F(ServiceASGestionDelegationsAuthentifications, AForcedEntityIdIsMadeOnceDeactivatedAndKept) {
  const TGUID id = Console()->CreerParametresWsFed(u"ADFS", u"", TypeParamAuthWsFed{});
  // Kept for the whole test: the later modifications are read through this same object, so they
  // must be made in place and not by replacing the stored configuration.
  const auto parametres = Gestion->GetParametres(daWsFed, id);
  ASSERT_TRUE(parametres);
  EXPECT_TRUE(parametres->GetEntityIdForce().empty());
  // The last argument asks for a forced entity id. The console sends only this yes or no; the
  // value itself is made on the controller's side.
  Console()->ModifierParametresWsFed(id, u"ADFS", u"", TypeParamAuthWsFed{}, true);
  const String force = parametres->GetEntityIdForce();
  // With a start position of 0, rfind can match only at the beginning, so this is a test of the
  // prefix.
  EXPECT_EQ(force.rfind(u"urn:uuid:", 0), 0u);
  // Asked again: the active one is kept.
  Console()->ModifierParametresWsFed(id, u"ADFS", u"", TypeParamAuthWsFed{}, true);
  EXPECT_EQ(parametres->GetEntityIdForce(), force);
  // Deactivating hides the value without erasing it: the getter returns an empty text, yet the
  // next activation gives the same id back. A new id at each activation would break the last
  // comparison with force.
  Console()->ModifierParametresWsFed(id, u"ADFS", u"", TypeParamAuthWsFed{}, false);
  EXPECT_TRUE(parametres->GetEntityIdForce().empty());
  // Active again: the stored value comes back.
  Console()->ModifierParametresWsFed(id, u"ADFS", u"", TypeParamAuthWsFed{}, true);
  EXPECT_EQ(parametres->GetEntityIdForce(), force);

  // The downloadable metadata is that of the common entity id.
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  ASSERT_TRUE(document->ChargerTexte(StringVersUtf8(Console()->GetFederationMetadata())));
  EXPECT_EQ(TXMLUtils::ValeurAttribut(document->ElementRacine(), u"entityID"), Gestion->GetEntityId());
  // Forcing an id on one configuration leaves the holder's common one apart from it.
  EXPECT_NE(Gestion->GetEntityId(), force);
}

TEST_F(ServiceASGestionDelegationsAuthentifications, AnUnknownThumbprintRemovesTheCertificateAndAMalformedOneRaises) {
  Gestion->SetCertificat(CertificatTLSDeTest("serveur.exemple.crt"));
  const std::vector<uint8_t> empreinte = Gestion->GetEmpreinteCertificat();
  ASSERT_EQ(empreinte.size(), 20u);
  // Seven bytes are not a well-formed thumbprint: the call raises, and the certificate in place
  // must stay, as the next line checks.
  EXPECT_NE(MessageLeve([&] { Console()->AffecterEmpreinteCertificat(std::vector<uint8_t>(7, 0xAB)); }), u"");
  EXPECT_EQ(Gestion->GetEmpreinteCertificat(), empreinte);
  // Twenty bytes have the right length but match no certificate. This is not an error: the current
  // certificate is removed and its thumbprint becomes empty.
  Console()->AffecterEmpreinteCertificat(std::vector<uint8_t>(20, 0xAB));
  EXPECT_TRUE(Gestion->GetEmpreinteCertificat().empty());
}

TEST_F(ServiceASGestionDelegationsAuthentifications, SamlConfigurationsTakeTheirSettingsInOrderAndStayHttpsOnly) {
  // The three flags are true, false, true, so swapping the middle one with either neighbour on the
  // way to the settings would show in the getters below.
  const TGUID id = Console()->CreerParametresSaml(u"IdP", u"", u"", u"mail", true, false, true);
  const auto saml = Interroger<IParametresDelegationAuthentificationSaml>(Gestion->GetParametres(daSAML, id));
  ASSERT_TRUE(saml);
  EXPECT_EQ(saml->GetIdentifiantUnique(), u"mail");
  EXPECT_TRUE(saml->GetLoginDirect());
  EXPECT_FALSE(saml->GetLoginDirectToutLeTemps());
  EXPECT_TRUE(saml->GetLoginDirectPasDeReponse());
  EXPECT_EQ(Gestion->GetParametres(daSAML, id)->GetIdSourceIdentifiant(), kIdSourceIdentifiantDefautSAML);
  // The metadata address is in http, so the modification must raise, and the address stored at
  // creation, an empty one, must remain.
  EXPECT_NE(MessageLeve([&] {
              Console()->ModifierParametresSaml(id, u"IdP", u"", u"http://idp.exemple.fr/metadata", u"uid", false,
                                                false, false);
            }),
            u"");
  EXPECT_TRUE(saml->GetUrlMetadataServeur().empty());
}

// Without the server's administration, every change is refused before
// anything changes; reading is left to any session; without a session,
// nothing.
TEST_F(ServiceASGestionDelegationsAuthentifications, EveryChangeNeedsTheServersAdministration) {
  TypeParamAuthCas param;
  param.Initialiser();
  // Created while the session still has full rights, so that the modifications and the deletion
  // below aim at an existing configuration and can only be refused for the rights.
  const TGUID id = Console()->CreerParametresCas(u"ENT", u"", param);
  // Clears bit 1 (value 2) of the super administrator's mask and keeps all its other bits, so the
  // refusals depend on that one right.
  Ouvrir(kDroitAdminServeurSuperAdministrateur & ~0b10u);
  const auto console = Console();
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"CreerParametresCas", [&] { static_cast<void>(console->CreerParametresCas(u"X", u"", param)); }},
      {"ModifierParametresCas", [&] { console->ModifierParametresCas(id, u"X", u"", param); }},
      {"CreerParametresWsFed", [&] { static_cast<void>(console->CreerParametresWsFed(u"X", u"", {})); }},
      {"ModifierParametresWsFed", [&] { console->ModifierParametresWsFed(id, u"X", u"", {}, true); }},
      {"CreerParametresSaml",
       [&] { static_cast<void>(console->CreerParametresSaml(u"X", u"", u"", u"", false, false, false)); }},
      {"ModifierParametresSaml", [&] { console->ModifierParametresSaml(id, u"X", u"", u"", u"", false, false, false); }},
      {"AffecterEmpreinteCertificat", [&] { console->AffecterEmpreinteCertificat({}); }},
      {"AffecterActif", [&] { console->AffecterActif(daCAS, id, true); }},
      {"AffecterModesDeLoginOuEspaces",
       [&] { console->AffecterModesDeLoginOuEspaces({{daCAS, TypeModesDeLogin{ML_ModeEnseignant}, {}}}); }},
      {"SupprimerConfiguration", [&] { console->SupprimerConfiguration(daCAS, id); }},
  };
  // Each operation must raise exactly the refusal text; its name is added to the failure message
  // to tell which one did not.
  for (const auto& [nom, operation] : operations) EXPECT_EQ(MessageLeve(operation), kDroitsInsuffisants) << nom;
  // Still one configuration: no creation added an "X" and the deletion took nothing away. The
  // lines below check in the same way that the name, the active state and the login modes were not
  // touched.
  ASSERT_EQ(Gestion->GetTousLesParametres().size(), 1u);
  const auto stocke = Gestion->GetParametres(daCAS, id);
  EXPECT_EQ(stocke->GetNom(), u"ENT");
  EXPECT_FALSE(stocke->GetActif());
  EXPECT_TRUE(stocke->GetModesDeLogin().EstVide());
  EXPECT_EQ(Infos().size(), 4u);
  EXPECT_NE(console->GetFederationMetadata(), u"");

  Fermer();
  // With no session even reading raises. Only the presence of a message is checked here, not its
  // text.
  EXPECT_NE(MessageLeve([&] { static_cast<void>(Infos()); }), u"");
}

TEST_F(ServiceASGestionDelegationsAuthentifications, OverlongTextsAreRefusedBeforeAnythingChanges) {
  TypeParamAuthCas param;
  param.Initialiser();
  EXPECT_NE(MessageLeve([&] {
              static_cast<void>(Console()->CreerParametresCas(String(kLongueurMaxNomDelegationConsole + 1, u'n'), u"",
                                                              param));
            }),
            u"");
  // The name is now valid and the address is one character too long, so the refusal can only come
  // from the address.
  param.UrlServeurCas = String(kLongueurMaxUrl + 1, u'u');
  EXPECT_NE(MessageLeve([&] { static_cast<void>(Console()->CreerParametresCas(u"ENT", u"", param)); }), u"");
  TypeParamAuthWsFed wsFed;
  // The bound also covers the number of claims: one more than allowed is refused even though each
  // claim is left at its default.
  wsFed.Claims.resize(kNombreMaxClaimsWsFed + 1);
  EXPECT_NE(MessageLeve([&] { static_cast<void>(Console()->CreerParametresWsFed(u"ADFS", u"", wsFed)); }), u"");
  EXPECT_TRUE(Gestion->GetTousLesParametres().empty());
  // The bound is inclusive: a name of exactly the maximum length is accepted. A fresh record is
  // passed because param still holds the overlong address.
  const TGUID id = Console()->CreerParametresCas(String(kLongueurMaxNomDelegationConsole, u'n'), u"", TypeParamAuthCas{});
  EXPECT_TRUE(Gestion->GetParametres(daCAS, id));
}

}  // namespace
}  // namespace ql::test_ServiceASGestionDelegationsAuthentifications

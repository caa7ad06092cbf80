/*
 * Checks the WS-Federation delegation from its configuration to its client: the realm it
 * announces, the sign-in and reply addresses, the federation metadata, then its creation through
 * the instantiator. The direct tests build the delegation from a configuration without services,
 * so nothing is downloaded and no client is attached. The last test needs more: a client
 * registered in the class-wide factory and provider metadata delivered before the client can be
 * made. That factory is shared state, so the test empties it before registering anything and again
 * at the end.
 */
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"

#include <gtest/gtest.h>

#include <string>

#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "controller/delegation/wsfed/ClientWsFedCastellan.h"
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"
#include "framework/base/Exception.h"
#include "platform/xml/XmlDocument.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test_ImplDelegationAuthentificationWsFed {
namespace {

// The three null services leave this configuration without data folder or update manager. No
// metadata can arrive, so UrlLogin is filled by hand; the sign-in test finds it again at the head
// of the address.
IPtr<TParametresDelegationWsFed> Configuration(const TGUID& AId, StringView AUrlService) {
  const auto parametres = Creer<TParametresDelegationWsFed>(nullptr, nullptr, nullptr);
  parametres->Initialiser(AId, u"ADFS", TGUID{});
  TypeParamAuthWsFed param;
  param.URLMetadataServeur = u"https://adfs.example.org/FederationMetadata/2007-06/FederationMetadata.xml";
  param.UrlLogin = u"https://adfs.example.org/adfs/ls/";
  param.NamespacesAttributs[auwfIdentifiantUnique] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/upn";
  parametres->SetParamAuthWsFed(param);
  // The service address is not a field of the configuration but a decoration stored under its
  // interface's IID. The delegation builds its reply address from it.
  const auto service = Creer<TDecorationParametresAvecUrlDeService>();
  service->SetUrlDeService(AUrlService);
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, service);
  return parametres;
}

// A new object at each call, so an entity id changed through one delegation could not show in
// another.
IPtr<IParametresCommunDelegationAuthentification> Communs() {
  const auto communs = Creer<TParametresCommunDelegationAuthentification>();
  communs->SetEntityId(u"urn:uuid:commun");
  return communs;
}

const TGUID kIdA = QL_GUID("{0A000000-0000-4000-8000-00000000000A}");
const TGUID kIdB = QL_GUID("{0B000000-0000-4000-8000-00000000000B}");

TEST(DelegationAuthentificationWsFed, TheRealmIsTheForcedEntityIdElseTheCommonOne) {
  const auto parametres = Configuration(kIdA, u"https://ctl.example.org/castellan");
  // This delegation is built before the entity id is forced and the next one after, so the test
  // says nothing about a delegation that already exists when the configuration changes.
  EXPECT_EQ(Creer<TDelegationAuthentificationWsFed>(parametres, Communs())->GetEntityId(), u"urn:uuid:commun");
  ASSERT_TRUE(parametres->SetEntityIdForce(u"urn:force"));
  const auto forcee = Creer<TDelegationAuthentificationWsFed>(parametres, Communs());
  EXPECT_EQ(forcee->GetEntityId(), u"urn:force");
  EXPECT_EQ(forcee->GetProtocole(), daWsFed);
  EXPECT_EQ(forcee->GetUrlService(), u"https://ctl.example.org/castellan");
  // A delegation built directly has no client, and identifying then gives null. The vector form
  // below throws instead, even for an empty vector.
  EXPECT_EQ(forcee->GetClient(), nullptr);
  EXPECT_EQ(forcee->Identifier(nullptr), nullptr);
  EXPECT_THROW(static_cast<void>(forcee->IdentifierDepuisVecteur({}, nullptr)), ENotSupportedException);
}

TEST(DelegationAuthentificationWsFed, TheSignInAddressExactly) {
  const auto delegation =
      Creer<TDelegationAuthentificationWsFed>(Configuration(kIdA, u"https://ctl.example.org/castellan"), Communs());
  // With an empty parameter the reply address carries no "?param=" at all. Inside wreply the
  // slashes become %2F while the colon stays, and wtrealm keeps the colons of its urn.
  EXPECT_EQ(delegation->GetUrlConnexion(u""),
            u"https://adfs.example.org/adfs/ls/?wtrealm=urn:uuid:commun&wa=wsignin1.0"
            u"&wreply=https:%2F%2Fctl.example.org%2Fcastellan%2FClientWsFed");
  // A parameter holding "&" and "=" arrives encoded twice inside wreply.
  EXPECT_EQ(delegation->GetUrlConnexion(u"a&b=c"),
            u"https://adfs.example.org/adfs/ls/?wtrealm=urn:uuid:commun&wa=wsignin1.0"
            u"&wreply=https:%2F%2Fctl.example.org%2Fcastellan%2FClientWsFed%3Fparam=a%2526b=c");
}

TEST(DelegationAuthentificationWsFed, TheReplyAddressOfAPath) {
  // Exactly one slash must join the service address and "ClientWsFed", whether the address ends
  // with a path, a slash or the bare host. The port is kept, and an empty address gives the path
  // alone.
  const struct {
    const char16_t* Service;
    const char16_t* Retour;
  } cas[] = {
      {u"https://ctl.example.org/castellan", u"https://ctl.example.org/castellan/ClientWsFed"},
      {u"https://ctl.example.org/castellan/", u"https://ctl.example.org/castellan/ClientWsFed"},
      {u"https://ctl.example.org/a/b", u"https://ctl.example.org/a/b/ClientWsFed"},
      {u"https://ctl.example.org/", u"https://ctl.example.org/ClientWsFed"},
      {u"https://ctl.example.org", u"https://ctl.example.org/ClientWsFed"},
      {u"https://ctl.example.org:8443/castellan", u"https://ctl.example.org:8443/castellan/ClientWsFed"},
      {u"", u"/ClientWsFed"},
  };
  for (const auto& c : cas) EXPECT_EQ(AdresseRetourWsFed(c.Service), c.Retour) << StringVersUtf8(c.Service);
}

// EXPECT is used because a fatal assertion cannot stand in a function that returns a value. A
// document that does not parse is therefore reported, and the attribute is still read afterwards.
std::string Attribut(const String& ADocument, const std::string& ANom) {
  platform::TDocumentXml document;
  EXPECT_TRUE(document.ChargerTexte(StringVersUtf8(ADocument)));
  return document.ElementRacine().Attribut(ANom);
}

TEST(DelegationAuthentificationWsFed, TwoDelegationsMetadataShareTheIdAndDifferInEntityAndEndpoints) {
  // The two configurations differ in id, host and form of address, one with a path and one with a
  // bare slash. Only the second forces its entity id, so both sources of the realm are covered.
  const auto a = Configuration(kIdA, u"https://a.example.org/castellan");
  const auto b = Configuration(kIdB, u"https://b.example.org/");
  ASSERT_TRUE(b->SetEntityIdForce(u"urn:force-b"));
  const String ma = Creer<TDelegationAuthentificationWsFed>(a, Communs())->GetFederationMetadata();
  const String mb = Creer<TDelegationAuthentificationWsFed>(b, Communs())->GetFederationMetadata();
  EXPECT_EQ(Attribut(ma, "ID"), "_C624A9BC-4C4A-4120-BC0A-E0F2E69D4D27");
  EXPECT_EQ(Attribut(mb, "ID"), Attribut(ma, "ID"));
  EXPECT_EQ(Attribut(ma, "entityID"), "urn:uuid:commun");
  EXPECT_EQ(Attribut(mb, "entityID"), "urn:force-b");
  const std::string ta = StringVersUtf8(ma);
  const std::string tb = StringVersUtf8(mb);
  // The reply address is published twice: as the WS-Federation endpoint here, and as a Location
  // attribute checked on the next line. Both must be the address that the sign-in request sends as
  // wreply.
  EXPECT_NE(ta.find("<a:Address>https://a.example.org/castellan/ClientWsFed</a:Address>"), std::string::npos) << ta;
  EXPECT_NE(ta.find("Location=\"https://a.example.org/castellan/ClientWsFed\""), std::string::npos) << ta;
  EXPECT_NE(tb.find("<a:Address>https://b.example.org/ClientWsFed</a:Address>"), std::string::npos) << tb;
  EXPECT_NE(ta.find("SPSSODescriptor"), std::string::npos);
  EXPECT_NE(ta.find("WantAssertionsSigned=\"true\""), std::string::npos);
  // No encryption certificate here: no key descriptor.
  EXPECT_EQ(ta.find("KeyDescriptor"), std::string::npos);
}

// A client kind the WS-Federation delegation cannot use.
class TInstanciateurAutreClient : public TImplemente<TObjetInterfacable, IInstanciateurClientAuthentification> {
 public:
  TInstanciateurAutreClient() : TImplemente(true) {}
  TObjetPossede<TClientAuthentification> Instancier(const IPtr<IParametresASDelegation>&,
                                                    IPtr<ICustomJournal> AJournal) override {
    // The client is not null, so what the instantiator refuses at the end of the test is its class
    // and not its absence.
    return CreerPossede<TClientAuthentification>(std::move(AJournal));
  }
};

// Through the factory, as the holder makes it: the client of the
// configuration, bound to the delegation's realm.
TEST(DelegationAuthentificationWsFed, TheInstantiatorGivesTheDelegationItsClient) {
  // Registrations are static and outlive a test. Starting from an empty factory keeps those of an
  // earlier test from answering here.
  TFabriqueDelegationAuthentification::Nettoyer();
  TDossierTemporaireTest dossier;
  const auto gestionnaire = Creer<test::TGestionnaireMiseAJourDeTest>();
  // Unlike Configuration(), this one gets a data folder and a manager, so it can receive metadata.
  // UrlLogin is left unset below and must come from the delivery.
  const auto parametres =
      Creer<TParametresDelegationWsFed>(nullptr, Creer<test::TDossierDonneesDeTest>(dossier.Chemin()), gestionnaire);
  parametres->Initialiser(kIdA, u"ADFS", TGUID{});
  TypeParamAuthWsFed param;
  param.URLMetadataServeur = u"https://adfs.example.org/FederationMetadata/2007-06/FederationMetadata.xml";
  param.NamespacesAttributs[auwfIdentifiantUnique] = u"urn:upn";
  parametres->SetParamAuthWsFed(param);
  // The controller's delegations want a certificate suiting the service
  // address.
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                Creer<TDecorationParametresAvecCertificat>(CertificatTLSDeTest("serveur.exemple.pem")));
  const auto service = Creer<TDecorationParametresAvecUrlDeService>();
  // The host goes with the certificate added above, so the two have to be changed together.
  service->SetUrlDeService(u"https://serveur.exemple/castellan");
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, service);
  // The SSO journal goes to the data folder.
  const auto instanciateur =
      Creer<TInstanciateurDelegationWsFedControleur>(Creer<test::TDossierDonneesDeTest>(dossier.Chemin()), nullptr);
  // The client maker is stored for a protocol and a kind of client. Instancier below asks with the
  // same dcLourd; another kind would not find this entry.
  TFabriqueDelegationAuthentification::AjouterInstanciateurClient(daWsFed, dcLourd,
                                                                   Creer<TInstanciateurClientWsFedCastellan>(nullptr));
  // The metadata not read yet: the client's check refuses.
  try {
    static_cast<void>(instanciateur->Instancier(dcLourd, parametres, Communs()));
    // Without this line, a call that throws nothing would let the test pass.
    ADD_FAILURE() << "made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le serveur Ws-Federation n'est pas disponible.");
  }
  gestionnaire->Livrer(
      kIdA,
      "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
      "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:fed='http://docs.oasis-open.org/wsfed/federation/200706' "
      "xmlns:auth='http://docs.oasis-open.org/wsfed/authorization/200706' xmlns:a='http://www.w3.org/2005/08/addressing' "
      "entityID='https://sts'><m:RoleDescriptor xsi:type='fed:SecurityTokenServiceType'><fed:ClaimTypesOffered>"
      "<auth:ClaimType Uri='urn:upn'/></fed:ClaimTypesOffered><fed:PassiveRequestorEndpoint><a:EndpointReference>"
      "<a:Address>https://sts/ls</a:Address></a:EndpointReference></fed:PassiveRequestorEndpoint></m:RoleDescriptor>"
      "</m:EntityDescriptor>");
  ASSERT_EQ(parametres->GetStatutMetadata(), scs_Contacte);
  const auto delegation =
      InterfaceExigee<IDelegationAuthentificationWsFed>(instanciateur->Instancier(dcLourd, parametres, Communs()));
  ASSERT_NE(delegation->GetClient(), nullptr);
  EXPECT_NE(dynamic_cast<TClientWsFedKX*>(delegation->GetClient()), nullptr);
  // Calling rfind with position 0 can match only at the start, so this is a prefix test. It shows
  // that the sign-in address now comes from the metadata.
  EXPECT_EQ(delegation->GetUrlConnexion(u"").rfind(u"https://sts/ls?wtrealm=urn:uuid:commun&", 0), 0u);
  TCacheIdentifiantsSaml vues(4);
  static_cast<void>(vues);

  // Another kind of client is refused.
  TFabriqueDelegationAuthentification::AjouterInstanciateurClient(daWsFed, dcLourd, Creer<TInstanciateurAutreClient>());
  try {
    // Only the registration has changed since the successful call. The later entry for the same
    // protocol and kind replaces the earlier one, hence another error than the "pas disponible"
    // seen above.
    static_cast<void>(instanciateur->Instancier(dcLourd, parametres, Communs()));
    ADD_FAILURE() << "made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Impossible de créer le client Ws-Federation");
  }
  TFabriqueDelegationAuthentification::Nettoyer();
}

}  // namespace
}  // namespace ql::test_ImplDelegationAuthentificationWsFed

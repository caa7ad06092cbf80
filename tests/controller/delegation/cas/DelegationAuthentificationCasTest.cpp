/*
 * Builds CAS delegations through the static factory and checks what they refuse, what they expose
 * and whom they identify. The fixture registers a delegation maker and a dcLourd client maker for
 * daCAS, and Parametres prepares the configuration they are given. Joined by InstancierDelegation,
 * they yield a delegation that carries its own client, whose user base is the one the test fills.
 * The registrations are shared by the process, so they are emptied before and after each test. The
 * last test bypasses the factory to follow the ownership of the client.
 */
#include "controller/delegation/cas/DelegationAuthentificationCas.h"

#include <gtest/gtest.h>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cas/ClientCasCastellan.h"
#include "controller/delegation/cas/InformationsIdentificationUtilisateurCas.h"
#include "controller/delegation/cas/ParametresDelegationCas.h"
#include "framework/traces/I_Journal.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::test_DelegationAuthentificationCas {
namespace {

constexpr TGUID kIdParametres = QL_GUID("{3D1E4C55-8B1F-4A62-9C0D-5E7F1A2B3C4D}");

using F = TFabriqueDelegationAuthentification;

// Both the scheme and the host count: the delegation is accepted only when this address fits the
// certificate made for serveur.exemple.
constexpr char16_t kUrlService[] = u"https://serveur.exemple/castellan";

// The default server address only has to be acceptable as configuration; the tests that use it
// never validate a ticket over the network.
IPtr<IParametresDelegationAuthentificationCAS> Parametres(const IPtr<ICertificat>& ACertificat, StringView AUrlService,
                                                          StringView AUrlServeurCas = u"https://127.0.0.1:1/cas") {
  const auto parametres = InterfaceExigee<IParametresDelegationAuthentificationCAS>(
      Creer<TInstanciateurParametresDelegationCas>()->Instancier(kIdParametres, u"CAS", TGUID{}));
  // This is a copy: the change to UrlServeurCas has no effect on the parameters until
  // SetParamAuthCas hands it back.
  TypeParamAuthCas param = parametres->GetParamAuthCas();
  param.UrlServeurCas = AUrlServeurCas;
  parametres->SetParamAuthCas(param);
  // A null certificate adds no decoration at all, which is how the case without a certificate is
  // produced.
  if (ACertificat)
    parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                  Creer<TDecorationParametresAvecCertificat>(ACertificat));
  const auto url = Creer<TDecorationParametresAvecUrlDeService>();
  url->SetUrlDeService(AUrlService);
  parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
  return parametres;
}

// A client that counts its instances.
class TClientCasCompte : public TClientCas {
 public:
  // The counter is held by reference and written again by the destructor, so it must outlive each
  // instance.
  TClientCasCompte(const TypeParamAuthCas& AParam, int& AVivants)
      : TClientCas(AParam, TGUID{}, TGUID{}, nullptr, Creer<TSessionsClientsHttp>(nullptr, nullptr, false)),
        FVivants(AVivants) {
    ++FVivants;
  }
  ~TClientCasCompte() override { --FVivants; }
  String GetCodeEtablissement() override { return {}; }
  String GetUrlService() override { return kUrlService; }

 private:
  int& FVivants;
};

// The delegation factory filled for CAS as the composition root fills it,
// over a user base of the test.
class CreationDelegationCas : public ::testing::Test {
 protected:
  // The members declared below are already built when this body runs, which is why it can use
  // Dossier, Banc and Magasins.
  CreationDelegationCas() {
    Magasins.InstallerAutorites();
    // Removes what another test may have registered, since the factory keeps its entries in static
    // state.
    F::Nettoyer();
    F::AjouterInstanciateurDelegation(
        daCAS, Creer<TInstanciateurDelegationCasControleur>(Creer<test::TDossierDonneesDeTest>(Dossier.Chemin())));
    // The client maker works on Banc.Base, so a user added there by a test is visible to the
    // delegation's client.
    F::AjouterInstanciateurClient(
        daCAS, dcLourd,
        Creer<TInstanciateurClientCasCastellan>(Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr,
                                                Creer<TGestionBaseUtilisateursDeTest>(Banc.Base), nullptr));
  }
  // Without this the factory would keep makers that refer to the fixture's folder and user base
  // after both are gone.
  ~CreationDelegationCas() override { F::Nettoyer(); }

  TDossierTemporaireTest Dossier;
  TMagasinsCertificatsDeTest Magasins;
  IPtr<ICertificat> Certificat = CertificatTLSDeTest("serveur.exemple.pem");
  test::TBaseServicesUTIDeTest Banc;
};

// Each row breaks one condition, and the delegation must then fail to build. The second has the
// wrong host and the third the right host under http; both get the same message.
TEST_F(CreationDelegationCas, LeCertificatEtLeClientConditionnentLaDelegation) {
  const struct {
    IPtr<ICertificat> Certificat;
    const char16_t* Url;
    const char16_t* UrlServeurCas;
    const char16_t* Message;
  } cas[] = {
      {nullptr, kUrlService, u"https://127.0.0.1:1/cas",
       u"L'utilisation d'un certificat est obligatoire pour utiliser la délégation CAS sur le client lourd"},
      // Made by openssl for serveur.exemple (tests/fixtures/pki-tls.sh).
      {Certificat, u"https://ctl.example/castellan", u"https://127.0.0.1:1/cas",
       u"Le certificat ne convient pas car il ne correspond pas à l'url de service"},
      {Certificat, u"http://serveur.exemple/castellan", u"https://127.0.0.1:1/cas",
       u"Le certificat ne convient pas car il ne correspond pas à l'url de service"},
      // The client's own construction error (after its title) stops the
      // delegation too.
      {Certificat, kUrlService, u"", u"\r\nL'URL du serveur CAS n'est pas renseignée."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    try {
      // The result is discarded because only the exception matters; a delegation built without
      // error falls through to ADD_FAILURE.
      static_cast<void>(F::InstancierDelegation(dcLourd, Parametres(c.Certificat, c.Url, c.UrlServeurCas), nullptr));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // Compares the end of the message, since a title can stand before the text, as in the last
      // row.
      EXPECT_TRUE(e.Message().ends_with(c.Message)) << StringVersUtf8(e.Message());
    }
  }
  // The same call with nothing missing. It shows that the refusals above come from the altered
  // values and not from the fixture.
  const auto delegation = InterfaceExigee<IDelegationAuthentificationCas>(
      F::InstancierDelegation(dcLourd, Parametres(Certificat, kUrlService), nullptr));
  EXPECT_EQ(delegation->GetUrlService(), kUrlService);
  EXPECT_EQ(delegation->GetParamAuthCas().UrlServeurCas, u"https://127.0.0.1:1/cas");
  EXPECT_EQ(delegation->GetId(), kIdParametres);
  const auto contexte = Interroger<IDelegationAuthentificationAvecContexteSecurite>(delegation);
  // Fatal because the pointer is used on the next line; the client and the journal are guarded in
  // the same way below.
  ASSERT_TRUE(contexte);
  EXPECT_NE(contexte->GetGestionnaireContextes(), nullptr);
  // The controller's client, on the configuration's SSO journal.
  auto* client = dynamic_cast<TClientCasKX*>(delegation->GetClient());
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetUrlService(), kUrlService);
  // The identifier given to the parameters must travel through the delegation to its client.
  EXPECT_EQ(client->IdDelegation(), kIdParametres);
  ASSERT_NE(delegation->GetJournal(), nullptr);
  // The pointers are compared: delegation and client must share one journal object, not two of the
  // same name.
  EXPECT_EQ(delegation->GetJournal(), client->Journal());
  EXPECT_EQ(Interroger<IAdministrationJournal>(delegation->GetJournal())->GetNom(), u"CAS");
}

// A validated answer of a user whose CAS identifier is recorded identifies
// him through the delegation, on the base of the client's manager.
TEST_F(CreationDelegationCas, LaDelegationIdentifieParSonClient) {
  uint32_t numero = 0;
  GetServiceUtilisateur(*Banc.Base)
      ->Creer(u"", u"Dupont", u"Jeanne", TypeLoginOffusque(u"jeanne"), {FU_UtilisateurBase}, numero);
  // Creer fills numero, so the identifier can be recorded only after it. It has to match the user
  // of the recorded answer loaded below.
  GetServiceUtilisateur(*Banc.Base)->ModifierIdentifiantCAS(numero, u"jdupont");
  const auto delegation = InterfaceExigee<IDelegationAuthentificationCas>(
      F::InstancierDelegation(dcLourd, Parametres(Certificat, kUrlService), nullptr));
  // The answer is read from a fixture file, so no CAS server takes part.
  const TDocumentDOM document =
      TXMLUtils::ChargerDocument(Utf8VersString((DossierFixtures() / "cas" / "saml-validate-jdupont.xml").string()));
  const auto resultat = InterfaceExigee<IResultatIdentificationSamlCas>(
      delegation->Identifier(Creer<TInformationsIdentificationUtilisateurSamlCas>(
          KAP_Client, TypeModeDeLogin{}, document, document->ElementRacine(), true, GBD_Nul, u"")));
  // The result carries the value GetIdent returns for the user, not the number Creer gave, hence
  // the conversion.
  EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), Banc.Base->GetTable<TXiUtilisateur>()->GetIdent(numero));
}

TEST(DelegationAuthentificationCas, LeClientEstPossedeEtLeVecteurRefuse) {
  // Built directly, the delegation accepts parameters without a certificate: that requirement
  // belongs to the factory path tested above.
  const auto delegation =
      Creer<TDelegationAuthentificationCas>(Parametres(nullptr, kUrlService));
  // Before a client is set, the accessors and Identifier return null instead of failing.
  EXPECT_EQ(delegation->GetClient(), nullptr);
  EXPECT_EQ(delegation->GetJournal(), nullptr);
  EXPECT_EQ(delegation->Identifier(nullptr), nullptr);
  int vivants = 0;
  {
    // A second reference to the delegation must not keep a replaced client alive.
    const IPtr<TDelegationAuthentificationCas> garde = delegation;
    // Ownership passes to the delegation; no other owner is left in the test, so the counter shows
    // exactly when the delegation lets a client go.
    delegation->SetClient(CreerPossede<TClientCasCompte>(delegation->GetParamAuthCas(), vivants));
    EXPECT_EQ(vivants, 1);
    // The new client is built before the call, so the count rises to 2 and falls back to 1 when
    // the delegation drops the old one.
    delegation->SetClient(CreerPossede<TClientCasCompte>(delegation->GetParamAuthCas(), vivants));
    EXPECT_EQ(vivants, 1);  // the first one freed
    try {
      // Identification from a vector is not supported here and is reported by an exception, even
      // for an empty vector.
      static_cast<void>(delegation->IdentifierDepuisVecteur({}, nullptr));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"TDelegationAuthentificationCas.Identifier2");
    }
  }
  // Needed before the end of the test: vivants is declared after delegation and is destroyed
  // first, so a client still owned then would decrement a counter that no longer exists.
  delegation->SetClient(nullptr);
  EXPECT_EQ(vivants, 0);
}

}  // namespace
}  // namespace ql::test_DelegationAuthentificationCas

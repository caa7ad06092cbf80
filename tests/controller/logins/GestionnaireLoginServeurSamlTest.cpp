/*
 * Tests SAML login at two levels: the manager that turns a posted SAML response into a logged-in
 * user, and the service that lists the SAML configurations for clients. The fixture wires a
 * delegation from the test bench, a session manager and two listeners, a gateway callback and an
 * event subscriber, into the manager. A test asks the delegation for a redirect URL, has
 * ReponsePysaml2A answer that very request, then submits the answer and compares the result, the
 * out-parameters and what both listeners recorded. The service test instead builds delegations and
 * their parameters side by side and reads the configuration that comes out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/servicesdistants/delegation/ServiceLoginSaml.h"
#include "security/login/ConfigurationGestionnaireLogin.h"
#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "security/GestionEvenementsLogin.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/security/CallbackPasserelleMuet.h"

namespace ql::test_GestionnaireLoginServeurSaml {
namespace {

// SeLoguer passes this same identifier as the gateway of the login; the constructor registers
// Passerelle under it, which is how the notifications reach the recorder.
const TGUID kPasserelle = QL_GUID("{7E3A1C55-0000-4000-8000-0000000000A1}");
const TGUID kInterlocuteur = QL_GUID("{7E3A1C55-0000-4000-8000-0000000000A2}");

using THolderEssai = test::THolderSamlDeTest;

// What the gateway hears.
class TPasserelleEssai : public test::TCallbackPasserelleMuet {
 public:
  // Keeps just the result and the user number, the same pair that SurIdentification keeps, so that
  // the two logs can be compared with a single equality.
  void SignalerReponseIdentificationClient(const String&, const TGUID&, TypeResultatReponseLogin AResultat,
                                           uint8_t, uint32_t AIdent, const String&) override {
    Identifications.emplace_back(AResultat, AIdent);
  }
  void SignalerReponseAuthentificationClient(const String&, const TGUID&, TypeResultatReponseLogin AResultat) override {
    Authentifications.push_back(AResultat);
  }
  std::vector<std::pair<TypeResultatReponseLogin, uint32_t>> Identifications;
  std::vector<TypeResultatReponseLogin> Authentifications;
};

struct GestionnaireLoginServeurSaml : ::testing::Test {
  // Runs once the members below are built, so both listeners are in place before a test makes its
  // first login.
  GestionnaireLoginServeurSaml() {
    Callbacks->EnregistrerCallback(kPasserelle, Passerelle);
    Evenements->GetGestionnaireInvocateurs().GetInvocateur<TEvenementReponseIdentificationServeur>()->AjouterAbonne(
        TEvenementReponseIdentificationServeur::De<&GestionnaireLoginServeurSaml::SurIdentification>(this));
  }
  void SurIdentification(const String&, const TGUID&, bool, uint8_t, uint32_t AIdent, const String&,
                         TypeResultatReponseLogin AResultat) {
    Evenement.emplace_back(AResultat, AIdent);
  }
  // Fixes everything except the response and the delegation. AGenre and AIdent are outputs: tests
  // give them a starting value and look at what the call left there.
  TypeResultatReponseLogin SeLoguer(const String& AReponse, const TGUID& AId, uint8_t& AGenre, uint32_t& AIdent) {
    return Gestionnaire->SeLoguerParJetonSaml(kInterlocuteur, u"canal", kPasserelle, AReponse, u"", u"", KAP_Client,
                                              ML_ModeAdministratif, GBD_Nul, u"", AId, AGenre, AIdent);
  }
  static String Base64(const std::string& ATexte) { return OctetsEnBase64(ATexte.data(), ATexte.size()); }
  // As a browser posts it.
  static String Formulaire(const std::string& ATexte) {
    String encode;
    // In a form body a plus sign means a space and an equals sign separates name from value, so
    // both are escaped; a slash passes as it is. For example "ab+/cQ==" becomes "ab%2B/cQ%3D%3D".
    for (const char16_t c : Base64(ATexte)) encode += c == u'+' ? String(u"%2B") : c == u'=' ? String(u"%3D") : String(1, c);
    // Another field comes first, so the response has to be found by its field name and not by its
    // position.
    return u"RelayState=x&SAMLResponse=" + encode;
  }

  // Members are built in the order written: Banc must precede Delegation, and Gestionnaire must
  // stay after the callbacks, events, delegation and sessions that its constructor receives.
  test::TBancDelegationSaml Banc;
  IPtr<IDelegationAuthentificationSaml> Delegation = Banc.Delegation();
  test::TSessionsControleurDeTest Sessions;
  IPtr<TGestionEvenementsLogin> Evenements = Creer<TGestionEvenementsLogin>();
  IPtr<TGestionCallbackPasserellesLogin> Callbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  IPtr<TPasserelleEssai> Passerelle = Creer<TPasserelleEssai>();
  IPtr<TGestionnaireLoginServeurSaml> Gestionnaire = Creer<TGestionnaireLoginServeurSaml>(
      Callbacks, nullptr, Evenements, Creer<tests::TJournalMemoire>(), Creer<THolderEssai>(std::vector<IPtr<IDelegationAuthentification>>{Delegation}),
      Sessions.Gestion);
  std::vector<std::pair<TypeResultatReponseLogin, uint32_t>> Evenement;
};

// The response pysaml2 gave to the delegation's request logs alice in,
// once; the gateway and the subscribers hear of it.
TEST_F(GestionnaireLoginServeurSaml, AValidatedResponseLogsItsUserInOnceAndReplaysAreRefused) {
  // Produced once and kept, because the test depends on submitting the very same response several
  // times.
  const std::string reponse = test::ReponsePysaml2A(Delegation->GetUrlRedirection(u""));
  // 9 differs from the expected 0, so the later check on genre proves that the successful login
  // really wrote it.
  uint8_t genre = 9;
  uint32_t ident = 0;
  // No delegation of that configuration: nobody, nothing read.
  EXPECT_EQ(SeLoguer(Base64(reponse), QL_GUID("{7E3A1C55-0000-4000-8000-0000000000FF}"), genre, ident),
            RRL_LoginInconnu);
  EXPECT_EQ(ident, 0u);

  // The refused attempt above did not use the response up: the same text still logs in here, this
  // time wrapped in a form. This is the call that consumes it.
  ASSERT_EQ(SeLoguer(Formulaire(reponse), test::kIdDelegationSaml, genre, ident), RRL_LoginOk);
  EXPECT_EQ(genre, 0);
  EXPECT_EQ(ident, Banc.Alice);
  EXPECT_EQ(Passerelle->Identifications, (std::vector<std::pair<TypeResultatReponseLogin, uint32_t>>{{RRL_LoginOk, Banc.Alice}}));
  EXPECT_EQ(Passerelle->Authentifications, std::vector<TypeResultatReponseLogin>{RRL_LoginOk});
  // Both logs hold one entry with the same result and number, so subscribers and gateway were each
  // told exactly once.
  EXPECT_EQ(Evenement, Passerelle->Identifications);

  // The same response again, and a text that is no base64.
  ident = 0;
  // A replay ends in an exception, whereas an unknown delegation gives a result code. ident was
  // reset just before, so a number written ahead of the exception would be caught below.
  EXPECT_THROW(static_cast<void>(SeLoguer(Base64(reponse), test::kIdDelegationSaml, genre, ident)), Exception);
  EXPECT_THROW(static_cast<void>(SeLoguer(u"<Response/>", test::kIdDelegationSaml, genre, ident)), Exception);
  EXPECT_EQ(ident, 0u);
  // The single entry is the earlier success: neither refused attempt told the gateway of an
  // authentication.
  EXPECT_EQ(Passerelle->Authentifications.size(), 1u);
}

// A session's check: the response must name the session's own user.
TEST_F(GestionnaireLoginServeurSaml, ASessionIsConfirmedOnlyByAResponseNamingItsUser) {
  const IPtr<ISessionUtilisateur> session = Sessions.Session(gsClientHttp, static_cast<int32_t>(Banc.Alice));
  // Any number other than the one named by the response would do; Alice's plus one is enough.
  const IPtr<ISessionUtilisateur> autre = Sessions.Session(gsClientHttp, static_cast<int32_t>(Banc.Alice + 1));
  // Each call makes a new request and a new response. A shared token would be refused as a replay
  // from the second check on, hiding the reason each check is meant to exercise.
  const auto jeton = [&] {
    return TypeLoginOffusque(Base64(test::ReponsePysaml2A(Delegation->GetUrlRedirection(u""))));
  };
  // Confirms the premise first: the session carries Alice's number and kind 0, the same pair a
  // SAML login returns for her.
  EXPECT_EQ(session->GetDescripteurAcces().IdentUtilisateur, static_cast<int32_t>(Banc.Alice));
  EXPECT_EQ(session->GetDescripteurAcces().GenreUtilisateur, 0);
  EXPECT_EQ(Gestionnaire->VerifierJetonSamlPourSession(session->GetIdSession(), jeton(), ML_ModeAdministratif,
                                                       test::kIdDelegationSaml),
            Banc.Alice);
  // The response is valid and names Alice, but the session belongs to someone else: the answer is
  // 0, not an exception. An unknown delegation, next, is answered the same way.
  EXPECT_EQ(Gestionnaire->VerifierJetonSamlPourSession(autre->GetIdSession(), jeton(), ML_ModeAdministratif,
                                                       test::kIdDelegationSaml),
            0u);
  EXPECT_EQ(Gestionnaire->VerifierJetonSamlPourSession(session->GetIdSession(), jeton(), ML_ModeAdministratif,
                                                       QL_GUID("{7E3A1C55-0000-4000-8000-0000000000FF}")),
            0u);
  // An unknown session is treated differently from a mismatch: it raises, with this exact message.
  EXPECT_EQ(MessageLeve([&] {
              static_cast<void>(Gestionnaire->VerifierJetonSamlPourSession(
                  QL_GUID("{7E3A1C55-0000-4000-8000-0000000000EE}"), TypeLoginOffusque(u""), ML_ModeAdministratif,
                  test::kIdDelegationSaml));
            }),
            u"session manquante : cas pas prévu");
}

// The configuration the heavy clients read: active SAML delegations only,
// their alternative login from the direct-login flags.
TEST(ServiceLoginSaml, TheConfigurationListsTheActiveDelegationsWithTheirAlternativeLogin) {
  test::TBancDelegationSaml banc;
  const TGUID autreId = QL_GUID("{7E3A1C55-0000-4000-8000-0000000000B1}");
  const TGUID inactifId = QL_GUID("{7E3A1C55-0000-4000-8000-0000000000B2}");
  const auto premiers = banc.Parametres(banc.Certificat);
  const auto autres = banc.Parametres(banc.Certificat, test::kUrlServiceSaml, u"https://idp.example.org/metadata", autreId);
  // Never activated below, so it is the one left out: three delegations go in and two
  // configurations come out.
  const auto inactifs =
      banc.Parametres(banc.Certificat, test::kUrlServiceSaml, u"https://idp.example.org/metadata", inactifId);
  premiers->SetActif(true);
  premiers->SetModesDeLogin(TypeModesDeLogin{ML_ModeAdministratif});
  autres->SetActif(true);
  // The direct-login flags choose the alternative login: neither set gives ac_Jamais, this one
  // alone gives ac_PasDeReponse, and both together, as on toutLeTemps, give ac_ToutLeTemps.
  autres->SetLoginDirect(true);
  const auto toutLeTemps = banc.Parametres(banc.Certificat);
  TListeProxiesServicesInvocables liste;
  // The three parameter sets stay the same from call to call and only the delegations vary, so the
  // difference between the two calls comes from the delegations alone.
  const auto service = [&](std::vector<IPtr<IDelegationAuthentification>> ADelegations) {
    return CreerService<TServiceLoginSaml>(
        &liste, nullptr, nullptr, nullptr, nullptr,
        Creer<THolderEssai>(std::move(ADelegations), std::vector<IPtr<IParametresDelegationAuthentification>>{
                                                         premiers, autres, inactifs}),
        nullptr);
  };
  // Active parameters without a delegation are not enough: the result is a null configuration, not
  // an empty list.
  EXPECT_EQ(service({})->GetConfiguration(), nullptr);

  // Must stay alive through the checks, since saml and premiere point into the object it owns.
  const TObjetPossede<TConfigurationGestionnaireLogin> configuration =
      service({banc.Delegation(premiers), banc.Delegation(autres), banc.Delegation(inactifs)})->GetConfiguration();
  const auto* saml = dynamic_cast<const TConfigurationGestionnaireLoginSaml*>(configuration.get());
  ASSERT_NE(saml, nullptr);
  ASSERT_EQ(saml->GetConfigurations().size(), 2u);
  const TypeConfigurationLoginSaml& premiere = saml->GetConfigurations()[0];
  // Just the start is compared, because the rest of the URL is the encoded request.
  EXPECT_TRUE(premiere.UrlLogin.starts_with(String(test::kUrlLoginSaml) + u"?SAMLRequest="));
  EXPECT_EQ(premiere.DomaineUrlService, u"serveur.exemple");
  EXPECT_EQ(premiere.LoginAlternatif, ac_Jamais);
  EXPECT_EQ(premiere.IdentifiantDelegation, test::kIdDelegationSaml);
  EXPECT_EQ(premiere.ModesDeLogin, TypeModesDeLogin{ML_ModeAdministratif});
  EXPECT_EQ(saml->GetConfigurations()[1].LoginAlternatif, ac_PasDeReponse);
  EXPECT_EQ(saml->GetConfigurations()[1].IdentifiantDelegation, autreId);

  toutLeTemps->SetActif(true);
  toutLeTemps->SetLoginDirect(true);
  toutLeTemps->SetLoginDirectToutLeTemps(true);
  // toutLeTemps is built with the same arguments as premiers, so it gets a service of its own
  // instead of joining the first list.
  const auto seul = CreerService<TServiceLoginSaml>(
      &liste, nullptr, nullptr, nullptr, nullptr,
      Creer<THolderEssai>(std::vector<IPtr<IDelegationAuthentification>>{banc.Delegation(toutLeTemps)},
                          std::vector<IPtr<IParametresDelegationAuthentification>>{toutLeTemps}),
      nullptr);
  const TObjetPossede<TConfigurationGestionnaireLogin> toujours = seul->GetConfiguration();
  EXPECT_EQ(dynamic_cast<const TConfigurationGestionnaireLoginSaml*>(toujours.get())->GetConfigurations().at(0).LoginAlternatif,
            ac_ToutLeTemps);
}

}  // namespace
}  // namespace ql::test_GestionnaireLoginServeurSaml

// The SAML login service driven as a heavy client drives it: each call is a
// request of a real client interlocutor to the controller's over an
// in-memory channel; the TLS channel is a real TLS client context of the
// test talking to the service's contexts through EchangeTLS; the response is
// pysaml2's answer to the request of the configuration's login address,
// validated by the real SAML delegation and login manager.
#include "controller/servicesdistants/delegation/ServiceLoginSaml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "framework/base/Base64.h"
#include "framework/base/TextesBibliotheque.h"
#include "security/GestionEvenementsLogin.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/ClientsControleurDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"

namespace ql::test_ServiceLoginSaml {
namespace {

using test::TClientDistant;


class ServiceLoginSamlDistant : public ::testing::Test, protected test::TClientsControleurDeTest {
 protected:
  ServiceLoginSamlDistant() {
    Parametres->SetActif(true);
    Parametres->SetModesDeLogin({ML_ModeAdministratif});
    Holder->SetCertificat(Banc.Certificat);
    Gestionnaire = Creer<TGestionnaireLoginServeurSaml>(
        Creer<TGestionCallbackPasserellesLogin>(nullptr), nullptr, Creer<TGestionEvenementsLogin>(), Journal,
        IPtr<IGestionDelegationDAuthentification>(Holder), FSessions.Gestion);
    Service = CreerService<TServiceLoginSaml>(
        Controleur->GetServices(), IPtr<IAccesseurLectureSessionCourante>(SessionCourante),
        IPtr<IInterlocuteur>(Controleur), IPtr<IGestionnaireLoginServeurSaml>(Gestionnaire), Journal,
        IPtr<IGestionDelegationDAuthentification>(Holder), DonneesLogin, Horloge);
  }
  ~ServiceLoginSamlDistant() override {
    FermerClients();
    Controleur->Fermer();
  }

  // pysaml2's answer to a new request, base64 as the browser posts it.
  std::string Reponse() {
    const std::string xml = test::ReponsePysaml2A(Delegation->GetUrlRedirection(u""));
    return StringVersUtf8(OctetsEnBase64(xml.data(), xml.size()));
  }
  std::vector<uint8_t> Initialiser(const TClientDistant& AClient) {
    std::vector<uint8_t> donnees;
    EXPECT_TRUE(Appeler(AClient, [&] {
      donnees = Service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard, u"", GBD_BasePubliee,
                                          u"", 0);
    }));
    return donnees;
  }
  // The service's EchangeTLS, for the channel helpers.
  TEchangeTLS Echange() {
    return [this](const std::vector<uint8_t>& ADonnees, uint32_t& AUsage) { return Service->EchangeTLS(ADonnees, AUsage); };
  }
  uint32_t OuvrirCanal(const TClientDistant& AClient, IPtr<IContexteSecuriteTLS>& ATls) {
    return OuvrirCanalTLS(AClient, Echange(), ATls);
  }
  void Envoyer(const TClientDistant& AClient, IContexteSecuriteTLS& ATls, uint32_t AUsage,
               const std::vector<uint8_t>& AClair) {
    EnvoyerDansCanalTLS(AClient, Echange(), ATls, AUsage, AClair);
  }
  struct TVerification {
    TypeResultatReponseLogin Resultat = RRL_LoginOk;
    uint8_t Genre = 0xFF;
    uint32_t Id = 0xFFFFFFFF;
    std::vector<uint8_t> Secret;
    String Message;
  };
  TVerification Verifier(const TClientDistant& AClient, uint32_t AUsage, std::vector<uint8_t>& ADonnees) {
    TVerification v;
    EXPECT_TRUE(Appeler(AClient, [&] {
      try {
        v.Resultat = Service->VerifierJetonSaml(AUsage, ADonnees, v.Genre, v.Id, v.Secret);
      } catch (const Exception& e) {
        v.Message = e.Message();
      }
    }));
    return v;
  }
  // The whole step: a channel, the response in it, the verification.
  TVerification EnvoyerReponse(const TClientDistant& AClient, std::vector<uint8_t>& ADonnees,
                               const std::string& AReponse, const TGUID& AId = test::kIdDelegationSaml) {
    IPtr<IContexteSecuriteTLS> tls;
    const uint32_t usage = OuvrirCanal(AClient, tls);
    EXPECT_NE(usage, 0u);
    Envoyer(AClient, *tls, usage, test::OctetsDataLoginSaml(AId, AReponse));
    return Verifier(AClient, usage, ADonnees);
  }

  test::TBancDelegationSaml Banc;
  const IPtr<TParametresDelegationSaml> Parametres = Banc.Parametres(Banc.Certificat);
  const IPtr<IDelegationAuthentificationSaml> Delegation = Banc.Delegation(Parametres);
  const IPtr<test::THolderSamlDeTest> Holder = Creer<test::THolderSamlDeTest>(
      std::vector<IPtr<IDelegationAuthentification>>{Delegation},
      std::vector<IPtr<IParametresDelegationAuthentification>>{Parametres});
  test::TSessionsControleurDeTest FSessions;
  const IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  const IPtr<IGestionDonneesLogin> DonneesLogin = Creer<TGestionDonneesLogin>(IPtr<IHorlogeTicks>(Horloge));
  const IPtr<TAccesseurSessionDeTest> SessionCourante = Creer<TAccesseurSessionDeTest>();
  IPtr<TGestionnaireLoginServeurSaml> Gestionnaire;
  IPtr<TServiceLoginSaml> Service;
};

// pysaml2's response sent in the channel logs alice in: RRL_LoginOk, her
// number, and the channel's new key enciphered with the response's key; the
// same login data a second time are refused and block the caller.
TEST_F(ServiceLoginSamlDistant, AResponseSentInTheChannelLogsItsUserInOnce) {
  const TClientDistant& client = NouveauClient();
  std::vector<uint8_t> donnees = Initialiser(client);
  const std::vector<uint8_t> premieres = donnees;
  const std::string reponse = Reponse();
  const TVerification v = EnvoyerReponse(client, donnees, reponse);
  ASSERT_EQ(v.Message, u"");
  EXPECT_EQ(v.Resultat, RRL_LoginOk);
  EXPECT_EQ(v.Genre, 0);
  EXPECT_EQ(v.Id, Banc.Alice);
  ASSERT_FALSE(client.Canal->CoteB->Cles.empty());
  EXPECT_EQ(ChiffreurAESDepuisSecretChaine(Utf8VersString(reponse))->Dechiffrer(v.Secret),
            client.Canal->CoteB->Cles.back());
  EXPECT_NE(donnees, premieres);
  // The journal names the caller and the configuration, never the response.
  for (const String& ligne : Journal->Lignes) EXPECT_EQ(ligne.find(Utf8VersString(reponse.substr(0, 40))), String::npos);
  // The renewed data again: refused, and the caller is blocked from then
  // on.
  std::vector<uint8_t> encore = donnees;
  uint8_t genre = 9;
  uint32_t id = 9;
  std::vector<uint8_t> secret{1};
  TypeResultatReponseLogin resultat = RRL_LoginOk;
  EXPECT_TRUE(Appeler(client, [&] { resultat = Service->VerifierJetonSaml(1, encore, genre, id, secret); }));
  EXPECT_EQ(resultat, RRL_LoginInconnu);
  EXPECT_EQ(id, 0u);
  EXPECT_TRUE(secret.empty());
  EXPECT_TRUE(EstBloque(client));
}

// The failures a caller hears of.
TEST_F(ServiceLoginSamlDistant, RefusedResponsesAndForeignDataLogNobodyIn) {
  // A response for a configuration the holder does not have: nobody.
  {
    const TClientDistant& client = NouveauClient();
    std::vector<uint8_t> donnees = Initialiser(client);
    const TVerification v =
        EnvoyerReponse(client, donnees, Reponse(), QL_GUID("{7E3A1C55-0000-4000-8000-0000000000FF}"));
    EXPECT_EQ(v.Message, u"");
    EXPECT_EQ(v.Resultat, RRL_LoginInconnu);
    EXPECT_EQ(v.Id, 0u);
    EXPECT_TRUE(v.Secret.empty());
  }
  // A response that is not one, and a replayed one: the validator refuses
  // them, and the call raises.
  {
    const TClientDistant& client = NouveauClient();
    const std::string reponse = Reponse();
    std::vector<uint8_t> donnees = Initialiser(client);
    ASSERT_EQ(EnvoyerReponse(client, donnees, reponse).Resultat, RRL_LoginOk);
    std::vector<uint8_t> autres = Initialiser(client);
    const TVerification rejouee = EnvoyerReponse(client, autres, reponse);
    EXPECT_NE(rejouee.Message, u"");
    EXPECT_EQ(rejouee.Id, 0u);
    EXPECT_TRUE(rejouee.Secret.empty());
    std::vector<uint8_t> troisiemes = Initialiser(client);
    const TVerification fausse = EnvoyerReponse(client, troisiemes, "PFJlc3BvbnNlLz4=");
    EXPECT_NE(fausse.Message, u"");
  }
  // Another caller's login data block that caller.
  {
    const TClientDistant& client = NouveauClient();
    const TClientDistant& intrus = NouveauClient();
    std::vector<uint8_t> donnees = Initialiser(client);
    IPtr<IContexteSecuriteTLS> tls;
    const uint32_t usage = OuvrirCanal(intrus, tls);
    Envoyer(intrus, *tls, usage, test::OctetsDataLoginSaml(test::kIdDelegationSaml, Reponse()));
    const TVerification v = Verifier(intrus, usage, donnees);
    EXPECT_EQ(v.Resultat, RRL_LoginInconnu);
    EXPECT_TRUE(EstBloque(intrus));
  }
}

// Each refusal of the validator, replayed through the service: the call
// raises the refusal's reason, nobody is logged in and no key leaves; none
// of them uses up the request, so the good response logs in afterwards,
// and once only.
TEST_F(ServiceLoginSamlDistant, EachRefusalOfTheValidatorReachesTheCaller) {
  const std::string bonne = test::ReponsePysaml2A(Delegation->GetUrlRedirection(u""));
  const auto base64 = [](const std::string& AXml) { return StringVersUtf8(OctetsEnBase64(AXml.data(), AXml.size())); };
  const TClientDistant& client = NouveauClient();
  for (const test::TReponseRefuseeSaml& c : test::ReponsesRefuseesSaml(bonne)) {
    SCOPED_TRACE(c.Nom);
    std::vector<uint8_t> donnees = Initialiser(client);
    const TVerification v = EnvoyerReponse(client, donnees, base64(c.Xml));
    EXPECT_NE(v.Message.find(ChargerChaineRessource(TexteMotifRefusSaml(c.Motif))), String::npos)
        << StringVersUtf8(v.Message);
    EXPECT_EQ(v.Id, 0u);
    EXPECT_TRUE(v.Secret.empty());
  }
  std::vector<uint8_t> donnees = Initialiser(client);
  const TVerification acceptee = EnvoyerReponse(client, donnees, base64(bonne));
  EXPECT_EQ(acceptee.Message, u"");
  EXPECT_EQ(acceptee.Resultat, RRL_LoginOk);
  EXPECT_EQ(acceptee.Id, Banc.Alice);
  std::vector<uint8_t> autres = Initialiser(client);
  const TVerification rejouee = EnvoyerReponse(client, autres, base64(bonne));
  // The request it answered is used up: the replay is refused before the
  // cache of assertions seen is looked at.
  EXPECT_NE(rejouee.Message.find(ChargerChaineRessource(TexteMotifRefusSaml(TMotifRefusSaml::DemandeInconnue))),
            String::npos)
      << StringVersUtf8(rejouee.Message);
  EXPECT_EQ(rejouee.Id, 0u);
}

// The channel's bounds, owner and release, as CAS's, under the SAML name.
TEST_F(ServiceLoginSamlDistant, TheChannelsAreBoundedAndBelongToTheirCaller) {
  const TClientDistant& client = NouveauClient();
  const auto messageDe = [&](const TClientDistant& AClient, const std::vector<uint8_t>& ADonnees, uint32_t& AUsage) {
    String message;
    EXPECT_TRUE(Appeler(AClient, [&] {
      try {
        static_cast<void>(Service->EchangeTLS(ADonnees, AUsage));
      } catch (const Exception& e) {
        message = e.Message();
      }
    }));
    return message;
  };
  uint32_t usage = 0;
  EXPECT_EQ(messageDe(client, std::vector<uint8_t>(kTailleMaxMessageEchangeTLS + 1, 0x16), usage),
            u"Le message du canal sécurisé de la connexion SAML dépasse la taille admise (65536 octets).");
  // More than a TypeDataLoginSaml in one channel.
  {
    IPtr<IContexteSecuriteTLS> tls;
    const uint32_t canal = OuvrirCanal(client, tls);
    ASSERT_NE(canal, 0u);
    tls->Chiffrer(std::vector<uint8_t>(kTailleMaxDataLoginSaml + 1, 'x'));
    const std::vector<uint8_t> sortant = tls->ExtraireDonneesAEnvoyer();
    String message;
    for (size_t debut = 0; debut < sortant.size() && message.empty(); debut += kTailleMaxMessageEchangeTLS) {
      const std::vector<uint8_t> morceau(
          sortant.begin() + static_cast<ptrdiff_t>(debut),
          sortant.begin() + static_cast<ptrdiff_t>(std::min(sortant.size(), debut + kTailleMaxMessageEchangeTLS)));
      uint32_t u = canal;
      message = messageDe(client, morceau, u);
    }
    EXPECT_EQ(message, u"Le message du canal sécurisé de la connexion SAML dépasse la taille admise (524288 octets).");
  }
  // Another caller cannot verify through the channel.
  IPtr<IContexteSecuriteTLS> tls;
  const uint32_t canal = OuvrirCanal(client, tls);
  const TClientDistant& intrus = NouveauClient();
  std::vector<uint8_t> donnees = Initialiser(intrus);
  EXPECT_EQ(Verifier(intrus, canal, donnees).Message,
            u"Erreur de sécurité : tentative d'utilisation d'un contexte de sécurité créé pour un tiers.");
  // An unknown number.
  std::vector<uint8_t> autres = Initialiser(client);
  EXPECT_EQ(Verifier(client, 4242, autres).Message, ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  // Without certificate.
  Holder->SetCertificat(nullptr);
  uint32_t sans = 0;
  EXPECT_EQ(messageDe(client, {}, sans),
            u"Aucun certificat n'est défini pour la délégation d'authentification : le canal sécurisé de la "
            u"connexion SAML ne peut pas être établi.");
}

// The check of a session's user: the response must name it; no session or
// any failure gives 0.
TEST_F(ServiceLoginSamlDistant, TheVerificationAnswersTheSessionsUserOnly) {
  const TClientDistant& client = NouveauClient();
  const auto verifier = [&](int32_t AIdent, const TGUID& AId = test::kIdDelegationSaml) {
    SessionCourante->Session = AIdent == 0 ? nullptr : FSessions.Session(gsClientExecutable, AIdent);
    const TypeLoginOffusque jeton(Utf8VersString(Reponse()));
    uint32_t numero = 0xFFFFFFFF;
    EXPECT_TRUE(Appeler(client, [&] {
      numero = Service->ValiderJetonSamlPourVerificationUtilisateur(ML_ModeAdministratif, jeton, AId);
    }));
    SessionCourante->Session = nullptr;
    return numero;
  };
  EXPECT_EQ(verifier(static_cast<int32_t>(Banc.Alice)), Banc.Alice);
  EXPECT_EQ(verifier(static_cast<int32_t>(Banc.Alice + 1)), 0u);
  EXPECT_EQ(verifier(0), 0u);
  EXPECT_EQ(verifier(static_cast<int32_t>(Banc.Alice), QL_GUID("{7E3A1C55-0000-4000-8000-0000000000FF}")), 0u);
  // A text that is no response: the failure gives 0.
  SessionCourante->Session = FSessions.Session(gsClientExecutable, static_cast<int32_t>(Banc.Alice));
  uint32_t numero = 0xFFFFFFFF;
  EXPECT_TRUE(Appeler(client, [&] {
    numero = Service->ValiderJetonSamlPourVerificationUtilisateur(ML_ModeAdministratif, TypeLoginOffusque(u"x"),
                                                                  test::kIdDelegationSaml);
  }));
  SessionCourante->Session = nullptr;
  EXPECT_EQ(numero, 0u);
}

// The whole road to the session: the identification and the sessions on
// one base, the SAML login sequence on the manager, so that SeLoguer opens
// the session of the user the response named.
class ServiceLoginSamlSession : public ServiceLoginSamlDistant {
 protected:
  ServiceLoginSamlSession() {
    const IPtr<IGestionBaseUtilisateurs> base(FSessions.GestionBase);
    TFabriqueDelegationAuthentification::Nettoyer();
    TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
        daSAML, Creer<TInstanciateurDelegationSamlControleur>(Banc.Dossiers, base));
    TXiUtilisateur* utilisateurs = FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    const uint32_t numero = utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"alice"));
    TypeIdSourceIdentifiant source;
    source.NumeroUtilisateur = numero;
    source.SourceIdentifiant = SI_Saml;
    source.Identifiant = TypeLoginOffusque(u"alice-transitoire");
    FSessions.GestionBase->GetBase()->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(source);
    Alice = static_cast<uint32_t>(utilisateurs->GetIdent(numero));
    DelegationSession = Banc.Delegation(Parametres);
    const auto holder = Creer<test::THolderSamlDeTest>(
        std::vector<IPtr<IDelegationAuthentification>>{DelegationSession},
        std::vector<IPtr<IParametresDelegationAuthentification>>{Parametres});
    holder->SetCertificat(Banc.Certificat);
    const auto gestionnaire = Creer<TGestionnaireLoginServeurSaml>(
        Creer<TGestionCallbackPasserellesLogin>(nullptr), base, Creer<TGestionEvenementsLogin>(), Journal,
        IPtr<IGestionDelegationDAuthentification>(holder), FSessions.Gestion);
    gestionnaire->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifSaml>(base, nullptr));
    Service = CreerService<TServiceLoginSaml>(
        &Liste, IPtr<IAccesseurLectureSessionCourante>(SessionCourante), IPtr<IInterlocuteur>(Controleur),
        IPtr<IGestionnaireLoginServeurSaml>(gestionnaire), Journal, IPtr<IGestionDelegationDAuthentification>(holder),
        DonneesLogin, Horloge);
  }
  ~ServiceLoginSamlSession() override { Liste.Vider(); }

  TListeProxiesServicesInvocables Liste;
  IPtr<IDelegationAuthentificationSaml> DelegationSession;
  uint32_t Alice = 0;
};

TEST_F(ServiceLoginSamlSession, SeLoguerOpensTheSessionOfTheUserTheResponseNamed) {
  const TClientDistant& client = NouveauClient();
  std::vector<uint8_t> donnees = Initialiser(client);
  const std::string xml = test::ReponsePysaml2A(DelegationSession->GetUrlRedirection(u""));
  const TVerification v = EnvoyerReponse(client, donnees, StringVersUtf8(OctetsEnBase64(xml.data(), xml.size())));
  ASSERT_EQ(v.Message, u"");
  EXPECT_EQ(v.Resultat, RRL_LoginOk);
  EXPECT_EQ(v.Id, Alice);
  test::TSeLoguerDeTest login;
  EXPECT_TRUE(Appeler(client, [&] { login = test::SeLoguerClient(*Service, u"poste", donnees); }));
  EXPECT_EQ(login.Resultat, RRL_LoginOk);
  EXPECT_NE(login.Statut, NonAutorise);
  EXPECT_TRUE(FSessions.Gestion->GetSession(login.Jeton));
  // Login data that never went through a response open nothing.
  const TClientDistant& autre = NouveauClient();
  const std::vector<uint8_t> avant = Initialiser(autre);
  test::TSeLoguerDeTest refuse;
  static_cast<void>(Appeler(autre, [&] { refuse = test::SeLoguerClient(*Service, u"poste", avant); }));
  EXPECT_NE(refuse.Resultat, RRL_LoginOk);
}

// The remote contract as a client receives it, with the operations' options.
TEST(ServiceLoginSamlContrat, TheDescriptionIsPinned) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServiceLoginSaml>(&services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  test::VerifierDescriptionContrat(services, IServiceLoginSaml::IID, "contrats/IServiceLoginSaml.bin");
  services.Vider();
}

}  // namespace
}  // namespace ql::test_ServiceLoginSaml

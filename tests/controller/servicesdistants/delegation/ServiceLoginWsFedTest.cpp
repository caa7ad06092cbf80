// The WS-Federation login service driven as a heavy client drives it: each
// call is a request of a real client interlocutor to the controller's over
// an in-memory channel; the TLS channel is a real TLS client context of the
// test talking to the service's contexts through EchangeTLS; the tokens are
// WS-Trust responses signed by xmlsec1, read and validated by the real
// controller's WS-Federation delegation, client and login manager over a
// real user base.
#include "controller/servicesdistants/delegation/ImplServiceApp_LoginWsFed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cas/DelegationAuthentificationCas.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "controller/servicesdistants/delegation/ImplServiceApp_WsFederationAsync.h"
#include "framework/base/TextesBibliotheque.h"
#include "security/GestionEvenementsLogin.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/ConfigurationGestionnaireLogin.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/wsfed/DelegationWsFedDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/ClientsControleurDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"

namespace ql::test_ServiceLoginWsFed {
namespace {

using test::TClientDistant;

const TGUID kIdInconnu = QL_GUID("{7E3A1C55-0000-4000-8000-0000000000FF}");

// The text of every file under ADossier.
std::string TexteFichiers(const std::filesystem::path& ADossier) {
  std::string texte;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(ADossier))
    if (entree.is_regular_file()) texte += test::ContenuFichier(entree.path());
  return texte;
}

class ServiceLoginWsFedDistant : public ::testing::Test, protected test::TClientsControleurDeTest {
 protected:
  ServiceLoginWsFedDistant() {
    Holder->SetCertificat(Banc.Certificat);
    Gestionnaire = Creer<TGestionnaireLoginServeurWsFed>(
        Creer<TGestionCallbackPasserellesLogin>(nullptr), nullptr, Creer<TGestionEvenementsLogin>(), Journal,
        IPtr<IGestionDelegationDAuthentification>(Holder), FSessions.Gestion);
    Gestionnaire->SetHorloge(test::MaintenantAssertionsWsFed);
    Service = CreerService<TServiceLoginWsFed>(
        Controleur->GetServices(), IPtr<IAccesseurLectureSessionCourante>(SessionCourante),
        IPtr<IInterlocuteur>(Controleur), IPtr<IGestionnaireLoginServeurWsFed>(Gestionnaire), Journal,
        IPtr<IGestionDelegationDAuthentification>(Holder), DonneesLogin, Horloge);
  }
  ~ServiceLoginWsFedDistant() override {
    FermerClients();
    Controleur->Fermer();
  }

  std::vector<uint8_t> Initialiser(const TClientDistant& AClient) {
    std::vector<uint8_t> donnees;
    EXPECT_TRUE(Appeler(AClient, [&] {
      donnees = Service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, ML_Standard, u"", GBD_BasePubliee,
                                          u"", 0);
    }));
    return donnees;
  }
  // The TLS handshake through EchangeTLS, then AClair in the channel; the
  // channel's usage number, 0 when the handshake did not complete.
  uint32_t EnvoyerDansCanal(const TClientDistant& AClient, const std::vector<uint8_t>& AClair) {
    const TEchangeTLS echange = [this](const std::vector<uint8_t>& ADonnees, uint32_t& AUsage) {
      return Service->EchangeTLS(ADonnees, AUsage);
    };
    IPtr<IContexteSecuriteTLS> tls;
    const uint32_t usage = OuvrirCanalTLS(AClient, echange, tls);
    if (usage != 0) EnvoyerDansCanalTLS(AClient, echange, *tls, usage, AClair);
    return usage;
  }
  struct TVerification {
    TypeResultatReponseLogin Resultat = RRL_LoginOk;
    uint8_t Genre = 0xFF;
    uint32_t Id = 0xFFFFFFFF;
    std::vector<uint8_t> Secret;
    String Message;
  };
  // The whole step: the form data APoste of the configuration AId sent in
  // a channel, then VerifierJetonSaml with ADonnees.
  TVerification EnvoyerJeton(const TClientDistant& AClient, std::vector<uint8_t>& ADonnees, const String& APoste,
                             const TGUID& AId = test::kIdDelegationWsFed) {
    const uint32_t usage = EnvoyerDansCanal(AClient, test::OctetsDataLoginWsFed(AId, APoste));
    EXPECT_NE(usage, 0u);
    TVerification v;
    EXPECT_TRUE(Appeler(AClient, [&] {
      try {
        v.Resultat = Service->VerifierJetonSaml(usage, ADonnees, v.Genre, v.Id, v.Secret);
      } catch (const Exception& e) {
        v.Message = e.Message();
      }
    }));
    return v;
  }
  // The user number the opaque login data ADonnees name.
  uint32_t UtilisateurDesDonnees(const std::vector<uint8_t>& ADonnees) {
    TypeDonneesClientLogin donnees;
    EXPECT_TRUE(DonneesLogin->LireDonneesOpaques(ADonnees, donnees));
    return donnees.IdentUtilisateur;
  }

  test::TBancDelegationWsFed Banc;
  const IPtr<TParametresDelegationWsFed> Parametres = Banc.Parametres();
  const IPtr<IDelegationAuthentificationWsFed> Delegation = Banc.Delegation(Parametres);
  const IPtr<test::THolderSamlDeTest> Holder = Creer<test::THolderSamlDeTest>(
      std::vector<IPtr<IDelegationAuthentification>>{Delegation},
      std::vector<IPtr<IParametresDelegationAuthentification>>{Parametres}, daWsFed);
  test::TSessionsControleurDeTest FSessions;
  const IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  const IPtr<IGestionDonneesLogin> DonneesLogin = Creer<TGestionDonneesLogin>(IPtr<IHorlogeTicks>(Horloge));
  const IPtr<TAccesseurSessionDeTest> SessionCourante = Creer<TAccesseurSessionDeTest>();
  IPtr<TGestionnaireLoginServeurWsFed> Gestionnaire;
  IPtr<TServiceLoginWsFed> Service;
};

// A SAML 1.1 token sent in the channel logs Paul in: RRL_LoginOk, his
// number, and the channel's new key enciphered with the key of the very form
// data posted; the same login data a second time are refused and block the
// caller.
TEST_F(ServiceLoginWsFedDistant, AFormDataSentInTheChannelLogsItsUserInOnce) {
  const TClientDistant& client = NouveauClient();
  std::vector<uint8_t> donnees = Initialiser(client);
  const String poste = test::PosteWsFed("wstrust_s1_pmartin.xml");
  const TVerification v = EnvoyerJeton(client, donnees, poste);
  ASSERT_EQ(v.Message, u"");
  EXPECT_EQ(v.Resultat, RRL_LoginOk);
  EXPECT_EQ(v.Genre, 0);
  EXPECT_EQ(v.Id, Banc.Paul);
  EXPECT_EQ(UtilisateurDesDonnees(donnees), Banc.Paul);
  ASSERT_FALSE(client.Canal->CoteB->Cles.empty());
  EXPECT_EQ(ChiffreurAESDepuisSecretChaine(poste)->Dechiffrer(v.Secret), client.Canal->CoteB->Cles.back());
  // Only the form data's key opens it. CBC's padding lets about one wrong
  // key in 256 decipher without an error, so what is proved is that another
  // form's key never gives the channel's key.
  std::vector<uint8_t> autreClair;
  EXPECT_FALSE(ChiffreurAESDepuisSecretChaine(poste + u"&")->EssayerDechiffrer(v.Secret, autreClair) &&
               autreClair == client.Canal->CoteB->Cles.back());
  for (const String& ligne : Journal->Lignes) EXPECT_EQ(ligne.find(u"pmartin@ecole.example"), String::npos);
  // The renewed data again: refused, and the caller is blocked from then on.
  std::vector<uint8_t> encore = donnees;
  const TVerification seconde = EnvoyerJeton(client, encore, test::PosteWsFed("wstrust_s2_lbernard.xml"));
  EXPECT_EQ(seconde.Resultat, RRL_LoginInconnu);
  EXPECT_EQ(seconde.Id, 0u);
  EXPECT_TRUE(seconde.Secret.empty());
  EXPECT_TRUE(EstBloque(client));
}

// The failures a caller hears of: a token naming nobody, one for another
// realm, a replayed one, one altered after signing, a configuration the
// holder does not have.
TEST_F(ServiceLoginWsFedDistant, TokensThatNameNobodyOrAreRefusedLogNobodyIn) {
  const TClientDistant& client = NouveauClient();
  {
    SCOPED_TRACE("nobody");
    std::vector<uint8_t> donnees = Initialiser(client);
    const TVerification v = EnvoyerJeton(client, donnees, test::PosteWsFed("wstrust_s2_inconnu.xml"));
    EXPECT_EQ(v.Message, u"");
    EXPECT_EQ(v.Resultat, RRL_LoginInconnu);
    EXPECT_EQ(v.Id, 0u);
    EXPECT_TRUE(v.Secret.empty());
    EXPECT_EQ(UtilisateurDesDonnees(donnees), 0u);
  }
  {
    SCOPED_TRACE("a configuration the holder does not have");
    std::vector<uint8_t> donnees = Initialiser(client);
    const TVerification v = EnvoyerJeton(client, donnees, test::PosteWsFed("wstrust_s1_pmartin.xml"), kIdInconnu);
    EXPECT_EQ(v.Message, u"");
    EXPECT_EQ(v.Resultat, RRL_LoginInconnu);
    EXPECT_TRUE(v.Secret.empty());
  }
  {
    SCOPED_TRACE("a CAS delegation's identifier");
    const TGUID idCas = QL_GUID("{7E3A1C55-0000-4000-8000-0000000000CA}");
    const auto cas = Creer<TDelegationAuthentificationCas>(InterfaceExigee<IParametresDelegationAuthentificationCAS>(
        Creer<TInstanciateurParametresDelegationCas>()->Instancier(idCas, u"CAS", TGUID{})));
    Holder->AjouterDelegation(cas);
    std::vector<uint8_t> donnees = Initialiser(client);
    const TVerification v = EnvoyerJeton(client, donnees, test::PosteWsFed("wstrust_s1_pmartin.xml"), idCas);
    EXPECT_EQ(v.Message, u"");
    EXPECT_EQ(v.Resultat, RRL_LoginInconnu);
    EXPECT_TRUE(v.Secret.empty());
  }
  const struct {
    const char* Nom;
    String Poste;
    String Message;
  } refus[] = {
      {"another realm", test::PosteWsFed("wstrust_s1_autre_realm.xml"),
       ChargerChaineRessource(TexteMotifRefusSaml(TMotifRefusSaml::Audience))},
      {"altered after signing",
       [] {
         std::string jeton = test::TAssertionsWsFedDeTest::Instance().Texte("wstrust_s1_jdupont.xml");
         jeton.replace(jeton.find("jdupont@"), 8, "pmartin@");
         return test::PosteWsFedTexte(jeton);
       }(),
       u"La signature ne correspond pas"},
      // Not read before (the CAS delegation's case above did not read it).
      {"SAML 1.1 for us, then the same again", test::PosteWsFed("wstrust_s1_pmartin.xml"), u""},
      {"replayed", test::PosteWsFed("wstrust_s1_pmartin.xml"),
       ChargerChaineRessource(TexteMotifRefusSaml(TMotifRefusSaml::Rejeu))},
  };
  for (const auto& c : refus) {
    SCOPED_TRACE(c.Nom);
    std::vector<uint8_t> donnees = Initialiser(client);
    const TVerification v = EnvoyerJeton(client, donnees, c.Poste);
    if (c.Message.empty()) {
      EXPECT_EQ(v.Resultat, RRL_LoginOk);
      continue;
    }
    EXPECT_NE(v.Message.find(c.Message), String::npos) << StringVersUtf8(v.Message);
    EXPECT_EQ(v.Id, 0u);
    EXPECT_TRUE(v.Secret.empty());
  }
  // The delegation's SSO journal tells each failure of the login manager,
  // with the token's fingerprint, never its text nor its claims.
  const std::string journal = TexteFichiers(Banc.Dossier.Chemin() / "Journaux" / "SSO");
  EXPECT_NE(journal.find("Echec lors de la lecture du jeton SAML :"), std::string::npos) << journal;
  EXPECT_NE(journal.find("La signature ne correspond pas"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("ecole.example"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("RequestSecurityTokenResponse"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("SignatureValue"), std::string::npos) << journal;
}

// The check of a session's user: the token must name it; another user's
// token, no session or a token that does not read give 0.
TEST_F(ServiceLoginWsFedDistant, TheVerificationAnswersTheSessionsUserOnly) {
  const TClientDistant& client = NouveauClient();
  const auto verifier = [&](uint32_t AIdent, const std::string& AFichier, const TGUID& AId = test::kIdDelegationWsFed) {
    // The fixture's assertions share their identifiers: each check starts
    // with none seen.
    Banc.OublierAssertionsVues();
    SessionCourante->Session =
        AIdent == 0 ? nullptr : FSessions.Session(gsClientExecutable, static_cast<int32_t>(AIdent));
    const TypeLoginOffusque jeton(test::PosteWsFed(AFichier));
    uint32_t numero = 0xFFFFFFFF;
    EXPECT_TRUE(Appeler(client, [&] {
      numero = Service->ValiderJetonSamlPourVerificationUtilisateur(ML_ModeAdministratif, jeton, AId);
    }));
    SessionCourante->Session = nullptr;
    return numero;
  };
  EXPECT_EQ(verifier(Banc.Paul, "wstrust_s1_pmartin.xml"), Banc.Paul);
  EXPECT_EQ(verifier(Banc.Paul, "wstrust_s2_inconnu.xml"), 0u);
  EXPECT_EQ(verifier(Banc.Jeanne, "wstrust_s2_lbernard.xml"), 0u);
  EXPECT_EQ(verifier(Banc.Jeanne, "wstrust_s1_jdupont.xml"), Banc.Jeanne);
  EXPECT_EQ(verifier(0, "wstrust_s1_jdupont.xml"), 0u);
  EXPECT_EQ(verifier(Banc.Jeanne, "wstrust_s1_jdupont.xml", kIdInconnu), 0u);
  // Another user's token: 0.
  EXPECT_EQ(verifier(Banc.Paul, "wstrust_s1_jdupont.xml"), 0u);
}

// The configuration a heavy client reads: one entry per active
// WS-Federation delegation, with its full sign-in address.
TEST_F(ServiceLoginWsFedDistant, TheConfigurationListsTheActiveDelegationsOnly) {
  const TGUID idInactive = QL_GUID("{3D7E1A20-6B5C-4E8F-9A01-2B3C4D5E6F71}");
  const auto inactive = Banc.Parametres(idInactive);
  const auto delegationInactive = Banc.Delegation(inactive);
  inactive->SetActif(false);
  const auto holder = Creer<test::THolderSamlDeTest>(
      std::vector<IPtr<IDelegationAuthentification>>{delegationInactive, Delegation},
      std::vector<IPtr<IParametresDelegationAuthentification>>{inactive, Parametres}, daWsFed);
  TListeProxiesServicesInvocables liste;
  const auto service = CreerService<TServiceLoginWsFed>(
      &liste, nullptr, IPtr<IInterlocuteur>(Controleur), IPtr<IGestionnaireLoginServeurWsFed>(Gestionnaire), Journal,
      IPtr<IGestionDelegationDAuthentification>(holder), DonneesLogin);
  const auto configuration = service->GetConfiguration();
  const auto* wsFed = dynamic_cast<const TConfigurationGestionnaireLoginWsFed*>(configuration.get());
  ASSERT_NE(wsFed, nullptr);
  ASSERT_EQ(wsFed->GetConfigurations().size(), 1u);
  const TypeConfigurationLoginWsFed& entree = wsFed->GetConfigurations()[0];
  EXPECT_EQ(entree.UrlLogin, u"https://adfs.example.org/adfs/ls/?wtrealm=urn:castellan:essai&wa=wsignin1.0"
                             u"&wreply=https:%2F%2Fserveur.exemple%2Fcastellan%2FClientWsFed");
  EXPECT_EQ(entree.DomaineUrlService, u"serveur.exemple");
  EXPECT_EQ(entree.LoginAlternatif, ac_Jamais);
  EXPECT_EQ(entree.IdentifiantDelegation, test::kIdDelegationWsFed);
  EXPECT_EQ(entree.ModesDeLogin, TypeModesDeLogin{ML_ModeAdministratif});
  // No WS-Federation delegation: no configuration.
  const auto vide = Creer<test::THolderSamlDeTest>(std::vector<IPtr<IDelegationAuthentification>>{});
  const auto sans = CreerService<TServiceLoginWsFed>(&liste, nullptr, IPtr<IInterlocuteur>(Controleur), nullptr,
                                                     Journal, IPtr<IGestionDelegationDAuthentification>(vide),
                                                     DonneesLogin);
  EXPECT_EQ(sans->GetConfiguration(), nullptr);
  liste.Vider();
}

// The whole road to the session: the identification and the sessions on
// one base, the WS-Federation login sequence on the manager, so that
// SeLoguer opens the session of the user the token named.
class ServiceLoginWsFedSession : public ServiceLoginWsFedDistant {
 protected:
  ServiceLoginWsFedSession() {
    const IPtr<IGestionBaseUtilisateurs> base(FSessions.GestionBase);
    TXiUtilisateur* utilisateurs = FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    // A user gone before: Paul's place in the table is not his ident.
    static_cast<void>(
        utilisateurs->SupprimerArticle(utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"parti"))));
    const uint32_t numero = utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"pmartin"));
    PlacePaul = numero;
    static_cast<void>(FSessions.GestionBase->GetBase()->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
        TypeIdSourceIdentifiant{0, numero, SI_WsFed, TypeLoginOffusque(u"pmartin@ecole.example")}));
    Paul = static_cast<uint32_t>(utilisateurs->GetIdent(numero));
    TFabriqueDelegationAuthentification::AjouterInstanciateurClient(daWsFed, dcLourd,
                                                                     Creer<TInstanciateurClientWsFedCastellan>(base));
    DelegationSession = Banc.Delegation(Parametres);
    const auto holder = Creer<test::THolderSamlDeTest>(
        std::vector<IPtr<IDelegationAuthentification>>{DelegationSession},
        std::vector<IPtr<IParametresDelegationAuthentification>>{Parametres}, daWsFed);
    holder->SetCertificat(Banc.Certificat);
    const auto gestionnaire = Creer<TGestionnaireLoginServeurWsFed>(
        Creer<TGestionCallbackPasserellesLogin>(nullptr), base, Creer<TGestionEvenementsLogin>(), Journal,
        IPtr<IGestionDelegationDAuthentification>(holder), FSessions.Gestion);
    gestionnaire->SetHorloge(test::MaintenantAssertionsWsFed);
    gestionnaire->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifWsFed>(base, nullptr));
    Service = CreerService<TServiceLoginWsFed>(
        &Liste, IPtr<IAccesseurLectureSessionCourante>(SessionCourante), IPtr<IInterlocuteur>(Controleur),
        IPtr<IGestionnaireLoginServeurWsFed>(gestionnaire), Journal, IPtr<IGestionDelegationDAuthentification>(holder),
        DonneesLogin, Horloge);
  }
  ~ServiceLoginWsFedSession() override { Liste.Vider(); }

  TListeProxiesServicesInvocables Liste;
  IPtr<IDelegationAuthentificationWsFed> DelegationSession;
  uint32_t Paul = 0;
  uint32_t PlacePaul = 0;
};

TEST_F(ServiceLoginWsFedSession, SeLoguerOpensTheSessionOfTheUserTheTokenNamed) {
  const TClientDistant& client = NouveauClient();
  std::vector<uint8_t> donnees = Initialiser(client);
  ASSERT_NE(PlacePaul, Paul);
  const TVerification v = EnvoyerJeton(client, donnees, test::PosteWsFed("wstrust_s1_pmartin.xml"));
  ASSERT_EQ(v.Message, u"");
  EXPECT_EQ(v.Resultat, RRL_LoginOk);
  EXPECT_EQ(v.Id, Paul);
  test::TSeLoguerDeTest login;
  EXPECT_TRUE(Appeler(client, [&] { login = test::SeLoguerClient(*Service, u"poste", donnees); }));
  EXPECT_EQ(login.Resultat, RRL_LoginOk);
  EXPECT_NE(login.Statut, NonAutorise);
  const IPtr<ISessionUtilisateur> session = FSessions.Gestion->GetSession(login.Jeton);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->GetDescripteurAcces().IdentUtilisateur, static_cast<int32_t>(Paul));
  // Login data that never went through a token open nothing.
  const TClientDistant& autre = NouveauClient();
  const std::vector<uint8_t> avant = Initialiser(autre);
  test::TSeLoguerDeTest refuse;
  static_cast<void>(Appeler(autre, [&] { refuse = test::SeLoguerClient(*Service, u"poste", avant); }));
  EXPECT_NE(refuse.Resultat, RRL_LoginOk);
}

// The application's callback of the metadata service.
class TCallbackMetadata : public TImplemente<TObjetInterfacable, ICallbackFederationMetadata> {
 public:
  TCallbackMetadata() : TImplemente(true) {}
  void SurGenerationFederationMetadata(const String& AFederationMetadata) override { Metadata = AFederationMetadata; }
  void SurException(const String& AMessage) override { Erreur = AMessage; }
  String Metadata;
  String Erreur;
};

// The holder's metadata document reaches the callback; the holder's
// failure reaches it by its message.
TEST(ServiceWsFederationAsync, TheMetadataOrTheFailureReachTheCallback) {
  class THolderMetadata final : public TCommunDelegationDAuthentification {
   public:
    THolderMetadata() : TCommunDelegationDAuthentification(nullptr, nullptr, nullptr, nullptr) {}
    String GetMetadataFederation(const TGUID& AId) override {
      if (AId == kIdInconnu) throw Exception(u"Configuration inconnue");
      return u"<EntityDescriptor ID=\"" + AId.EnTexte() + u"\"/>";
    }
  };
  TListeProxiesServicesInvocables liste;
  const auto service = CreerService<TServiceWsFederationAsync>(&liste, nullptr, nullptr, Creer<THolderMetadata>());
  const auto callback = Creer<TCallbackMetadata>();
  service->GetFederationMetadata(test::kIdDelegationWsFed, callback);
  EXPECT_EQ(callback->Metadata, u"<EntityDescriptor ID=\"" + test::kIdDelegationWsFed.EnTexte() + u"\"/>");
  EXPECT_EQ(callback->Erreur, u"");
  const auto echec = Creer<TCallbackMetadata>();
  service->GetFederationMetadata(kIdInconnu, echec);
  EXPECT_EQ(echec->Erreur, u"Configuration inconnue");
  EXPECT_EQ(echec->Metadata, u"");
  liste.Vider();
}

// The remote contracts as a client receives them, with the operations'
// options.
TEST(ServiceLoginWsFedContrat, TheDescriptionsArePinned) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServiceLoginWsFed>(&services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  CreerService<TServiceWsFederationAsync>(&services, nullptr, nullptr, nullptr);
  test::VerifierDescriptionContrat(services, IServiceLoginWsFed::IID, "contrats/IServiceLoginWsFed.bin");
  test::VerifierDescriptionContrat(services, IServiceWsFederationAsync::IID, "contrats/IServiceWsFederationAsync.bin");
  services.Vider();
}

}  // namespace
}  // namespace ql::test_ServiceLoginWsFed

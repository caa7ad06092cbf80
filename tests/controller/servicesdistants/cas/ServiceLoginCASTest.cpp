// The CAS login service driven as a heavy client drives it: each call is a
// request of a real client interlocutor to the controller's over an
// in-memory channel; the TLS channel is a real TLS client context of the
// test talking to the service's contexts through EchangeTLS; the ticket
// comes from the test suite's CAS server (HTTPS on 127.0.0.1, test CA)
// through its login form, and is validated there by the real CAS
// delegation, login manager, sessions and user base.
#include "controller/servicesdistants/cas/ServiceLoginCAS.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/tls/ContexteSecuriteTLS.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cas/ParametresDelegationCas.h"
#include "controller/logins/cas/GestionnaireLoginServeurCAS.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/internet/CodageUrl.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/DelegationsDeTest.h"
#include "tests/controller/delegation/cas/ServeurCasDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/ClientsControleurDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"

namespace ql::test_ServiceLoginCAS {
namespace {

using F = TFabriqueDelegationAuthentification;
using test::TClientDistant;

constexpr TGUID kIdCas = QL_GUID("{3D1E4C55-8B1F-4A62-9C0D-5E7F1A2B3C4D}");
constexpr TGUID kIdCasInactif = QL_GUID("{3D1E4C55-8B1F-4A62-9C0D-5E7F1A2B3C4E}");
constexpr char16_t kUrlService[] = u"https://serveur.exemple/castellan";
constexpr uint32_t kExigencesClientTLS = 0x801C;

// What a client's callback heard.
class TCallbackLoginCasEssai : public TImplemente<TObjetInterfacable, ICallbackLoginCas> {
 public:
  TCallbackLoginCasEssai() : TImplemente(true) {}
  void SurReussite(TypeResultatReponseLogin AResultat, uint8_t AGenreUtilisateur, uint32_t AIdUtilisateur,
                   const std::vector<uint8_t>& ADonneesOpaques,
                   const std::vector<uint8_t>& ASecretChiffrementChiffre) override {
    ++Appels;
    Reussite = true;
    Resultat = AResultat;
    GenreUtilisateur = AGenreUtilisateur;
    IdUtilisateur = AIdUtilisateur;
    DonneesOpaques = ADonneesOpaques;
    SecretChiffre = ASecretChiffrementChiffre;
  }
  void SurErreur(const String& AMessage) override {
    ++Appels;
    Message = AMessage;
  }

  int Appels = 0;
  bool Reussite = false;
  TypeResultatReponseLogin Resultat = RRL_LoginOk;
  uint8_t GenreUtilisateur = 0xFF;
  uint32_t IdUtilisateur = 0xFFFFFFFF;
  std::vector<uint8_t> DonneesOpaques;
  std::vector<uint8_t> SecretChiffre;
  String Message;
};

class ServiceLoginCAS : public ::testing::Test, protected test::TClientsControleurDeTest {
 protected:
  ServiceLoginCAS() {
    Magasins.InstallerAutorites();
    F::Nettoyer();
    F::AjouterInstanciateurDelegation(
        daCAS, Creer<TInstanciateurDelegationCasControleur>(Creer<test::TDossierDonneesDeTest>(Dossier.Chemin())));
    F::AjouterInstanciateurClient(
        daCAS, dcLourd,
        Creer<TInstanciateurClientCasCastellan>(Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr,
                                                IPtr<IGestionBaseUtilisateurs>(FSessions.GestionBase), nullptr));
    Delegations->SetCertificat(Certificat);
    Delegations->SetParametresDelegation(Parametres(kIdCas, true));
    Delegations->SetParametresDelegation(Parametres(kIdCasInactif, false));
    Delegations->InstancierDelegation(dcLourd, Delegations->GetParametres(daCAS, kIdCas), false);
    Delegations->InstancierDelegation(dcLourd, Delegations->GetParametres(daCAS, kIdCasInactif), false);
    const IPtr<IGestionBaseUtilisateurs> base(FSessions.GestionBase);
    Gestionnaire = Creer<TGestionnaireLoginServeurCAS>(
        IPtr<IInterlocuteur>(Controleur), Creer<TGestionCallbackPasserellesLogin>(nullptr), base,
        Creer<TGestionEvenementsLogin>(), Journal, IPtr<IGestionDelegationDAuthentification>(Delegations),
        FSessions.Gestion, DonneesLogin, nullptr, Horloge);
    Gestionnaire->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifCas>(base, false, nullptr));
    Service = CreerService<TServiceLoginCAS>(
        Controleur->GetServices(), IPtr<IAccesseurLectureSessionCourante>(SessionCourante),
        IPtr<IInterlocuteur>(Controleur), IPtr<IGestionnaireLoginServeurCAS>(Gestionnaire), Journal,
        IPtr<IGestionDelegationDAuthentification>(Delegations), DonneesLogin, nullptr, Horloge);
  }
  ~ServiceLoginCAS() override {
    FermerClients();
    Controleur->Fermer();
    F::Nettoyer();
    TServicesApplication::Finaliser();
  }

  IPtr<IParametresDelegationAuthentification> Parametres(const TGUID& AId, bool AActif) {
    const auto parametres = InterfaceExigee<IParametresDelegationAuthentificationCAS>(
        Creer<TInstanciateurParametresDelegationCas>()->Instancier(AId, u"CAS", TGUID{}));
    TypeParamAuthCas param = parametres->GetParamAuthCas();
    param.UrlServeurCas = Utf8VersString(Serveur.Base());
    param.LoginDirect = true;
    param.DirectToutLeTemps = false;
    parametres->SetParamAuthCas(param);
    parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                  Creer<TDecorationParametresAvecCertificat>(Certificat));
    const auto url = Creer<TDecorationParametresAvecUrlDeService>();
    url->SetUrlDeService(kUrlService);
    parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
    parametres->SetActif(AActif);
    parametres->SetModesDeLogin({ML_ModeAdministratif});
    return parametres;
  }

  // A user of the base whose CAS identifier is AIdCas; its user number.
  uint32_t UtilisateurCas(String ALogin, String ANom, String APrenom, StringView AIdCas) {
    TXiUtilisateur* utilisateurs = FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ALogin));
    utilisateur.Nom = std::move(ANom);
    utilisateur.Prenom = std::move(APrenom);
    const uint32_t numero = utilisateurs->CreerArticle(utilisateur);
    if (!AIdCas.empty()) {
      TypeIdSourceIdentifiant source;
      source.NumeroUtilisateur = numero;
      source.SourceIdentifiant = SI_Cas;
      source.Identifiant = TypeLoginOffusque(AIdCas);
      FSessions.GestionBase->GetBase()->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(source);
    }
    return static_cast<uint32_t>(utilisateurs->GetIdent(numero));
  }

  // The service URL the configuration's login address sends the user back
  // to.
  std::string ServiceDeLaConfiguration() {
    const TObjetPossede<TConfigurationGestionnaireLogin> configuration = Service->GetConfiguration();
    const auto* cas = dynamic_cast<const TConfigurationGestionnaireLoginCAS*>(configuration.get());
    if (cas == nullptr || cas->GetConfigurations().empty()) return {};
    const String& url = cas->GetConfigurations().front().UrlLogin;
    return StringVersUtf8(DecoderParametreUrl(url.substr(url.find(u"service=") + 8)));
  }
  // A new user's ticket through the CAS server's login form.
  String Ticket(const std::string& AUtilisateur, const std::string& AMotDePasse) {
    return Utf8VersString(
        TServeurCasDeTest::TicketDeConnexion(Serveur.Base(), ServiceDeLaConfiguration(), AUtilisateur, AMotDePasse));
  }

  std::vector<uint8_t> Initialiser(const TClientDistant& AClient, TypeModeDeLogin AMode = ML_ModeAdministratif) {
    std::vector<uint8_t> donnees;
    EXPECT_TRUE(Appeler(AClient, [&] {
      donnees = Service->InitialiserLogin(KAP_Client, PQL_KX, AMode, ML_Standard, u"", GBD_BasePubliee, u"", 0);
    }));
    return donnees;
  }
  // The TLS handshake through EchangeTLS; the usage number of the
  // channel, 0 when it did not complete.
  uint32_t OuvrirCanal(const TClientDistant& AClient, IPtr<IContexteSecuriteTLS>& ATls) {
    ATls = CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(u"serveur.exemple", false, nullptr,
                                                                     kExigencesClientTLS));
    ATls->Demarrer();
    uint32_t usage = 0;
    for (int tour = 0; tour < 8 && ATls->GetEtat() != kEtatTLSEtabli; ++tour) {
      const std::vector<uint8_t> sortant = ATls->ExtraireDonneesAEnvoyer();
      std::vector<uint8_t> reponse;
      if (!Appeler(AClient, [&] { reponse = Service->EchangeTLS(sortant, usage); })) return 0;
      if (!reponse.empty()) static_cast<void>(ATls->AjouterDonneesRecues(reponse));
    }
    // The client's last flight (its Finished) goes with the first data.
    return ATls->GetEtat() == kEtatTLSEtabli ? usage : 0;
  }
  void Envoyer(const TClientDistant& AClient, IContexteSecuriteTLS& ATls, uint32_t AUsage,
               const std::vector<uint8_t>& AClair) {
    ATls.Chiffrer(AClair);
    const std::vector<uint8_t> sortant = ATls.ExtraireDonneesAEnvoyer();
    uint32_t usage = AUsage;
    std::vector<uint8_t> reponse;
    EXPECT_TRUE(Appeler(AClient, [&] { reponse = Service->EchangeTLS(sortant, usage); }));
    EXPECT_EQ(usage, AUsage);
  }
  // Runs the idle services until ACallback heard something.
  static void AttendreReponse(const TCallbackLoginCasEssai& ACallback) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ACallback.Appels == 0 && std::chrono::steady_clock::now() < limite)
      if (TServicesApplication::Invoquer(dsiIdle)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ACallback.Appels, 1);
  }
  // The whole ticket step for AClient: a channel, the ticket in it, the
  // verification, its answer.
  IPtr<TCallbackLoginCasEssai> VerifierTicket(const TClientDistant& AClient, std::vector<uint8_t>& ADonnees,
                                              StringView ATicket, const TGUID& AIdDelegation = kIdCas) {
    IPtr<IContexteSecuriteTLS> tls;
    const uint32_t usage = OuvrirCanal(AClient, tls);
    EXPECT_NE(usage, 0u);
    Envoyer(AClient, *tls, usage, test::OctetsDataLoginCas(AIdDelegation, ATicket));
    const IPtr<TCallbackLoginCasEssai> callback = Creer<TCallbackLoginCasEssai>();
    EXPECT_TRUE(Appeler(AClient, [&] { Service->VerifierTicketCAS(ADonnees, usage, callback); }));
    AttendreReponse(*callback);
    return callback;
  }
  String JournalEntier() const {
    String texte;
    for (const String& ligne : Journal->Lignes) texte += ligne + u"\n";
    return texte;
  }

  TMagasinsCertificatsDeTest Magasins;
  TServeurCasDeTest Serveur;
  TDossierTemporaireTest Dossier;
  test::TSessionsControleurDeTest FSessions;
  const IPtr<ICertificat> Certificat = CertificatTLSDeTest("serveur.exemple.pem");
  const IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  const IPtr<IGestionDonneesLogin> DonneesLogin = Creer<TGestionDonneesLogin>(IPtr<IHorlogeTicks>(Horloge));
  const IPtr<test::TGestionDelegationDAuthentificationDeTest> Delegations =
      Creer<test::TGestionDelegationDAuthentificationDeTest>();
  const IPtr<TAccesseurSessionDeTest> SessionCourante = Creer<TAccesseurSessionDeTest>();
  IPtr<TGestionnaireLoginServeurCAS> Gestionnaire;
  IPtr<TServiceLoginCAS> Service;
};

// The configuration offers the active delegation only, with its login
// address built on the service URL and "/", the service's host, and the
// alternative login a direct login without "all the time" gives.
TEST_F(ServiceLoginCAS, TheConfigurationOffersTheActiveDelegationsOnly) {
  ASSERT_TRUE(Serveur.Demarre());
  const TObjetPossede<TConfigurationGestionnaireLogin> configuration = Service->GetConfiguration();
  const auto* cas = dynamic_cast<const TConfigurationGestionnaireLoginCAS*>(configuration.get());
  ASSERT_NE(cas, nullptr);
  ASSERT_EQ(cas->GetConfigurations().size(), 1u);
  const TypeConfigurationLoginCas& entree = cas->GetConfigurations().front();
  EXPECT_EQ(entree.UrlLogin,
            Utf8VersString(Serveur.Base()) + u"/login?service=https:%2F%2Fserveur.exemple%2Fcastellan%2F");
  EXPECT_EQ(entree.DomaineUrlService, u"serveur.exemple");
  EXPECT_EQ(entree.LoginAlternatif, ac_PasDeReponse);
  EXPECT_EQ(entree.IdentifiantDelegation, kIdCas);
  EXPECT_EQ(entree.ModesDeLogin, TypeModesDeLogin({ML_ModeAdministratif}));
  // No live delegation: no configuration.
  Delegations->SupprimerDelegations(dcLourd);
  EXPECT_EQ(Service->GetConfiguration(), nullptr);
}

// A new user logs in at the CAS server, sends the ticket inside the TLS
// channel and hears RRL_LoginOk, the user and the channel's new secret
// enciphered with the ticket's key; SeLoguer then opens the session. The
// journal holds no ticket.
TEST_F(ServiceLoginCAS, ATicketSentInTheChannelLogsTheUserIn) {
  ASSERT_TRUE(Serveur.Demarre());
  const uint32_t jeanne = UtilisateurCas(u"jeanne", u"Dupont", u"Jeanne", u"jdupont");
  const TClientDistant& client = NouveauClient();
  std::vector<uint8_t> donnees = Initialiser(client);
  const String ticket = Ticket("jdupont", "secret-jd");
  const IPtr<TCallbackLoginCasEssai> callback = VerifierTicket(client, donnees, ticket);
  ASSERT_TRUE(callback->Reussite) << StringVersUtf8(callback->Message);
  EXPECT_EQ(callback->Resultat, RRL_LoginOk);
  EXPECT_EQ(callback->GenreUtilisateur, 0);
  EXPECT_EQ(callback->IdUtilisateur, jeanne);
  ASSERT_FALSE(client.Canal->CoteB->Cles.empty());
  EXPECT_EQ(ChiffreurAESDepuisSecretChaine(ticket)->Dechiffrer(callback->SecretChiffre), client.Canal->CoteB->Cles.back());
  test::TSeLoguerDeTest login;
  EXPECT_TRUE(Appeler(client, [&] { login = test::SeLoguerClient(*Service, u"poste", callback->DonneesOpaques); }));
  EXPECT_EQ(login.Resultat, RRL_LoginOk);
  EXPECT_NE(login.Statut, NonAutorise);
  EXPECT_TRUE(FSessions.Gestion->GetSession(login.Jeton));
  // The login data handed in before the ticket open nothing.
  const TClientDistant& autre = NouveauClient();
  const std::vector<uint8_t> avant = Initialiser(autre);
  test::TSeLoguerDeTest refuse;
  static_cast<void>(Appeler(autre, [&] { refuse = test::SeLoguerClient(*Service, u"poste", avant); }));
  EXPECT_NE(refuse.Resultat, RRL_LoginOk);
  // Neither the login journal nor the delegation's SSO journal files under
  // the data folder hold the ticket.
  const String journal = JournalEntier();
  EXPECT_EQ(journal.find(ticket), String::npos);
  EXPECT_EQ(journal.find(ticket.substr(3)), String::npos);
  const std::string brut = StringVersUtf8(ticket.substr(3));
  int fichiers = 0;
  for (const auto& entree : std::filesystem::recursive_directory_iterator(Dossier.Chemin())) {
    if (!entree.is_regular_file()) continue;
    std::ifstream flux(entree.path(), std::ios::binary);
    const std::string contenu((std::istreambuf_iterator<char>(flux)), std::istreambuf_iterator<char>());
    ++fichiers;
    EXPECT_EQ(contenu.find(brut), std::string::npos) << entree.path();
    EXPECT_NE(contenu.find("Validation du ticket"), std::string::npos) << entree.path();
  }
  EXPECT_GE(fichiers, 1);
}

// The failures the caller hears of, through the callback or the call.
TEST_F(ServiceLoginCAS, FailuresComeBackWithAClearMessage) {
  ASSERT_TRUE(Serveur.Demarre());
  UtilisateurCas(u"jeanne", u"Dupont", u"Jeanne", u"jdupont");
  const TClientDistant& client = NouveauClient();
  // Undecodable login data: the internal error, nothing started.
  {
    std::vector<uint8_t> illisibles = {1, 2, 3};
    const IPtr<TCallbackLoginCasEssai> callback = Creer<TCallbackLoginCasEssai>();
    String message;
    EXPECT_TRUE(Appeler(client, [&] {
      try {
        Service->VerifierTicketCAS(illisibles, 1, callback);
      } catch (const Exception& e) {
        message = e.Message();
      }
    }));
    EXPECT_EQ(message, u"Erreur interne pendant la pahse de login");
    for (int tour = 0; tour < 20; ++tour) static_cast<void>(TServicesApplication::Invoquer(dsiIdle));
    EXPECT_EQ(callback->Appels, 0);
  }
  // A delegation identifier that names no live CAS delegation (an unknown
  // one, or the inactive configuration's): nothing is validated, the call
  // says why, and the ticket stays good.
  {
    const String ticket = Ticket("jdupont", "secret-jd");
    Delegations->SupprimerDelegations(dcLourd);
    Delegations->InstancierDelegation(dcLourd, Delegations->GetParametres(daCAS, kIdCas), false);
    for (const TGUID& id : {QL_GUID("{0B5E2A11-0000-4000-8000-000000000123}"), kIdCasInactif}) {
      std::vector<uint8_t> donnees = Initialiser(client);
      IPtr<IContexteSecuriteTLS> tls;
      const uint32_t usage = OuvrirCanal(client, tls);
      Envoyer(client, *tls, usage, test::OctetsDataLoginCas(id, ticket));
      const IPtr<TCallbackLoginCasEssai> callback = Creer<TCallbackLoginCasEssai>();
      String message;
      EXPECT_TRUE(Appeler(client, [&] {
        try {
          Service->VerifierTicketCAS(donnees, usage, callback);
        } catch (const Exception& e) {
          message = e.Message();
        }
      }));
      EXPECT_EQ(message, u"Aucune délégation CAS active ne correspond à la configuration demandée.");
      EXPECT_EQ(callback->Appels, 0);
    }
    std::vector<uint8_t> encore = Initialiser(client);
    EXPECT_TRUE(VerifierTicket(client, encore, ticket)->Reussite);
  }
  // No user for that CAS identity: the identification's whole text.
  {
    std::vector<uint8_t> donnees = Initialiser(client);
    const IPtr<TCallbackLoginCasEssai> callback = VerifierTicket(client, donnees, Ticket("unattribut", "secret-1"));
    EXPECT_FALSE(callback->Reussite);
    EXPECT_EQ(callback->Message,
              u"Échec de l'authentification avec CAS.(erreur 12)\r\nLe serveur CAS doit être configuré pour renvoyer "
              u"un attribut \"nom\". Or seul l'attribut \"mail\" a été renvoyé")
        << StringVersUtf8(callback->Message);
  }
  // A ticket the CAS server does not know.
  {
    std::vector<uint8_t> donnees = Initialiser(client);
    const IPtr<TCallbackLoginCasEssai> callback = VerifierTicket(client, donnees, u"ST-inconnu");
    EXPECT_FALSE(callback->Reussite);
    EXPECT_NE(callback->Message.find(u"Le serveur CAS a rejeté le ticket CAS"), String::npos)
        << StringVersUtf8(callback->Message);
  }
}

// The channel's bounds and life: an oversized message, too many channels, a
// channel of another caller, the certificate's change and the caller's
// disconnection.
TEST_F(ServiceLoginCAS, TheChannelsAreBoundedAndReleased) {
  ASSERT_TRUE(Serveur.Demarre());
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
            u"Le message du canal sécurisé de la connexion CAS dépasse la taille admise (65536 octets).");
  EXPECT_EQ(usage, 0u);
  std::vector<IPtr<IContexteSecuriteTLS>> canaux(kNombreMaxContextesTLSParAppelant);
  std::vector<uint32_t> usages;
  for (auto& tls : canaux) usages.push_back(OuvrirCanal(client, tls));
  for (uint32_t u : usages) EXPECT_NE(u, 0u);
  IPtr<IContexteSecuriteTLS> enTrop = CreerContexteSecuriteTLS(
      CreerInfoIdentificationTLSClient(u"serveur.exemple", false, nullptr, kExigencesClientTLS));
  enTrop->Demarrer();
  uint32_t cinquieme = 0;
  EXPECT_EQ(messageDe(client, enTrop->ExtraireDonneesAEnvoyer(), cinquieme),
            u"Trop de canaux sécurisés de connexion CAS sont ouverts pour ce client (4 au plus).");
  EXPECT_EQ(cinquieme, 0u);
  // Another caller cannot use them.
  const TClientDistant& intrus = NouveauClient();
  uint32_t vole = usages.front();
  EXPECT_EQ(messageDe(intrus, {}, vole),
            u"Erreur de sécurité : tentative d'utilisation d'un contexte de sécurité créé pour un tiers.");
  // Its disconnection (the controller removes what it reached through the
  // closed channel, as the channel layer does) releases the caller's
  // channels: the number is unknown afterwards.
  Controleur->RetirerInterlocuteursConnectes(Controleur->ListerInterlocuteursConnectes(nullptr, false),
                                             client.Canal->CoteB);
  uint32_t apres = usages.front();
  EXPECT_EQ(messageDe(intrus, {}, apres), ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  // After a certificate change the next handshake shows the new
  // certificate: a self-signed one the client refuses, then the trusted one
  // again.
  const auto poignee = [&]() {
    IPtr<IContexteSecuriteTLS> tls;
    try {
      return OuvrirCanal(intrus, tls) != 0;
    } catch (const Exception&) {
      return false;
    }
  };
  EXPECT_TRUE(poignee());
  Delegations->SetCertificat(CertificatTLSDeTest("autosigne.pem"));
  EXPECT_FALSE(poignee());
  Delegations->SetCertificat(Certificat);
  EXPECT_TRUE(poignee());
  // Without certificate: a clear refusal.
  Delegations->SetCertificat(nullptr);
  uint32_t sans = 0;
  EXPECT_EQ(messageDe(intrus, {}, sans),
            u"Aucun certificat n'est défini pour la délégation d'authentification : le canal sécurisé de la "
            u"connexion CAS ne peut pas être établi.");
}

// The challenge of the administration mode: only the user a ticket
// validation identified for that same caller is granted; a second client
// that knows the identifier and computes the challenge itself is refused.
TEST_F(ServiceLoginCAS, TheChallengeGrantsOnlyTheUserATicketIdentifiedForTheCaller) {
  ASSERT_TRUE(Serveur.Demarre());
  const uint32_t jeanne = UtilisateurCas(u"jeanne", u"Dupont", u"Jeanne", u"jdupont");
  const auto defi = [&](const TClientDistant& AClient, StringView AIdCas, uint8_t& AGenre, uint32_t& AId,
                        std::vector<uint8_t>& ASecret) {
    std::vector<uint8_t> donnees = Initialiser(AClient);
    const std::vector<uint8_t> chiffre = ChiffreurAESDepuisSecretChaine(AIdCas)->Chiffrer(donnees);
    TypeResultatReponseLogin resultat = RRL_LoginOk;
    EXPECT_TRUE(Appeler(AClient, [&] {
      resultat = Service->VerifierIdentifiantCAS(donnees, chiffre, AGenre, AId, ASecret);
    }));
    return resultat;
  };
  const TClientDistant& intrus = NouveauClient();
  uint8_t genre = 0xFF;
  uint32_t id = 1;
  std::vector<uint8_t> secret = {1};
  EXPECT_EQ(defi(intrus, u"jdupont", genre, id, secret), RRL_LoginInconnu);
  EXPECT_EQ(id, 0u);
  EXPECT_TRUE(secret.empty());
  // The client that validated a ticket for her is granted.
  const TClientDistant& client = NouveauClient();
  std::vector<uint8_t> donnees = Initialiser(client);
  ASSERT_TRUE(VerifierTicket(client, donnees, Ticket("jdupont", "secret-jd"))->Reussite);
  EXPECT_EQ(defi(client, u"jdupont", genre, id, secret), RRL_LoginOk);
  EXPECT_EQ(id, jeanne);
  EXPECT_EQ(ChiffreurAESDepuisSecretChaine(u"jdupont")->Dechiffrer(secret), client.Canal->CoteB->Cles.back());
  // A challenge under an identifier nobody carries.
  EXPECT_EQ(defi(client, u"personne", genre, id, secret), RRL_LoginInconnu);
  EXPECT_TRUE(secret.empty());
  // The intruder still is refused, and the grant does not outlive its bound.
  EXPECT_EQ(defi(intrus, u"jdupont", genre, id, secret), RRL_LoginInconnu);
  Horloge->Maintenant += int64_t{OptionsCommunProduits().DureeValiditeIdentificationCasSecondes} * 1000 + 1;
  EXPECT_EQ(defi(client, u"jdupont", genre, id, secret), RRL_LoginInconnu);
}

// The verification that a session's user is the ticket's: the session's
// user is granted, another user's ticket is not, and a caller without
// session hears why.
TEST_F(ServiceLoginCAS, TheVerificationComparesTheTicketsUserWithTheSessions) {
  ASSERT_TRUE(Serveur.Demarre());
  const uint32_t jeanne = UtilisateurCas(u"jeanne", u"Dupont", u"Jeanne", u"jdupont");
  const uint32_t autre = UtilisateurCas(u"paul", u"Martin", u"Paul", u"pmartin");
  const TClientDistant& client = NouveauClient();
  const auto verifier = [&](int32_t AIdentSession) {
    SessionCourante->Session = AIdentSession != 0 ? FSessions.Session(gsClientExecutable, AIdentSession) : nullptr;
    const IPtr<TCallbackLoginCasEssai> callback = Creer<TCallbackLoginCasEssai>();
    const TypeLoginOffusque ticket(Ticket("jdupont", "secret-jd"));
    EXPECT_TRUE(Appeler(client, [&] {
      try {
        Service->ValiderTicketCasPourVerificationUtilisateur(ML_ModeAdministratif, ticket, kIdCas, callback);
      } catch (const Exception& e) {
        callback->SurErreur(u"levée : " + e.Message());
      }
    }));
    AttendreReponse(*callback);
    SessionCourante->Session = nullptr;
    return callback;
  };
  const IPtr<TCallbackLoginCasEssai> bonne = verifier(static_cast<int32_t>(jeanne));
  ASSERT_TRUE(bonne->Reussite) << StringVersUtf8(bonne->Message);
  EXPECT_EQ(bonne->Resultat, RRL_LoginOk);
  EXPECT_EQ(bonne->IdUtilisateur, jeanne);
  EXPECT_TRUE(bonne->DonneesOpaques.empty());
  EXPECT_TRUE(bonne->SecretChiffre.empty());
  const IPtr<TCallbackLoginCasEssai> mauvaise = verifier(static_cast<int32_t>(autre));
  ASSERT_TRUE(mauvaise->Reussite);
  EXPECT_EQ(mauvaise->Resultat, RRL_LoginInconnu);
  EXPECT_EQ(mauvaise->IdUtilisateur, 0u);
  // Without session the call raises; a session closed while the CAS
  // server answers is told through the callback.
  const IPtr<TCallbackLoginCasEssai> sansSession = verifier(0);
  EXPECT_FALSE(sansSession->Reussite);
  EXPECT_EQ(sansSession->Message, u"levée : La session à vérifier n'existe pas ou n'existe plus.");
  {
    const IPtr<ISessionUtilisateur> session = FSessions.Session(gsClientExecutable, static_cast<int32_t>(jeanne));
    SessionCourante->Session = session;
    const IPtr<TCallbackLoginCasEssai> callback = Creer<TCallbackLoginCasEssai>();
    const TypeLoginOffusque ticket(Ticket("jdupont", "secret-jd"));
    EXPECT_TRUE(Appeler(client, [&] {
      Service->ValiderTicketCasPourVerificationUtilisateur(ML_ModeAdministratif, ticket, kIdCas, callback);
    }));
    SessionCourante->Session = nullptr;
    const TGUID idSession = session->GetIdSession();
    static_cast<void>(FSessions.Gestion->FermerSessionsInterlocuteur(FSessions.Interlocuteur, nullptr, {}));
    ASSERT_FALSE(FSessions.Gestion->GetSession(idSession));
    AttendreReponse(*callback);
    EXPECT_FALSE(callback->Reussite);
    EXPECT_EQ(callback->Message, u"La session à vérifier n'existe pas ou n'existe plus.");
  }
}

// The remote contract as a client receives it, with the operations' options
// and the callbacks' serializers.
TEST(ServiceLoginCASContrat, TheDescriptionIsPinned) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServiceLoginCAS>(&services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  test::VerifierDescriptionContrat(services, IServiceLoginCAS::IID, "contrats/IServiceLoginCAS.bin");
  services.Vider();
}

}  // namespace
}  // namespace ql::test_ServiceLoginCAS

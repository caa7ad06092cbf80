#include "controller/servicesdistants/ServiceASAuthentification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "framework/base/Exception.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/ConversionChaine.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "security/GestionEvenementsLogin.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/ServicesLoginConsoleDeTest.h"

namespace ql::test_ServiceASAuthentification {
namespace {

using TOctets = std::vector<uint8_t>;

constexpr TGUID kGuidAction = QL_GUID("{5B0C7E21-3A4D-4F6E-9A8B-1C2D3E4F5A6B}");
const TGUID kPoste = TGUID::DepuisOctets(
    {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
constexpr char16_t kDemandeNonAutorisee[] =
    u"Vous n'êtes plus autorisé à demander à vous authentifier, veuillez vous déconnecter.";
constexpr char16_t kCompteDesactive[] = u"Votre compte a été désactivé.";
constexpr char16_t kDroitsInsuffisants[] = u"L'utilisateur authentifié n'a pas les droits suffisants.";

// The console's identification record (its workstation's blacklisting
// identifier is kPoste's bytes).
using test::kInfoConsole;
constexpr char16_t kInfoSansPoste[] = uR"({"IDProduit":"VELMORA","Produit":"PQL_KX","Module":"KAP_Client"})";
constexpr char16_t kBoutClient[] = u"{\"type\":\"tcp\",\"role\":\"client\",\"remoteaddress\":\"127.0.0.1:21200\"}";
constexpr char16_t kBoutServeur[] =
    u"{\"type\":\"tcp\",\"role\":\"server\",\"remoteaddress\":\"127.0.0.1:50001\",\"id\":\"CN_1\"}";

// The workstations' blacklisting: records each outcome, refuses when told.
class TBlacklistageEnregistreur : public TImplemente<TObjetInterfacable, IBlacklistageAdminServeur> {
 public:
  TBlacklistageEnregistreur() : TImplemente(true) {}
  bool DemandeAutorisee(const TGUID& AIdBlacklistage, const std::vector<TypeInfoEtapeItineraire>&) override {
    EXPECT_EQ(AIdBlacklistage, kPoste);
    return !Refuser;
  }
  void ResultatLogin(const TGUID& AIdBlacklistage, bool ASucces) override {
    EXPECT_EQ(AIdBlacklistage, kPoste);
    Resultats.push_back(ASucces ? "succes" : "echec");
  }
  bool Refuser = false;
  std::vector<std::string> Resultats;
};

class THebergementDeTest : public TImplemente<TObjetInterfacable, IFournisseurHebergement,
                                              IFournisseurDeverrouillageHebergement> {
 public:
  THebergementDeTest() : TImplemente(true) {}
  bool EstHeberge() override { return Heberge; }
  bool EstActif() override { return Deverrouillage; }
  bool Heberge = true;
  bool Deverrouillage = true;
};

// The own-method login manager behind the user base's login service: notes
// each token asked of it (and what it gave), raises when told.
class TGestionnaireLoginJetonsNotes : public TGestionnaireLoginServeurQuorlane {
 public:
  struct TDemande {
    TypeGenreSession Genre;
    uint32_t Ident;
    TypeStatutConnexion StatutDemande;
    TypeStatutConnexion Statut;
    TypeProtocoleLogin Protocole;
    TypeModeDeLogin Mode;
    bool NouveauJeton;
    bool CreerSession;
    TGUID Jeton;
  };
  using TGestionnaireLoginServeurQuorlane::TGestionnaireLoginServeurQuorlane;
  void GetJetonLogin(TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit,
                     TypeGenreApplicationQuorlane AGenreApplicatif, const TGUID& AIdInterlocuteur,
                     const IPtr<IInterlocuteur>& AInterlocuteur, TypeStatutConnexion AStatutDemande,
                     TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur, uint32_t AIdent,
                     TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin, bool AAttribuerNouveauJeton,
                     bool ACreerSession, const String& ANomEspace, TGUID& AJetonLogin) override {
    Demandes.push_back({AGenreSession, AIdent, AStatutDemande, AStatut, AProtocole, AModeLogin,
                        AAttribuerNouveauJeton, ACreerSession, {}});
    if (Lever) throw Exception(u"Interlocuteur non trouvé.");
    TGestionnaireLoginServeurQuorlane::GetJetonLogin(AGenreSession, AProduit, AGenreApplicatif, AIdInterlocuteur,
                                                     AInterlocuteur, AStatutDemande, AStatut, AGenreUtilisateur,
                                                     AIdent, AProtocole, AModeLogin, AAttribuerNouveauJeton,
                                                     ACreerSession, ANomEspace, AJetonLogin);
    Demandes.back().Jeton = AJetonLogin;
  }
  std::vector<TDemande> Demandes;
  bool Lever = false;
};

// A service of the controller's interlocutor that runs the test's action
// inside a request, where the interlocutor names its caller.
class TProxyActionConsole : public TProxyServiceInvocable {
  QL_CLASSE(TProxyActionConsole, TProxyServiceInvocable)

 public:
  TProxyActionConsole() : TProxyServiceInvocable(kGuidAction, kTousTypesClients, false) {}
  bool EstSansSortie() override { return false; }
  void Invoquer(std::vector<uint8_t>& AReponse, int32_t, const IPtr<IContexteSerialisation>&,
                std::span<const uint8_t>, uint32_t, const IPtr<IJournalInvocationsServices>&) override {
    Action();
    ++Appels;
    AReponse.clear();
  }
  std::function<void()> Action;
  int Appels = 0;
};

// The interlocutors this process publishes, where the service looks for
// the user base's: the registry is in the process's extensions while this
// lives.
class TPublicationInterlocuteurs {
 public:
  TPublicationInterlocuteurs() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(Registre));
  }
  ~TPublicationInterlocuteurs() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IGestionnaireInterlocuteurs::IID);
    Registre->FermerTout();
  }
  TPublicationInterlocuteurs(const TPublicationInterlocuteurs&) = delete;
  TPublicationInterlocuteurs& operator=(const TPublicationInterlocuteurs&) = delete;
  const IPtr<TGestionnaireInterlocuteurs> Registre = Creer<TGestionnaireInterlocuteurs>();
};

// What the console knows of its login.
struct TConsole {
  IPtr<TInterlocuteur> Interlocuteur;
  test::TCanalMemoire* Canal = nullptr;
};

// The console service over the controller's sessions and user base, the
// controller's interlocutor joined to each console by an in-memory channel,
// on a manual tick clock. Users: Élodie (a base administrator with a
// password), Noé (no password), Admin (the super administrator).
class ServiceASAuthentification : public ::testing::Test {
 protected:
  void SetUp() override {
    Serveur = Nouveau(0x2000, nullptr);
    FAction = Creer<TProxyActionConsole>();
    Serveur->GetServices()->AjouterProxy(FAction);
    Elodie = CreerUtilisateur(u"Élodie.Martin", u"mot-de-passe", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    Noe = CreerUtilisateur(u"Noé", u"", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    Admin = CreerUtilisateur(u"Admin.Systeme", u"secret-spr", {FU_UtilisateurBase, FU_SuperAdministrateur});
    Table()->SetNumeroSPR(Admin);
  }
  void TearDown() override {
    FService = nullptr;
    FCanaux.clear();
    for (auto it = FInterlocuteurs.rbegin(); it != FInterlocuteurs.rend(); ++it) {
      (*it)->GetServices()->Vider();  // a service holds its interlocutor
      (*it)->Fermer();
    }
  }

  IPtr<TInterlocuteur> Nouveau(uint32_t ARoles, const char16_t* AInfo) {
    TypeCreationInterlocuteur creation;
    creation.Roles = ARoles;
    if (AInfo != nullptr) creation.InfoProtection = RefJsonObjectDepuisChaine(AInfo);
    FInterlocuteurs.push_back(Creer<TInterlocuteur>(creation));
    return FInterlocuteurs.back();
  }
  TConsole NouvelleConsole(const char16_t* AInfo = kInfoConsole) {
    TConsole console;
    console.Interlocuteur = Nouveau(0x4, AInfo);
    FCanaux.push_back(std::make_unique<test::TCanalMemoire>(console.Interlocuteur.Get(), Serveur.Get()));
    console.Canal = FCanaux.back().get();
    console.Canal->CoteA->InfoProtection = RefJsonObjectDepuisChaine(kBoutClient);
    console.Canal->CoteB->InfoProtection = RefJsonObjectDepuisChaine(kBoutServeur);
    console.Interlocuteur->AnnoncerInterlocuteursConnectes(console.Canal->CoteA);
    Serveur->AnnoncerInterlocuteursConnectes(console.Canal->CoteB);
    return console;
  }

  TXiUtilisateur* Table() { return FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>(); }
  uint32_t CreerUtilisateur(String ALogin, String AMotDePasse, TypeFonctionsUtilisateur AFonctions) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ALogin), AFonctions);
    if (!AMotDePasse.empty())
      utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(AMotDePasse));
    return Table()->CreerArticle(utilisateur);
  }

  TServiceASAuthentification& Service() {
    if (!FService)
      FService = Creer<TServiceASAuthentification>(
          nullptr, nullptr, IPtr<IInterlocuteur>(Serveur), FBlacklistage, FIdentite, FSessions.Information,
          FSessions.Gestion, FDeverrouillage, IPtr<IGestionBaseUtilisateurs>(FSessions.GestionBase), FHebergement,
          FMode, FPremiereConnexion, FHorloge);
    return *FService;
  }

  // An interlocutor of the user base (roles ARoles), holding the own-method
  // login service when AAvecService; that service's manager notes the
  // tokens and opens its sessions in FSessionsBase.
  IPtr<TInterlocuteur> InterlocuteurBase(uint32_t ARoles, bool AAvecService) {
    const IPtr<TInterlocuteur> base = Nouveau(ARoles, nullptr);
    if (AAvecService) {
      FGestionnaireBase = Creer<TGestionnaireLoginJetonsNotes>(
          Creer<TGestionCallbackPasserellesLogin>(nullptr), IPtr<IGestionBaseUtilisateurs>(FSessionsBase.GestionBase),
          Creer<TGestionEvenementsLogin>(), nullptr, FSessionsBase.Gestion);
      static_cast<void>(CreerService<TServiceLoginQuorlane>(
          base->GetServices(),
          IPtr<IAccesseurLectureSessionCourante>(FSessionsBase.Gestion->GetAccesseurSessionCourante()),
          IPtr<IInterlocuteur>(base), IPtr<IGestionnaireLoginServeurQuorlane>(FGestionnaireBase), nullptr, nullptr,
          FHorloge));
    }
    return base;
  }

  // Runs AAction in a request of the console; false when the controller
  // refused the request (its caller blocked).
  bool Appeler(const TConsole& AConsole, std::function<void()> AAction) {
    FAction->Action = std::move(AAction);
    const int appels = FAction->Appels;
    AConsole.Interlocuteur->RouterRequete(AConsole.Interlocuteur->GetIdentifiant(), Serveur->GetIdentifiant(), 0, 0,
                                          kGuidAction, 3, {}, {});
    return FAction->Appels == appels + 1;
  }
  bool Bloquee(const TConsole& AConsole) {
    return !Appeler(AConsole, [] {});
  }

  TOctets Initialiser(const TConsole& AConsole) {
    TOctets donnees;
    EXPECT_TRUE(Appeler(AConsole, [&] { donnees = Service().InitialiserLogin(); }));
    return donnees;
  }
  TypeReponseIdentificationUtilisateur Identifier(const TConsole& AConsole, TOctets& ADonnees, StringView ALogin) {
    const TOctets reponse = test::ReponseIdentificationConsole(ALogin, ADonnees);
    TypeReponseIdentificationUtilisateur identification;
    Appeler(AConsole, [&] { identification = Service().IdentifierUtilisateur(ADonnees, reponse); });
    return identification;
  }
  // The console's answer to the authentication challenge with the login and
  // password typed, under the modes and salt it was told; the result.
  TOctets Authentifier(const TConsole& AConsole, TOctets& ADonnees, StringView ALogin, StringView AMotDePasse,
                       const TypeReponseIdentificationUtilisateur& AIdentification, IPtr<IChiffreur>* AChiffreur = nullptr) {
    const IPtr<IChiffreur> chiffreur = test::ChiffreurAuthentificationConsole(ALogin, AMotDePasse, AIdentification);
    if (AChiffreur != nullptr) *AChiffreur = chiffreur;
    const TOctets reponse = chiffreur->Chiffrer(ADonnees);
    TOctets resultat;
    Appeler(AConsole, [&] { resultat = Service().AuthentifierUtilisateur(ADonnees, reponse); });
    return resultat;
  }
  // SeLoguer's answer, token and refusal.
  struct TLogin {
    bool Ok = false;
    String Jeton;
    String Refus;
  };
  TLogin Loguer(const TConsole& AConsole, const TOctets& ADonnees) {
    TLogin login;
    Appeler(AConsole, [&] { login.Ok = Service().SeLoguer(ADonnees, login.Jeton, login.Refus); });
    return login;
  }
  // The state of Élodie's console at each step.
  TOctets DonneesIdentifiees(const TConsole& AConsole) {
    TOctets donnees = Initialiser(AConsole);
    const auto identification = Identifier(AConsole, donnees, u"elodie.martin");
    EXPECT_FALSE(identification.AleaPourEmpreinteMotDePasse.empty());
    return donnees;
  }
  TOctets DonneesAuthentifiees(const TConsole& AConsole, StringView ALogin, StringView AMotDePasse) {
    TOctets donnees = Initialiser(AConsole);
    const auto identification = Identifier(AConsole, donnees, ALogin);
    EXPECT_FALSE(Authentifier(AConsole, donnees, ALogin, AMotDePasse, identification).empty());
    return donnees;
  }
  // The user identifier of the session of a token.
  int32_t IdentSession(const String& AJeton) {
    const IPtr<ISessionUtilisateur> session = FSessions.Gestion->GetSession(TGUID::DepuisTexte(AJeton));
    return session ? session->GetDescripteurAcces().IdentUtilisateur : -1;
  }

  test::TSessionsControleurDeTest FSessions;
  // The sessions of the user base's process, when that is another one.
  test::TSessionsControleurDeTest FSessionsBase;
  IPtr<TGestionnaireLoginJetonsNotes> FGestionnaireBase;
  IPtr<TInterlocuteur> Serveur;
  IPtr<TProxyActionConsole> FAction;
  const IPtr<TBlacklistageEnregistreur> FBlacklistage = Creer<TBlacklistageEnregistreur>();
  const IPtr<test::THorlogeManuelle> FHorloge = Creer<test::THorlogeManuelle>();
  IPtr<IFournisseurIdentiteService> FIdentite = Creer<TIdentiteServiceAbsente>();
  IPtr<IFournisseurDeverrouillageHebergement> FDeverrouillage = Creer<TDeverrouillageHebergementInactif>();
  IPtr<IFournisseurHebergement> FHebergement = Creer<THebergementAbsent>();
  uint8_t FMode = kModeConsoleAdministrateursBase;
  bool FPremiereConnexion = true;
  IPtr<TServiceASAuthentification> FService;
  std::vector<IPtr<TInterlocuteur>> FInterlocuteurs;
  std::vector<std::unique_ptr<test::TCanalMemoire>> FCanaux;
  uint32_t Elodie = 0;
  uint32_t Noe = 0;
  uint32_t Admin = 0;
};

// The road of a console: identified by its login, authenticated by its
// password, it receives its channel's key enciphered with the
// authentication key, and SeLoguer opens its session for the user.
TEST_F(ServiceASAuthentification, AConsoleLogsInWithItsLoginAndPassword) {
  const TConsole console = NouvelleConsole();
  TOctets donnees = Initialiser(console);
  ASSERT_FALSE(donnees.empty());
  const TypeReponseIdentificationUtilisateur identification = Identifier(console, donnees, u"ÉLODIE.martin");
  const TypeSecretAuthentification& secret = Table()->Contenu(Elodie)->SecretAuthentification;
  EXPECT_EQ(identification.AleaPourEmpreinteMotDePasse, secret.GetAlea().GetValeurHexa());
  IPtr<IChiffreur> chiffreur;
  const TOctets resultat = Authentifier(console, donnees, u"ÉLODIE.martin", u"mot-de-passe", identification, &chiffreur);
  ASSERT_FALSE(resultat.empty());
  TypeReponseAuthentificationASUtilisateur reponse;
  ASSERT_TRUE(DecoderReponseAuthentification(chiffreur->Dechiffrer(resultat), reponse));
  EXPECT_EQ(reponse.IdentUtilisateur, Table()->GetIdent(Elodie));
  EXPECT_FALSE(reponse.NecessiteCreationSuperAdministrateur);
  // The key was set on the controller's end of the console's channel.
  ASSERT_FALSE(console.Canal->CoteB->Cles.empty());
  EXPECT_EQ(reponse.SecretChiffrement, console.Canal->CoteB->Cles.back());
  EXPECT_EQ(FBlacklistage->Resultats, std::vector<std::string>{"succes"});

  const TLogin login = Loguer(console, donnees);
  ASSERT_TRUE(login.Ok);
  EXPECT_TRUE(login.Refus.empty());
  EXPECT_EQ(IdentSession(login.Jeton), static_cast<int32_t>(Table()->GetIdent(Elodie)));
  EXPECT_FALSE(Bloquee(console));

  // The logout closes the console's sessions and removes its channel's key.
  const IPtr<TServiceASAuthentificationAsync> async = Creer<TServiceASAuthentificationAsync>(
      nullptr, nullptr, IPtr<IInterlocuteur>(Serveur), FSessions.Gestion);
  EXPECT_TRUE(Appeler(console, [&] { async->SeDeloguer(); }));
  EXPECT_EQ(IdentSession(login.Jeton), -1);
  EXPECT_EQ(console.Canal->CoteB->Cles.back(), TOctets{});
}

// A state changed in any byte, cut, or made by another service object does
// not read: the step answers nothing, leaves the data as it came, and its
// caller is blocked.
TEST_F(ServiceASAuthentification, AStateAlteredCutOrForeignIsRefusedAndItsCallerBlocked) {
  const IPtr<TServiceASAuthentification> autre = Creer<TServiceASAuthentification>(
      nullptr, nullptr, IPtr<IInterlocuteur>(Serveur), FBlacklistage, FIdentite, FSessions.Information,
      FSessions.Gestion, FDeverrouillage, IPtr<IGestionBaseUtilisateurs>(FSessions.GestionBase), FHebergement, FMode,
      FPremiereConnexion, FHorloge);
  // Each alteration of a good state, all tried within one request (the
  // block applies to the console's next requests).
  const TConsole console = NouvelleConsole();
  ASSERT_TRUE(Appeler(console, [&] {
    const TOctets bon = Service().InitialiserLogin();
    std::vector<std::pair<std::string, TOctets>> alterees;
    for (size_t i = 0; i < bon.size(); ++i) {
      TOctets d = bon;
      d[i] ^= 0x01;
      alterees.emplace_back("octet " + std::to_string(i), d);
    }
    alterees.emplace_back("coupe", TOctets(bon.begin(), bon.end() - 1));
    TOctets allonge = bon;
    allonge.push_back(0);
    alterees.emplace_back("allonge", allonge);
    alterees.emplace_back("vide", TOctets{});
    alterees.emplace_back("autre service", autre->InitialiserLogin());
    for (auto& [nom, donnees] : alterees) {
      SCOPED_TRACE(nom);
      const TOctets avant = donnees;
      const TOctets reponse = ChiffreurDepuisLogin(TypeLoginOffusque(u"elodie.martin"))->Chiffrer(donnees);
      const TypeReponseIdentificationUtilisateur identification = Service().IdentifierUtilisateur(donnees, reponse);
      EXPECT_EQ(identification.AleaPourEmpreinteMotDePasse, u"");
      EXPECT_EQ(identification.ModeComparaisonLogin, 0u);
      EXPECT_EQ(donnees, avant);
      EXPECT_TRUE(Service().AuthentifierUtilisateur(donnees, reponse).empty());
      String jeton;
      String refus;
      EXPECT_FALSE(Service().SeLoguer(donnees, jeton, refus));
    }
  }));
  EXPECT_TRUE(Bloquee(console));
  EXPECT_TRUE(FBlacklistage->Resultats.empty());
}

// A state handed by one console to another blocks the other at every step.
TEST_F(ServiceASAuthentification, AStateOfAnotherConsoleBlocksAtEveryStep) {
  const TConsole proprietaire = NouvelleConsole();
  const TOctets demarre = Initialiser(proprietaire);
  const TOctets identifie = DonneesIdentifiees(proprietaire);
  const TOctets authentifie = DonneesAuthentifiees(proprietaire, u"élodie.martin", u"mot-de-passe");
  const TConsole autre = NouvelleConsole();
  TOctets d1 = demarre;
  EXPECT_EQ(Identifier(autre, d1, u"elodie.martin").AleaPourEmpreinteMotDePasse, u"");
  EXPECT_TRUE(Bloquee(autre));
  const TConsole autre2 = NouvelleConsole();
  TOctets d2 = identifie;
  TOctets resultat;
  ASSERT_TRUE(Appeler(autre2, [&] { resultat = Service().AuthentifierUtilisateur(d2, TOctets(32, 1)); }));
  EXPECT_TRUE(resultat.empty());
  EXPECT_TRUE(Bloquee(autre2));
  const TConsole autre3 = NouvelleConsole();
  EXPECT_FALSE(Loguer(autre3, authentifie).Ok);
  EXPECT_TRUE(Bloquee(autre3));
  // The owner goes on.
  EXPECT_TRUE(Loguer(proprietaire, authentifie).Ok);
}

// A state lives 10 s: at 10000 ms it still reads, after that it is refused
// at every step.
TEST_F(ServiceASAuthentification, AStateOlderThanTenSecondsIsRefusedAtEveryStep) {
  struct TCas {
    const char* Etape;
    int64_t Attente;
    bool Accepte;
  };
  for (const TCas& c : {TCas{"identification", 10000, true}, TCas{"identification", 10001, false},
                        TCas{"authentification", 10000, true}, TCas{"authentification", 10001, false},
                        TCas{"login", 10000, true}, TCas{"login", 10001, false}}) {
    SCOPED_TRACE(std::string(c.Etape) + " " + std::to_string(c.Attente));
    const TConsole console = NouvelleConsole();
    const std::string etape = c.Etape;
    bool accepte = false;
    if (etape == "identification") {
      TOctets donnees = Initialiser(console);
      FHorloge->Maintenant += c.Attente;
      accepte = !Identifier(console, donnees, u"elodie.martin").AleaPourEmpreinteMotDePasse.empty();
    } else if (etape == "authentification") {
      TOctets donnees = Initialiser(console);
      const auto identification = Identifier(console, donnees, u"élodie.martin");
      FHorloge->Maintenant += c.Attente;
      accepte = !Authentifier(console, donnees, u"élodie.martin", u"mot-de-passe", identification).empty();
    } else {
      const TOctets donnees = DonneesAuthentifiees(console, u"élodie.martin", u"mot-de-passe");
      FHorloge->Maintenant += c.Attente;
      accepte = Loguer(console, donnees).Ok;
    }
    EXPECT_EQ(accepte, c.Accepte);
    EXPECT_EQ(Bloquee(console), !c.Accepte);
  }
}

// SeLoguer opens no session for a console that did not authenticate: a
// started state (nobody) or an identified-only one.
TEST_F(ServiceASAuthentification, SeLoguerRefusesAStartedOrIdentifiedOnlyState) {
  for (const bool identifie : {false, true}) {
    SCOPED_TRACE(identifie ? "identifie" : "demarre");
    const TConsole console = NouvelleConsole();
    const TOctets donnees = identifie ? DonneesIdentifiees(console) : Initialiser(console);
    const TLogin login = Loguer(console, donnees);
    EXPECT_FALSE(login.Ok);
    EXPECT_TRUE(login.Jeton.empty());
    EXPECT_TRUE(Bloquee(console));
  }
}

// An unknown login, and a user without password even with the right login,
// get an answer shaped as a good one; the state stays without user, so the
// authentication answers nothing; the failure is reported once.
TEST_F(ServiceASAuthentification, AnUnknownLoginOrAUserWithoutPasswordIsNeverIdentified) {
  const TypeSecretAuthentification& secret = Table()->Contenu(Elodie)->SecretAuthentification;
  const TypeReponseIdentificationUtilisateur connu = [&] {
    const TConsole console = NouvelleConsole();
    TOctets donnees = Initialiser(console);
    return Identifier(console, donnees, u"elodie.martin");
  }();
  for (const char16_t* login : {u"inconnu", u"noé"}) {
    SCOPED_TRACE(StringVersUtf8(login));
    FBlacklistage->Resultats.clear();
    const TConsole console = NouvelleConsole();
    TOctets donnees = Initialiser(console);
    const TypeReponseIdentificationUtilisateur identification = Identifier(console, donnees, login);
    EXPECT_EQ(identification.ModeComparaisonLogin, uint32_t{1} << coIgnoreCase);
    EXPECT_EQ(identification.ModeComparaisonMotDePasse, 0u);
    EXPECT_EQ(identification.AleaPourEmpreinteMotDePasse.size(), connu.AleaPourEmpreinteMotDePasse.size());
    EXPECT_NE(identification.AleaPourEmpreinteMotDePasse, secret.GetAlea().GetValeurHexa());
    EXPECT_EQ(FBlacklistage->Resultats, std::vector<std::string>{"echec"});
    EXPECT_TRUE(Authentifier(console, donnees, login, u"", identification).empty());
    EXPECT_EQ(FBlacklistage->Resultats, std::vector<std::string>{"echec"});
    EXPECT_FALSE(Bloquee(console));
  }
}

// A wrong password is reported once as a failure; a workstation the
// blacklisting refuses gets no state; one without identifier is blocked.
TEST_F(ServiceASAuthentification, WrongPasswordIsReportedAndABlacklistedWorkstationGetsNothing) {
  const TConsole console = NouvelleConsole();
  TOctets donnees = Initialiser(console);
  const auto identification = Identifier(console, donnees, u"élodie.martin");
  EXPECT_TRUE(Authentifier(console, donnees, u"élodie.martin", u"faux", identification).empty());
  EXPECT_EQ(FBlacklistage->Resultats, std::vector<std::string>{"echec"});
  EXPECT_FALSE(Loguer(console, donnees).Ok);

  FBlacklistage->Refuser = true;
  const TConsole refusee = NouvelleConsole();
  EXPECT_TRUE(Initialiser(refusee).empty());
  EXPECT_FALSE(Bloquee(refusee));
  FBlacklistage->Refuser = false;

  const TConsole anonyme = NouvelleConsole(kInfoSansPoste);
  EXPECT_TRUE(Initialiser(anonyme).empty());
  EXPECT_TRUE(Bloquee(anonyme));
}

// Two users answering the same identification challenge (a dotless ı
// against an i): the first in table order is taken.
TEST_F(ServiceASAuthentification, TheFirstOfTwoMatchingUsersIsTaken) {
  const uint32_t premier = CreerUtilisateur(u"yilmaz", u"un", {FU_AdminBasePotentiel});
  CreerUtilisateur(u"Y\u0131lmaz", u"deux", {FU_AdminBasePotentiel});
  const TConsole console = NouvelleConsole();
  TOctets donnees = Initialiser(console);
  const auto identification = Identifier(console, donnees, u"yilmaz");
  EXPECT_EQ(identification.AleaPourEmpreinteMotDePasse,
            Table()->Contenu(premier)->SecretAuthentification.GetAlea().GetValeurHexa());
  EXPECT_FALSE(Authentifier(console, donnees, u"yilmaz", u"un", identification).empty());
  const TLogin login = Loguer(console, donnees);
  ASSERT_TRUE(login.Ok);
  EXPECT_EQ(IdentSession(login.Jeton), static_cast<int32_t>(Table()->GetIdent(premier)));
}

// The console modes: 1 the potential base administrators, 2 (standing for
// no server) the same, 3 the super administrators.
TEST_F(ServiceASAuthentification, ConsoleModesDecideWhoMayLogIn) {
  struct TCas {
    uint8_t Mode;
    bool Elodie;
    bool Admin;
  };
  for (const TCas& c : {TCas{kModeConsoleAdministrateursBase, true, false},
                        TCas{kModeConsoleAdministrateursServeur, true, false},
                        TCas{kModeConsoleSuperAdministrateurs, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    FMode = c.Mode;
    FService = nullptr;
    for (const auto& [login, motDePasse, attendu] :
         {std::tuple{u"élodie.martin", u"mot-de-passe", c.Elodie}, std::tuple{u"admin.systeme", u"secret-spr", c.Admin}}) {
      const TConsole console = NouvelleConsole();
      const TLogin resultat = Loguer(console, DonneesAuthentifiees(console, login, motDePasse));
      EXPECT_EQ(resultat.Ok, attendu) << StringVersUtf8(login);
      EXPECT_EQ(resultat.Refus, attendu ? String() : String(kDroitsInsuffisants));
    }
  }
}

// A user whose connection is forbidden is refused with "Votre compte a été
// désactivé.", unless admitted in the hosted case.
TEST_F(ServiceASAuthentification, AForbiddenConnectionIsRefusedExceptInTheHostedCase) {
  TypeUtilisateur admin = Table()->GetArticle(Admin);
  TXiUtilisateur::DefinirConnexionInterdite(admin, true);
  Table()->ModifierArticle(Admin, admin);
  FMode = kModeConsoleSuperAdministrateurs;
  {
    const TConsole console = NouvelleConsole();
    const TLogin login = Loguer(console, DonneesAuthentifiees(console, u"admin.systeme", u"secret-spr"));
    EXPECT_FALSE(login.Ok);
    EXPECT_EQ(login.Refus, kCompteDesactive);
  }
  const IPtr<THebergementDeTest> hebergement = Creer<THebergementDeTest>();
  FHebergement = hebergement;
  FDeverrouillage = hebergement;
  FService = nullptr;
  const TConsole console = NouvelleConsole();
  TOctets donnees;
  TOctets reponseChiffree;
  ASSERT_TRUE(Appeler(console, [&] { reponseChiffree = Service().AuthentificationNecessaire(true, donnees); }));
  ASSERT_FALSE(reponseChiffree.empty());
  TypeReponseAuthentificationASUtilisateur reponse;
  ASSERT_TRUE(
      DecoderReponseAuthentification(ChiffreurReponseConsoleSansMotDePasse()->Dechiffrer(reponseChiffree), reponse));
  EXPECT_EQ(reponse.IdentUtilisateur, Table()->GetIdent(Admin));
  EXPECT_FALSE(reponse.NecessiteCreationSuperAdministrateur);
  const TLogin login = Loguer(console, donnees);
  ASSERT_TRUE(login.Ok);
  EXPECT_EQ(IdentSession(login.Jeton), static_cast<int32_t>(Table()->GetIdent(Admin)));
}

// The hosted case needs a hosting provider saying hosted with the maker's
// unlock; anything less raises and admits nobody.
TEST_F(ServiceASAuthentification, TheHostedCaseNeedsAHostedControllerWithTheMakersUnlock) {
  const IPtr<THebergementDeTest> hebergement = Creer<THebergementDeTest>();
  struct TCas {
    const char* Nom;
    bool AvecFournisseur;
    bool Heberge;
    bool Deverrouillage;
  };
  for (const TCas& c : {TCas{"sans fournisseur", false, true, true}, TCas{"non heberge", true, false, true},
                        TCas{"sans deverrouillage", true, true, false}}) {
    SCOPED_TRACE(c.Nom);
    hebergement->Heberge = c.Heberge;
    hebergement->Deverrouillage = c.Deverrouillage;
    FHebergement = c.AvecFournisseur ? IPtr<IFournisseurHebergement>(hebergement) : Creer<THebergementAbsent>();
    FDeverrouillage = hebergement;
    FService = nullptr;
    const TConsole console = NouvelleConsole();
    TOctets donnees{1};
    String leve;
    ASSERT_TRUE(Appeler(console, [&] { leve = MessageLeve([&] { Service().AuthentificationNecessaire(true, donnees); }); }));
    EXPECT_EQ(leve, u"Client non hébergé : Renseignement mot de passe obligatoire");
    EXPECT_TRUE(donnees.empty());
  }
  FService = nullptr;
  FHebergement = Creer<THebergementAbsent>();
  FDeverrouillage = Creer<TDeverrouillageHebergementInactif>();
  EXPECT_EQ(Service().GetModeDeverrouillageSpecialHebergement(), MDSH_Aucun);
}

// A base without usable super administrator admits the console without
// password as the first-connection administrator, who must create one; a
// base with one asks for a password.
TEST_F(ServiceASAuthentification, ABaseWithoutSuperAdministratorAdmitsTheFirstConnection) {
  {
    const TConsole console = NouvelleConsole();
    TOctets donnees{1};
    TOctets reponse{1};
    ASSERT_TRUE(Appeler(console, [&] { reponse = Service().AuthentificationNecessaire(false, donnees); }));
    EXPECT_TRUE(reponse.empty());
    EXPECT_TRUE(donnees.empty());
  }
  // The super administrator loses its password.
  TypeUtilisateur admin = Table()->GetArticle(Admin);
  admin.SecretAuthentification = TBaseUtilisateursDeTest::UtilisateurNomme(u"Admin.Systeme").SecretAuthentification;
  Table()->ModifierArticle(Admin, admin);
  for (const bool premiereConnexion : {true, false}) {
    SCOPED_TRACE(premiereConnexion);
    FPremiereConnexion = premiereConnexion;
    FService = nullptr;
    const TConsole console = NouvelleConsole();
    TOctets donnees;
    TOctets chiffree;
    ASSERT_TRUE(Appeler(console, [&] { chiffree = Service().AuthentificationNecessaire(false, donnees); }));
    TypeReponseAuthentificationASUtilisateur reponse;
    ASSERT_TRUE(DecoderReponseAuthentification(ChiffreurReponseConsoleSansMotDePasse()->Dechiffrer(chiffree), reponse));
    const uint32_t attendu = premiereConnexion ? kIdentAdministrateurPremiereConnexion : kIdentAdministrateurReserve;
    EXPECT_EQ(reponse.IdentUtilisateur, attendu);
    EXPECT_EQ(reponse.NecessiteCreationSuperAdministrateur, premiereConnexion);
    EXPECT_EQ(reponse.SecretChiffrement, console.Canal->CoteB->Cles.back());
    // The other reserved identifier gets no session (its own test below).
    if (!premiereConnexion) continue;
    const TLogin login = Loguer(console, donnees);
    ASSERT_TRUE(login.Ok);
    EXPECT_EQ(IdentSession(login.Jeton), static_cast<int32_t>(attendu));
  }
}

// The answer of an admission without password is enciphered with the key
// the setting gives, whatever it is; a setting that is not a 32-byte key
// raises.
TEST_F(ServiceASAuthentification, TheAdmissionAnswerIsEncipheredWithTheSettingsKey) {
  String& reglage = OptionsLibrairies().certificatsressources.CleReponseConsoleSansMotDePasse;
  const String avant = reglage;
  struct TRemise {
    String& Reglage;
    String Avant;
    ~TRemise() { Reglage = Avant; }
  } remise{reglage, avant};
  TypeUtilisateur admin = Table()->GetArticle(Admin);
  admin.FonctionsUtilisateur.Exclure(FU_SuperAdministrateur);
  Table()->ModifierArticle(Admin, admin);
  const TConsole console = NouvelleConsole();
  TOctets chiffree;
  TOctets donnees;
  const IPtr<IChiffreur> ancien = ChiffreurReponseConsoleSansMotDePasse();
  reglage = String(64, u'7');
  ASSERT_TRUE(Appeler(console, [&] { chiffree = Service().AuthentificationNecessaire(false, donnees); }));
  TOctets clair;
  EXPECT_FALSE(ancien->EssayerDechiffrer(chiffree, clair));
  EXPECT_TRUE(ChiffreurReponseConsoleSansMotDePasse()->EssayerDechiffrer(chiffree, clair));
  reglage = String(62, u'7');
  EXPECT_EQ(MessageLeve([] { static_cast<void>(ChiffreurReponseConsoleSansMotDePasse()); }),
            u"Déchiffrement impossible");
}

// Served on an end point, both services are offered to the console's kind
// of client only, and answer through the loopback connection.
TEST_F(ServiceASAuthentification, BothServicesAreServedToConsolesOnly) {
  constexpr uint32_t kTypeClientConsole = 0x80;
  constexpr uint32_t kTypeClientApplication = 0x4;
  test::TClientBoucleLocale console(kTypeClientConsole);
  test::TClientBoucleLocale application(kTypeClientApplication);
  for (test::TClientBoucleLocale* client : {&console, &application}) {
    CreerService<TServiceASAuthentification>(
        &client->Services, nullptr, IPtr<IInterlocuteur>(Serveur), FBlacklistage, FIdentite, FSessions.Information,
        FSessions.Gestion, FDeverrouillage, IPtr<IGestionBaseUtilisateurs>(FSessions.GestionBase), FHebergement,
        FMode, FPremiereConnexion, FHorloge);
    CreerService<TServiceASAuthentificationAsync>(&client->Services, nullptr, IPtr<IInterlocuteur>(Serveur),
                                                  FSessions.Gestion);
  }
  const IPtr<IServiceASAuthentification> distant = console.Service<IServiceASAuthentification>();
  ASSERT_TRUE(distant);
  EXPECT_TRUE(console.Service<IServiceASAuthentificationAsync>());
  EXPECT_EQ(distant->GetModeDeverrouillageSpecialHebergement(), MDSH_Aucun);
  // No interlocutor of the user base is joined to the controller's.
  EXPECT_EQ(distant->BaseUtilisateursPrete(), EBUP_NonConnecte);
  // Another kind of client gets no proxy of them.
  EXPECT_EQ(MessageLeve([&] { application.Service<IServiceASAuthentification>(); }),
            u"Service non recensé " + IServiceASAuthentification::IID.EnTexte());
  EXPECT_EQ(MessageLeve([&] { application.Service<IServiceASAuthentificationAsync>(); }),
            u"Service non recensé " + IServiceASAuthentificationAsync::IID.EnTexte());
}

// The console's session takes its token from the login service of the user
// base's interlocutor: published here, that service only makes the token;
// reached through the relay, it also opens a session in its own process.
// Without that interlocutor or service, or when the service raises, the
// token is a new GUID; the session is opened here in every case. (The
// first connection's administrator is known to both processes' sessions.)
TEST_F(ServiceASAuthentification, TheConsoleSessionTakesItsTokenFromTheUserBasesLoginService) {
  TypeUtilisateur admin = Table()->GetArticle(Admin);
  admin.FonctionsUtilisateur.Exclure(FU_SuperAdministrateur);
  Table()->ModifierArticle(Admin, admin);
  enum class TPublication { Aucune, BaseSansService, Base, BaseParRelais, BaseQuiLeve };
  struct TCas {
    const char* Nom;
    TPublication Publication;
    bool Demande;         // the login service was asked for the token
    bool SessionDistante;  // ... and to open its session
  };
  for (const TCas& c : {TCas{"aucun interlocuteur", TPublication::Aucune, false, false},
                        TCas{"sans service de login", TPublication::BaseSansService, false, false},
                        TCas{"publie ici", TPublication::Base, true, false},
                        TCas{"par le relais", TPublication::BaseParRelais, true, true},
                        TCas{"le service leve", TPublication::BaseQuiLeve, true, false}}) {
    SCOPED_TRACE(c.Nom);
    FGestionnaireBase = nullptr;
    TPublicationInterlocuteurs publication;
    switch (c.Publication) {
      case TPublication::Aucune:
        break;
      case TPublication::BaseSansService:
        publication.Registre->Publier(IPtr<IInterlocuteur>(InterlocuteurBase(kRolesInterlocuteurBaseConsole, false)));
        break;
      case TPublication::Base:
      case TPublication::BaseQuiLeve:
        publication.Registre->Publier(IPtr<IInterlocuteur>(InterlocuteurBase(kRolesInterlocuteurBaseConsole, true)));
        FGestionnaireBase->Lever = c.Publication == TPublication::BaseQuiLeve;
        break;
      case TPublication::BaseParRelais: {
        const IPtr<TInterlocuteur> relais = Nouveau(kRolesRelaisBaseConsole, nullptr);
        const IPtr<TInterlocuteur> base = InterlocuteurBase(kRolesInterlocuteurBaseConsole, true);
        relais->AjouterInfosInterlocuteursConnectes(
            IPtr<IInterlocuteur>(base), base->GetInfosInterlocuteursConnectes(IPtr<IInterlocuteur>(relais), true),
            false);
        publication.Registre->Publier(IPtr<IInterlocuteur>(relais));
        break;
      }
    }
    const TConsole console = NouvelleConsole();
    TOctets donnees;
    ASSERT_TRUE(Appeler(console, [&] { static_cast<void>(Service().AuthentificationNecessaire(false, donnees)); }));
    const TLogin login = Loguer(console, donnees);
    ASSERT_TRUE(login.Ok);
    const uint32_t ident = kIdentAdministrateurPremiereConnexion;
    EXPECT_EQ(IdentSession(login.Jeton), static_cast<int32_t>(ident));
    const TGUID jeton = TGUID::DepuisTexte(login.Jeton);
    EXPECT_FALSE(jeton.EstNul());
    const size_t demandes = FGestionnaireBase ? FGestionnaireBase->Demandes.size() : 0;
    ASSERT_EQ(demandes, c.Demande ? 1u : 0u);
    if (c.Demande) {
      const TGestionnaireLoginJetonsNotes::TDemande& demande = FGestionnaireBase->Demandes.front();
      EXPECT_EQ(demande.Genre, gsClientExecutable);
      EXPECT_EQ(demande.Ident, ident);
      EXPECT_EQ(demande.StatutDemande, DemandeModif);
      EXPECT_EQ(demande.Statut, AutoriseModif);
      EXPECT_EQ(demande.Protocole, PL_Quorlane);
      EXPECT_EQ(demande.Mode, ML_ModeAdministratif);
      EXPECT_TRUE(demande.NouveauJeton);
      EXPECT_EQ(demande.CreerSession, c.SessionDistante);
      if (!FGestionnaireBase->Lever) {
        EXPECT_EQ(demande.Jeton, jeton);
      }
    }
    const IPtr<ISessionUtilisateur> distante = FSessionsBase.Gestion->GetSession(jeton);
    ASSERT_EQ(distante != nullptr, c.SessionDistante);
    if (distante) {
      EXPECT_EQ(distante->GetDescripteurAcces().IdentUtilisateur, static_cast<int32_t>(ident));
    }
  }
}

// The other reserved identifier (a service made without the first-connection
// flag) gets no session: the controller gives it no right. The refusal does
// not block the console, which may then log in with a password.
TEST_F(ServiceASAuthentification, SeLoguerRefusesTheOtherReservedIdentifier) {
  TypeUtilisateur admin = Table()->GetArticle(Admin);
  admin.FonctionsUtilisateur.Exclure(FU_SuperAdministrateur);
  Table()->ModifierArticle(Admin, admin);
  FPremiereConnexion = false;
  const TConsole console = NouvelleConsole();
  TOctets donnees;
  ASSERT_TRUE(Appeler(console, [&] { static_cast<void>(Service().AuthentificationNecessaire(false, donnees)); }));
  ASSERT_FALSE(donnees.empty());
  const TLogin login = Loguer(console, donnees);
  EXPECT_FALSE(login.Ok);
  EXPECT_TRUE(login.Jeton.empty());
  EXPECT_EQ(login.Refus, kDroitsInsuffisants);
  EXPECT_FALSE(Bloquee(console));
  EXPECT_TRUE(Loguer(console, DonneesAuthentifiees(console, u"élodie.martin", u"mot-de-passe")).Ok);
}

// The user base's interlocutor is the published one of role 8, or the one
// connected to the published relay: ready when active with a user in the
// base, waiting otherwise.
TEST_F(ServiceASAuthentification, BaseUtilisateursPreteLooksForThePublishedUserBase) {
  {
    TPublicationInterlocuteurs publication;
    EXPECT_EQ(Service().BaseUtilisateursPrete(), EBUP_NonConnecte);
    const IPtr<TInterlocuteur> base = InterlocuteurBase(kRolesInterlocuteurBaseConsole, false);
    publication.Registre->Publier(IPtr<IInterlocuteur>(base));
    base->Activer(true);
    EXPECT_EQ(Service().BaseUtilisateursPrete(), EBUP_Prete);
    base->Activer(false);
    EXPECT_EQ(Service().BaseUtilisateursPrete(), EBUP_EnAttente);
  }
  TPublicationInterlocuteurs publication;
  const IPtr<TInterlocuteur> relais = Nouveau(kRolesRelaisBaseConsole, nullptr);
  publication.Registre->Publier(IPtr<IInterlocuteur>(relais));
  EXPECT_EQ(Service().BaseUtilisateursPrete(), EBUP_NonConnecte);
  const IPtr<TInterlocuteur> base = InterlocuteurBase(kRolesInterlocuteurBaseConsole, false);
  base->Activer(true);
  relais->AjouterInfosInterlocuteursConnectes(
      IPtr<IInterlocuteur>(base), base->GetInfosInterlocuteursConnectes(IPtr<IInterlocuteur>(relais), true), false);
  EXPECT_EQ(Service().BaseUtilisateursPrete(), EBUP_Prete);
}

}  // namespace
}  // namespace ql::test_ServiceASAuthentification

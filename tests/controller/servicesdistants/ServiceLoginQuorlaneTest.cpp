// The own-method login service driven as a product client drives it: each
// call is a request of a real client interlocutor to the controller's
// interlocutor over an in-memory channel, on the real own-method manager,
// session manager and user base. A blocked caller's next request never
// reaches the controller's services.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"
#include "controller/logins/GestionnairesIdentificationQuorlane.h"
#include "controller/logins/LogueursElementairesControleur.h"
#include "controller/logins/MemorisationLoginsServices.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/invocation/services/SerialisateurFormeDistante.h"
#include "framework/texte/ConversionChaine.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/FixtureDoree.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesdistants/ClientsControleurDeTest.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_ServiceLoginQuorlane {
namespace {

using test::TClientDistant;

constexpr char16_t kLogin[] = u"Élodie.Martin";
constexpr char16_t kMotDePasse[] = u"mot-de-passe";

// The people's sequence: a client in administration mode by the standard
// method.
class TLogueurClientStandard : public TLogueurCompletQuorlane {
 public:
  explicit TLogueurClientStandard(const IPtr<IGestionBaseUtilisateurs>& AGestionBase)
      : TLogueurCompletQuorlane(std::make_unique<TLogueurElementaireClientModeAdministratif>(
                                    AGestionBase, nullptr, false, CSC_Quorlane, nullptr),
                                Creer<TGestionnaireIdentificationQuorlane>(AGestionBase), nullptr) {}
  bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                      TypeMethodeDeLogin AMethodeDeLogin) override {
    return AGenreClient == KAP_Client && AModeDeLogin == ML_ModeAdministratif && AMethodeDeLogin == ML_Standard;
  }
};

// The server processes' sequence: the automatic method, whatever the client.
class TLogueurServiceAuto : public TLogueurCompletQuorlane {
 public:
  TLogueurServiceAuto(const IPtr<IGestionBaseUtilisateurs>& AGestionBase, IPtr<IMemorisationLoginsServices> AMemoire)
      : TLogueurCompletQuorlane(std::make_unique<TLogueurElementaireClientModeAdministratif>(
                                    AGestionBase, nullptr, false, CSC_Quorlane, nullptr),
                                Creer<TGestionnaireIdentificationQuorlaneAutomatique>(
                                    AGestionBase, std::move(AMemoire), kGenreIdentificationServeursDonnees),
                                nullptr) {}
  bool EstConcernePar(TypeGenreApplicationQuorlane, TypeModeDeLogin AModeDeLogin,
                      TypeMethodeDeLogin AMethodeDeLogin) override {
    return AModeDeLogin == ML_ModeAdministratif && AMethodeDeLogin == ML_ServiceAuto;
  }
};

// What one client holds during its login: the typed login, the login data,
// the identification's answer.
struct TLogin {
  String Login;
  std::vector<uint8_t> Donnees;
  TypeReponseIdentificationUtilisateurLoginQuorlane Identification;

  // The key that answers the authentication challenge with APassword.
  IPtr<IChiffreur> CleAuthentification(StringView AMotDePasse) const {
    return test::ChiffreurAuthentificationQuorlane(Login, AMotDePasse, Identification);
  }
};

class ServiceLoginQuorlane : public ::testing::Test, protected test::TClientsControleurDeTest {
 protected:
  ServiceLoginQuorlane() {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(kLogin);
    utilisateur.Nom = u"Martin";
    utilisateur.Prenom = u"Élodie";
    utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(String(kMotDePasse)));
    Elodie = Table()->CreerArticle(utilisateur);
    const IPtr<IGestionBaseUtilisateurs> base(FSessions.GestionBase);
    Gestionnaire =
        Creer<TGestionnaireLoginServeurQuorlane>(Creer<TGestionCallbackPasserellesLogin>(nullptr), base,
                                                 Creer<TGestionEvenementsLogin>(), nullptr, FSessions.Gestion);
    Gestionnaire->AjouterLogueur(std::make_unique<TLogueurClientStandard>(base));
    Gestionnaire->AjouterLogueur(std::make_unique<TLogueurServiceAuto>(base, Memoire));
    Service = CreerService<TServiceLoginQuorlane>(
        Controleur->GetServices(), IPtr<IAccesseurLectureSessionCourante>(SessionCourante),
        IPtr<IInterlocuteur>(Controleur), IPtr<IGestionnaireLoginServeurQuorlane>(Gestionnaire), Journal, Memoire,
        Horloge);
  }
  ~ServiceLoginQuorlane() override {
    FermerClients();
    Controleur->Fermer();
  }

  TXiUtilisateur* Table() { return FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>(); }


  TLogin Initialiser(const TClientDistant& AClient, String ALogin, TypeMethodeDeLogin AMethode = ML_Standard,
                     const String& AService = {}) {
    TLogin login{std::move(ALogin), {}, {}};
    EXPECT_TRUE(Appeler(AClient, [&] {
      login.Donnees = Service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif, AMethode, AService,
                                                GBD_BasePubliee, u"base-1", 0);
    }));
    return login;
  }
  // The identification with ALogin's data, answering its challenge with
  // the typed login's key.
  bool Identifier(const TClientDistant& AClient, TLogin& ALogin) {
    const std::vector<uint8_t> reponse =
        ChiffreurDepuisLogin(TypeLoginOffusque(ALogin.Login))->Chiffrer(ALogin.Donnees);
    return Appeler(AClient, [&] { ALogin.Identification = Service->IdentifierUtilisateur(ALogin.Donnees, reponse); });
  }
  std::vector<uint8_t> Authentifier(const TClientDistant& AClient, TLogin& ALogin, StringView AMotDePasse) {
    const std::vector<uint8_t> reponse = ALogin.CleAuthentification(AMotDePasse)->Chiffrer(ALogin.Donnees);
    std::vector<uint8_t> resultat;
    (void)Appeler(AClient, [&] { resultat = Service->AuthentifierUtilisateur(ALogin.Donnees, reponse); });
    return resultat;
  }
  struct TSeLoguer {
    TypeResultatReponseLogin Resultat = RRL_LoginOk;
    TypeStatutConnexion Statut = AutoriseModif;
    TGUID Jeton = QL_GUID("{00000000-0000-0000-0000-0000000000FF}");
  };
  TSeLoguer SeLoguer(const TClientDistant& AClient, const std::vector<uint8_t>& ADonnees) {
    TSeLoguer reponse;
    (void)Appeler(AClient, [&] {
      bool retrograde = true;
      TypeInfosIHMSecurisationCompte infos;
      reponse.Resultat =
          Service->SeLoguer(DemandeModif, DJ_Oui, TGUID{}, TypeMotDePasseOffusque(u"POSTE-1"), {},
                            TypeMotDePasseOffusque(), ADonnees, reponse.Statut, retrograde, reponse.Jeton, infos);
    });
    return reponse;
  }
  // A client that went through the four calls, and its token.
  TGUID LoginComplet(const TClientDistant& AClient) {
    TLogin login = Initialiser(AClient, kLogin);
    EXPECT_TRUE(Identifier(AClient, login));
    EXPECT_FALSE(Authentifier(AClient, login, kMotDePasse).empty());
    const TSeLoguer reponse = SeLoguer(AClient, login.Donnees);
    EXPECT_EQ(reponse.Resultat, RRL_LoginOk);
    return reponse.Jeton;
  }

  // The current session of a call: a client session of AGenre for the user
  // of number ANumero.
  void SessionDe(TypeGenreApplicationQuorlane AGenre, uint32_t ANumero) {
    TypeCreationSessionClientExecutable creation;
    creation.Produit = PQL_KX;
    creation.GenreApplication = AGenre;
    creation.IdInterlocuteur = CreerGUID();
    creation.Acces.IdentUtilisateur = static_cast<int32_t>(Table()->GetIdent(ANumero));
    SessionCourante->Session = FSessions.Gestion->CreerSessionClientExecutable(creation);
  }

  test::TSessionsControleurDeTest FSessions;
  test::TFichierParametresDeTest FFichier;
  const IPtr<IMemorisationLoginsServices> Memoire = Creer<TMemorisationLoginsServices>(FFichier.Ouvrir());
  const IPtr<TAccesseurSessionDeTest> SessionCourante = Creer<TAccesseurSessionDeTest>();
  const IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TGestionnaireLoginServeurQuorlane> Gestionnaire;
  IPtr<TServiceLoginQuorlane> Service;
  uint32_t Elodie = 0;                 // the user's number in the table
};

// The four calls: the authentication answer, deciphered with the client's
// own key, names the user and the key just set on the client's channel; the
// last call opens the client's session and gives its token; the logout
// closes it and removes the channel's key.
TEST_F(ServiceLoginQuorlane, AClientLogsInInFourCallsAndOut) {
  TClientDistant& client = NouveauClient();
  TLogin login = Initialiser(client, kLogin);
  ASSERT_TRUE(Identifier(client, login));
  EXPECT_FALSE(login.Identification.AleaPourEmpreinteMotDePasse.empty());
  const std::vector<uint8_t> reponse = Authentifier(client, login, kMotDePasse);
  ASSERT_FALSE(reponse.empty());
  const std::vector<uint8_t> clair = login.CleAuthentification(kMotDePasse)->Dechiffrer(reponse);
  ASSERT_FALSE(client.Canal->CoteB->Cles.empty());
  TypeReponseAuthentificationUtilisateur attendue;
  attendue.GenreUtilisateur = GU_BaseUti;
  attendue.IdentUtilisateur = Table()->GetIdent(Elodie);
  attendue.SecretChiffrement = client.Canal->CoteB->Cles.back();
  EXPECT_EQ(clair, attendue.VersOctets());

  const TSeLoguer loguer = SeLoguer(client, login.Donnees);
  EXPECT_EQ(loguer.Resultat, RRL_LoginOk);
  EXPECT_NE(loguer.Statut, NonAutorise);
  EXPECT_NE(loguer.Jeton, TGUID{});
  EXPECT_FALSE(EstBloque(client));

  // The client's session.
  std::vector<TGUID> sessions;
  for (const IPtr<ISessionUtilisateur>& session : FSessions.Gestion->GetSessions({gsClientExecutable}))
    if (session->GetIdInterlocuteur() == client.Interlocuteur->GetIdentifiant())
      sessions.push_back(session->GetIdSession());
  ASSERT_EQ(sessions.size(), 1u);
  // Named by the token the login obtained.
  EXPECT_EQ(sessions[0], loguer.Jeton);
  const TGUID jeton = sessions[0];
  // A null session closes nothing; a logout closes the client's session;
  // both remove the channel's key.
  ASSERT_TRUE(Appeler(client, [&] { Service->SeDeloguer(TGUID{}); }));
  EXPECT_TRUE(FSessions.Gestion->GetSession(jeton));
  EXPECT_EQ(client.Canal->CoteB->Cles.back(), std::vector<uint8_t>{});
  ASSERT_TRUE(Appeler(client, [&] { Service->SeDeloguer(jeton); }));
  EXPECT_FALSE(FSessions.Gestion->GetSession(jeton));
}

// A product client names its session in its calls by the token its login
// obtained (the 16 bytes of the session's annex data): its calls run in that
// session. A token no login gave names nothing and the call is refused
// before it runs.
TEST_F(ServiceLoginQuorlane, TheTokenNamesTheSessionOfTheClientsCalls) {
  TClientDistant& client = NouveauClient();
  const TGUID jeton = LoginComplet(client);
  ASSERT_NE(jeton, TGUID{});
  Controleur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(FSessions.Gestion, true));
  // A request of the client naming ASession; the session current while it
  // ran, or nothing when it did not run.
  const auto appelerSous = [&](const TGUID& ASession) -> std::optional<TGUID> {
    std::optional<TGUID> courante;
    Action->Action = [&](const IPtr<IInterlocuteur>&) {
      courante = FSessions.Gestion->GetContexteSessionCourante().IdSession;
    };
    const auto* octets = reinterpret_cast<const uint8_t*>(&ASession);
    client.Interlocuteur->RouterRequete(client.Id(), Controleur->GetIdentifiant(), 0, 0, kGuidAction, 3, {},
                                        std::vector<uint8_t>(octets, octets + sizeof(TGUID)));
    return courante;
  };
  EXPECT_EQ(appelerSous(jeton), jeton);
  EXPECT_EQ(appelerSous(CreerGUID()), std::nullopt);
  EXPECT_EQ(appelerSous(jeton), jeton);
  Controleur->SetGestionDonneesAnnexes(nullptr);
}

// The last call opens nothing for login data that did not go through a
// successful authentication, that is damaged or expired, or that another
// client started: that caller is blocked, and the data's own client is not.
TEST_F(ServiceLoginQuorlane, SeLoguerOpensNothingWithoutACompletedAuthentication) {
  struct TCas {
    const char* Nom;
    std::function<std::vector<uint8_t>(TClientDistant&, TClientDistant&)> Donnees;
  };
  const TCas cas[] = {
      {"right after InitialiserLogin",
       [&](TClientDistant& c, TClientDistant&) { return Initialiser(c, kLogin).Donnees; }},
      {"after a successful identification only",
       [&](TClientDistant& c, TClientDistant&) {
         TLogin login = Initialiser(c, kLogin);
         EXPECT_TRUE(Identifier(c, login));
         return login.Donnees;
       }},
      {"after a failed authentication",
       [&](TClientDistant& c, TClientDistant&) {
         TLogin login = Initialiser(c, kLogin);
         EXPECT_TRUE(Identifier(c, login));
         EXPECT_TRUE(Authentifier(c, login, u"devine").empty());
         return login.Donnees;
       }},
      {"with an authenticated login data of another client",
       [&](TClientDistant&, TClientDistant& autre) {
         TLogin login = Initialiser(autre, kLogin);
         EXPECT_TRUE(Identifier(autre, login));
         EXPECT_FALSE(Authentifier(autre, login, kMotDePasse).empty());
         return login.Donnees;
       }},
      {"with damaged login data",
       [&](TClientDistant& c, TClientDistant&) {
         TLogin login = Initialiser(c, kLogin);
         EXPECT_TRUE(Identifier(c, login));
         EXPECT_FALSE(Authentifier(c, login, kMotDePasse).empty());
         login.Donnees[login.Donnees.size() / 2] ^= 1;
         return login.Donnees;
       }},
      {"with authenticated login data 30 s later",
       [&](TClientDistant& c, TClientDistant&) {
         TLogin login = Initialiser(c, kLogin);
         EXPECT_TRUE(Identifier(c, login));
         EXPECT_FALSE(Authentifier(c, login, kMotDePasse).empty());
         Horloge->Maintenant += kDureeValiditeDonneesLoginMs + 1;
         return login.Donnees;
       }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TClientDistant& client = NouveauClient();
    TClientDistant& autre = NouveauClient();
    const std::vector<uint8_t> donnees = c.Donnees(client, autre);
    const size_t sessions = FSessions.Gestion->GetSessions(TypeGenresSession{gsClientExecutable}).size();
    const TSeLoguer reponse = SeLoguer(client, donnees);
    EXPECT_EQ(reponse.Resultat, RRL_LoginInconnu);
    EXPECT_EQ(reponse.Statut, NonAutorise);
    EXPECT_EQ(reponse.Jeton, TGUID{});
    EXPECT_EQ(FSessions.Gestion->GetSessions(TypeGenresSession{gsClientExecutable}).size(), sessions);
    EXPECT_TRUE(EstBloque(client));
    EXPECT_FALSE(EstBloque(autre));
    FermerClients();
  }
}

// Login data handed by one client to another blocks the second at each
// step, and leaves the first free to go on.
TEST_F(ServiceLoginQuorlane, LoginDataOfAnotherClientBlocksAtEveryStep) {
  struct TCas {
    const char* Nom;
    bool Identifie;
    std::function<void(TClientDistant&, TLogin&)> Etape;
  };
  const TCas cas[] = {
      {"identification", false, [&](TClientDistant& c, TLogin& l) { (void)Identifier(c, l); }},
      {"authentication", true,
       [&](TClientDistant& c, TLogin& l) { EXPECT_TRUE(Authentifier(c, l, kMotDePasse).empty()); }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TClientDistant& proprietaire = NouveauClient();
    TClientDistant& intrus = NouveauClient();
    TLogin login = Initialiser(proprietaire, kLogin);
    if (c.Identifie) {
      ASSERT_TRUE(Identifier(proprietaire, login));
    }
    TLogin copie = login;
    c.Etape(intrus, copie);
    EXPECT_TRUE(EstBloque(intrus));
    if (!c.Identifie) {
      ASSERT_TRUE(Identifier(proprietaire, login));
    }
    EXPECT_FALSE(Authentifier(proprietaire, login, kMotDePasse).empty());
    EXPECT_EQ(SeLoguer(proprietaire, login.Donnees).Resultat, RRL_LoginOk);
    FermerClients();
  }
}

// A second identification with the data a first one returned blocks the
// caller, after an unknown login as after a known one; an unknown login is
// answered with a salt of a known login's shape, leaves the data
// unidentified and authenticates nobody.
TEST_F(ServiceLoginQuorlane, IdentificationIsOnceAndAnUnknownLoginLooksKnown) {
  TClientDistant& client = NouveauClient();
  TLogin connu = Initialiser(client, kLogin);
  ASSERT_TRUE(Identifier(client, connu));
  TLogin inconnu = Initialiser(client, u"personne");
  ASSERT_TRUE(Identifier(client, inconnu));
  const String& aleaConnu = connu.Identification.AleaPourEmpreinteMotDePasse;
  const String& aleaInconnu = inconnu.Identification.AleaPourEmpreinteMotDePasse;
  EXPECT_EQ(aleaInconnu.size(), aleaConnu.size());
  EXPECT_EQ(aleaInconnu.substr(aleaInconnu.size() - 8), aleaConnu.substr(aleaConnu.size() - 8));
  EXPECT_NO_THROW((void)TypeMotDePasseOffusque::CreateHexa(aleaInconnu).GetValeur());
  EXPECT_EQ(inconnu.Identification.ModeComparaisonLogin, 4u);
  EXPECT_NE(aleaInconnu, aleaConnu);
  // The unknown login's data authenticates nobody.
  EXPECT_TRUE(Authentifier(client, inconnu, kMotDePasse).empty());
  EXPECT_FALSE(EstBloque(client));

  // Once identified, known or not, the data is not identified again.
  for (const String& login : {String(kLogin), String(u"personne")}) {
    SCOPED_TRACE(StringVersUtf8(login));
    TClientDistant& autreClient = NouveauClient();
    TLogin essai = Initialiser(autreClient, login);
    ASSERT_TRUE(Identifier(autreClient, essai));
    const std::vector<uint8_t> avant = essai.Donnees;
    essai.Login = kLogin;
    (void)Identifier(autreClient, essai);
    EXPECT_TRUE(EstBloque(autreClient));
    EXPECT_EQ(essai.Identification.AleaPourEmpreinteMotDePasse, u"");
    EXPECT_EQ(essai.Donnees, avant);
  }
}

// The identification's cipher is good for one authentication within 30 s.
TEST_F(ServiceLoginQuorlane, TheAuthenticationCipherIsUsedOnceWithinThirtySeconds) {
  struct TCas {
    const char* Nom;
    std::function<void(TClientDistant&, TLogin)> Avant;  // on a copy of the identified data
    int64_t Attente;
    bool Authentifie;
  };
  const TCas cas[] = {
      {"at once", nullptr, 0, true},
      {"on the last millisecond", nullptr, kDureeValiditeChiffreurDefiMs, true},
      {"a wrong password first",
       [&](TClientDistant& c, TLogin l) { EXPECT_TRUE(Authentifier(c, l, u"devine").empty()); }, 0, false},
      {"the right password first",
       [&](TClientDistant& c, TLogin l) { EXPECT_FALSE(Authentifier(c, l, kMotDePasse).empty()); }, 0, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TClientDistant& client = NouveauClient();
    TLogin login = Initialiser(client, kLogin);
    ASSERT_TRUE(Identifier(client, login));
    if (c.Avant) c.Avant(client, login);
    Horloge->Maintenant += c.Attente;
    EXPECT_EQ(Authentifier(client, login, kMotDePasse).empty(), !c.Authentifie);
    EXPECT_EQ(SeLoguer(client, login.Donnees).Resultat, c.Authentifie ? RRL_LoginOk : RRL_LoginInconnu);
    FermerClients();
  }
  // 30 s after the identification, the data and the cipher are both dead.
  TClientDistant& client = NouveauClient();
  TLogin login = Initialiser(client, kLogin);
  ASSERT_TRUE(Identifier(client, login));
  Horloge->Maintenant += kDureeValiditeChiffreurDefiMs + 1;
  EXPECT_TRUE(Authentifier(client, login, kMotDePasse).empty());
  EXPECT_TRUE(EstBloque(client));
}

// The journal names the steps and their results, never the login data, a
// salt, a challenge's answer or the channel's key.
TEST_F(ServiceLoginQuorlane, TheJournalHoldsNoSecretOfTheLogin) {
  TClientDistant& client = NouveauClient();
  TLogin login = Initialiser(client, kLogin);
  std::vector<std::vector<uint8_t>> secrets{login.Donnees};
  ASSERT_TRUE(Identifier(client, login));
  secrets.push_back(login.Donnees);
  const std::vector<uint8_t> reponse = Authentifier(client, login, kMotDePasse);
  secrets.insert(secrets.end(), {reponse, login.Donnees, client.Canal->CoteB->Cles.back()});
  EXPECT_EQ(SeLoguer(client, login.Donnees).Resultat, RRL_LoginOk);

  std::string lignes;
  for (const String& ligne : Journal->Lignes) lignes += StringVersUtf8(ligne) + "\n";
  EXPECT_NE(lignes.find("TServiceLoginQuorlane.DemanderIdentification ("), std::string::npos);
  EXPECT_NE(lignes.find("TServiceLoginQuorlane.DemanderAuthentification () Result="), std::string::npos);
  EXPECT_NE(lignes.find("TServiceLogin.SeLoguer (AStatutObtenu="), std::string::npos);
  std::vector<std::string> interdits{
      StringVersUtf8(login.Identification.AleaPourEmpreinteMotDePasse),
      StringVersUtf8(Table()->GetArticle(Elodie).SecretAuthentification.GetAlea().GetValeur())};
  for (const std::vector<uint8_t>& octets : secrets) {
    ASSERT_FALSE(octets.empty());
    interdits.emplace_back(octets.begin(), octets.end());
    interdits.push_back(StringVersUtf8(TableauOctetsEnHexa(octets, true)));
    interdits.push_back(StringVersUtf8(TableauOctetsEnHexa(octets, false)));
  }
  for (const std::string& interdit : interdits) EXPECT_EQ(lignes.find(interdit), std::string::npos) << interdit;
}

// A service login is stored only by a super-administrator's session of a
// server kind, and only for an existing server of that kind's set.
TEST_F(ServiceLoginQuorlane, OnlyASuperAdministratorStoresTheLoginOfAnExistingServer) {
  struct TCas {
    const char* Nom;
    TypeGenreApplicationQuorlane Genre;
    bool Super;
    const char16_t* Service;
    bool Refuse;
    bool StockeServeurDonnees;
    bool StockeServeurSecondaire;
  };
  TXiUtilisateur* utilisateurs = Table();
  TBaseXiUTI& base = *FSessions.GestionBase->GetBase();
  (void)base.GetTable<TXiServeurDonnees>()->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"SD-1", u"SD"));
  (void)base.GetTable<TXiServeurSecondaire>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurSecondaire(u"SS-1", u"SS", GSS_ServeurHttp, 1));
  const uint32_t super =
      utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"super", {FU_SuperAdministrateur}));
  const TCas cas[] = {
      {"a super-administrator's data server", KAP_ServeurDonnees, true, u"SD-1", false, true, false},
      {"a super-administrator's HTTP server", KAP_ServeurHttp, true, u"SS-1", false, false, true},
      {"a super-administrator's relay", KAP_Relais, true, u"SS-1", false, false, true},
      {"a plain user's data server", KAP_ServeurDonnees, false, u"SD-1", true, false, false},
      {"a plain user's relay", KAP_Relais, false, u"SS-1", true, false, false},
      {"an unknown data server", KAP_ServeurDonnees, true, u"SD-9", true, false, false},
      {"a secondary server as a data server", KAP_ServeurDonnees, true, u"SS-1", true, false, false},
      {"a data server as a secondary server", KAP_ServiceWeb, true, u"SD-1", true, false, false},
      {"a super-administrator's product client", KAP_Client, true, u"SD-1", false, false, false},
      {"a plain user's product client", KAP_Client, false, u"SD-1", true, false, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    test::TFichierParametresDeTest fichier;
    const IPtr<IMemorisationLoginsServices> memoire = Creer<TMemorisationLoginsServices>(fichier.Ouvrir());
    const IPtr<TServiceLoginQuorlane> service = CreerService<TServiceLoginQuorlane>(
        Controleur->GetServices(), IPtr<IAccesseurLectureSessionCourante>(SessionCourante),
        IPtr<IInterlocuteur>(Controleur), IPtr<IGestionnaireLoginServeurQuorlane>(Gestionnaire), Journal, memoire,
        Horloge);
    SessionDe(c.Genre, c.Super ? super : Elodie);
    String message;
    try {
      service->MemoriserInfosLoginService(c.Service, TypeLoginOffusque(u"Service.Login"),
                                          TypeMotDePasseOffusque(u"EMPREINTE"));
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.Refuse ? String(u"Droits insuffisants") : String());
    TypeInfosLoginService infos;
    EXPECT_EQ(memoire->TrouverInfosLoginServeurDonnees(c.Service, {}, {}, infos), c.StockeServeurDonnees);
    EXPECT_EQ(memoire->TrouverInfosLoginServeurSecondaire(c.Service, {}, {}, infos), c.StockeServeurSecondaire);
  }
  SessionCourante->Session = nullptr;
  EXPECT_EQ(MessageLeve([&] {
              Service->MemoriserInfosLoginService(u"SD-1", TypeLoginOffusque(u"Service.Login"),
                                                  TypeMotDePasseOffusque(u"EMPREINTE"));
            }),
            u"Droits insuffisants");
}

// A plain user who claims to be a data server cannot leave a login that
// the automatic method would log in as the super-administrator.
TEST_F(ServiceLoginQuorlane, APlainUsersServerSessionCannotOpenTheAutomaticLogin) {
  Table()->SetNumeroSPR(Table()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Admin.Systeme")));
  (void)FSessions.GestionBase->GetBase()->GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(u"SD-1", u"SD"));
  SessionDe(KAP_ServeurDonnees, Elodie);
  EXPECT_EQ(MessageLeve([&] {
              Service->MemoriserInfosLoginService(u"SD-1", TypeLoginOffusque(u"Intrus"), TypeMotDePasseOffusque(u"E"));
            }),
            u"Droits insuffisants");
  SessionCourante->Session = nullptr;
  TypeInfosLoginService infos;
  EXPECT_FALSE(Memoire->TrouverInfosLoginServeurDonnees(u"SD-1", {}, {}, infos));

  TClientDistant& client = NouveauClient();
  TLogin login = Initialiser(client, u"Intrus", ML_ServiceAuto, u"SD-1");
  ASSERT_TRUE(Identifier(client, login));
  EXPECT_EQ(login.Identification.ModeComparaisonLogin, 4u);
  EXPECT_TRUE(Authentifier(client, login, u"E").empty());
  EXPECT_EQ(SeLoguer(client, login.Donnees).Resultat, RRL_LoginInconnu);
}

// A token and a session of any user, without password, go only to an HTTP
// server's service login; any other caller is refused and nothing is made.
TEST_F(ServiceLoginQuorlane, OnlyAnHttpServersServiceLoginGetsALoginToken) {
  struct TCas {
    const char* Nom;
    bool Session;
    TypeGenreApplicationQuorlane Genre;
    bool SuperAdministrateur;
    bool Accepte;
  };
  const uint32_t super =
      Table()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Service.Http", {FU_SuperAdministrateur}));
  const TCas cas[] = {
      {"an HTTP server's service login", true, KAP_ServeurHttp, true, true},
      {"no session", false, KAP_ServeurHttp, true, false},
      {"a plain user claiming to be an HTTP server", true, KAP_ServeurHttp, false, false},
      {"a super-administrator's product client", true, KAP_Client, true, false},
      {"a super-administrator's data server", true, KAP_ServeurDonnees, true, false},
  };
  // The refusals are the serving list's, which checks the declared right
  // before the method runs: the service is served on one as the controller
  // serves it. The accepted call runs in a request of a real client, whose
  // interlocutor the token is made for.
  test::TClientBoucleLocale boucle(0x4);
  boucle.Services.SetVerificateurDroits(
      Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(SessionCourante)));
  static_cast<void>(CreerService<TServiceLoginQuorlane>(
      &boucle.Services, IPtr<IAccesseurLectureSessionCourante>(SessionCourante), IPtr<IInterlocuteur>(Controleur),
      IPtr<IGestionnaireLoginServeurQuorlane>(Gestionnaire), Journal, Memoire, Horloge));
  const IPtr<IServiceLoginQuorlane> distant = boucle.Service<IServiceLoginQuorlane>();
  ASSERT_TRUE(distant);
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TClientDistant& client = NouveauClient();
    SessionCourante->Session = nullptr;
    if (c.Session) SessionDe(c.Genre, c.SuperAdministrateur ? super : Elodie);
    const size_t sessions = FSessions.Gestion->GetSessions(TypeGenresSession{gsClientHttp}).size();
    TGUID jeton{};
    String message;
    const auto demander = [&](IServiceLoginQuorlane& AService) {
      try {
        AService.GetJetonLogin(gsClientHttp, PQL_KX, KAP_ServeurHttp, TypeVersion(), DemandeModif, AutoriseModif,
                               GU_BaseUti, Table()->GetIdent(super), PL_ViaServeurHttp, ML_ModeAdministratif, true,
                               true, u"Espace", jeton);
      } catch (const Exception& e) {
        message = e.Message();
      }
    };
    if (c.Accepte)
      ASSERT_TRUE(Appeler(client, [&] { demander(*Service); }));
    else
      demander(*distant);
    EXPECT_EQ(message, c.Accepte ? String() : String(u"Droits insuffisants"));
    EXPECT_EQ(jeton != TGUID{}, c.Accepte);
    EXPECT_EQ(FSessions.Gestion->GetSessions(TypeGenresSession{gsClientHttp}).size(), sessions + (c.Accepte ? 1 : 0));
    FermerClients();
  }
  SessionCourante->Session = nullptr;
}

// The remote description a client receives: the eight operations in order,
// offered to every kind of client, the steps before the session under the
// fixed key, the last step and the logout with their own options.
TEST_F(ServiceLoginQuorlane, TheRemoteDescriptionCarriesEachOperationsOptions) {
  test::TClientBoucleLocale client(0x4);
  static_cast<void>(CreerService<TServiceLoginQuorlane>(&client.Services, nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(client.Service<IServiceLoginQuorlane>());
  const IPtr<IAvecInfoServiceInvocable> proxy =
      Interroger<IAvecInfoServiceInvocable>(client.Proxies.GetProxy(IServiceLoginQuorlane::IID));
  ASSERT_TRUE(proxy);
  const IPtr<IInfoServiceInvocable> info = proxy->GetInfoService();
  const std::pair<const char16_t*, uint32_t> attendues[] = {
      {u"InitialiserLogin", 0x100},           {u"SeLoguer", 0x800000},
      {u"SeDeloguer", 0x20100},               {u"IdentifierUtilisateur", 0x100},
      {u"AuthentifierUtilisateur", 0x100},    {u"GetJetonLogin", 0},
      {u"FermerSessionUtilisateurDId", 0},    {u"MemoriserInfosLoginService", 0},
  };
  ASSERT_EQ(info->NombreMethodes(), 3 + static_cast<int32_t>(std::size(attendues)));
  for (size_t i = 0; i < std::size(attendues); ++i) {
    const TInfoMethodeServiceInvocable& methode = *info->GetMethode(static_cast<int32_t>(i) + 3);
    EXPECT_EQ(methode.Nom, attendues[i].first);
    EXPECT_EQ(methode.AutorisationsSpeciales, attendues[i].second) << StringVersUtf8(methode.Nom);
  }
  test::VerifierDescriptionContrat(client.Services, IServiceLoginQuorlane::IID, "contrats/IServiceLoginQuorlane.bin");
}

// The identification's answer as a product client reads it: each set of
// comparison options in two bytes (bit n for option n, little-endian), then
// the salt as a 32-bit byte count and its UTF-8 bytes; the two sets a login
// and a projected password are told, 4 and 20.
TEST(ReponseIdentificationLoginQuorlane, TheComparisonOptionsTravelAsTwoBytesEach) {
  const TypeReponseIdentificationUtilisateurLoginQuorlane reponse{
      CodeProtocoleModeComparaison(TCompareOptions{coIgnoreCase}),
      CodeProtocoleModeComparaison(kModeComparaisonMotDePasseProjete), u"A\u00C9"};
  EXPECT_EQ(reponse.ModeComparaisonLogin, 4u);
  EXPECT_EQ(reponse.ModeComparaisonMotDePasse, 20u);
  const IPtr<ISerialisateurParametre> serialisateur =
      SerialisateurFormeDistante(TypeInfo<TypeReponseIdentificationUtilisateurLoginQuorlane>());
  const std::vector<uint8_t> octets = test::OctetsEcrits(serialisateur, &reponse);
  EXPECT_EQ(octets, (std::vector<uint8_t>{0x04, 0x00, 0x14, 0x00, 0x03, 0x00, 0x00, 0x00, 'A', 0xC3, 0x89}));
  test::ComparerFixtureDoree("login/reponse_identification_quorlane.bin", octets);
  // Read back as the client reads it.
  test::TConteneurTenu conteneur(serialisateur, true);
  test::LireOctets(serialisateur, conteneur.Get(), octets);
  const auto& lue = conteneur.Comme<TypeReponseIdentificationUtilisateurLoginQuorlane>();
  EXPECT_EQ(ModeComparaisonDepuisCodeProtocole(lue.ModeComparaisonLogin), TCompareOptions{coIgnoreCase});
  EXPECT_EQ(ModeComparaisonDepuisCodeProtocole(lue.ModeComparaisonMotDePasse), kModeComparaisonMotDePasseProjete);
  EXPECT_EQ(lue.AleaPourEmpreinteMotDePasse, u"A\u00C9");
}

}  // namespace
}  // namespace ql::test_ServiceLoginQuorlane

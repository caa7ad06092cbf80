/*
 * Runs the login manager through a whole login: identification by challenge, authentication by a
 * second challenge, then the token, the session and their closing. TClient plays the remote side,
 * and TIdentification carries what the manager told it, from which it computes its answer. The
 * same client object and the cipher obtained at identification must serve for authentication,
 * because the challenges are random for each client. What the manager reports is observed through
 * a recording gateway, event subscribers and a journal, which all feed the comparisons.
 */
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/GestionnairesIdentificationQuorlane.h"
#include "controller/logins/LogueursElementairesControleur.h"
#include "controller/logins/MemorisationLoginsServices.h"
#include "data/sessions/InformationsSession.h"
#include "framework/base/Exception.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/security/CallbackPasserelleMuet.h"

namespace ql::test_GestionnaireLoginServeurQuorlane {
namespace {

// The fixture registers its recording gateway under this identifier. A null identifier in its
// place stands for a direct connection.
const TGUID kPasserelle = QL_GUID("{0D0D0D0D-0000-0000-0000-0000000000A1}");
const TGUID kInterlocuteur = QL_GUID("{AAAAAAAA-0000-0000-0000-000000000001}");
// Holds no session in these tests; it serves to show that another interlocutor cannot close one.
const TGUID kAutreInterlocuteur = QL_GUID("{AAAAAAAA-0000-0000-0000-000000000002}");
constexpr char16_t kServiceDonnees[] = u"SRV-D";
constexpr char16_t kLoginService[] = u"Service.Donnees";
constexpr char16_t kEmpreinteService[] = u"EMPREINTE-SERVICE-D";
// Élodie's login is compared without regard to case nor accents.
constexpr TCompareOptions kModeLoginElodie{coIgnoreCase, coIgnoreNonSpace};

// An own-method sequence of the client in administration mode for one login
// method: the controller's performer of that client and the identification
// manager given.
class TLogueurQuorlaneEssai : public TLogueurCompletQuorlane {
 public:
  TLogueurQuorlaneEssai(TypeMethodeDeLogin AMethode, const IPtr<IGestionBaseUtilisateurs>& AGestionBase,
                        IPtr<IGestionnaireIdentification> AIdentification)
      : TLogueurCompletQuorlane(std::make_unique<TLogueurElementaireClientModeAdministratif>(AGestionBase, nullptr,
                                                                                            false, CSC_Quorlane, nullptr),
                                std::move(AIdentification), nullptr),
        FMethode(AMethode) {}
  // All three values must match, so the standard and the automatic sequences of the fixture never
  // claim the same client, and neither claims a data server.
  bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                      TypeMethodeDeLogin AMethodeDeLogin) override {
    return AGenreClient == KAP_Client && AModeDeLogin == ML_ModeAdministratif && AMethodeDeLogin == FMethode;
  }

 private:
  TypeMethodeDeLogin FMethode;
};

// A sequence of another method, serving the data servers.
class TLogueurAutreMethode : public TLogueurComplet {
 public:
  // Looks at the kind of client alone, whatever the mode and the method. As it does not derive
  // from TLogueurCompletQuorlane, a client it claims has no challenge sequence.
  bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin, TypeMethodeDeLogin) override {
    return AGenreClient == KAP_ServeurDonnees;
  }
};

// What the gateway and the subscribers heard, one text per report:
// "<who> <channel> <result> [<user kind> <user> <identity>]", the
// subscribers adding "direct" or "passerelle".
std::string Texte(const String& ATexte) { return StringVersUtf8(ATexte); }
// Gives the enumerator's own name, such as RRL_LoginOk, so the expected reports can be written as
// plain text.
std::string Texte(TypeResultatReponseLogin AResultat) { return Texte(TypeInfo<TypeResultatReponseLogin>()->NomValeur(AResultat)); }

// Keeps the answers sent towards a gateway; the other callbacks are left to the mute base. The
// interlocutor is checked on arrival in the two challenge reports instead of being written into
// them.
class TPasserelleEnregistreuse : public test::TCallbackPasserelleMuet {
 public:
  void SignalerReponseIdentificationClient(const String& ANomCanal, const TGUID& AIdInterlocuteurLogin,
                                           TypeResultatReponseLogin AResultat, uint8_t AGenreUtilisateur,
                                           uint32_t AIdentUtilisateur, const String& AStrIdentite) override {
    EXPECT_EQ(AIdInterlocuteurLogin, kInterlocuteur);
    Rapports.push_back("identification " + Texte(ANomCanal) + " " + Texte(AResultat) + " " +
                       std::to_string(AGenreUtilisateur) + " " + std::to_string(AIdentUtilisateur) + " " +
                       Texte(AStrIdentite));
  }
  void SignalerReponseAuthentificationClient(const String& ANomCanal, const TGUID& AIdInterlocuteurLogin,
                                             TypeResultatReponseLogin AResultat) override {
    EXPECT_EQ(AIdInterlocuteurLogin, kInterlocuteur);
    Rapports.push_back("authentification " + Texte(ANomCanal) + " " + Texte(AResultat));
  }
  void SignalerReponseLoginClient(const TGUID& /*AIdInterlocuteurLogin*/, const String& ANomPoste,
                                  TypeProduitQuorlane /*AGenreProduit*/, TypeGenreApplicationQuorlane /*AGenreClient*/,
                                  const std::vector<uint32_t>& AVersion, TypeStatutConnexion /*AStatutDemande*/,
                                  TypeStatutConnexion /*AStatutObtenu*/, bool /*ARetrogradeEnConsult*/,
                                  uint8_t /*AGenreUtilisateur*/, uint32_t /*AIdentUtilisateur*/,
                                  TypeProtocoleLogin /*AProtocoleLogin*/, TypeModeDeLogin /*AModeDeLogin*/,
                                  const TGUID& /*AJetonLogin*/, bool /*ARelogin*/) override {
    // Joins the numbers with dots, none before the first: {2025, 8, 1} gives 2025.8.1.
    std::string version;
    for (const uint32_t numero : AVersion) version += (version.empty() ? "" : ".") + std::to_string(numero);
    PostesLogin.push_back(Texte(ANomPoste) + " " + version);
  }
  std::vector<std::string> Rapports;
  // "workstation version" of each login answer.
  std::vector<std::string> PostesLogin;
};

// The subscribers' view of the same answers. Unlike the gateway, they are also told of direct
// connections, so each report ends with the way the client came.
struct TAbonnes {
  static std::string Voie(bool AConnexionDirecte) { return AConnexionDirecte ? "direct" : "passerelle"; }
  void SurIdentification(const String& ANomCanal, const TGUID& AIdInterlocuteur, bool AConnexionDirecte,
                         uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur, const String& AStrIdentite,
                         TypeResultatReponseLogin AResultat) {
    EXPECT_EQ(AIdInterlocuteur, kInterlocuteur);
    Rapports.push_back("identification " + Texte(ANomCanal) + " " + Texte(AResultat) + " " +
                       std::to_string(AGenreUtilisateur) + " " + std::to_string(AIdentUtilisateur) + " " +
                       Texte(AStrIdentite) + " " + Voie(AConnexionDirecte));
  }
  void SurAuthentification(const String& ANomCanal, const TGUID& AIdInterlocuteur, bool AConnexionDirecte,
                           TypeResultatReponseLogin AResultat) {
    EXPECT_EQ(AIdInterlocuteur, kInterlocuteur);
    Rapports.push_back("authentification " + Texte(ANomCanal) + " " + Texte(AResultat) + " " +
                       Voie(AConnexionDirecte));
  }
  std::vector<std::string> Rapports;
};

// A journal in memory that follows its indentation.
class TJournalIndente : public tests::TJournalMemoire {
 public:
  void Indenter() override { ++Niveau; }
  void Desindenter() override { --Niveau; }
  // Back at 0 when every Indenter has had its Desindenter, which the tests check after normal
  // returns, refusals and an exception.
  int Niveau = 0;
};

// What IdentifierUtilisateur gave out.
struct TIdentification {
  TypeResultatReponseLogin Resultat = RRL_LoginOk;
  // The 99s, the modes and the salt below start at values the tests do not expect back, so an
  // output that the manager failed to write would show up in a comparison.
  uint8_t GenreUtilisateur = 99;
  uint32_t IdentDemandee = 99;
  uint32_t IdentPubliee = 99;
  TCompareOptions ModeLogin{coIgnoreNonSpace};
  TCompareOptions ModeMotDePasse{coIgnoreNonSpace};
  TypeMotDePasseOffusque Alea{u"avant"};
  IPtr<IChiffreur> Chiffreur;
};

// The client's side: the identification challenge (drawn by the login
// service) answered with the typed login's key, then the authentication
// challenge answered with the key of the typed login, under the mode it was
// told, and the fingerprint of the typed password with the salt it was told.
struct TClient {
  // Declaration order matters: the constructor computes ReponseIdentification from Login and
  // DefiIdentification, which must therefore be initialised before it.
  String Login;
  std::vector<uint8_t> DefiIdentification = OctetsAleatoires(16);
  std::vector<uint8_t> ReponseIdentification;
  std::vector<uint8_t> DefiAuthentification = OctetsAleatoires(16);

  // The identification answer is the challenge encrypted with a key taken from the login alone; no
  // password is involved at this stage.
  explicit TClient(String ALogin)
      : Login(std::move(ALogin)),
        ReponseIdentification(ChiffreurDepuisLogin(TypeLoginOffusque(Login))->Chiffrer(DefiIdentification)) {}

  // Both sides must derive the same key, so the login takes the comparison mode the manager
  // announced. Under a mode ignoring case and accents, ELODIE.martin then serves as well as
  // Élodie.Martin. The fingerprint is passed in ready made, which suits a client that holds one
  // and no password.
  std::vector<uint8_t> ReponseAvecEmpreinte(const TIdentification& AIdentification,
                                            const TypeMotDePasseOffusque& AEmpreinte) const {
    TypeLoginOffusque login(Login);
    login.ModeComparaison = AIdentification.ModeLogin;
    return ChiffreurDepuisLoginEtMotDePasse(login, AEmpreinte)->Chiffrer(DefiAuthentification);
  }
  // For a person typing a password: the fingerprint is first computed with the announced salt, and
  // the last argument is true when the announced password mode holds at least one option.
  std::vector<uint8_t> Reponse(const TIdentification& AIdentification, StringView AMotDePasse) const {
    return ReponseAvecEmpreinte(AIdentification,
                                CalculerEmpreinteMotDePasse(TypeMotDePasseOffusque(String(AMotDePasse)),
                                                            AIdentification.Alea,
                                                            !AIdentification.ModeMotDePasse.EstVide()));
  }
};

// The manager of the own method over the controller's sessions and user
// base, with a sequence of each method: people by the standard method, the
// data servers' service by the automatic one (its login memorised in a real
// settings file). Users: Élodie (a password), Noé (no password), the SPR.
class GestionnaireLoginServeurQuorlane : public ::testing::Test {
 protected:
  // Connects the recorders, then fills the user base and the settings, and builds the manager
  // last, over data already in place.
  GestionnaireLoginServeurQuorlane() {
    auto& invocateurs = FEvenements->GetGestionnaireInvocateurs();
    invocateurs.GetInvocateur<TEvenementReponseIdentificationServeur>()->AjouterAbonne(
        TEvenementReponseIdentificationServeur::De<&TAbonnes::SurIdentification>(&FAbonnes));
    invocateurs.GetInvocateur<TEvenementReponseAuthentificationServeur>()->AjouterAbonne(
        TEvenementReponseAuthentificationServeur::De<&TAbonnes::SurAuthentification>(&FAbonnes));
    // Reports reach FPasserelle only for calls that name kPasserelle.
    FCallbacks->EnregistrerCallback(kPasserelle, FPasserelle);
    Elodie = CreerUtilisateur(u"Élodie.Martin", u"Martin", u"Élodie", u"mot-de-passe", kModeLoginElodie);
    Noe = CreerUtilisateur(u"Noé", u"Durand", u"Noé", {});
    const uint32_t spr = CreerUtilisateur(u"Admin.Systeme", u"Système", u"Admin", u"secret-spr");
    // The automatic method identifies the service as this user, so the SPR number must be set
    // before that method is tried.
    Table()->SetNumeroSPR(spr);
    // What is memorised is a fingerprint, not a password: the service client encrypts with it
    // directly.
    FMemoire->MemoriserInfosLoginServeurDonnees(kServiceDonnees, TypeLoginOffusque(kLoginService),
                                                TypeMotDePasseOffusque(kEmpreinteService));
    FGestionnaire = Gestionnaire(FJournal);
  }

  TXiUtilisateur* Table() { return FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>(); }
  // Returns the article number, not the ident that the manager reports: the tests go through
  // GetIdent to get from one to the other. An empty password leaves the secret without one, which
  // is how Noé is made.
  uint32_t CreerUtilisateur(String ALogin, String ANom, String APrenom, String AMotDePasse,
                            TCompareOptions AModeLogin = {}) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ALogin));
    utilisateur.SecretAuthentification.Login.ModeComparaison = AModeLogin;
    utilisateur.Nom = std::move(ANom);
    utilisateur.Prenom = std::move(APrenom);
    if (!AMotDePasse.empty())
      utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(AMotDePasse));
    return Table()->CreerArticle(utilisateur);
  }
  // Builds a manager on the fixture's shared sessions, callbacks and events, so a second one
  // differs from FGestionnaire by its journal alone. It gets three sequences: standard, automatic,
  // and one of another method for the data servers.
  IPtr<TGestionnaireLoginServeurQuorlane> Gestionnaire(IPtr<ICustomJournal> AJournal) {
    const IPtr<IGestionBaseUtilisateurs> base(FSessions.GestionBase);
    auto gestionnaire = Creer<TGestionnaireLoginServeurQuorlane>(FCallbacks, base, FEvenements, std::move(AJournal),
                                                                 FSessions.Gestion);
    gestionnaire->AjouterLogueur(std::make_unique<TLogueurQuorlaneEssai>(
        ML_Standard, base, Creer<TGestionnaireIdentificationQuorlane>(base)));
    // This sequence identifies against the logins memorised in FMemoire, which is why it needs
    // more than the user base.
    gestionnaire->AjouterLogueur(std::make_unique<TLogueurQuorlaneEssai>(
        ML_ServiceAuto, base,
        Creer<TGestionnaireIdentificationQuorlaneAutomatique>(base, FMemoire, kGenreIdentificationServeursDonnees)));
    gestionnaire->AjouterLogueur(std::make_unique<TLogueurAutreMethode>());
    return gestionnaire;
  }

  // Gathers the many output parameters into one value. The service name is passed for the
  // automatic method alone, and FGestionnaire is used unless another manager is given.
  TIdentification Identifier(const TClient& AClient, const TGUID& APasserelle,
                             TypeMethodeDeLogin AMethode = ML_Standard, TypeGenreApplicationQuorlane AGenre = KAP_Client,
                             TGestionnaireLoginServeurQuorlane* AGestionnaire = nullptr) {
    TIdentification identification;
    identification.Resultat = (AGestionnaire != nullptr ? AGestionnaire : FGestionnaire.Get())
                                  ->IdentifierUtilisateur(u"canal", APasserelle, kInterlocuteur, AGenre,
                                                          AClient.DefiIdentification, AClient.ReponseIdentification,
                                                          ML_ModeAdministratif, AMethode,
                                                          AMethode == ML_ServiceAuto ? kServiceDonnees : u"",
                                                          GBD_BasePubliee, u"base-1", identification.GenreUtilisateur,
                                                          identification.IdentDemandee, identification.IdentPubliee,
                                                          identification.ModeLogin, identification.ModeMotDePasse,
                                                          identification.Alea, identification.Chiffreur);
    return identification;
  }
  // Sends the client's current challenge with the answer and the cipher given at identification. A
  // test can alter any of the three to provoke a refusal.
  TypeResultatReponseLogin Authentifier(const TClient& AClient, const std::vector<uint8_t>& AReponse,
                                        const IPtr<IChiffreur>& AChiffreur, const TGUID& APasserelle,
                                        TGestionnaireLoginServeurQuorlane* AGestionnaire = nullptr) {
    return (AGestionnaire != nullptr ? AGestionnaire : FGestionnaire.Get())
        ->AuthentifierUtilisateur(kInterlocuteur, u"canal", APasserelle, AClient.DefiAuthentification, AReponse,
                                  AChiffreur);
  }
  // Builds the identity as the reports show it, for example Martin Élodie (Élodie.Martin).
  static String Identite(const char16_t* ANomAffiche, const char16_t* ALogin) {
    return String(ANomAffiche) + u" (" + ALogin + u")";
  }

  // The subscriptions keep a bare pointer to this object. Declared first, it is destroyed after
  // the other members, so the pointer stays valid while they go.
  TAbonnes FAbonnes;
  test::TSessionsControleurDeTest FSessions;
  test::TFichierParametresDeTest FFichier;
  // Opens FFichier in its initialiser, so the file member has to be declared above this one.
  const IPtr<IMemorisationLoginsServices> FMemoire = Creer<TMemorisationLoginsServices>(FFichier.Ouvrir());
  const IPtr<TGestionEvenementsLogin> FEvenements = Creer<TGestionEvenementsLogin>();
  const IPtr<TGestionCallbackPasserellesLogin> FCallbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  const IPtr<TPasserelleEnregistreuse> FPasserelle = Creer<TPasserelleEnregistreuse>();
  const IPtr<TJournalIndente> FJournal = Creer<TJournalIndente>();
  IPtr<TGestionnaireLoginServeurQuorlane> FGestionnaire;
  // Article numbers, set by the constructor once the users exist.
  uint32_t Elodie = 0;
  uint32_t Noe = 0;
};

// A person identified, through a registered gateway or directly, then
// authenticated: the gateway (when there is one) and the subscribers hear
// both answers, and the journal has each call's two lines at the journal's
// own indentation.
TEST_F(GestionnaireLoginServeurQuorlane, APersonIsIdentifiedThenAuthenticatedAndBothAnswersAreHeard) {
  struct TCas {
    TGUID Passerelle;
    const char* Voie;
  };
  // Read from the table to compare with what the client is told: the salt and the password mode
  // must be those stored for this user.
  const TypeSecretAuthentification secret = Table()->GetArticle(Elodie).SecretAuthentification;
  const std::string identite = Texte(Identite(u"Martin Élodie", u"Élodie.Martin"));
  for (const TCas& cas : {TCas{kPasserelle, "passerelle"}, TCas{TGUID{}, "direct"}}) {
    SCOPED_TRACE(cas.Voie);
    FPasserelle->Rapports.clear();
    FAbonnes.Rapports.clear();
    FJournal->Lignes.clear();
    // Typed without the accent and in another case. The stored login Élodie.Martin is still found,
    // since its mode ignores both differences.
    const TClient client(u"ELODIE.martin");
    const TIdentification identification = Identifier(client, cas.Passerelle);
    ASSERT_EQ(identification.Resultat, RRL_LoginOk);
    EXPECT_EQ(identification.GenreUtilisateur, GU_BaseUti);
    EXPECT_EQ(identification.IdentDemandee, Table()->GetIdent(Elodie));
    EXPECT_EQ(identification.IdentPubliee, Table()->GetIdent(Elodie));
    EXPECT_EQ(identification.Alea.GetValeur(), secret.GetAlea().GetValeur());
    EXPECT_EQ(identification.ModeLogin, kModeLoginElodie);
    EXPECT_EQ(identification.ModeMotDePasse, secret.GetModeComparaisonMotDePasse());
    // Stops here if no cipher came back, as authentication would then fail for a reason this test
    // is not about.
    ASSERT_TRUE(identification.Chiffreur);

    EXPECT_EQ(Authentifier(client, client.Reponse(identification, u"mot-de-passe"), identification.Chiffreur,
                           cas.Passerelle),
              RRL_LoginOk);

    const std::string numero = std::to_string(Table()->GetIdent(Elodie));
    // The 0 is the user kind GU_BaseUti printed as a number. It is followed by the ident and the
    // identity, and the authentication report carries neither.
    const std::vector<std::string> passerelle{"identification canal RRL_LoginOk 0 " + numero + " " + identite,
                                              "authentification canal RRL_LoginOk"};
    // For a direct connection the gateway must hear nothing, while the subscribers below hear both
    // answers in either case.
    EXPECT_EQ(FPasserelle->Rapports, cas.Passerelle.EstNul() ? std::vector<std::string>{} : passerelle);
    EXPECT_EQ(FAbonnes.Rapports,
              (std::vector<std::string>{passerelle[0] + " " + cas.Voie, passerelle[1] + " " + cas.Voie}));
    // Exact text of the opening and closing lines of the two calls, in order. The password
    // comparison mode appears as question marks instead of its value. The literal is split before
    // the closing parenthesis so that the last two question marks and the parenthesis cannot form
    // a trigraph.
    EXPECT_EQ(FJournal->Lignes,
              (std::vector<String>{
                  u"TGestionnaireLoginServeurQuorlane.IdentifierUtilisateur (AGenreClient=KAP_Client, "
                  u"AModeLogin=ML_ModeAdministratif, AMethodeLogin=ML_Standard, AGUIDService=, "
                  u"AGenreBaseDemandee=GBD_BasePubliee, AIdentifiantBase=base-1)",
                  u"TGestionnaireLoginServeurQuorlane.IdentifierUtilisateur () Result=" +
                      StrResultatReponseLogin(RRL_LoginOk) + u" (AGenreUtilisateur=0, AIdentUtilisateur=" +
                      Utf8VersString(numero) + u", AModeCompMdp=????" u")",
                  u"TGestionnaireLoginServeurQuorlane.AuthentifierUtilisateur (IdInterlocuteurLogin=" +
                      kInterlocuteur.EnTexte() + u")",
                  u"TGestionnaireLoginServeurQuorlane.AuthentifierUtilisateur () Result=" +
                      StrResultatReponseLogin(RRL_LoginOk)}));
    EXPECT_EQ(FJournal->Niveau, 0);
  }
}

// An identification that fails tells nobody and gives the default modes
// and the dummy secret's cipher, which no client's answer verifies, so that
// its refusal at authentication costs what a wrong password's does; a user
// whose password is empty is refused at once, without the closing journal
// line.
TEST_F(GestionnaireLoginServeurQuorlane, AFailedIdentificationTellsNobody) {
  struct TCas {
    const char16_t* Saisi;
    TypeResultatReponseLogin Attendu;
    // Two lines for a call that runs to its closing line, one for a call that returns before it.
    size_t LignesJournal;
  };
  // A dotless ı and an i: two users of the table whose identification keys
  // are the same.
  CreerUtilisateur(u"yilmaz", u"Yilmaz", u"", u"un");
  CreerUtilisateur(u"Y\u0131lmaz", u"Yılmaz", u"", u"deux");
  // Three ways to fail: no such user, two users for one key, and a user without a password. An
  // ambiguous login gets the same answer as an unknown one, so neither of the two users is picked.
  const TCas cas[] = {
      {u"inconnu", RRL_LoginInconnu, 2},
      {u"yilmaz", RRL_LoginInconnu, 2},
      {u"noe", RRL_MotDePasseIncorrect, 1},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(Texte(c.Saisi));
    FJournal->Lignes.clear();
    const TIdentification identification = Identifier(TClient(c.Saisi), kPasserelle);
    EXPECT_EQ(identification.Resultat, c.Attendu);
    // These values differ from the starting ones of TIdentification, which shows that the manager
    // writes its outputs on failure too.
    EXPECT_EQ(identification.ModeLogin, TCompareOptions{coIgnoreCase});
    EXPECT_EQ(identification.ModeMotDePasse, TCompareOptions{});
    EXPECT_FALSE(identification.Alea.EstDefinie());
    ASSERT_TRUE(identification.Chiffreur);
    // A new client has a new authentication challenge, but the cipher depends on neither client,
    // so this one can stand in for the one identified.
    const TClient client(c.Saisi);
    // Tries the passwords of both yilmaz users as well as an empty one. Even a right password must
    // not verify, because the cipher belongs to no user.
    for (const char16_t* motDePasse : {u"", u"un", u"deux"})
      EXPECT_FALSE(identification.Chiffreur->EstChiffrementDe(client.DefiAuthentification,
                                                             client.Reponse(identification, motDePasse)));
    // For noe the closing line is missing, yet the level is back at 0: the indentation does not
    // depend on that line.
    EXPECT_EQ(FJournal->Lignes.size(), c.LignesJournal);
    EXPECT_EQ(FJournal->Niveau, 0);
  }
  // Checked after the loop, so it covers the three failures together. The subscribers and the
  // registered gateway are told of successful identifications, not of these.
  EXPECT_TRUE(FPasserelle->Rapports.empty());
  EXPECT_TRUE(FAbonnes.Rapports.empty());
}

// The automatic method proves the login memorised for the data servers'
// service: no password of its own, yet it is not refused, and the client
// authenticates with the memorised login and fingerprint.
TEST_F(GestionnaireLoginServeurQuorlane, TheAutomaticMethodIsNotRefusedForItsEmptyPassword) {
  const TClient client(kLoginService);
  const TIdentification identification = Identifier(client, TGUID{}, ML_ServiceAuto);
  ASSERT_EQ(identification.Resultat, RRL_LoginOk);
  // The service has no user of its own in the base; the manager gives it the SPR's ident.
  EXPECT_EQ(identification.IdentDemandee, Table()->GetIdent(Table()->GetNumeroSPR()));
  ASSERT_TRUE(identification.Chiffreur);
  // The memorised fingerprint goes into the key as it stands, with no typed password and no salt
  // applied.
  EXPECT_EQ(Authentifier(client, client.ReponseAvecEmpreinte(identification, TypeMotDePasseOffusque(kEmpreinteService)),
                         identification.Chiffreur, TGUID{}),
            RRL_LoginOk);
  // One report for the identification and one for the authentication; the refused attempt below
  // comes after this count.
  EXPECT_EQ(FAbonnes.Rapports.size(), 2u);

  // A person's login is no memorised service login.
  EXPECT_EQ(Identifier(TClient(u"Élodie.Martin"), TGUID{}, ML_ServiceAuto).Resultat, RRL_LoginInconnu);
}

// A wrong answer, an answer for another challenge, an answer cut short or
// empty, and a missing cipher are all a wrong password, which the gateway
// and the subscribers still hear.
TEST_F(GestionnaireLoginServeurQuorlane, AFailedAuthenticationIsStillHeard) {
  struct TCas {
    // Shown by SCOPED_TRACE when a case fails.
    const char* Nom;
    const char16_t* MotDePasse;
    bool AutreDefi;
    bool SansChiffreur;
    size_t LongueurReponse;  // SIZE_MAX: the whole answer
  };
  // The first case differs from the real password by its capital M alone. The others use the right
  // password and spoil the challenge, the answer or the cipher instead.
  const TCas cas[] = {
      {"wrong password", u"Mot-de-passe", false, false, SIZE_MAX},
      {"other challenge", u"mot-de-passe", true, false, SIZE_MAX},
      {"answer cut short", u"mot-de-passe", false, false, 5},
      {"empty answer", u"mot-de-passe", false, false, 0},
      {"no cipher", u"mot-de-passe", false, true, SIZE_MAX},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Not const, since one case replaces the challenge after the answer has been computed.
    TClient client(u"elodie.martin");
    const TIdentification identification = Identifier(client, kPasserelle);
    ASSERT_EQ(identification.Resultat, RRL_LoginOk);
    std::vector<uint8_t> reponse = client.Reponse(identification, c.MotDePasse);
    // SIZE_MAX keeps the answer whole because min then returns its own size; 5 keeps the first
    // five bytes and 0 leaves it empty.
    reponse.resize(std::min(reponse.size(), c.LongueurReponse));
    // The answer was computed for the former challenge, so it is well formed but does not fit the
    // one now presented.
    if (c.AutreDefi) client.DefiAuthentification = OctetsAleatoires(16);
    // Drops the reports of the successful identification, leaving the authentication report alone
    // to be compared.
    FPasserelle->Rapports.clear();
    FAbonnes.Rapports.clear();
    EXPECT_EQ(Authentifier(client, reponse, c.SansChiffreur ? nullptr : identification.Chiffreur, kPasserelle),
              RRL_MotDePasseIncorrect);
    EXPECT_EQ(FPasserelle->Rapports, std::vector<std::string>{"authentification canal RRL_MotDePasseIncorrect"});
    EXPECT_EQ(FAbonnes.Rapports,
              std::vector<std::string>{"authentification canal RRL_MotDePasseIncorrect passerelle"});
    EXPECT_EQ(FJournal->Niveau, 0);
  }
}

// A client served by a sequence of another method cannot be identified by
// challenge: an invalid cast, the journal's indentation put back.
TEST_F(GestionnaireLoginServeurQuorlane, ASequenceOfAnotherMethodIsAnInvalidCast) {
  // A data server is claimed by TLogueurAutreMethode and by no other sequence of the fixture, so
  // the manager finds one, but of the wrong type for a challenge.
  EXPECT_THROW((void)Identifier(TClient(u"Élodie.Martin"), kPasserelle, ML_Standard, KAP_ServeurDonnees),
               EInvalidCast);
  EXPECT_EQ(FJournal->Niveau, 0);
  // The exception leaves the call before its closing line, so the opening line is the only one
  // written.
  EXPECT_EQ(FJournal->Lignes.size(), 1u);
  // No sequence at all: an unknown login.
  EXPECT_EQ(Identifier(TClient(u"Élodie.Martin"), kPasserelle, ML_Standard, KAP_Controleur).Resultat,
            RRL_LoginInconnu);
}

// The token is renewed or kept as asked; a session opens under it for an
// executable client (direct, no gateway) or a browser (its space), and none
// for the other kinds or when none is asked for.
TEST_F(GestionnaireLoginServeurQuorlane, GetJetonLoginRenewsTheTokenAndOpensTheSessionOfItsKind) {
  struct TCas {
    TypeGenreSession Genre;
    bool NouveauJeton;
    bool CreerSession;
    bool SessionAttendue;
  };
  // Executable and browser sessions are tried with a renewed token; the executable one also opens
  // under the token it was given. The applicative and API kinds ask for a session and must not get
  // one.
  const TCas cas[] = {
      {gsClientExecutable, true, true, true},  {gsClientExecutable, false, true, true},
      {gsClientHttp, true, true, true},        {gsClientHttp, false, false, false},
      {gsApplicative, true, true, false},      {gsApi, true, true, false},
      {gsClientExecutable, false, false, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << int(c.Genre) << c.NouveauJeton << c.CreerSession);
    const TGUID ancien = CreerGUID();
    // Goes in as the current token and comes out as the one to use, so a copy is kept in ancien
    // for the comparison.
    TGUID jeton = ancien;
    // Sessions opened by earlier cases stay open, so the check is on the difference and not on a
    // fixed count.
    const size_t avant = FSessions.Gestion->GetSessions({gsClientExecutable, gsClientHttp, gsApi}).size();
    FGestionnaire->GetJetonLogin(c.Genre, PQL_KX, KAP_Client, kInterlocuteur, nullptr, DemandeConsult, AutoriseConsult,
                                 GU_BaseUti, Table()->GetIdent(Elodie), PL_Quorlane, ML_ModeEnseignant,
                                 c.NouveauJeton, c.CreerSession, u"espace", jeton);
    // True on both sides or on neither: the token is unchanged exactly when no new one was asked
    // for.
    EXPECT_EQ(jeton == ancien, !c.NouveauJeton);
    EXPECT_FALSE(jeton.EstNul());
    EXPECT_EQ(FSessions.Gestion->GetSessions({gsClientExecutable, gsClientHttp, gsApi}).size(),
              avant + (c.SessionAttendue ? 1 : 0));
    if (!c.SessionAttendue) continue;
    // The session is looked up by the token returned, renewed or not, which shows that it was
    // opened under that one.
    const IPtr<ISessionUtilisateur> session = FSessions.Gestion->GetSession(jeton);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->GetGenre(), c.Genre);
    EXPECT_EQ(session->GetIdInterlocuteur(), kInterlocuteur);
    const TypeDescripteurAcces& acces = session->GetDescripteurAcces();
    EXPECT_EQ(acces.StatutDemande, DemandeConsult);
    EXPECT_EQ(acces.Statut, AutoriseConsult);
    EXPECT_EQ(acces.GenreUtilisateur, GU_BaseUti);
    // The descriptor holds the ident as a signed number, hence the cast for the comparison.
    EXPECT_EQ(acces.IdentUtilisateur, static_cast<int32_t>(Table()->GetIdent(Elodie)));
    EXPECT_EQ(acces.Protocole, PL_Quorlane);
    if (c.Genre == gsClientExecutable) {
      // What is particular to a kind of client sits in an extension of the session, one interface
      // for executables and another for browsers.
      IPtr<IInformationsSessionClientExecutable> informations;
      ASSERT_TRUE(session->GetExtensions().TryGet<IInformationsSessionClientExecutable>(informations));
      // The identifier counts as known although it is null: no gateway was given, so the
      // connection is recorded as direct.
      EXPECT_TRUE(informations->GetIdentifiantConnu());
      EXPECT_TRUE(informations->GetIdentifiant().EstNul());
      EXPECT_EQ(informations->GetGenreProduit(), PQL_KX);
      EXPECT_EQ(informations->GetGenreApplication(), KAP_Client);
    } else {
      IPtr<IInformationsSessionClientHttp> informations;
      ASSERT_TRUE(session->GetExtensions().TryGet<IInformationsSessionClientHttp>(informations));
      // The space name given to GetJetonLogin, which the browser session keeps.
      EXPECT_EQ(informations->GetNomEspace(), u"espace");
    }
  }
}

// An executable client's session takes the workstation and version that
// the client's own description gives, as its interlocutor reaches it.
TEST_F(GestionnaireLoginServeurQuorlane, TheExecutableSessionTakesTheClientsWorkstationAndVersion) {
  // The structure is filled for the client, then changed and used again for the server, which has
  // no description of itself.
  TypeCreationInterlocuteur creation;
  creation.Roles = 0x4;
  // The workstation and the version expected further down come from here: Poste and Version, the
  // latter as text.
  creation.InfoProtection = RefJsonObjectDepuisChaine(
      uR"({"IDProduit":"VELMORA","Produit":"PQL_KX","Module":"KAP_Client","Version":"2025.8.1",)"
      uR"("Plateforme":"win64","Pays":"FRANCE","Poste":"poste7.exemple.fr"})");
  const IPtr<TInterlocuteur> client = Creer<TInterlocuteur>(creation);
  creation.Roles = 0x2000;
  creation.InfoProtection = nullptr;
  const IPtr<TInterlocuteur> serveur = Creer<TInterlocuteur>(creation);
  {
    // The channel gets bare pointers to both interlocutors. This block ends its life before they
    // are closed.
    test::TCanalMemoire canal(client.Get(), serveur.Get());
    canal.CoteA->InfoProtection = RefJsonObjectDepuisChaine(u"{\"type\":\"tcp\",\"role\":\"client\"}");
    canal.CoteB->InfoProtection = RefJsonObjectDepuisChaine(u"{\"type\":\"tcp\",\"role\":\"server\"}");
    // Both ends have to be announced first: GetJetonLogin gets just the client's identifier and
    // the server interlocutor, and must find the client's description through them.
    client->AnnoncerInterlocuteursConnectes(canal.CoteA);
    serveur->AnnoncerInterlocuteursConnectes(canal.CoteB);

    TGUID jeton;
    FGestionnaire->GetJetonLogin(gsClientExecutable, PQL_KX, KAP_Client, client->GetIdentifiant(),
                                 IPtr<IInterlocuteur>(serveur), DemandeModif, AutoriseModif, GU_BaseUti,
                                 Table()->GetIdent(Elodie), PL_Quorlane, ML_ModeAdministratif, true, true, u"", jeton);
    const IPtr<ISessionUtilisateur> session = FSessions.Gestion->GetSession(jeton);
    ASSERT_TRUE(session);
    IPtr<IInformationsSessionClientExecutable> informations;
    ASSERT_TRUE(session->GetExtensions().TryGet<IInformationsSessionClientExecutable>(informations));
    EXPECT_EQ(informations->GetHoteClient(), u"poste7.exemple.fr");
    // The text 2025.8.1 of the description has become a version of three numbers.
    EXPECT_EQ(informations->GetVersion(), TypeVersion::Create({2025, 8, 1}));
    // Closes the first session through the same server interlocutor, so the login that follows
    // starts without it.
    FGestionnaire->FermerSessionUtilisateurDId(jeton, client->GetIdentifiant(), IPtr<IInterlocuteur>(serveur));
    EXPECT_FALSE(FSessions.Gestion->GetSession(jeton));

    // A login through a gateway gives them to the session and to the gateway.
    TypeStatutConnexion statut = NonAutorise;
    bool retrograde = false;
    TGUID jetonLogin;
    TypeInfosIHMSecurisationCompte infosIHM;
    // This login names the registered gateway, so its answer goes to PostesLogin as well as
    // opening a session.
    ASSERT_EQ(FGestionnaire->Loguer(u"canal", kPasserelle, client->GetIdentifiant(), IPtr<IInterlocuteur>(serveur),
                                    KAP_Client, PQL_KX, GCM_ZTB, ML_ModeAdministratif, ML_Standard, GU_BaseUti,
                                    Table()->GetIdent(Elodie), Table()->GetIdent(Elodie), 0, DemandeModif, DJ_Oui,
                                    TGUID{}, TypeMotDePasseOffusque(), {}, TypeMotDePasseOffusque(), statut,
                                    retrograde, jetonLogin, infosIHM),
              RRL_LoginOk);
    EXPECT_EQ(FPasserelle->PostesLogin, std::vector<std::string>{"poste7.exemple.fr 2025.8.1"});
    bool trouvee = false;
    // Looks for the login's session by the gateway identifier it should carry, instead of by
    // token. The session opened earlier in this test had none and is closed.
    for (const IPtr<ISessionUtilisateur>& ouverte : FSessions.Gestion->GetSessions({gsClientExecutable})) {
      IPtr<IInformationsSessionClientExecutable> infos;
      if (ouverte->GetExtensions().TryGet<IInformationsSessionClientExecutable>(infos) &&
          infos->GetIdentifiant() == kPasserelle) {
        trouvee = true;
        EXPECT_EQ(infos->GetHoteClient(), u"poste7.exemple.fr");
      }
    }
    // Without this check the test would pass when no session carries the gateway's identifier, as
    // the comparison in the loop would never run.
    EXPECT_TRUE(trouvee);
    // Logs out while the channel still links the two interlocutors, that is before the block ends.
    FGestionnaire->Deloguer(TGUID{}, client->GetIdentifiant(), IPtr<IInterlocuteur>(serveur));
  }
  // By now the channel is destroyed, so closing the interlocutors no longer concerns it.
  serveur->Fermer();
  client->Fermer();
}

// The session of a token closes for the interlocutor that holds it only.
TEST_F(GestionnaireLoginServeurQuorlane, FermerSessionUtilisateurDIdClosesTheInterlocutorsSession) {
  TGUID jeton;
  FGestionnaire->GetJetonLogin(gsClientExecutable, PQL_KX, KAP_Client, kInterlocuteur, nullptr, DemandeModif,
                               AutoriseModif, GU_BaseUti, Table()->GetIdent(Elodie), PL_Quorlane,
                               ML_ModeAdministratif, true, true, u"", jeton);
  ASSERT_TRUE(FSessions.Gestion->GetSession(jeton));
  // Three calls that must change nothing: the right token from another interlocutor, an unknown
  // token, and a null token. The session is still there after them.
  FGestionnaire->FermerSessionUtilisateurDId(jeton, kAutreInterlocuteur, nullptr);
  FGestionnaire->FermerSessionUtilisateurDId(CreerGUID(), kInterlocuteur, nullptr);
  FGestionnaire->FermerSessionUtilisateurDId(TGUID{}, kInterlocuteur, nullptr);
  EXPECT_TRUE(FSessions.Gestion->GetSession(jeton));
  // Token and interlocutor both match this time, so the session goes.
  FGestionnaire->FermerSessionUtilisateurDId(jeton, kInterlocuteur, nullptr);
  EXPECT_FALSE(FSessions.Gestion->GetSession(jeton));
}

// A real journal file after a whole login (identification, authentication,
// Loguer) and a failed one holds the calls' lines and nothing of the
// challenges, the answers, the fingerprint, the salt or the opaque login
// data, whether raw or in hexadecimal.
TEST_F(GestionnaireLoginServeurQuorlane, TheJournalFileHoldsNoSecretOfTheLogin) {
  // Declared before the journal and the manager, so the folder is destroyed after them.
  TDossierTemporaireTest dossier;
  const IPtr<TJournalHttpPeriodiqueSimple> journal = Creer<TJournalHttpPeriodiqueSimple>(
      u"Logins", Utf8VersString((dossier.Chemin() / "Logins" / ".log").string()), hjLocal, 0);
  // Switched on before the first call, so the lines of the whole login can reach the file.
  journal->SetActif(true);
  // Shares the fixture's users and sessions but writes to the file. It has to be passed to each
  // Identifier and Authentifier below, which would otherwise use FGestionnaire and its journal in
  // memory.
  const IPtr<TGestionnaireLoginServeurQuorlane> gestionnaire = Gestionnaire(journal);
  // These three texts are distinctive enough that finding one in the file can only mean that it
  // was written there.
  const TypeMotDePasseOffusque identifiantSysteme(u"POSTE-OPAQUE-7F3A");
  const TypeMotDePasseOffusque ancienIdentifiant(u"POSTE-ANCIEN-51C2");
  const TypeMotDePasseOffusque jetonDoubleAuth(u"JETON-2FA-9B6D");
  // Collects the raw challenges and answers of both logins, to be searched for at the end.
  std::vector<std::vector<uint8_t>> octetsSecrets;

  const TClient client(u"Élodie.Martin");
  const TIdentification identification = Identifier(client, kPasserelle, ML_Standard, KAP_Client, gestionnaire.Get());
  ASSERT_EQ(identification.Resultat, RRL_LoginOk);
  const std::vector<uint8_t> reponse = client.Reponse(identification, u"mot-de-passe");
  ASSERT_EQ(Authentifier(client, reponse, identification.Chiffreur, kPasserelle, gestionnaire.Get()), RRL_LoginOk);
  TypeStatutConnexion statut = NonAutorise;
  bool retrograde = false;
  TGUID jeton;
  TypeInfosIHMSecurisationCompte infosIHM;
  // Continues with the user that identification gave, so the three steps form one login. The
  // opaque values are passed here because Loguer is the call that receives them.
  const TypeResultatReponseLogin resultatLogin = gestionnaire->Loguer(
      u"canal", kPasserelle, kInterlocuteur, nullptr, KAP_Client, PQL_KX, GCM_ZTB, ML_ModeAdministratif, ML_Standard,
      identification.GenreUtilisateur, identification.IdentDemandee, identification.IdentPubliee, 0, DemandeModif, DJ_Oui, TGUID{}, identifiantSysteme,
      {ancienIdentifiant}, jetonDoubleAuth, statut, retrograde, jeton, infosIHM);
  EXPECT_EQ(resultatLogin, RRL_LoginOk);
  octetsSecrets.insert(octetsSecrets.end(), {client.DefiIdentification, client.ReponseIdentification,
                                             client.DefiAuthentification, reponse});

  // Same login, wrong password. Identification still succeeds, since the password counts only from
  // authentication on.
  const TClient intrus(u"Élodie.Martin");
  const TIdentification deuxieme = Identifier(intrus, TGUID{}, ML_Standard, KAP_Client, gestionnaire.Get());
  ASSERT_EQ(deuxieme.Resultat, RRL_LoginOk);
  const std::vector<uint8_t> mauvaise = intrus.Reponse(deuxieme, u"devine");
  EXPECT_EQ(Authentifier(intrus, mauvaise, deuxieme.Chiffreur, TGUID{}, gestionnaire.Get()), RRL_MotDePasseIncorrect);
  octetsSecrets.insert(octetsSecrets.end(), {intrus.DefiIdentification, intrus.ReponseIdentification,
                                             intrus.DefiAuthentification, mauvaise});
  // A last line written directly by the test, after every call. It serves to read the indentation
  // left behind: any remaining level would put something between the separator and the word.
  journal->Ecrire(u"fin");

  const std::string contenu = test::ContenuFichier(StringVersUtf8(journal->GetNomFichier()));
  // These two searches prove that the calls were really journalled. In an empty file the absence
  // of secrets would mean nothing.
  EXPECT_NE(contenu.find("TGestionnaireLoginServeurQuorlane.AuthentifierUtilisateur () Result="), std::string::npos);
  EXPECT_NE(contenu.find("TGestionnaireLoginServeur.Loguer () Result=" + Texte(StrResultatReponseLogin(resultatLogin))),
            std::string::npos);
  // Every call put the indentation back.
  EXPECT_TRUE(contenu.find(" : fin\r\n") != std::string::npos || contenu.find(" : fin\n") != std::string::npos)
      << contenu;

  std::vector<std::string> interdits;
  // Each byte sequence is searched for in three forms: as it is, and in the two hexadecimal forms
  // that the flag selects.
  for (const std::vector<uint8_t>& octets : octetsSecrets) {
    interdits.emplace_back(octets.begin(), octets.end());
    interdits.push_back(Texte(TableauOctetsEnHexa(octets, true)));
    interdits.push_back(Texte(TableauOctetsEnHexa(octets, false)));
  }
  // The fingerprint and the salt are read from the user's article, as they never pass through the
  // test as constants.
  const TypeSecretAuthentification secret = Table()->GetArticle(Elodie).SecretAuthentification;
  for (const TypeMotDePasseOffusque& valeur : {secret.GetEmpreinteNumerique(), secret.GetAlea(), identifiantSysteme,
                                               ancienIdentifiant, jetonDoubleAuth}) {
    interdits.push_back(Texte(valeur.GetValeur()));
    interdits.push_back(Texte(valeur.GetValeurHexa()));
  }
  // The typed passwords in clear, the right one and the wrong one.
  interdits.push_back("mot-de-passe");
  interdits.push_back("devine");
  for (const std::string& interdit : interdits) {
    // An empty text is found at position 0 of any content, so it would make the search below fail
    // without telling anything about the journal.
    ASSERT_FALSE(interdit.empty());
    EXPECT_EQ(contenu.find(interdit), std::string::npos) << interdit;
  }
}

}  // namespace
}  // namespace ql::test_GestionnaireLoginServeurQuorlane

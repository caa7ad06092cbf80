// The hosting console's logins and sessions through the SOAP port
// GestionUtilisateurs, served by a real HTTP server on 127.0.0.1 behind the
// controller's access table and the hosting console's impersonation: the
// controller's session manager over a base holding every real user-base
// service, the application's session current between requests as in the
// program, the login blacklisting on a manual clock, and an interlocutor of
// role 8 whose notifications a local subscriber records. Requests are posted
// by curl; answers are read back with XPath.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "comm/courriel/CourrierHtml.h"
#include "comm/notifications/ImplNotifCP_SessionConsoleHeb.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"
#include "framework/application/InformationApplication.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/invocation/services/DeclProxyNotification.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "security/blacklistage/BlacklistageParLogin.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/GestionUtilisateursSoapDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"

namespace ql::test_SWGestionUtilisateursSessions {
namespace {

namespace fs = std::filesystem;

constexpr char kRacine[] = "/kx/administration/controleur";
// The text ends its first line with CR LF, which the fault carries as it is.
const std::string kIdentificationImpossible =
    "Les données renseignées n'ont pas permis de vous identifier.\r\nVeuillez recommencer.";
const std::string kSansAcces = "Vous ne possédez pas le droit d'accès à la console d'hébergement.";
const std::string kNonAuthentifie = "L'accès est interdit aux utilisateurs non authentifiés.";
constexpr char kMotDePasse[] = "Pass-word-77";

// The notifications the interlocutor of role 8 sends, in order.
class TAbonneSessionsConsoleHeb : public TImplemente<TObjetInterfacable, INotifCPSessionConsoleHeb> {
 public:
  TAbonneSessionsConsoleHeb() : TImplemente(true) {}
  void CreationSessionUtilisateur(const TypeIdSession& AIdSession, uint32_t AIdUtilisateur) override {
    Recus.push_back("Creation " + StringVersUtf8(AIdSession.EnTexte()) + " " + std::to_string(AIdUtilisateur));
  }
  void FermetureSessionUtilisateur(const TypeIdSession& AIdSession) override {
    Recus.push_back("Fermeture " + StringVersUtf8(AIdSession.EnTexte()));
  }
  std::vector<std::string> Recus;
};

using TReponse = test::TReponseSoapControleur;

std::string Element(const std::string& ANom, const std::string& AValeur) {
  return "<s:" + ANom + ">" + AValeur + "</s:" + ANom + ">";
}
std::string HexaLogin(StringView ALogin) { return StringVersUtf8(TypeLoginOffusque(ALogin).GetValeurHexa()); }
std::string HexaMotDePasse(StringView AMotDePasse) {
  return StringVersUtf8(TypeMotDePasseOffusque(AMotDePasse).GetValeurHexa());
}
// The two credentials of the operations that take them in hexadecimal.
std::string Identifiants(StringView ALogin, StringView AMotDePasse) {
  return Element("ALoginChiffre", HexaLogin(ALogin)) + Element("AMotDePasseChiffre", HexaMotDePasse(AMotDePasse));
}

class SWGestionUtilisateursSessions : public ::testing::Test {
 protected:
  SWGestionUtilisateursSessions() {
    // The mails to users are named after the application.
    TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64,
                                       FRANCE, seAucune),
        nullptr);
    test::CreerServicesBaseDeTest(Sessions);
    // The administrative staff's policy: a digit, 8 characters.
    test::EcrirePolitiqueDeTest(*Base(), GIAU_Administratif, 8, {OGMDP_AvecAuMoinsUnChiffre});
    Super = Sessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    Sessions.GestionBase->Ouvrir();
    SessionSuper = Sessions.Session(gsClientHttp, Super);
    // Between requests the application's session is current, as in the
    // program's main loop.
    Sessions.Gestion->CreerSessionApplicative();

    Parametres->AjouterPersistance(Creer<TPersistanceParametresApplicatif>(
        Utf8VersString(FBanc.Chemin("castellan.xcfg")), nullptr, u"1.0", NDS_Application));
    Extensions.AjouterExtension(IBlacklistageParLogin::IID, Blacklistage);
    test::AjouterComposantsGestionUtilisateurs(Extensions, Sessions, Fichier, Journal, Mail, Parametres);
    RecenserServicesSoap(Services, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                    kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);

    // The interlocutor of role 8, found through the process's dictionary.
    Interlocuteurs->Publier(IPtr<IInterlocuteur>(Interlocuteur));
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(Interlocuteurs));
    static_cast<void>(
        Interlocuteur->GetNotificationsCS()->GetInvocateur<INotifCPSessionConsoleHeb>()->AjouterAbonne(
            IPtr<IInterface>(Abonne)));

    FServeur = test::DemarrerServeurGestionUtilisateurs(FBanc, FAiguilleur, Sessions, Utf8VersString(kRacine));
  }
  ~SWGestionUtilisateursSessions() override {
    TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(nullptr, nullptr);
    FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(Services, ComposantsSoap);
    TSWGestionUtilisateurs::SetHorlogeUtc({});
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IGestionnaireInterlocuteurs::IID);
    Interlocuteurs->FermerTout();
  }

  TBaseXiUTI* Base() { return Sessions.GestionBase->GetBase(); }
  TXiUtilisateur& Utilisateurs() { return *Base()->GetTable<TXiUtilisateur>(); }
  uint32_t Numero(uint32_t AIdent) { return Utilisateurs().ChercherNumeroParIdent(AIdent); }
  TypeUtilisateur Article(uint32_t AIdent) { return Utilisateurs().GetArticle(Numero(AIdent)); }
  // The Ident of a new user of that login (its name unless given), with a
  // personalised password kMotDePasse.
  uint32_t Utilisateur(String ALogin, TypeFonctionsUtilisateur AFonctions, bool AAccesConsole = true,
                       std::optional<String> ANom = std::nullopt) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(ALogin, AFonctions);
    if (ANom) utilisateur.Nom = *ANom;
    utilisateur.Prenom = u"Léa";
    utilisateur.AutorisationAccesConsoleHebergement = AAccesConsole;
    utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(Utf8VersString(kMotDePasse)));
    return Utilisateurs().GetIdent(Utilisateurs().CreerArticle(utilisateur));
  }
  void Modifier(uint32_t AIdent, const std::function<void(TypeUtilisateur&)>& AChangement) {
    TypeUtilisateur utilisateur = Article(AIdent);
    AChangement(utilisateur);
    ASSERT_TRUE(Utilisateurs().ModifierArticle(Numero(AIdent), utilisateur));
  }

  TReponse Appeler(const std::string& AOperation, const std::string& AParametres = {},
                   const std::string& AIdSession = {}) {
    return test::AppelerSoapControleur(FBanc, kRacine, "GestionUtilisateurs", AOperation, AParametres, AIdSession);
  }
  std::string IdSuper() const { return StringVersUtf8(SessionSuper->GetIdSession().EnTexte()); }
  size_t NombreSessions() { return Sessions.Gestion->GetSessions({gsClientHttp}).size(); }
  // Everything the journals and traces of the run hold.
  std::string JournauxEtTraces() {
    std::string tout;
    for (const test::TEntreeJournalOperations& entree : Journal->Entrees) tout += entree.Ligne() + "\n";
    std::error_code erreur;
    for (const fs::directory_entry& entree : fs::recursive_directory_iterator(FBanc.Chemin("journaux"), erreur))
      if (entree.is_regular_file()) {
        std::ifstream flux(entree.path(), std::ios::binary);
        tout.append(std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>());
      }
    return tout;
  }

  test::TSessionsControleurDeTest Sessions;
  test::TBancServeurHttpGere FBanc;
  const IPtr<TGestionBaseUtilisateurs> Fichier = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurBaseUTIDeTest>(Sessions.Gestion, Sessions.Notifieur), nullptr, nullptr, nullptr,
      u"", false);
  const IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  const IPtr<test::TGestionEnvoiMailDeTest> Mail = Creer<test::TGestionEnvoiMailDeTest>();
  const IPtr<TListePersistanceParametresApplicatif> Parametres = Creer<TListePersistanceParametresApplicatif>();
  const IPtr<test::THorlogeManuelle> Ticks = Creer<test::THorlogeManuelle>();
  // Three failures block a login for five minutes.
  const IPtr<TBlacklistageParLogin> Blacklistage =
      Creer<TBlacklistageParLogin>(IPtr<IAdminJournalEvenement>(Journal), 3, 600000, 300000, IPtr<IHorlogeTicks>(Ticks));
  const IPtr<TGestionnaireInterlocuteurs> Interlocuteurs = Creer<TGestionnaireInterlocuteurs>();
  const IPtr<TInterlocuteur> Interlocuteur = Creer<TInterlocuteur>(8);
  const IPtr<TAbonneSessionsConsoleHeb> Abonne = Creer<TAbonneSessionsConsoleHeb>();
  int32_t Super = 0;
  IPtr<ISessionUtilisateur> SessionSuper;
  TDictionnaireExtensions Extensions;
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  const std::vector<TypeServiceSoapControleur> Services{[] {
    for (TypeServiceSoapControleur service : ServicesSoapControleur())
      if (service.NomPort == u"GestionUtilisateurs") {
        service.EnregistrerClasse = &EnregistrerClasseSoap<ISWGestionUtilisateurs, TSWGestionUtilisateurs>;
        service.LibererClassVar = &TSWGestionUtilisateurs::LibererClassVar;
        return service;
      }
    return TypeServiceSoapControleur{};
  }()};
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
};

// The answers of a login in clear: the user's kind, its name (the typed
// login when the user has no name), and the refusals, the deactivated user's
// coming after the blacklisting recorded its success.
TEST_F(SWGestionUtilisateursSessions, ALoginAnswersWhoTheUserIsOrTheRefusalOfItsCase) {
  const uint32_t admin = Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t anonyme = Utilisateur(u"anonyme", {FU_UtilisateurBase}, true, String());
  const uint32_t desactive = Utilisateur(u"parti", {FU_UtilisateurBase});
  Modifier(desactive, [](TypeUtilisateur& A) { TXiUtilisateur::DefinirConnexionInterdite(A, true); });

  const TReponse reponse =
      Appeler("GetConnexionExterneAutorisee", Element("ALogin", "ADMIN") + Element("AMotDePasse", kMotDePasse));
  ASSERT_FALSE(reponse.EstFaute()) << reponse.Faute;
  EXPECT_EQ(reponse.Texte("//r:return/r:EstGroupeAdmin"), "true");
  EXPECT_EQ(reponse.Texte("//r:return/r:EstSPR"), "false");
  EXPECT_EQ(reponse.Texte("//r:return/r:NomUtilisateur"), "admin Léa");
  EXPECT_EQ(reponse.Texte("//r:return/r:IdentUtilisateur"), std::to_string(admin));

  const TReponse sansNom =
      Appeler("GetConnexionExterneAutorisee", Element("ALogin", "AnOnYmE") + Element("AMotDePasse", kMotDePasse));
  ASSERT_FALSE(sansNom.EstFaute()) << sansNom.Faute;
  EXPECT_EQ(sansNom.Texte("//r:return/r:NomUtilisateur"), "AnOnYmE");
  EXPECT_EQ(sansNom.Texte("//r:return/r:IdentUtilisateur"), std::to_string(anonyme));

  struct TCas {
    const char* Nom;
    std::string Login;
    std::string MotDePasse;
    std::string Faute;
  };
  for (const TCas& c : {TCas{"wrong password", "admin", "Pass-word-78", kIdentificationImpossible},
                        TCas{"password in another case", "admin", "pass-WORD-77", kIdentificationImpossible},
                        TCas{"unknown login", "personne", kMotDePasse, kIdentificationImpossible},
                        TCas{"empty login", "", kMotDePasse, kIdentificationImpossible},
                        TCas{"empty password", "admin", "", kIdentificationImpossible},
                        TCas{"deactivated", "parti", kMotDePasse, "Votre compte a été désactivé."}}) {
    SCOPED_TRACE(c.Nom);
    // Each case after the former failures are forgotten.
    Ticks->Maintenant += 600001;
    EXPECT_EQ(Appeler("GetConnexionExterneAutorisee", Element("ALogin", c.Login) + Element("AMotDePasse", c.MotDePasse))
                  .Faute,
              c.Faute);
  }
  EXPECT_NE(JournauxEtTraces().find("Réussite authentification avec l'identifiant parti."), std::string::npos);
}

// The failure that reaches the threshold suspends the login for the block's
// whole minutes; the next attempt is refused at once, even with the right
// password, whatever the case of the login; once the block ends, the right
// password logs in. No journal or trace holds a password or its
// hexadecimal form.
TEST_F(SWGestionUtilisateursSessions, RepeatedFailuresSuspendTheLoginAndNothingJournalsThePasswords) {
  const uint32_t admin = Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const std::string mauvais = "Mauvais-mdp-1";
  const std::string hexaBon = HexaMotDePasse(Utf8VersString(kMotDePasse));
  const std::string hexaMauvais = HexaMotDePasse(Utf8VersString(mauvais));
  EXPECT_EQ(Appeler("VerifierAccesUrlConsoleHebergement", Identifiants(u"admin", Utf8VersString(mauvais))).Faute,
            kIdentificationImpossible);
  EXPECT_EQ(Appeler("GetConnexionExterneAutorisee", Element("ALogin", "Admin") + Element("AMotDePasse", mauvais)).Faute,
            kIdentificationImpossible);
  EXPECT_EQ(Appeler("VerifierAccesUrlConsoleHebergement",
                    Element("ALoginChiffre", HexaLogin(u"admin")) + Element("AMotDePasseChiffre", hexaMauvais))
                .Faute,
            "Suite à de trop nombreux échec d'authentifications, votre compte est suspendu pour 5 minutes.");
  const std::string suspendu =
      "Votre compte est temporairement suspendu suite à de nombreux échecs d'authentification.";
  EXPECT_EQ(Appeler("VerifierAccesUrlConsoleHebergement",
                    Element("ALoginChiffre", HexaLogin(u"ADMIN")) + Element("AMotDePasseChiffre", hexaBon))
                .Faute,
            suspendu);
  EXPECT_EQ(Appeler("GetConnexionExterneAutorisee", Element("ALogin", "admin") + Element("AMotDePasse", kMotDePasse))
                .Faute,
            suspendu);
  Ticks->Maintenant += 300001;
  const TReponse reponse = Appeler("VerifierAccesUrlConsoleHebergement",
                                   Element("ALoginChiffre", HexaLogin(u"admin")) + Element("AMotDePasseChiffre", hexaBon));
  ASSERT_FALSE(reponse.EstFaute()) << reponse.Faute;
  EXPECT_EQ(reponse.Texte("//r:return"), std::to_string(admin));

  const std::string traces = JournauxEtTraces();
  EXPECT_NE(traces.find("Blacklistage de l'identifiant"), std::string::npos) << traces;
  for (const std::string& secret : {std::string(kMotDePasse), mauvais, hexaBon, hexaMauvais})
    EXPECT_EQ(traces.find(secret), std::string::npos) << secret;
}

// An unknown login and an account without a password (the supervisor "SPR"
// the base makes for itself has none) get a wrong password's answer: the
// same fault, and the same lock-out accounting, the third failure
// suspending the login. An empty or blank password admits nobody, in clear
// or in hexadecimal, and opens no session.
TEST_F(SWGestionUtilisateursSessions, UnknownLoginsAndAccountsWithoutAPasswordAreRefusedAsAWrongPasswordIs) {
  static_cast<void>(Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel}));
  TypeUtilisateur superviseur = TBaseUtilisateursDeTest::UtilisateurNomme(
      u"SPR", {FU_UtilisateurBase, FU_AdministrateurReseau, FU_AdminBasePotentiel, FU_SuperAdministrateur,
               FU_SPRHistorique});
  superviseur.AutorisationAccesConsoleHebergement = true;
  ASSERT_TRUE(superviseur.SecretAuthentification.EstUnMotDePasseVide());
  static_cast<void>(Utilisateurs().CreerArticle(superviseur));
  const size_t sessionsAvant = NombreSessions();

  struct TCas {
    const char* Nom;
    std::string Login;
    std::string MotDePasse;
  };
  for (const TCas& c : {TCas{"wrong password", "admin", "Mauvais-mdp-1"}, TCas{"unknown login", "personne", kMotDePasse},
                        TCas{"supervisor, empty password", "SPR", ""},
                        TCas{"supervisor, blank password", "spr", "   "},
                        TCas{"supervisor, some password", "SPR", kMotDePasse}}) {
    SCOPED_TRACE(c.Nom);
    Ticks->Maintenant += 600001;
    const std::string clair = Element("ALogin", c.Login) + Element("AMotDePasse", c.MotDePasse);
    const std::string hexa = Identifiants(Utf8VersString(c.Login), Utf8VersString(c.MotDePasse));
    EXPECT_EQ(Appeler("GetConnexionExterneAutorisee", clair).Faute, kIdentificationImpossible);
    EXPECT_EQ(Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur", hexa).Faute,
              kIdentificationImpossible);
    EXPECT_EQ(Appeler("GetConnexionAdministrateurServeurAutorisee", hexa).Faute,
              "Suite à de trop nombreux échec d'authentifications, votre compte est suspendu pour 5 minutes.");
    EXPECT_EQ(Appeler("GetConnexionExterneAutorisee", clair).Faute,
              "Votre compte est temporairement suspendu suite à de nombreux échecs d'authentification.");
  }
  EXPECT_EQ(NombreSessions(), sessionsAvant);
}

// An unknown login costs what a wrong password for a known one costs: it
// works a fingerprint out against the dummy secret. 1,000 interleaved tries
// of each (and of the account without a password) through the port's
// object; their medians stay within 30 % of the wrong password's. The tries
// alternate, but under the sanitizers on a loaded machine the known user's
// own lookups alone came to 10 %; the fingerprint is most of a try, so an
// unknown login that skipped it (as before the dummy secret) would fall far
// outside.
TEST_F(SWGestionUtilisateursSessions, AnUnknownLoginTakesTheTimeOfAWrongPassword) {
  static_cast<void>(Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel}));
  static_cast<void>(Utilisateurs().CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"SPR", {FU_UtilisateurBase})));
  const IPtr<TSWGestionUtilisateurs> service = TSWGestionUtilisateurs::CreerAvecComposants(ComposantsSoap);
  const String mauvais = u"Mauvais-mdp-1";
  const auto duree = [&](StringView ALogin, const String& AMotDePasse) {
    // Failures forgotten, so that no try meets the suspension.
    Ticks->Maintenant += 600001;
    const auto debut = std::chrono::steady_clock::now();
    try {
      const std::unique_ptr<TInfosPourConnexionExterne> admis(
          service->GetConnexionExterneAutorisee(String(ALogin), AMotDePasse));
      ADD_FAILURE() << "admitted";
    } catch (const Exception& e) {
      EXPECT_EQ(StringVersUtf8(e.Message()), kIdentificationImpossible);
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count();
  };
  constexpr int kEssais = 1000;
  std::vector<double> connu, inconnu, sansMotDePasse;
  for (int i = 0; i < kEssais; ++i) {
    connu.push_back(duree(u"admin", mauvais));
    inconnu.push_back(duree(u"personne", mauvais));
    sansMotDePasse.push_back(duree(u"SPR", mauvais));
  }
  const auto mediane = [](std::vector<double> A) {
    std::nth_element(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(A.size() / 2), A.end());
    return A[A.size() / 2];
  };
  const double reference = mediane(connu);
  EXPECT_LT(std::abs(mediane(inconnu) - reference), 0.30 * reference)
      << "unknown " << mediane(inconnu) << " us, known " << reference << " us";
  EXPECT_LT(std::abs(mediane(sansMotDePasse) - reference), 0.30 * reference)
      << "without a password " << mediane(sansMotDePasse) << " us, known " << reference << " us";
}

// Credentials in hexadecimal: a malformed form is refused before anything
// is checked; a user without the hosting console's access is refused after
// the password.
TEST_F(SWGestionUtilisateursSessions, HexadecimalCredentialsAreCheckedThenTheConsoleAccess) {
  const uint32_t admin = Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  Utilisateur(u"sansacces", {FU_UtilisateurBase, FU_AdminBasePotentiel}, false);
  const std::string hexaBon = HexaMotDePasse(Utf8VersString(kMotDePasse));
  struct TCas {
    const char* Nom;
    std::string Parametres;
    std::string Attendu;
  };
  for (const TCas& c :
       {TCas{"right", Identifiants(u"admin", Utf8VersString(kMotDePasse)), std::to_string(admin)},
        TCas{"not hexadecimal", Element("ALoginChiffre", "zz" + HexaLogin(u"admin").substr(2)) +
                                    Element("AMotDePasseChiffre", hexaBon),
             "Valeur héxadécimale incorrecte"},
        TCas{"odd length", Element("ALoginChiffre", HexaLogin(u"admin") + "0") + Element("AMotDePasseChiffre", hexaBon),
             "Valeur héxadécimale incorrecte"},
        TCas{"empty", Element("ALoginChiffre", "") + Element("AMotDePasseChiffre", hexaBon),
             "Valeur héxadécimale incorrecte"},
        TCas{"no console access", Identifiants(u"sansacces", Utf8VersString(kMotDePasse)), kSansAcces}}) {
    SCOPED_TRACE(c.Nom);
    const TReponse reponse = Appeler("VerifierAccesUrlConsoleHebergement", c.Parametres);
    EXPECT_EQ(reponse.EstFaute() ? reponse.Faute : reponse.Texte("//r:return"), c.Attendu);
  }
}

// A session opened for an administrator by its credentials carries later
// calls as "X-IdSessionAdministrateur" and is told to the interlocutor of
// role 8; its user closes it (told as well), after which its identifier is
// refused. Each opening draws a new identifier.
TEST_F(SWGestionUtilisateursSessions, AnAdministratorsSessionCarriesCallsUntilItIsClosed) {
  const uint32_t admin = Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const TReponse ouverte =
      Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur", Identifiants(u"admin", Utf8VersString(kMotDePasse)));
  ASSERT_FALSE(ouverte.EstFaute()) << ouverte.Faute;
  const std::string id = ouverte.Texte("//r:return/r:IdSession");
  EXPECT_EQ(id.size(), 38u);
  EXPECT_EQ(ouverte.Texte("//r:return/r:IdentUtilisateur"), std::to_string(admin));
  EXPECT_EQ(Abonne->Recus, (std::vector<std::string>{"Creation " + id + " " + std::to_string(admin)}));
  const TReponse autre =
      Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur", Identifiants(u"admin", Utf8VersString(kMotDePasse)));
  EXPECT_NE(autre.Texte("//r:return/r:IdSession"), id);

  const TReponse liste = Appeler("GetListeUtilisateurs", {}, id);
  EXPECT_FALSE(liste.EstFaute()) << liste.Faute;
  EXPECT_EQ(Appeler("GetListeUtilisateurs").Faute, kNonAuthentifie);

  const TReponse fermee = Appeler("FermerSessionConsoleHebergement", Element("AIdSession", id), id);
  EXPECT_FALSE(fermee.EstFaute()) << fermee.Faute;
  EXPECT_EQ(Abonne->Recus.back(), "Fermeture " + id);
  EXPECT_EQ(Sessions.Gestion->GetSession(TGUID::DepuisTexte(Utf8VersString(id))), nullptr);
  EXPECT_EQ(Appeler("GetListeUtilisateurs", {}, id).Faute, kNonAuthentifie);
}

// Closing: an administrator closes only its own session, a super
// administrator any; a GUID naming no session closes nothing and is told
// all the same; a text that is no GUID is refused.
TEST_F(SWGestionUtilisateursSessions, OnlyASuperAdministratorClosesAnothersSession) {
  Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  Utilisateur(u"autre", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const auto ouvrir = [&](StringView ALogin) {
    return Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur",
                   Identifiants(ALogin, Utf8VersString(kMotDePasse)))
        .Texte("//r:return/r:IdSession");
  };
  const std::string admin = ouvrir(u"admin");
  const std::string autre = ouvrir(u"autre");
  const size_t avant = NombreSessions();
  EXPECT_EQ(Appeler("FermerSessionConsoleHebergement", Element("AIdSession", autre), admin).Faute,
            "Seul un super administrateur peut fermer la session d'un autre utilisateur");
  EXPECT_EQ(NombreSessions(), avant);
  EXPECT_EQ(Abonne->Recus.size(), 2u);

  EXPECT_FALSE(Appeler("FermerSessionConsoleHebergement", Element("AIdSession", autre), IdSuper()).EstFaute());
  EXPECT_EQ(NombreSessions(), avant - 1);
  const std::string inconnue = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
  EXPECT_FALSE(Appeler("FermerSessionConsoleHebergement", Element("AIdSession", inconnue), IdSuper()).EstFaute());
  EXPECT_EQ(NombreSessions(), avant - 1);
  EXPECT_EQ(Abonne->Recus.back(), "Fermeture " + inconnue);
  EXPECT_TRUE(Appeler("FermerSessionConsoleHebergement", Element("AIdSession", "pas un GUID"), IdSuper()).EstFaute());
  EXPECT_EQ(Abonne->Recus.size(), 4u);
}

// Without an interlocutor of role 8 the opening fails with its text and the
// session stays open.
TEST_F(SWGestionUtilisateursSessions, WithoutAnInterlocutorOfRole8TheSessionOpensButTheCallFails) {
  Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  const size_t avant = NombreSessions();
  EXPECT_EQ(Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur",
                    Identifiants(u"admin", Utf8VersString(kMotDePasse)))
                .Faute,
            "Interlocuteur non trouvé.");
  EXPECT_EQ(NombreSessions(), avant + 1);
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
      IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(Interlocuteurs));
}

// The first super administrator: while none can log in, a first
// connection's session is given to anyone, and under it only the creation
// runs (its password checked against the policy); the answer is a session of
// the new super administrator. Afterwards both operations are refused.
TEST_F(SWGestionUtilisateursSessions, TheFirstSuperAdministratorIsCreatedOnceUnderTheFirstConnectionsSession) {
  EXPECT_EQ(Appeler("NecessiteCreationPremierSuperAdministrateur").Texte("//r:return"), "true");
  const TReponse premiere = Appeler("CreerSessionPourCreationPremierSuperAdministrateur");
  ASSERT_FALSE(premiere.EstFaute()) << premiere.Faute;
  const std::string id = premiere.Texte("//r:return/r:IdSession");
  EXPECT_EQ(premiere.Texte("//r:return/r:IdentUtilisateur"), "4294967295");
  EXPECT_EQ(Abonne->Recus, (std::vector<std::string>{"Creation " + id + " 4294967295"}));

  const auto creer = [&](const std::string& AMotDePasse, const std::string& ASession) {
    return Appeler("CreerPremierSuperAdministrateur", Element("ANom", "Durand") + Element("APrenom", "Alix") +
                                                          Element("ALogin", "alix") + Element("AMotDePasse", AMotDePasse),
                   ASession);
  };
  EXPECT_EQ(creer("Bonmotdepasse-9", {}).Faute, kNonAuthentifie);
  EXPECT_EQ(creer("Bonmotdepasse-9", IdSuper()).Faute, "Droits insuffisants");
  // Six letters: no digit (bit 1), too short (bit 5); the login itself, in
  // another case, also sets bit 4.
  for (const auto& [motDePasse, criteres] : {std::pair{"abcdef", "34"}, std::pair{"ALIX", "50"}}) {
    const TReponse refus = creer(motDePasse, id);
    ASSERT_TRUE(refus.EstFaute()) << motDePasse;
    EXPECT_EQ(refus.Texte("//env:Detail//r:CriteresMdpEnEchec"), criteres) << refus.Corps;
  }
  // The typed fault reaches a client of the served WSDL, though the
  // operation declares none.
  const nlohmann::json zeep =
      test::TClientZeepControleurDeTest(FBanc.Url(std::string(kRacine) + "/GestionUtilisateurs.wsdl"))
          .Appeler("CreerPremierSuperAdministrateur",
                   {{"ANom", "Durand"}, {"APrenom", "Alix"}, {"ALogin", "alix"}, {"AMotDePasse", "abcdef"}}, id);
  EXPECT_EQ(zeep.value("elements_detail", nlohmann::json()),
            (nlohmann::json{"REMotDePasseNonValide", "CriteresMdpEnEchec"}))
      << zeep.dump();
  EXPECT_EQ(Utilisateurs().ChercherNumeroParLoginTexte(u"alix"), 0u);

  const TReponse cree = creer("Bonmotdepasse-9", id);
  ASSERT_FALSE(cree.EstFaute()) << cree.Faute;
  const uint32_t numero = Utilisateurs().ChercherNumeroParLoginTexte(u"alix");
  ASSERT_NE(numero, 0u);
  EXPECT_TRUE(Utilisateurs().EstSuperAdministrateurParNumero(numero));
  EXPECT_EQ(cree.Texte("//r:return/r:IdentUtilisateur"), std::to_string(Utilisateurs().GetIdent(numero)));
  const std::string session = cree.Texte("//r:return/r:IdSession");
  EXPECT_FALSE(Appeler("GetListeSuperAdministrateurs", {}, session).EstFaute());

  EXPECT_EQ(Appeler("NecessiteCreationPremierSuperAdministrateur").Texte("//r:return"), "false");
  EXPECT_TRUE(Appeler("CreerSessionPourCreationPremierSuperAdministrateur").EstFaute());
  EXPECT_TRUE(creer("Autremotdepasse-9", id).EstFaute());
  EXPECT_EQ(Utilisateurs().GetSuperAdministrateursValides().size(), 1u);
}

// The hosting manager's session: refused without a super administrator's
// session, opening nothing; refused while the base has no hosting manager;
// else a session of that user.
TEST_F(SWGestionUtilisateursSessions, TheHostingManagersSessionNeedsASuperAdministratorAndTheManager) {
  const size_t avant = NombreSessions();
  const uint32_t admin = Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const std::string idAdmin = Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur",
                                      Identifiants(u"admin", Utf8VersString(kMotDePasse)))
                                  .Texte("//r:return/r:IdSession");
  EXPECT_EQ(Appeler("CreerSessionPourResponsableHebergement").Faute, kNonAuthentifie);
  EXPECT_EQ(Appeler("CreerSessionPourResponsableHebergement", {}, idAdmin).Faute, "Droits insuffisants");
  EXPECT_EQ(NombreSessions(), avant + 1);
  EXPECT_EQ(Appeler("CreerSessionPourResponsableHebergement", {}, IdSuper()).Faute,
            "Appel CreerSessionPourResponsableHebergement alors que NecessiteCreationPremierSuperAdministrateur "
            "retourne TRUE");
  Utilisateurs().SetNumeroSPR(Numero(admin));
  const TReponse reponse = Appeler("CreerSessionPourResponsableHebergement", {}, IdSuper());
  ASSERT_FALSE(reponse.EstFaute()) << reponse.Faute;
  EXPECT_EQ(reponse.Texte("//r:return/r:IdentUtilisateur"), std::to_string(admin));
  EXPECT_EQ(NombreSessions(), avant + 2);
}

// The data servers an administrator may administer: all for the hosting
// manager, those where it is in an administrators' group for another, in
// the order of their system names, case ignored; none is refused. The
// login erases a pending certificate-download password, even when it is
// then refused.
TEST_F(SWGestionUtilisateursSessions, AServerAdministratorsLoginListsItsServersAndErasesThePendingKey) {
  TBaseXiUTI& base = *Base();
  TXiServeurDonnees& serveurs = *base.GetTable<TXiServeurDonnees>();
  const uint32_t zeta = serveurs.CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"{G-ZETA}", u"Zeta"));
  const uint32_t alpha = serveurs.CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"{G-ALPHA}", u"alpha"));
  const uint32_t mu = serveurs.CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"{G-MU}", u"Mu"));
  TXiGroupeUtilisateurs& groupes = *base.GetTable<TXiGroupeUtilisateurs>();
  const auto groupe = [&](const String& ANom, TypeGenreAutorisation AAutorisations) {
    TypeGroupeUtilisateurs article;
    groupes.PreparerNouvelArticle(&article);
    article.Nom = ANom;
    article.Autorisations = AAutorisations;
    return groupes.CreerArticle(article);
  };
  const uint32_t admins = groupe(u"Administrateurs", GA_Admin);
  const uint32_t lecteurs = groupe(u"Lecteurs", GA_Consult);
  const uint32_t responsable = Utilisateur(u"responsable", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t admin = Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel}, true, String(u"Martin"));
  const uint32_t lecteur = Utilisateur(u"lecteur", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t sansAcces = Utilisateur(u"sansacces", {FU_UtilisateurBase, FU_AdminBasePotentiel}, false);
  Utilisateurs().SetNumeroSPR(Numero(responsable));
  TXiAffectationUtilisateur& affectations = *base.GetTable<TXiAffectationUtilisateur>();
  for (const auto& [serveur, groupeAffecte, ident] :
       {std::tuple{zeta, admins, admin}, std::tuple{alpha, admins, admin}, std::tuple{mu, lecteurs, admin},
        std::tuple{alpha, lecteurs, lecteur}, std::tuple{alpha, admins, sansAcces}})
    affectations.CreerArticle(TypeAffectationUtilisateur{0, serveur, groupeAffecte, Numero(ident), false});
  for (const uint32_t ident : {admin, sansAcces})
    Modifier(ident, [](TypeUtilisateur& A) {
      A.MotDePasseTelechargementCertificat = TypeMotDePasseOffusque(u"cle-en-attente");
    });

  struct TCas {
    const char* Login;
    std::vector<std::string> Serveurs;
    std::string Faute;
  };
  for (const TCas& c : {TCas{"responsable", {"{G-ALPHA}", "{G-MU}", "{G-ZETA}"}, {}},
                        TCas{"admin", {"{G-ALPHA}", "{G-ZETA}"}, {}},
                        TCas{"lecteur", {}, "Vous n'êtes administrateur d'aucun planning"},
                        TCas{"sansacces", {}, kSansAcces}}) {
    SCOPED_TRACE(c.Login);
    const TReponse reponse = Appeler("GetConnexionAdministrateurServeurAutorisee",
                                     Identifiants(Utf8VersString(c.Login), Utf8VersString(kMotDePasse)));
    EXPECT_EQ(reponse.Faute, c.Faute);
    EXPECT_EQ(reponse.Textes("//r:return/r:ListeGUIDServeursAdministrables/r:item"), c.Serveurs);
  }
  const TReponse reponse = Appeler("GetConnexionAdministrateurServeurAutorisee", Identifiants(u"admin", Utf8VersString(kMotDePasse)));
  EXPECT_EQ(reponse.Texte("//r:return/r:NomUtilisateur"), StringVersUtf8(Utilisateurs().GetNomAffiche(Numero(admin), 5)));
  EXPECT_EQ(reponse.Texte("//r:return/r:EstSPR"), "false");
  EXPECT_EQ(reponse.Texte("//r:return/r:IdentUtilisateur"), std::to_string(admin));
  for (const uint32_t ident : {admin, sansAcces})
    EXPECT_TRUE(Article(ident).MotDePasseTelechargementCertificat.MemeValeurQue(StringView())) << ident;
}

// The certificate download: the one-time password goes by mail; it is
// accepted once, for 15 whole minutes after its generation, then obsolete;
// a wrong one is refused; a used one is erased and refused when replayed,
// even when the change it carried failed; an empty new password changes
// nothing; the new password is set as the user, in a session that ends even
// when the change fails.
TEST_F(SWGestionUtilisateursSessions, TheCertificateKeyIsMailedAndAcceptedFifteenMinutes) {
  const uint32_t admin = Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  Modifier(admin, [&](TypeUtilisateur& A) {
    A.Email = Utilisateurs().ChiffrerChaineSensible(u"admin@exemple.test");
  });
  EXPECT_EQ(Appeler("DemandeGenerationMotDePasseTelechargementCertificat",
                    Identifiants(u"admin", u"Mauvais-mdp-1"))
                .Faute,
            kIdentificationImpossible);
  const TReponse demande =
      Appeler("DemandeGenerationMotDePasseTelechargementCertificat", Identifiants(u"admin", Utf8VersString(kMotDePasse)));
  ASSERT_FALSE(demande.EstFaute()) << demande.Faute;
  EXPECT_EQ(demande.Texte("//r:return/r:EmailUtilise"), "admin@exemple.test");
  EXPECT_EQ(demande.Texte("//r:return/r:ForcerPersonnalisationMdP"), "false");
  EXPECT_EQ(demande.Texte("//r:return/r:IdentifiantEnvoiMail").size(), 38u);
  ASSERT_EQ(Mail->Courriers().size(), 1u);
  const TypeUtilisateur article = Article(admin);
  const String cle = article.MotDePasseTelechargementCertificat.GetValeur();
  ASSERT_FALSE(cle.empty());
  const TCourrierHtml& courrier = *Mail->Courriers()[0];
  EXPECT_EQ(courrier.FObjet, u"Code d'activation de la console d'hébergement");
  EXPECT_NE(courrier.GetContenuHtml().find(cle), String::npos) << StringVersUtf8(courrier.GetContenuHtml());
  EXPECT_EQ(JournauxEtTraces().find(StringVersUtf8(cle)), std::string::npos);

  int64_t generation = DateTimeEnHorodatageUtcMs(article.DateGenerationMotDePasseTelechargementCertificat, false);
  int64_t maintenant = generation;
  TSWGestionUtilisateurs::SetHorlogeUtc([&] { return maintenant; });
  String motDePasse = Utf8VersString(kMotDePasse);
  const auto verifier = [&](StringView ACle, const std::string& ANouveau) {
    return Appeler("VerifierAutorisationTelechargementCertificatAdministrateur",
                   Identifiants(u"admin", motDePasse) +
                       Element("AMotDePasseTelechargementCertificatChiffre", HexaMotDePasse(ACle)) +
                       Element("ANouveauMotDePasseChiffre", ANouveau));
  };
  // Another key asked for, the clock at its generation: its clear text.
  const auto nouvelleCle = [&] {
    const TReponse autre = Appeler("DemandeGenerationMotDePasseTelechargementCertificat", Identifiants(u"admin", motDePasse));
    EXPECT_FALSE(autre.EstFaute()) << autre.Faute;
    const TypeUtilisateur lu = Article(admin);
    generation = DateTimeEnHorodatageUtcMs(lu.DateGenerationMotDePasseTelechargementCertificat, false);
    maintenant = generation;
    return lu.MotDePasseTelechargementCertificat.GetValeur();
  };
  const std::string kCleIncorrecte = "Clé d'autorisation incorrecte";
  const size_t sessions = NombreSessions();
  IPtr<ISessionUtilisateur> application;
  Sessions.Gestion->GetAccesseurSessionCourante()->GetSessionCourante(application);

  // A wrong key spends nothing; the right one, at the last millisecond of
  // its 15 minutes, is accepted once, then erased: replayed, it is refused.
  EXPECT_EQ(verifier(u"autre-cle", "").Faute, kCleIncorrecte);
  maintenant = generation + 15 * 60000 + 59999;
  const TReponse premiere = verifier(cle, "");
  EXPECT_FALSE(premiere.EstFaute()) << premiere.Faute;
  EXPECT_TRUE(Article(admin).MotDePasseTelechargementCertificat.MemeValeurQue(StringView()));
  EXPECT_EQ(verifier(cle, "").Faute, kCleIncorrecte);
  EXPECT_EQ(verifier(cle, HexaMotDePasse(u"Rejoue-mdp-42")).Faute, kCleIncorrecte);
  EXPECT_TRUE(Article(admin).SecretAuthentification.VerifierMotDePasse(motDePasse));

  // An empty text, like the form of an empty password, changes nothing.
  for (const std::string& vide : {std::string(), HexaMotDePasse(u"")}) {
    const TReponse reponse = verifier(nouvelleCle(), vide);
    EXPECT_FALSE(reponse.EstFaute()) << reponse.Faute;
    EXPECT_TRUE(Article(admin).SecretAuthentification.VerifierMotDePasse(motDePasse));
  }
  // A change the user service refuses (the login inside the password):
  // the key is spent all the same.
  const String refusee = nouvelleCle();
  const size_t recus = Abonne->Recus.size();
  EXPECT_TRUE(verifier(refusee, HexaMotDePasse(u"admin")).EstFaute());
  EXPECT_EQ(Abonne->Recus.size(), recus + 1);
  EXPECT_TRUE(Article(admin).SecretAuthentification.VerifierMotDePasse(motDePasse));
  EXPECT_EQ(NombreSessions(), sessions);
  EXPECT_EQ(verifier(refusee, HexaMotDePasse(u"Nouveau-mdp-42")).Faute, kCleIncorrecte);

  const String changement = nouvelleCle();
  const TReponse change = verifier(changement, HexaMotDePasse(u"Nouveau-mdp-42"));
  EXPECT_FALSE(change.EstFaute()) << change.Faute;
  EXPECT_TRUE(Article(admin).SecretAuthentification.VerifierMotDePasse(u"Nouveau-mdp-42"));
  EXPECT_EQ(NombreSessions(), sessions);
  IPtr<ISessionUtilisateur> courante;
  Sessions.Gestion->GetAccesseurSessionCourante()->GetSessionCourante(courante);
  EXPECT_EQ(courante, application);
  motDePasse = u"Nouveau-mdp-42";
  EXPECT_EQ(verifier(changement, HexaMotDePasse(u"Encore-mdp-43")).Faute, kCleIncorrecte);
  EXPECT_TRUE(Article(admin).SecretAuthentification.VerifierMotDePasse(motDePasse));

  const String tardive = nouvelleCle();
  maintenant = generation + 16 * 60000;
  EXPECT_EQ(verifier(tardive, "").Faute, "Clé d'autorisation obsolète");
}

// ---- The notifications in another process

// The application connected to the controller's interlocutor of role 8, in
// a process of its own. Its lines: "pret" once subscribed; then one line per
// notification received (TAbonneSessionsConsoleHeb), until two, or until the
// controller closes the connection; then "fin".
TEST(SWGestionUtilisateursSessionsRole, DISABLED_ApplicationRole8) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String adresse, idServeur;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Adresse", adresse));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Serveur", idServeur));
  {
    test::TAppelantBaseUTIDeTest appelant(StringVersUtf8(adresse), TGUID::DepuisTexte(idServeur));
    ASSERT_TRUE(appelant.Connecte);
    const IPtr<TAbonneSessionsConsoleHeb> abonne = Creer<TAbonneSessionsConsoleHeb>();
    static_cast<void>(appelant.Image->GetNotificationsCS()->GetInvocateur<INotifCPSessionConsoleHeb>()->AjouterAbonne(
        IPtr<IInterface>(abonne)));
    test::SignalerAuParent("pret");
    size_t signales = 0;
    while (signales < 2 &&
           appelant.Pomper([&] { return abonne->Recus.size() > signales || appelant.Extremite.Ferme(); }, 120) &&
           abonne->Recus.size() > signales)
      test::SignalerAuParent(abonne->Recus[signales++]);
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The controller's side: the port's server of the fixture, the interlocutor
// of role 8 being a TCP end on 127.0.0.1 that declares the notification to
// its clients as the program does.
class SWGestionUtilisateursSessionsDeuxProcessus : public SWGestionUtilisateursSessions {
 protected:
  SWGestionUtilisateursSessionsDeuxProcessus() {
    DeclarerProxiesNotification<TNotifCPSessionConsoleHeb>(
        *Serveur.Interlocuteur->GetNotificationsCS(),
        CreerInvocateurNotificationInterlocuteur(IPtr<IInterlocuteur>(Serveur.Interlocuteur), kTousTypesClients));
    Role8->Publier(IPtr<IInterlocuteur>(Serveur.Interlocuteur));
    TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    dictionnaire.SupprimerExtension(IGestionnaireInterlocuteurs::IID);
    dictionnaire.AjouterExtension(IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(Role8));
    Serveur.Interlocuteur->ActiverConnecteur(true);
  }
  ~SWGestionUtilisateursSessionsDeuxProcessus() override {
    TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    dictionnaire.SupprimerExtension(IGestionnaireInterlocuteurs::IID);
    dictionnaire.AjouterExtension(IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(Interlocuteurs));
    Serveur.Arreter();
  }

  std::optional<std::string> Ligne(test::TLignesRoleEnfant& AEnfant) {
    return AEnfant.Ligne([this](const std::function<bool()>& APret) { return Serveur.Pomper(APret, 60); });
  }

  const IPtr<TPointDAttacheServeurSockets> Point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest Serveur{Point, 8};
  test::TTypeClientCanauxDeTest TypeClient{Serveur, kTypeClientControleur};
  const IPtr<TGestionnaireInterlocuteurs> Role8 = Creer<TGestionnaireInterlocuteurs>();
};

// An application connected with role 8 in another process learns of the
// session the hosting console opens for an administrator, under its
// identifier and the user's ident, and of its closing.
TEST_F(SWGestionUtilisateursSessionsDeuxProcessus, AnApplicationOfRole8LearnsOfTheConsolesSessions) {
  const uint32_t admin = Utilisateur(u"admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  test::TLignesRoleEnfant application(test::LancerRoleEnfant(
      "SWGestionUtilisateursSessionsRole.DISABLED_ApplicationRole8",
      {"-Adresse", platform::AdresseEnTexte(Point->AdresseEcoute()), "-Serveur",
       StringVersUtf8(Serveur.Interlocuteur->GetIdentifiant().EnTexte())}));
  ASSERT_EQ(Ligne(application), "pret");
  const TReponse ouverte = Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur",
                                   Identifiants(u"admin", Utf8VersString(kMotDePasse)));
  ASSERT_FALSE(ouverte.EstFaute()) << ouverte.Faute;
  const std::string id = ouverte.Texte("//r:return/r:IdSession");
  EXPECT_EQ(Ligne(application), "Creation " + id + " " + std::to_string(admin));
  EXPECT_FALSE(Appeler("FermerSessionConsoleHebergement", Element("AIdSession", id), id).EstFaute());
  EXPECT_EQ(Ligne(application), "Fermeture " + id);
  EXPECT_EQ(Ligne(application), "fin");
  EXPECT_EQ(application.Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_SWGestionUtilisateursSessions

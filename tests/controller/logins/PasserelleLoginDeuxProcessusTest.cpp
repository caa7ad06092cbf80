// A login relayed by a gateway, seen from the gateway, across two processes
// over TCP on 127.0.0.1. This process stands for the controller: it serves
// the gateway signalling service with the real callback store, and drives
// the own method's login manager over the controller's sessions and a user
// base in memory. The child process is a product server acting as a login
// gateway: connected under a session of a super-administrator opened here,
// it registers its callback through the signalling service under its own
// interlocutor's identifier, as a product gateway does, and writes one line
// for each report the controller sends it.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"
#include "controller/logins/GestionnairesIdentificationQuorlane.h"
#include "controller/logins/LogueursElementairesControleur.h"
#include "controller/servicesdistants/ServiceSignalementCallbackPasserelle.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/TypeInfo.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/systeme/LigneDeCommande.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/NomValeurEnumeree.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/security/CallbackPasserelleMuet.h"

namespace ql::test_PasserelleLoginDeuxProcessus {
namespace {

// The interlocutor of the client that logs in through the gateway.
const TGUID kClient = QL_GUID("{B81D4C27-0E5A-4F93-9C6B-5A17E3D20F4C}");
const String kCanal = u"CN_7";

std::string Texte(const TGUID& AId) { return StringVersUtf8(AId.EnTexte()); }

// The gateway's callback: each report becomes a line for the parent, with
// its values, as it arrives.
class TCallbackPasserelleLignes : public test::TCallbackPasserelleMuet {
 public:
  void SignalerInitialiser(const String& ANomCanal, const TGUID& AIdInterlocuteur) override {
    test::SignalerAuParent("Initialiser " + StringVersUtf8(ANomCanal) + " " + Texte(AIdInterlocuteur));
  }
  void SignalerReponseIdentificationClient(const String& ANomCanal, const TGUID& AIdInterlocuteur,
                                           TypeResultatReponseLogin AResultat, uint8_t AGenreUtilisateur,
                                           uint32_t AIdentUtilisateur, const String& AIdentite) override {
    test::SignalerAuParent("Identification " + StringVersUtf8(ANomCanal) + " " + Texte(AIdInterlocuteur) + " " +
                           test::NomValeur(AResultat) + " " + std::to_string(AGenreUtilisateur) + " " +
                           std::to_string(AIdentUtilisateur) + " " + StringVersUtf8(AIdentite));
  }
  void SignalerReponseAuthentificationClient(const String& ANomCanal, const TGUID& AIdInterlocuteur,
                                             TypeResultatReponseLogin AResultat) override {
    test::SignalerAuParent("Authentification " + StringVersUtf8(ANomCanal) + " " + Texte(AIdInterlocuteur) + " " +
                           test::NomValeur(AResultat));
  }
  void SignalerReponseLoginClient(const TGUID& AIdInterlocuteur, const String&, TypeProduitQuorlane AProduit,
                                  TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint32_t>&,
                                  TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatutObtenu,
                                  bool ARetrogradeEnConsult, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                  TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin, const TGUID& AJeton,
                                  bool ARelogin) override {
    test::SignalerAuParent("Login " + Texte(AIdInterlocuteur) + " " + test::NomValeur(AProduit) + " " +
                           std::to_string(static_cast<int>(AGenreClient)) + " " + test::NomValeur(AStatutDemande) + " " +
                           test::NomValeur(AStatutObtenu) + " " + std::to_string(ARetrogradeEnConsult) + " " +
                           std::to_string(AGenreUtilisateur) + " " + std::to_string(AIdentUtilisateur) + " " +
                           test::NomValeur(AProtocole) + " " + test::NomValeur(AModeLogin) + " " + Texte(AJeton) + " " +
                           std::to_string(ARelogin));
  }
  void SignalerClientDelogue(const TGUID& AIdInterlocuteur, const std::vector<TGUID>& ASessions) override {
    std::string ligne = "Delogue " + Texte(AIdInterlocuteur);
    for (const TGUID& session : ASessions) ligne += " " + Texte(session);
    test::SignalerAuParent(ligne);
    Delogue = true;
  }

  bool Delogue = false;
};

// The gateway process. Its lines: "id <its interlocutor>" once connected;
// after reading its session on its input, "enregistree" once it has
// announced its callback; then one line per report (TCallbackPasserelleLignes)
// until a logout's, or until the controller closes the connection; then
// "fin".
TEST(PasserelleLoginDeuxProcessusRole, DISABLED_RolePasserelle) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String adresse, idServeur;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Adresse", adresse));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Serveur", idServeur));
  {
    test::TAppelantBaseUTIDeTest appelant(StringVersUtf8(adresse), TGUID::DepuisTexte(idServeur));
    ASSERT_TRUE(appelant.Connecte);
    test::SignalerAuParent("id " + Texte(appelant.Extremite.Interlocuteur->GetIdentifiant()));
    std::string session;
    ASSERT_TRUE(std::getline(std::cin, session));
    appelant.OuvrirSessions({TGUID::DepuisTexte(Utf8VersString(session))});
    const IPtr<IServiceSignalementCallbackPasserelle> signalement =
        appelant.Service<IServiceSignalementCallbackPasserelle>();
    ASSERT_TRUE(signalement);
    const IPtr<TCallbackPasserelleLignes> callback = Creer<TCallbackPasserelleLignes>();
    // A gateway announces itself under its own interlocutor's identifier,
    // which the logins it relays name.
    signalement->SignalerNouvellePasserelleLogin(appelant.Extremite.Interlocuteur->GetIdentifiant(),
                                                 IPtr<ICallbackPasserelleLogin>(callback));
    test::SignalerAuParent("enregistree");
    EXPECT_TRUE(appelant.Pomper([&] { return callback->Delogue || appelant.Extremite.Ferme(); }, 240));
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The own method's sequence of the client in administration mode, any
// method, over the given performer and identification manager.
class TLogueurClientModeAdministratif : public TLogueurCompletQuorlane {
 public:
  using TLogueurCompletQuorlane::TLogueurCompletQuorlane;
  bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                      TypeMethodeDeLogin) override {
    return AGenreClient == KAP_Client && AModeDeLogin == ML_ModeAdministratif;
  }
};

// This process's side: the controller's sessions over a user base with a
// data server SD, a group allowed the business kind GCM_ZTB there, a person
// of that group with a password, and a super-administrator for the gateway
// process; the signalling service and the callback store on the TCP end;
// the own method's manager with one sequence for the client in
// administration mode (the real performer and identification manager).
class PasserelleLoginDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    TBaseXiUTI& base = *FSessions.GestionBase->GetBase();
    IdentSD = base.GetTable<TXiServeurDonnees>()->GetIdent(base.GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", u"SD")));
    TXiGroupeUtilisateurs& groupes = *base.GetTable<TXiGroupeUtilisateurs>();
    TypeGroupeUtilisateurs groupe;
    groupes.PreparerNouvelArticle(&groupe);
    groupe.Nom = u"Planificateurs";
    groupe.Autorisations = GA_Modif;
    groupe.ConnexionAutorisee[GCM_ZTB] = true;
    const uint32_t numeroGroupe = groupes.CreerArticle(groupe);
    TXiUtilisateur& utilisateurs = *base.GetTable<TXiUtilisateur>();
    TypeUtilisateur elodie = TBaseUtilisateursDeTest::UtilisateurNomme(u"Élodie.Martin");
    elodie.Nom = u"Martin";
    elodie.Prenom = u"Élodie";
    elodie.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"mot-de-passe"));
    const uint32_t numeroElodie = utilisateurs.CreerArticle(elodie);
    IdentElodie = utilisateurs.GetIdent(numeroElodie);
    ASSERT_NE(base.GetTable<TXiAffectationUtilisateur>()->CreerArticle(TypeAffectationUtilisateur{
                  0, base.GetTable<TXiServeurDonnees>()->ChercherNumeroParIdent(IdentSD), numeroGroupe, numeroElodie,
                  false}),
              0u);
    IdentSuper = static_cast<uint32_t>(FSessions.Utilisateur(u"passerelle", {FU_SuperAdministrateur}));

    const IPtr<IGestionBaseUtilisateurs> gestionBase(FSessions.GestionBase);
    Gestionnaire->AjouterLogueur(std::make_unique<TLogueurClientModeAdministratif>(
        std::make_unique<TLogueurElementaireClientModeAdministratif>(gestionBase, nullptr, false, CSC_Quorlane,
                                                                     nullptr),
        Creer<TGestionnaireIdentificationQuorlane>(gestionBase), nullptr));

    Serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(FSessions.Gestion, true));
    Serveur.Interlocuteur->GetServices()->SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(
        IPtr<IAccesseurLectureSessionCourante>(FSessions.Gestion->GetAccesseurSessionCourante())));
    static_cast<void>(CreerService<TServiceSignalementCallbackPasserelle>(
        Serveur.Interlocuteur->GetServices(),
        IPtr<IAccesseurLectureSessionCourante>(FSessions.Gestion->GetAccesseurSessionCourante()),
        IPtr<IFabriqueInvocateursInterlocuteurs>(
            Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, test::AttenteProcessusInterlocuteurs(),
                                                      nullptr)),
        IPtr<IGestionCallbackPasserellesLogin>(Callbacks)));
    Serveur.Interlocuteur->ActiverConnecteur(true);
  }
  void TearDown() override {
    Gestionnaire = nullptr;
    Callbacks = nullptr;
    Serveur.Interlocuteur->GetServices()->Vider();
    Serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    Serveur.Arreter();
    FSessions.Gestion->FermerToutesSessions();
    TServicesApplication::Finaliser();
  }

  bool Pomper(const std::function<bool()>& APret) { return Serveur.Pomper(APret, 60); }
  std::optional<std::string> Ligne(test::TLignesRoleEnfant& AEnfant) {
    return AEnfant.Ligne([this](const std::function<bool()>& APret) { return Pomper(APret); });
  }
  // The gateway process, connected under a session of the super-administrator
  // opened here for its interlocutor (whose identifier goes into AId), its
  // callback announced.
  std::unique_ptr<test::TLignesRoleEnfant> LancerPasserelle(TGUID& AId) {
    auto enfant = std::make_unique<test::TLignesRoleEnfant>(
        test::LancerRoleEnfant("PasserelleLoginDeuxProcessusRole.DISABLED_RolePasserelle",
                               {"-Adresse", platform::AdresseEnTexte(Point->AdresseEcoute()), "-Serveur",
                                Texte(Serveur.Interlocuteur->GetIdentifiant())}));
    const std::optional<std::string> id = Ligne(*enfant);
    if (!id || id->rfind("id ", 0) != 0) {
      ADD_FAILURE() << "no identifier from the gateway";
      return enfant;
    }
    AId = TGUID::DepuisTexte(Utf8VersString(id->substr(3)));
    const IPtr<ISessionUtilisateur> session = test::SessionClientDeTest(
        dynamic_cast<TGestionSessionsUtilisateurs&>(*FSessions.Gestion), IdentSuper, KAP_ServeurDonnees, AId);
    EXPECT_TRUE(enfant->Ecrire(Texte(session->GetIdSession())));
    EXPECT_EQ(Ligne(*enfant), "enregistree");
    return enfant;
  }
  // What Loguer answered.
  struct TReponseLogin {
    TypeResultatReponseLogin Resultat = RRL_LoginInconnu;
    TypeStatutConnexion Statut = NonAutorise;
    bool Retrograde = true;
    TGUID Jeton;
  };
  // The last step of the login of the client kClient (the user
  // AIdentDemandee of the requested base, AIdentPubliee of the published
  // one) in administration mode, asking to modify on SD, relayed by the
  // gateway AIdPasserelle whose connection is AInterlocuteur.
  TReponseLogin Loguer(const TGUID& AIdPasserelle, const IPtr<IInterlocuteur>& AInterlocuteur,
                       uint32_t AIdentDemandee, uint32_t AIdentPubliee) {
    TReponseLogin reponse;
    TypeInfosIHMSecurisationCompte infos;
    reponse.Resultat = Gestionnaire->Loguer(
        kCanal, AIdPasserelle, kClient, AInterlocuteur, KAP_Client, PQL_KX, GCM_ZTB, ML_ModeAdministratif,
        ML_Standard, GU_BaseUti, AIdentDemandee, AIdentPubliee, IdentSD, DemandeModif, DJ_Oui, TGUID{},
        TypeMotDePasseOffusque(u"POSTE-1"), {}, {}, reponse.Statut, reponse.Retrograde, reponse.Jeton, infos);
    return reponse;
  }
  // The sessions of the client that logs in through the gateway.
  std::vector<TGUID> SessionsClient() {
    std::vector<TGUID> sessions;
    for (const IPtr<ISessionUtilisateur>& session : FSessions.Gestion->GetSessions({gsClientExecutable}))
      if (session->GetIdInterlocuteur() == kClient) sessions.push_back(session->GetIdSession());
    return sessions;
  }

  test::TSessionsControleurDeTest FSessions;
  const IPtr<TPointDAttacheServeurSockets> Point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest Serveur{Point, kRolesInterlocuteurBaseUTI};
  // The gateway's calls present the controller's client type.
  test::TTypeClientCanauxDeTest TypeClient{Serveur, kTypeClientControleur};
  // The store joins the interlocutor's subscribers, as the controller's does.
  IPtr<TGestionCallbackPasserellesLogin> Callbacks = Creer<TGestionCallbackPasserellesLogin>(
      IPtr<IInterlocuteur>(Serveur.Interlocuteur), Serveur.Interlocuteur->GetAbonnes());
  const IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TGestionnaireLoginServeurQuorlane> Gestionnaire = Creer<TGestionnaireLoginServeurQuorlane>(
      Callbacks, FSessions.GestionBase, Creer<TGestionEvenementsLogin>(), Journal, FSessions.Gestion);
  uint32_t IdentSD = 0, IdentElodie = 0, IdentSuper = 0;
};

// One login relayed by the gateway, then its logout: the gateway hears the
// start of the login, the identification with the user's identity, the
// authentication, the login's answer with the token the client got, and the
// logout with the session it closed, in that order.
TEST_F(PasserelleLoginDeuxProcessus, TheGatewayHearsEachStepOfARelayedLoginInOrderThenTheLogout) {
  TGUID idPasserelle{};
  const std::unique_ptr<test::TLignesRoleEnfant> passerelle = LancerPasserelle(idPasserelle);
  ASSERT_NE(idPasserelle, TGUID{});
  IPtr<ICallbackPasserelleLogin> callback;
  ASSERT_TRUE(Pomper([&] { return Callbacks->TrouverCallback(idPasserelle, callback); }));
  const IPtr<IInterlocuteur> image = Serveur.Image(idPasserelle);
  ASSERT_TRUE(image);

  Gestionnaire->SignalerInitialisationLogin(kCanal, idPasserelle, kClient);
  // The client's side of the two challenges: the login as typed (case
  // aside), then the login under the mode it is told with the fingerprint of
  // the typed password and the salt it is told.
  const TypeLoginOffusque loginSaisi(u"élodie.MARTIN");
  const std::vector<uint8_t> defiIdentification = OctetsAleatoires(16);
  uint8_t genreUtilisateur = 0;
  uint32_t identDemandee = 0, identPubliee = 0;
  TCompareOptions modeLogin, modeMotDePasse;
  TypeMotDePasseOffusque alea;
  IPtr<IChiffreur> chiffreur;
  ASSERT_EQ(Gestionnaire->IdentifierUtilisateur(
                kCanal, idPasserelle, kClient, KAP_Client, defiIdentification,
                ChiffreurDepuisLogin(loginSaisi)->Chiffrer(defiIdentification), ML_ModeAdministratif, ML_Standard,
                String(), GBD_Nul, String(), genreUtilisateur, identDemandee, identPubliee, modeLogin, modeMotDePasse,
                alea, chiffreur),
            RRL_LoginOk);
  EXPECT_EQ(identDemandee, IdentElodie);
  TypeLoginOffusque login(loginSaisi.GetValeur());
  login.ModeComparaison = modeLogin;
  const std::vector<uint8_t> defiAuthentification = OctetsAleatoires(16);
  const TypeMotDePasseOffusque empreinte =
      CalculerEmpreinteMotDePasse(TypeMotDePasseOffusque(u"mot-de-passe"), alea, !modeMotDePasse.EstVide());
  ASSERT_EQ(Gestionnaire->AuthentifierUtilisateur(
                kClient, kCanal, idPasserelle, defiAuthentification,
                ChiffreurDepuisLoginEtMotDePasse(login, empreinte)->Chiffrer(defiAuthentification), chiffreur),
            RRL_LoginOk);
  const TReponseLogin reponse = Loguer(idPasserelle, image, identDemandee, identPubliee);
  ASSERT_EQ(reponse.Resultat, RRL_LoginOk);
  EXPECT_EQ(reponse.Statut, AutoriseModif);
  EXPECT_FALSE(reponse.Retrograde);
  const std::vector<TGUID> sessions = SessionsClient();
  ASSERT_EQ(sessions.size(), 1u);
  Gestionnaire->Deloguer(sessions[0], kClient, image);
  EXPECT_TRUE(SessionsClient().empty());

  const std::string client = Texte(kClient);
  const std::string canal = StringVersUtf8(kCanal);
  EXPECT_EQ(Ligne(*passerelle), "Initialiser " + canal + " " + client);
  EXPECT_EQ(Ligne(*passerelle), "Identification " + canal + " " + client + " RRL_LoginOk " +
                                    std::to_string(GU_BaseUti) + " " + std::to_string(identPubliee) +
                                    " Martin Élodie (Élodie.Martin)");
  EXPECT_EQ(Ligne(*passerelle), "Authentification " + canal + " " + client + " RRL_LoginOk");
  EXPECT_EQ(Ligne(*passerelle), "Login " + client + " PQL_KX " + std::to_string(static_cast<int>(KAP_Client)) +
                                    " DemandeModif AutoriseModif 0 " + std::to_string(GU_BaseUti) + " " +
                                    std::to_string(identDemandee) + " PL_Quorlane ML_ModeAdministratif " +
                                    Texte(reponse.Jeton) +
                                    " 0");
  EXPECT_EQ(Ligne(*passerelle), "Delogue " + client + " " + Texte(sessions[0]));
  EXPECT_EQ(Ligne(*passerelle), "fin");
  EXPECT_EQ(passerelle->Attendre(), 0);

  // The gateway's connection gone, the store forgets its callback; a login
  // still naming it completes.
  EXPECT_TRUE(Pomper([&] { return !Callbacks->TrouverCallback(idPasserelle, callback); }));
  EXPECT_EQ(Loguer(idPasserelle, nullptr, IdentElodie, IdentElodie).Resultat, RRL_LoginOk);
  EXPECT_EQ(SessionsClient().size(), 1u);
}

}  // namespace
}  // namespace ql::test_PasserelleLoginDeuxProcessus

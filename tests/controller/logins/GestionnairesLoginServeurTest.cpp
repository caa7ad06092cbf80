/*
 * Checks how the login-server managers answer a login or a logout and whom they tell about it.
 * Each test builds a manager through the fixture, gives it scripted sequences whose performers
 * return fixed answers, then calls Loguer or Deloguer and reads back what was recorded. The
 * recorders are a gateway callback, an event receiver, an in-memory journal and, for the delegated
 * managers, a login observer. The managers of a test share the fixture's callbacks, events,
 * journal and sessions, so loops clear the recorders they compare between rounds. Sequences must
 * be added before the login they are meant to serve.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/partoken/GestionnaireLoginServeurParTokenCastellan.h"
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"
#include "controller/logins/cas/GestionnaireLoginServeurCAS.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/security/CallbackPasserelleMuet.h"
#include "tests/security/securisationcompte/GestionSecurisationCompteServeurDeTest.h"

namespace ql::test_GestionnairesLoginServeur {
namespace {

using test::TSessionsControleurDeTest;

// A performer that answers what the test says, with the access kinds the
// test sets, and records its calls.
class TLogueurElementaireEssai : public TLogueurElementaire {
 public:
  // ASecurisation may be null, which stands for a login that brings no account-securing manager.
  // The same pointer is handed out at every call, so a test that logs in twice sees both logins
  // act on one object.
  TLogueurElementaireEssai(bool AReponse, TypeResultatReponseLogin AResultat,
                           IPtr<IGestionSecurisationCompteServeur> ASecurisation)
      : TLogueurElementaire(CSC_Quorlane),
        FReponse(AReponse),
        FResultat(AResultat),
        FSecurisation(std::move(ASecurisation)) {}

  // The inputs are all ignored: the answer depends only on what the test stored. The three output
  // parameters are written even when the answer is false, so a refusal carries its own result code
  // back to the manager.
  bool LoguerUtilisateur(TypeGenreApplicationQuorlane, TypeProduitQuorlane, TypeGenreClientMetier, TypeModeDeLogin,
                         TypeMethodeDeLogin, TypeStatutConnexion, uint8_t, uint32_t, uint32_t, uint32_t,
                         const TypeMotDePasseOffusque&, const std::vector<TypeMotDePasseOffusque>&,
                         const TypeMotDePasseOffusque&, TypeResultatReponseLogin& AResultat,
                         TypeTableauGenresJetons& AGenresJetonsACompter,
                         IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) override {
    // Counted before anything else, so a test can prove that a sequence was not consulted by
    // finding zero here.
    ++Appels;
    AResultat = FResultat;
    AGenresJetonsACompter = Genres;
    AGestionSecurisationCompte = FSecurisation;
    return FReponse;
  }

  int Appels = 0;
  // Public so that a test can change the access kinds between two logins of the same sequence, as
  // the status table does for each of its rows.
  TypeTableauGenresJetons Genres;

 private:
  bool FReponse;
  TypeResultatReponseLogin FResultat;
  IPtr<IGestionSecurisationCompteServeur> FSecurisation;
};

// A sequence serving one client kind in the administrative mode, any method.
class TLogueurCompletEssai : public TLogueurComplet {
 public:
  // The sequence takes over the performer and passes it to the base class; Elementaire() reads it
  // back from there, so no second pointer is kept.
  TLogueurCompletEssai(TypeGenreApplicationQuorlane AGenreClient, std::unique_ptr<TLogueurElementaireEssai> AElementaire)
      : TLogueurComplet(std::move(AElementaire)), FGenreClient(AGenreClient) {}
  bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                      TypeMethodeDeLogin) override {
    // The method is left out of the test on purpose of matching: a search with ML_ServiceAuto
    // finds this sequence as well as one with ML_Standard, while ML_ModeEnseignant finds nothing.
    return AGenreClient == FGenreClient && AModeDeLogin == ML_ModeAdministratif;
  }

  // The unchecked cast holds because the constructor accepts only a TLogueurElementaireEssai.
  // Widening that parameter to the base type would make this cast undefined behaviour for other
  // performers.
  TLogueurElementaireEssai& Elementaire() { return static_cast<TLogueurElementaireEssai&>(*GetLogueurElementaire()); }

 private:
  TypeGenreApplicationQuorlane FGenreClient;
};

// A gateway's callback recording the login answers and logouts it receives.
class TCallbackPasserelleEnregistreur : public test::TCallbackPasserelleMuet {
 public:
  // Keeps only the arguments the tests compare. The record is filled by position in
  // SignalerReponseLoginClient, so the order of these fields must follow the order of that list.
  struct TReponse {
    TGUID IdInterlocuteur;
    TypeStatutConnexion StatutObtenu;
    TypeProtocoleLogin Protocole;
    TGUID Jeton;
    bool Relogin;
  };
  void SignalerInitialiser(const String& ANomCanal, const TGUID&) override { Initialisations.push_back(ANomCanal); }
  void SignalerReponseLoginClient(const TGUID& AIdInterlocuteurLogin, const String&, TypeProduitQuorlane,
                                  TypeGenreApplicationQuorlane, const std::vector<uint32_t>&, TypeStatutConnexion,
                                  TypeStatutConnexion AStatutObtenu, bool, uint8_t, uint32_t,
                                  TypeProtocoleLogin AProtocoleLogin, TypeModeDeLogin, const TGUID& AJetonLogin,
                                  bool ARelogin) override {
    // AStatutObtenu is the second of the two status arguments; the first is unnamed and dropped,
    // so the tests see what was granted and not what was asked.
    Reponses.push_back({AIdInterlocuteurLogin, AStatutObtenu, AProtocoleLogin, AJetonLogin, ARelogin});
  }
  // Stores the whole list of sessions with the interlocutor, which lets the logout test check both
  // how many notices came and which sessions each one named.
  void SignalerClientDelogue(const TGUID& AIdInterlocuteurLogin, const std::vector<TGUID>& ASessions) override {
    Delogues.emplace_back(AIdInterlocuteurLogin, ASessions);
  }

  std::vector<String> Initialisations;
  std::vector<TReponse> Reponses;
  std::vector<std::pair<TGUID, std::vector<TGUID>>> Delogues;
};

// An account-securing manager that watches what a login does with it; its
// screens' information asks for an action when told to, and may raise.
class TSecurisationEssai : public tests::TGestionSecurisationCompteServeurDeTest {
 public:
  // The login name is noted before the possible raise, so LoginLu is set even by a call that
  // fails. The size 12 is a marker: finding it in the login's answer proves that this object's
  // information was carried through.
  TypeInfosIHMSecurisationCompte ConstruireInfosIHM(StringView ALogin) override {
    LoginLu = String(ALogin);
    if (Lever) throw std::runtime_error("refus");
    TypeInfosIHMSecurisationCompte infos;
    infos.TailleMinMotDePasse = 12;
    // With no action added, the information asks nothing of the client; the single action added
    // here is enough to make AuMoinsUneActionEstNecessaire true.
    if (ActionNecessaire) infos.Infos.AjouterAction(AIHMSC_ChoixStrategie);
    return infos;
  }
  // Kept only so that a test can see that a login supplied one; nothing is called on it here.
  void AffecterGestionBlacklistage(const IPtr<IGestionBlacklistageDoubleAuthentification>& AGestion) override {
    Blacklistage = AGestion;
  }
  // Counts instead of setting a flag, so a token erased twice for one session would show as 2
  // where the logout test expects 1.
  void EffacerJetonReconnexion() override { ++Effacements; }

  // Makes ConstruireInfosIHM raise while a login is under way, the way the tests exercise the
  // restoring of the current session on an error path.
  bool Lever = false;
  bool ActionNecessaire = false;
  String LoginLu;
  IPtr<IGestionBlacklistageDoubleAuthentification> Blacklistage;
  int Effacements = 0;
};

// The login events a manager fires.
struct TEvenementsRecus {
  // These methods are bound by address to the fixture's FRecus, so the object must stay in place
  // while subscribed. Emptying it by assignment is fine, since the address does not change.
  void SurAbsence(const TGUID& AIdPasserelle) { Absences.push_back(AIdPasserelle); }
  void SurReponse(const TGUID&, const TGUID& AIdSession, uint8_t, TypeStatutConnexion AStatut,
                  TypeResultatReponseLogin AResultat) {
    // The gateway and the user kind are dropped. The session identifier comes first in the tuple,
    // and tests read it with std::get<0> to find the session a login opened.
    Reponses.emplace_back(AIdSession, AStatut, AResultat);
  }
  void SurAnnulation(const TGUID& AIdSession) { Annulations.push_back(AIdSession); }
  void SurInitialisation(const TGUID&, const TGUID&, const String& ANomCanal) { Initialisations.push_back(ANomCanal); }

  std::vector<TGUID> Absences;
  std::vector<std::tuple<TGUID, TypeStatutConnexion, TypeResultatReponseLogin>> Reponses;
  std::vector<TGUID> Annulations;
  std::vector<String> Initialisations;
};

// A login observer noting what it is told, in order.
class TObservateurEssai : public TImplemente<TObjetInterfacable, IObservateurLoginServeur> {
 public:
  TObservateurEssai() : TImplemente(true) {}
  void SurReponseLogin(const TGUID& AIdInterlocuteur) override {
    // Logins and logouts go into one list with a text prefix, so a single comparison checks the
    // count, the identifiers and the relative order of both kinds of call.
    Appels.push_back(u"login " + AIdInterlocuteur.EnTexte());
  }
  void SurDelogin(const TGUID& AIdInterlocuteur) override { Appels.push_back(u"logout " + AIdInterlocuteur.EnTexte()); }

  std::vector<String> Appels;
};

const TGUID kPasserelle = QL_GUID("{0D0D0D0D-0000-0000-0000-000000000001}");
// Not registered by SetUp, so a login naming it takes the path where the lookup finds no callback.
const TGUID kPasserelleInconnue = QL_GUID("{0D0D0D0D-0000-0000-0000-000000000002}");
const TGUID kInterlocuteur = QL_GUID("{AAAAAAAA-0000-0000-0000-000000000001}");

// What a test asks Loguer for.
struct TDemande {
  // The default is the null identifier, for which no gateway is looked up; a test that wants
  // gateway answers has to set kPasserelle itself.
  TGUID Passerelle;
  TypeGenreApplicationQuorlane GenreClient = KAP_Client;
  uint8_t GenreUtilisateur = GU_BaseUti;
  uint32_t IdentUtilisateur = 0;
  TypeStatutConnexion StatutDemande = DemandeModif;
  TypeDemandeJeton DemanderJeton = DJ_Oui;
  // Null means a first login. Any other value is passed as the token of a relogin, which is
  // expected back unchanged.
  TGUID JetonRelogin;
};

// What Loguer answered.
struct TReponse {
  // The result and status start at granted values, so the NonAutorise a refusal test expects
  // cannot come from the initial state: the manager has to write it.
  TypeResultatReponseLogin Resultat = RRL_LoginOk;
  TypeStatutConnexion Statut = AutoriseModif;
  TGUID Jeton;
  TypeInfosIHMSecurisationCompte InfosIHM;
};

// Rebuilt by the test framework for every test, so registrations, sessions and recorded calls do
// not leak from one test to the next. Within a test they accumulate until cleared.
class GestionnairesLoginServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& invocateurs = FEvenementsLogin->GetGestionnaireInvocateurs();
    // The four subscriptions hold the address of FRecus and are made before any manager exists, so
    // the events of the first login are already caught.
    invocateurs.GetInvocateur<TEvenementSignalementAbsencePasserelle>()->AjouterAbonne(
        TEvenementSignalementAbsencePasserelle::De<&TEvenementsRecus::SurAbsence>(&FRecus));
    invocateurs.GetInvocateur<TEvenementReponseLoginServeur>()->AjouterAbonne(
        TEvenementReponseLoginServeur::De<&TEvenementsRecus::SurReponse>(&FRecus));
    invocateurs.GetInvocateur<TEvenementAnnulationLoginServeur>()->AjouterAbonne(
        TEvenementAnnulationLoginServeur::De<&TEvenementsRecus::SurAnnulation>(&FRecus));
    invocateurs.GetInvocateur<TEvenementInitialisationLoginServeur>()->AjouterAbonne(
        TEvenementInitialisationLoginServeur::De<&TEvenementsRecus::SurInitialisation>(&FRecus));
    // Registers one gateway under kPasserelle. Every manager built from FCallbacks finds this same
    // callback, whatever its protocol.
    FCallbacks->EnregistrerCallback(kPasserelle, FPasserelle);
  }

  // A manager of the own method; with the controller's sessions when asked.
  IPtr<TGestionnaireLoginServeur> Gestionnaire(bool AAvecSessions) {
    // Passing null for the sessions gives a manager that answers logins without opening any
    // session; tests about tokens, statuses and gateways use that form, and those about sessions
    // or account securing ask for the other.
    return Creer<TGestionnaireLoginServeurQuorlane>(FCallbacks, nullptr, FEvenementsLogin, FJournal,
                                                    AAvecSessions ? FSessions.Gestion : nullptr);
  }
  // Appends a sequence for AGenreClient whose performer answers AReponse.
  static TLogueurCompletEssai& Ajouter(TGestionnaireLoginServeur& AGestionnaire, TypeGenreApplicationQuorlane AGenreClient,
                                       bool AReponse = true, TypeResultatReponseLogin AResultat = RRL_LoginOk,
                                       IPtr<IGestionSecurisationCompteServeur> ASecurisation = nullptr) {
    auto logueur = std::make_unique<TLogueurCompletEssai>(
        AGenreClient, std::make_unique<TLogueurElementaireEssai>(AReponse, AResultat, std::move(ASecurisation)));
    // The reference is taken before the move because the unique_ptr is empty afterwards. Ownership
    // goes to the manager, so the returned reference may be used only while that manager is alive.
    TLogueurCompletEssai& resultat = *logueur;
    AGestionnaire.AjouterLogueur(std::move(logueur));
    return resultat;
  }
  static TReponse Loguer(TGestionnaireLoginServeur& AGestionnaire, const TDemande& ADemande) {
    TReponse reponse;
    // Starts at true so that the check for false after the call proves the manager wrote the
    // output, instead of merely leaving it alone.
    bool retrograde = true;
    // The user identifier is passed for two consecutive parameters, so both always agree in these
    // tests. The interlocutor, product, mode and method are fixed, and the mode is the only one
    // the test sequences accept.
    reponse.Resultat = AGestionnaire.Loguer(
        u"canal", ADemande.Passerelle, kInterlocuteur, nullptr, ADemande.GenreClient, PQL_KX, GCM_ZTB,
        ML_ModeAdministratif, ML_Standard, ADemande.GenreUtilisateur, ADemande.IdentUtilisateur,
        ADemande.IdentUtilisateur, 0, ADemande.StatutDemande, ADemande.DemanderJeton, ADemande.JetonRelogin, {}, {}, {},
        reponse.Statut, retrograde, reponse.Jeton, reponse.InfosIHM);
    EXPECT_FALSE(retrograde);
    return reponse;
  }
  // Counts the client sessions of the fixture's shared controller, not those of one manager; a
  // manager built without sessions adds nothing to it.
  size_t NombreSessionsClients() { return FSessions.Gestion->GetSessions({gsClientExecutable}).size(); }

  // Declared before FEvenementsLogin, hence destroyed after it: members are destroyed in reverse
  // order, and the event subscriptions point at this object.
  TEvenementsRecus FRecus;
  TSessionsControleurDeTest FSessions;
  const IPtr<TGestionEvenementsLogin> FEvenementsLogin = Creer<TGestionEvenementsLogin>();
  const IPtr<TGestionCallbackPasserellesLogin> FCallbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  const IPtr<TCallbackPasserelleEnregistreur> FPasserelle = Creer<TCallbackPasserelleEnregistreur>();
  const IPtr<tests::TJournalMemoire> FJournal = Creer<tests::TJournalMemoire>();
};

// The first sequence added that serves the client answers; none serves
// another client kind.
TEST_F(GestionnairesLoginServeur, TheFirstServingSequenceAddedAnswers) {
  const IPtr<TGestionnaireLoginServeur> gestionnaire = Gestionnaire(false);
  TLogueurCompletEssai& premier = Ajouter(*gestionnaire, KAP_Client);
  TLogueurCompletEssai& second = Ajouter(*gestionnaire, KAP_Client, true, RRL_DroitsInsuffisants);
  TLogueurCompletEssai& serveur = Ajouter(*gestionnaire, KAP_ServeurDonnees);

  // Both premier and second serve this request, so the comparison of addresses shows that order of
  // addition decides. The method differs from the one used by Loguer to show that it plays no part
  // in the choice.
  EXPECT_EQ(gestionnaire->ChercherLogueur(KAP_Client, ML_ModeAdministratif, ML_ServiceAuto), &premier);
  EXPECT_EQ(gestionnaire->ChercherLogueur(KAP_ServeurDonnees, ML_ModeAdministratif, ML_Standard), &serveur);
  // The kind matches and the mode does not; the next line has the opposite mismatch. Either one is
  // enough for a null result.
  EXPECT_EQ(gestionnaire->ChercherLogueur(KAP_Client, ML_ModeEnseignant, ML_Standard), nullptr);
  EXPECT_EQ(gestionnaire->ChercherLogueur(KAP_Controleur, ML_ModeAdministratif, ML_Standard), nullptr);

  EXPECT_EQ(Loguer(*gestionnaire, {}).Resultat, RRL_LoginOk);
  EXPECT_EQ(premier.Elementaire().Appels, 1);
  // Had the second sequence been consulted, it would have answered RRL_DroitsInsuffisants. A count
  // of zero also rules out a call whose answer was then discarded.
  EXPECT_EQ(second.Elementaire().Appels, 0);
}

// No sequence, or a sequence that refuses: the refusal travels as a result
// with NonAutorise, no token is written and no session opens, but the
// gateway and the subscribers still hear the answer.
TEST_F(GestionnairesLoginServeur, ARefusedLoginStillReachesTheGatewayAndTheSubscribers) {
  struct TCas {
    TypeGenreApplicationQuorlane GenreClient;
    TypeResultatReponseLogin Attendu;
  };
  // The manager is given the sessions so that finding zero open sessions below says something
  // about the refusal; without them the count would be zero in any case.
  const IPtr<TGestionnaireLoginServeur> gestionnaire = Gestionnaire(true);
  (void)Ajouter(*gestionnaire, KAP_ServeurDonnees, false, RRL_DroitsInsuffisants);
  // KAP_Client has no sequence here, so the manager itself answers RRL_LoginInconnu.
  // KAP_ServeurDonnees reaches the refusing performer, whose own code must come back unchanged.
  for (const TCas& cas : {TCas{KAP_Client, RRL_LoginInconnu}, TCas{KAP_ServeurDonnees, RRL_DroitsInsuffisants}}) {
    SCOPED_TRACE(cas.GenreClient);
    FPasserelle->Reponses.clear();
    FRecus.Reponses.clear();
    TDemande demande;
    demande.Passerelle = kPasserelle;
    demande.GenreClient = cas.GenreClient;
    const TReponse reponse = Loguer(*gestionnaire, demande);
    EXPECT_EQ(reponse.Resultat, cas.Attendu);
    EXPECT_EQ(reponse.Statut, NonAutorise);
    EXPECT_TRUE(reponse.Jeton.EstNul());
    EXPECT_EQ(NombreSessionsClients(), 0u);
    ASSERT_EQ(FPasserelle->Reponses.size(), 1u);
    EXPECT_EQ(FPasserelle->Reponses[0].StatutObtenu, NonAutorise);
    EXPECT_EQ(FPasserelle->Reponses[0].IdInterlocuteur, kInterlocuteur);
    ASSERT_EQ(FRecus.Reponses.size(), 1u);
    // The session identifier in the event is null because no session was opened; subscribers can
    // still tell the two refusals apart by the result.
    EXPECT_EQ(FRecus.Reponses[0], std::make_tuple(TGUID{}, NonAutorise, cas.Attendu));
  }
}

// The gateway named by the login: none is looked up for the null
// identifier; an unregistered one fires one absence event per lookup and
// the login completes; a registered one hears the answer with the
// manager's protocol.
TEST_F(GestionnairesLoginServeur, TheGatewayIsToldWhenRegisteredAndItsAbsenceSignalledOtherwise) {
  struct TCas {
    TGUID Passerelle;
    size_t AbsencesParLogin;
    size_t ReponsesPasserelle;
  };
  // Two managers of different protocols run the same cases, so the protocol heard by the gateway
  // is shown to follow the manager rather than being a constant.
  const IPtr<TGestionnaireLoginServeur> quorlane = Gestionnaire(false);
  const IPtr<TGestionnaireLoginServeur> parToken =
      Creer<TGestionnaireLoginServeurParTokenCastellan>(FCallbacks, nullptr, FEvenementsLogin, FJournal, nullptr);
  for (const IPtr<TGestionnaireLoginServeur>& gestionnaire : {quorlane, parToken}) {
    (void)Ajouter(*gestionnaire, KAP_Client);
    for (const TCas& cas : {TCas{TGUID{}, 0, 0}, TCas{kPasserelleInconnue, 1, 0}, TCas{kPasserelle, 0, 1}}) {
      SCOPED_TRACE(StringVersUtf8(cas.Passerelle.EnTexte()));
      FRecus.Absences.clear();
      FPasserelle->Reponses.clear();
      TDemande demande;
      demande.Passerelle = cas.Passerelle;
      // Two logins show that an absence is signalled again each time. For the unknown gateway the
      // list must hold one entry after login 1 and two after login 2; for the other two cases it
      // stays empty.
      for (int login = 1; login <= 2; ++login) {
        EXPECT_EQ(Loguer(*gestionnaire, demande).Resultat, RRL_LoginOk);
        EXPECT_EQ(FRecus.Absences, std::vector<TGUID>(cas.AbsencesParLogin * login, cas.Passerelle));
      }
      // The list was cleared before the two logins, so the registered gateway has 2 x 1 = 2
      // answers and the other cases 2 x 0 = 0. The loop below then checks nothing for the empty
      // lists.
      ASSERT_EQ(FPasserelle->Reponses.size(), 2 * cas.ReponsesPasserelle);
      for (const auto& reponse : FPasserelle->Reponses) EXPECT_EQ(reponse.Protocole, gestionnaire->GetProtocole());
    }
  }
  EXPECT_EQ(quorlane->GetProtocole(), PL_Quorlane);
  EXPECT_EQ(parToken->GetProtocole(), PL_QuorlaneJetonSAV);

  // The start of a login: the subscribers, then the gateway.
  quorlane->SignalerInitialisationLogin(u"canal-init", kPasserelle, kInterlocuteur);
  EXPECT_EQ(FRecus.Initialisations, std::vector<String>{u"canal-init"});
  EXPECT_EQ(FPasserelle->Initialisations, std::vector<String>{u"canal-init"});
}

// A relogin keeps its token and says so to the gateway; a first login gets
// a new token each time.
TEST_F(GestionnairesLoginServeur, AReloginKeepsItsTokenAndAFirstLoginGetsANewOne) {
  const IPtr<TGestionnaireLoginServeur> gestionnaire = Gestionnaire(false);
  (void)Ajouter(*gestionnaire, KAP_Client);
  TDemande demande;
  demande.Passerelle = kPasserelle;
  const TGUID premier = Loguer(*gestionnaire, demande).Jeton;
  const TGUID second = Loguer(*gestionnaire, demande).Jeton;
  EXPECT_FALSE(premier.EstNul());
  EXPECT_NE(premier, second);
  // Handing back the first token turns the third login into a relogin. Using the older of the two
  // tokens shows that the result follows the request and not the latest token issued.
  demande.JetonRelogin = premier;
  EXPECT_EQ(Loguer(*gestionnaire, demande).Jeton, premier);

  // Index 0 is the first login and index 2 the relogin: both carry the same token, and only the
  // Relogin flag tells the gateway which is which.
  ASSERT_EQ(FPasserelle->Reponses.size(), 3u);
  EXPECT_FALSE(FPasserelle->Reponses[0].Relogin);
  EXPECT_EQ(FPasserelle->Reponses[0].Jeton, premier);
  EXPECT_TRUE(FPasserelle->Reponses[2].Relogin);
  EXPECT_EQ(FPasserelle->Reponses[2].Jeton, premier);
}

// The status a granted login obtains: without a token it follows the first
// access kind the sequence gave (modification for none or another kind);
// with one it follows the request whatever the kinds, an automatic request
// of a user unknown to the base getting consultation.
TEST_F(GestionnairesLoginServeur, TheObtainedStatusFollowsTheTokenRequestAndTheRequestedStatus) {
  struct TCas {
    TypeDemandeJeton DemanderJeton;
    TypeTableauGenresJetons Genres;
    TypeStatutConnexion Demande;
    uint8_t GenreUtilisateur;
    TypeStatutConnexion Attendu;
  };
  // Two rows to trace: without a token, {GJ_Consult, GJ_Modif} gives AutoriseConsult because only
  // the first kind counts, and {GJ_Admin, GJ_Modif, GJ_Consult} gives AutoriseModif because
  // GJ_Admin is not looked past. With a token, {GJ_Consult} and DemandeModif give AutoriseModif,
  // so the kinds are ignored. The last two rows differ in user kind: an automatic request gives
  // consultation for GU_BaseUti and modification for GU_ServeurDonnees.
  const TCas cas[] = {
      {DJ_Non, {}, DemandeConsult, GU_BaseUti, AutoriseModif},
      {DJ_Non, {}, DemandeAutomatique, GU_BaseUti, AutoriseModif},
      {DJ_Non, {GJ_Consult}, DemandeModif, GU_BaseUti, AutoriseConsult},
      {DJ_Non, {GJ_Consult, GJ_Modif}, DemandeAutomatique, GU_BaseUti, AutoriseConsult},
      {DJ_Non, {GJ_ModifRestreinte}, DemandeModif, GU_BaseUti, AutoriseModifRestreinte},
      {DJ_Non, {GJ_Admin, GJ_Modif, GJ_Consult}, DemandeConsult, GU_BaseUti, AutoriseModif},
      {DJ_Non, {GJ_Modif, GJ_Consult}, DemandeConsult, GU_BaseUti, AutoriseModif},
      {DJ_Oui, {GJ_Consult}, DemandeModif, GU_BaseUti, AutoriseModif},
      {DJ_Forcee, {GJ_ModifRestreinte}, DemandeConsult, GU_BaseUti, AutoriseConsult},
      {DJ_Oui, {}, DemandeConsult, GU_BaseUti, AutoriseConsult},
      {DJ_Forcee, {}, DemandeModifRestreinte, GU_BaseUti, AutoriseModifRestreinte},
      {DJ_Oui, {}, DemandeModif, GU_BaseUti, AutoriseModif},
      {DJ_Oui, {}, DemandeInvite, GU_BaseUti, AutoriseModif},
      {DJ_Oui, {}, DemandeAdmin, GU_BaseUti, AutoriseModif},
      {DJ_Oui, {}, DemandeAutomatique, GU_BaseUti, AutoriseConsult},
      {DJ_Forcee, {}, DemandeAutomatique, GU_ServeurDonnees, AutoriseModif},
  };
  const IPtr<TGestionnaireLoginServeur> gestionnaire = Gestionnaire(false);
  TLogueurCompletEssai& logueur = Ajouter(*gestionnaire, KAP_Client);
  for (const TCas& c : cas) {
    // The casts to int keep the trace readable: GenreUtilisateur is a uint8_t, which a stream
    // would print as a character.
    SCOPED_TRACE(testing::Message() << int(c.DemanderJeton) << " " << c.Genres.size() << " " << int(c.Demande) << " "
                                    << int(c.GenreUtilisateur));
    // One sequence serves all the rows, so its kinds must be replaced before each login or a row
    // would be judged with those of the previous one.
    logueur.Elementaire().Genres = c.Genres;
    TDemande demande;
    demande.DemanderJeton = c.DemanderJeton;
    demande.StatutDemande = c.Demande;
    demande.GenreUtilisateur = c.GenreUtilisateur;
    // No user is created under this number in the test, which is what the automatic request of a
    // GU_BaseUti user relies on.
    demande.IdentUtilisateur = 4242;
    EXPECT_EQ(Loguer(*gestionnaire, demande).Statut, c.Attendu);
  }
}

// A granted login opens the client's session, registers the sequence's
// account-securing manager there and reads its screens' information as the
// session's user; the thread's current session is restored afterwards, also
// when that manager raises. The journal has the call's two lines, with the
// token in braces form.
TEST_F(GestionnairesLoginServeur, AGrantedLoginOpensItsSessionAndRestoresTheCurrentOne) {
  const IPtr<TGestionnaireLoginServeur> gestionnaire = Gestionnaire(true);
  const IPtr<TSecurisationEssai> securisation = Creer<TSecurisationEssai>();
  (void)Ajouter(*gestionnaire, KAP_Client, true, RRL_LoginOk, securisation);
  TDemande demande;
  demande.Passerelle = kPasserelle;
  // The user is created first and its identifier goes into the request; the login name read later
  // by the securing manager can then only be found through that user.
  demande.IdentUtilisateur = static_cast<uint32_t>(FSessions.Utilisateur(u"Élodie", {}));
  // Taken before the login, as the reference for both the successful and the failing call below.
  // Identifier and level are compared, so a restore to the right session at the wrong level would
  // also fail.
  const TypeContexteSessionCourante avant = FSessions.Gestion->GetContexteSessionCourante();

  const TReponse reponse = Loguer(*gestionnaire, demande);
  ASSERT_EQ(reponse.Resultat, RRL_LoginOk);
  EXPECT_EQ(reponse.InfosIHM.TailleMinMotDePasse, 12);
  EXPECT_EQ(securisation->LoginLu, u"Élodie");
  EXPECT_NE(securisation->Blacklistage, nullptr);
  const TypeContexteSessionCourante apres = FSessions.Gestion->GetContexteSessionCourante();
  EXPECT_EQ(apres.IdSession, avant.IdSession);
  EXPECT_EQ(apres.Niveau, avant.Niveau);

  ASSERT_EQ(FRecus.Reponses.size(), 1u);
  // The session identifier is not among the outputs of Loguer, so it is taken from the answer
  // event and then used to fetch the session.
  const TGUID idSession = std::get<0>(FRecus.Reponses[0]);
  const IPtr<ISessionUtilisateur> session = FSessions.Gestion->GetSession(idSession);
  ASSERT_NE(session, nullptr);
  IPtr<IGestionSecurisationCompteServeur> enregistre;
  ASSERT_TRUE(session->GetExtensions().TryGet<IGestionSecurisationCompteServeur>(enregistre));
  EXPECT_EQ(enregistre, IPtr<IGestionSecurisationCompteServeur>(securisation));
  // The whole list is compared, so any extra line would fail the test. The check has to stay ahead
  // of the second login, which writes to the same journal.
  EXPECT_EQ(FJournal->Lignes,
            (std::vector<String>{u"TGestionnaireLoginServeur.Loguer (AIdInterlocuteurSource=" + kInterlocuteur.EnTexte() +
                                     u", AStatutDemande=DemandeModif, ADemanderJeton=DJ_Oui)",
                                 u"TGestionnaireLoginServeur.Loguer () Result=" + StrResultatReponseLogin(RRL_LoginOk) +
                                     u" (AStatutObtenu=AutoriseModif, AJetonLogin=" + reponse.Jeton.EnTexte() + u")"}));
  EXPECT_EQ(kInterlocuteur.EnTexte().front(), u'{');

  // From here ConstruireInfosIHM raises in the middle of the login, while the client's session is
  // the current one. The exception must reach the caller, with the earlier context back in place.
  securisation->Lever = true;
  TReponse echec;
  bool retrograde = false;
  EXPECT_THROW((void)gestionnaire->Loguer(u"canal", kPasserelle, kInterlocuteur, nullptr, KAP_Client, PQL_KX, GCM_ZTB,
                                          ML_ModeAdministratif, ML_Standard, GU_BaseUti, demande.IdentUtilisateur,
                                          demande.IdentUtilisateur, 0, DemandeModif, DJ_Oui, TGUID{}, {}, {}, {},
                                          echec.Statut, retrograde, echec.Jeton, echec.InfosIHM),
               std::runtime_error);
  const TypeContexteSessionCourante apresEchec = FSessions.Gestion->GetContexteSessionCourante();
  EXPECT_EQ(apresEchec.IdSession, avant.IdSession);
  EXPECT_EQ(apresEchec.Niveau, avant.Niveau);
}

// A logout closes every session of the interlocutor, each first losing its
// reconnection token; the gateway of a known session hears of it, none is
// told when the session is unknown; the annulation event fires either way.
TEST_F(GestionnairesLoginServeur, ALogoutClosesTheInterlocutorsSessionsAndTellsItsGateway) {
  struct TCas {
    bool SessionConnue;
    size_t Delogues;
  };
  const IPtr<TGestionnaireLoginServeur> gestionnaire = Gestionnaire(true);
  const IPtr<TSecurisationEssai> securisation = Creer<TSecurisationEssai>();
  (void)Ajouter(*gestionnaire, KAP_Client, true, RRL_LoginOk, securisation);
  const uint32_t ident = static_cast<uint32_t>(FSessions.Utilisateur(u"Noé", {}));
  for (const TCas& cas : {TCas{true, 1}, TCas{false, 0}}) {
    SCOPED_TRACE(cas.SessionConnue);
    // Empties the recorder in place. The subscriptions made in SetUp keep pointing at it, and
    // index 0 below is again the answer of this round's login.
    FRecus = {};
    FPasserelle->Delogues.clear();
    securisation->Effacements = 0;
    TDemande demande;
    demande.Passerelle = kPasserelle;
    demande.IdentUtilisateur = ident;
    ASSERT_EQ(Loguer(*gestionnaire, demande).Resultat, RRL_LoginOk);
    // Exactly one session in both rounds: the second round would find two if the logout of the
    // first had left its session open.
    ASSERT_EQ(NombreSessionsClients(), 1u);
    const TGUID idSession = std::get<0>(FRecus.Reponses.at(0));
    // The unknown case asks for an identifier that matches no session but keeps the same
    // interlocutor, so the session closed below must have been found through the interlocutor.
    const TGUID demandee = cas.SessionConnue ? idSession : QL_GUID("{EEEEEEEE-0000-0000-0000-000000000009}");

    gestionnaire->Deloguer(demandee, kInterlocuteur, nullptr);
    EXPECT_EQ(NombreSessionsClients(), 0u);
    EXPECT_EQ(securisation->Effacements, 1);
    // The event carries the identifier that was asked for, even when it names no session, and not
    // that of the session really closed.
    EXPECT_EQ(FRecus.Annulations, std::vector<TGUID>{demandee});
    ASSERT_EQ(FPasserelle->Delogues.size(), cas.Delogues);
    if (cas.Delogues != 0) {
      EXPECT_EQ(FPasserelle->Delogues[0].first, kInterlocuteur);
      EXPECT_EQ(FPasserelle->Delogues[0].second, std::vector<TGUID>{idSession});
    }
    // A logout for an unknown session has no gateway to tell, and this is not reported as an
    // absent gateway.
    EXPECT_TRUE(FRecus.Absences.empty());
  }
}

// The account-securing manager of a granted login is validated at once when
// its screens ask for no action, and left to the client's answers
// otherwise.
TEST_F(GestionnairesLoginServeur, AnAccountSecuringManagerThatAsksForNothingIsValidatedAtOnce) {
  const IPtr<TGestionnaireLoginServeur> gestionnaire = Gestionnaire(true);
  const IPtr<TSecurisationEssai> securisation = Creer<TSecurisationEssai>();
  (void)Ajouter(*gestionnaire, KAP_Client, true, RRL_LoginOk, securisation);
  TDemande demande;
  demande.IdentUtilisateur = static_cast<uint32_t>(FSessions.Utilisateur(u"Inès", {}));
  for (const bool actionNecessaire : {false, true}) {
    SCOPED_TRACE(actionNecessaire);
    securisation->ActionNecessaire = actionNecessaire;
    // The same securing manager serves both rounds, so without this reset the validation of the
    // first would still be visible in the second, where none is expected.
    securisation->Valide = false;
    const TReponse reponse = Loguer(*gestionnaire, demande);
    ASSERT_EQ(reponse.Resultat, RRL_LoginOk);
    EXPECT_EQ(reponse.InfosIHM.Infos.AuMoinsUneActionEstNecessaire(), actionNecessaire);
    EXPECT_EQ(securisation->Valide, !actionNecessaire);
  }
}

// A subscriber to the sessions made current that refuses, once armed, a
// change back to the session Cible (the restore after a login).
class TRestaurationRefusee : public TImplemente<TObjetInterfacable, INotifSession> {
 public:
  TRestaurationRefusee() : TImplemente(true) {}
  void NouvelleSession(const IPtr<ISessionUtilisateur>&) override {}
  void ChangementSessionCourante(const IPtr<ISessionUtilisateur>& ASession, int32_t) override {
    // No current session is treated as the null identifier, so Cible can also stand for a return
    // to having no session at all. Changes to any other session pass, which lets the login switch
    // to its own.
    if (Arme && (ASession ? ASession->GetIdSession() : TGUID{}) == Cible) {
      // Counted before the raise, so the test can tell that a refusal took place even though the
      // exception is absorbed further up.
      ++Refus;
      throw std::runtime_error("restauration refusée");
    }
  }
  void FermetureSession(const IPtr<ISessionUtilisateur>&) override {}

  bool Arme = false;
  TGUID Cible;
  int Refus = 0;
};

// Putting the current session back after a login's account-securing step
// never raises out of its guard: a restore that fails is written to the
// login journal, the login answers as it would, and an exception of the
// step itself reaches the caller instead of ending the process.
TEST_F(GestionnairesLoginServeur, ARestoreOfTheCurrentSessionThatFailsIsJournalledAndRaisesNothing) {
  const IPtr<TGestionnaireLoginServeur> gestionnaire = Gestionnaire(true);
  const IPtr<TSecurisationEssai> securisation = Creer<TSecurisationEssai>();
  (void)Ajouter(*gestionnaire, KAP_Client, true, RRL_LoginOk, securisation);
  const IPtr<TRestaurationRefusee> refus = Creer<TRestaurationRefusee>();
  ASSERT_TRUE(FSessions.NotifieurChangement->GetInvocateur()->AjouterAbonne(IPtr<INotifSession>(refus)));
  TDemande demande;
  demande.Passerelle = kPasserelle;
  demande.IdentUtilisateur = static_cast<uint32_t>(FSessions.Utilisateur(u"Aurélie", {}));
  // Cible is the session current before the login, and it is read before arming. The login's
  // switch to the new session has another identifier and goes through; only the way back is
  // refused.
  refus->Cible = FSessions.Gestion->GetContexteSessionCourante().IdSession;
  refus->Arme = true;
  for (const bool etapeEchoue : {false, true}) {
    SCOPED_TRACE(etapeEchoue);
    securisation->Lever = etapeEchoue;
    FJournal->Lignes.clear();
    // The counter runs over both rounds, so each one compares with its own starting value and
    // expects exactly one more refusal.
    const int refusAvant = refus->Refus;
    // In this round two exceptions meet: the step raises, and the restore is refused while the
    // first is on its way out. C++ calls std::terminate when an exception escapes a destructor
    // during unwinding, so the second must be caught there and only the first may reach the
    // caller.
    if (etapeEchoue) {
      TReponse echec;
      bool retrograde = false;
      EXPECT_THROW((void)gestionnaire->Loguer(u"canal", kPasserelle, kInterlocuteur, nullptr, KAP_Client, PQL_KX,
                                              GCM_ZTB, ML_ModeAdministratif, ML_Standard, GU_BaseUti,
                                              demande.IdentUtilisateur, demande.IdentUtilisateur, 0, DemandeModif,
                                              DJ_Oui, TGUID{}, {}, {}, {}, echec.Statut, retrograde, echec.Jeton,
                                              echec.InfosIHM),
                   std::runtime_error);
    } else {
      EXPECT_EQ(Loguer(*gestionnaire, demande).Resultat, RRL_LoginOk);
    }
    EXPECT_EQ(refus->Refus, refusAvant + 1);
    // The line names the session that could not be restored and ends with the text of the
    // refusal's exception, so changing the message in TRestaurationRefusee means changing it here.
    const String attendu = u"TGestionnaireLoginServeur : la session courante " + refus->Cible.EnTexte() +
                           u" n'a pas été rétablie (restauration refusée)";
    // Searched for instead of compared with the whole list, since the journal also receives the
    // lines of the login call itself.
    EXPECT_NE(std::find(FJournal->Lignes.begin(), FJournal->Lignes.end(), attendu), FJournal->Lignes.end());
  }
  refus->Arme = false;
}

// Each delegated manager stands for its own protocol and tells its login
// observer of every login it answers, granted, refused or served by no
// sequence, and of every logout, with or without a sessions manager. The
// own method's manager has no observer.
TEST_F(GestionnairesLoginServeur, TheLoginObserverHearsOfEveryLoginAnswerAndLogout) {
  struct TCas {
    const char* Nom;
    // The constructors take different argument lists, so each case wraps its own in a function
    // with one common signature: the observer, then the sessions manager, which may be null.
    std::function<IPtr<TGestionnaireLoginServeur>(IPtr<IObservateurLoginServeur>, IPtr<IGestionSessionsUtilisateurs>)>
        Creer;
    TypeProtocoleLogin Protocole;
  };
  const TCas cas[] = {
      {"CAS",
       [this](auto AObservateur, auto ASessions) {
         // This constructor takes two more arguments than the other two, both null here: one at
         // the very start and one just before the observer.
         return ql::Creer<TGestionnaireLoginServeurCAS>(nullptr, FCallbacks, nullptr, FEvenementsLogin, FJournal,
                                                        nullptr, ASessions, nullptr, AObservateur);
       },
       PL_CAS},
      {"WS-Federation",
       [this](auto AObservateur, auto ASessions) {
         return ql::Creer<TGestionnaireLoginServeurWsFed>(FCallbacks, nullptr, FEvenementsLogin, FJournal, nullptr,
                                                          ASessions, AObservateur);
       },
       PL_WsFed},
      {"SAML",
       [this](auto AObservateur, auto ASessions) {
         return ql::Creer<TGestionnaireLoginServeurSaml>(FCallbacks, nullptr, FEvenementsLogin, FJournal, nullptr,
                                                         ASessions, AObservateur);
       },
       PL_SAML},
  };
  // Different from the interlocutor that logs in, so the logout line in the observer's list can
  // only come from the argument of Deloguer.
  const TGUID autre = QL_GUID("{AAAAAAAA-0000-0000-0000-000000000002}");
  const String login = u"login " + kInterlocuteur.EnTexte();
  for (const TCas& c : cas) {
    for (const bool avecSessions : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.Nom << (avecSessions ? ", with sessions" : ""));
      FPasserelle->Reponses.clear();
      // A new observer for each of the 3 x 2 = 6 runs, so its list starts empty and can be
      // compared as a whole.
      const IPtr<TObservateurEssai> observateur = Creer<TObservateurEssai>();
      const IPtr<TGestionnaireLoginServeur> gestionnaire =
          c.Creer(observateur, avecSessions ? IPtr<IGestionSessionsUtilisateurs>(FSessions.Gestion) : nullptr);
      EXPECT_EQ(gestionnaire->GetProtocole(), c.Protocole);
      (void)Ajouter(*gestionnaire, KAP_Client);
      (void)Ajouter(*gestionnaire, KAP_ServeurDonnees, false, RRL_DroitsInsuffisants);
      TDemande demande;
      demande.Passerelle = kPasserelle;
      // The three kinds cover the three outcomes in turn: granted by the first sequence, refused
      // by the second, and served by none for KAP_Controleur.
      for (const TypeGenreApplicationQuorlane genre : {KAP_Client, KAP_ServeurDonnees, KAP_Controleur}) {
        demande.GenreClient = genre;
        (void)Loguer(*gestionnaire, demande);
      }
      // The session identifier is null and no login was made for this interlocutor, yet the
      // observer must still be told.
      gestionnaire->Deloguer(TGUID{}, autre, nullptr);
      // Three identical login lines are expected because the observer receives the interlocutor
      // alone, without the outcome; the logout comes last.
      EXPECT_EQ(observateur->Appels, (std::vector<String>{login, login, login, u"logout " + autre.EnTexte()}));
      // The gateway hears the refused and unserved logins too, hence three answers, with the
      // protocol of the delegated manager on each.
      ASSERT_EQ(FPasserelle->Reponses.size(), 3u);
      for (const auto& reponse : FPasserelle->Reponses) EXPECT_EQ(reponse.Protocole, c.Protocole);
    }
  }
  EXPECT_EQ(Gestionnaire(false)->GetObservateur(), nullptr);
}

}  // namespace
}  // namespace ql::test_GestionnairesLoginServeur

/*
 * Drives the manager of user sessions through creation, activation, impersonation sections,
 * counting and closing. The accessor of the current session, the tracer and a subscriber to
 * session changes all write into one journal, so the order of its entries shows the order of the
 * manager's steps. A test watcher records which interlocutors are watched and lets a test report
 * one as gone. Tests that go back to the application session must create it first, since the
 * fixture creates no session by itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/ContexteSerialisationSessionUtilisateur.h"
#include "tests/data/sessions/GestionDeconnexionsDeTest.h"
#include "data/sessions/ImplTraceurSessionsUtilisateurs.h"
#include "data/sessions/InformationsSession.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionSessionsUtilisateurs {
namespace {

using TJournal = std::vector<String>;

// A null session gives "nil", so a trace can name the absence of a session. The application
// session appears as the text of the null identifier.
String Texte(const IPtr<ISessionUtilisateur>& ASession) {
  if (!ASession) return u"nil";
  return ASession->GetIdSession().EnTexte();
}

// Accepts sessions whose third access byte is 0, as the console's creators.
class TInstanciateurEssai : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurEssai() : TImplemente(true) {}
  bool AccepteSession(TypeGenreSession, const TGUID&, uint8_t AGenreUtilisateur, int32_t) override {
    // The third value of the access descriptor arrives here. The helpers pass 0, as in {5,
    // AutoriseConsult, 0, 42, 0}; a descriptor such as {0, AutoriseModif, 1, 7, 4} finds no
    // creator and the session is refused.
    return AGenreUtilisateur == 0;
  }
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t AIdentUtilisateur,
                                 uint32_t) override {
    // A new object at each call, owned by the caller, which is why a copied session can be told
    // from its model by its Qui.
    return std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(AIdentUtilisateur));
  }
};

// Journals what subscribers are told. It keeps a reference, so the journal must outlive it.
class TNotifEnregistreur : public TImplemente<TObjetInterfacable, INotifSession> {
 public:
  explicit TNotifEnregistreur(TJournal& AJournal) : TImplemente(true), FJournal(AJournal) {}
  void NouvelleSession(const IPtr<ISessionUtilisateur>& ASession) override {
    FJournal.push_back(u"Nouvelle " + Texte(ASession));
  }
  void ChangementSessionCourante(const IPtr<ISessionUtilisateur>& ASession, int32_t ANiveau) override {
    FJournal.push_back(Format(u"Changement %s %d", Texte(ASession), ANiveau));
  }
  void FermetureSession(const IPtr<ISessionUtilisateur>& ASession) override {
    FJournal.push_back(u"Fermeture " + Texte(ASession));
  }

 private:
  TJournal& FJournal;
};

// Writes the changes of current session into the shared journal.
class TTraceurJournal : public TTraceurSessionsUtilisateurs {
 public:
  explicit TTraceurJournal(TJournal& AJournal) : FJournal(AJournal) {}
  void TracerChangementSessionCourante(const IPtr<ISessionUtilisateur>& APrecedente,
                                       const IPtr<ISessionUtilisateur>& ANouvelle, int32_t ANiveau) override {
    // The session left comes first, then the one entered, then the level.
    FJournal.push_back(Format(u"Trace %s %s %d", Texte(APrecedente), Texte(ANouvelle), ANiveau));
  }

 private:
  TJournal& FJournal;
};

class TAccesseurJournal : public TGestionSessionCourante {
 public:
  explicit TAccesseurJournal(TJournal& AJournal) : FJournal(AJournal) {}
  void SetSessionCourante(const IPtr<ISessionUtilisateur>& ASession) override {
    // Written before the base class stores the session, so the entry marks the start of the
    // change. Without the call to the base class, the accessor would keep returning the former
    // session.
    FJournal.push_back(u"Ecriture " + Texte(ASession));
    TGestionSessionCourante::SetSessionCourante(ASession);
  }

 private:
  TJournal& FJournal;
};

// A temporary extension that says when it goes.
class TTemoin : public TImplemente<TObjetInterfacable, IInterface> {
 public:
  TTemoin(TJournal& AJournal, String ANom) : TImplemente(true), FJournal(AJournal), FNom(std::move(ANom)) {}

 protected:
  // Runs when the last reference goes, so the entry shows the moment when the session drops its
  // temporary extensions. Nothing else may hold the object, or the entry would come late.
  ~TTemoin() override { FJournal.push_back(u"Vidage " + FNom); }

 private:
  TJournal& FJournal;
  String FNom;
};
constexpr TGUID kGuidTemoin = QL_GUID("{11111111-2222-3333-4444-555555555555}");

// The tests use only its identity, as a pointer and as an identifier; no call goes through it, so
// its other answers can be null.
class TInterlocuteurEssai : public TInterlocuteurSansRoutage {
  QL_CLASSE(TInterlocuteurEssai, TInterlocuteurSansRoutage)

 public:
  TInterlocuteurEssai() : TInterlocuteurSansRoutage(true) {}
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }
};

class TActionEssai : public TImplemente<TObjetInterfacable, IActionSurSession> {
 public:
  explicit TActionEssai(TJournal& AJournal) : TImplemente(true), FJournal(AJournal) {}
  void ExecuterSurSession(const IPtr<ISessionUtilisateur>& ASession) override {
    // Leaves an entry that can be placed before or after the closing of the same session.
    FJournal.push_back(u"Action " + Texte(ASession));
  }

 private:
  TJournal& FJournal;
};

// Fills a right once its flag allows it.
class TRemplisseurEssai : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
 public:
  TRemplisseurEssai() : TImplemente(true) {}
  bool ConcerneSession(const IPtr<ISessionUtilisateur>&) override { return true; }
  bool PeutRemplir(const IPtr<ISessionUtilisateur>&) override { return BaseChargee; }
  void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) override {
    // The content of the extension does not matter; the test only asks whether the session knows
    // its identifier.
    ASession->AjouterExtension(kGuidTemoin, Creer<TDroitsApi>(std::vector<String>{u"remplie"}));
  }
  // False at first, so a session created before a test sets it stays without the extension.
  bool BaseChargee = false;
};

// ClientExecutable uses A by default and ClientHttp uses B, so the two helpers create sessions of
// different parties even though they pass the same interlocutor object.
const TGUID kInterlocuteurA = QL_GUID("{AAAAAAAA-0000-0000-0000-000000000001}");
const TGUID kInterlocuteurB = QL_GUID("{BBBBBBBB-0000-0000-0000-000000000002}");
const TGUID kSession1 = QL_GUID("{5E551011-0000-0000-0000-0000000000A1}");
const TGUID kSession2 = QL_GUID("{5E551012-0000-0000-0000-0000000000A2}");

class GestionSessionsUtilisateurs : public ::testing::Test {
 protected:
  void SetUp() override {
    // A global option that would stay on for later tests, hence the reset in TearDown.
    OptionsCommunProduits().TracesSessionsUtilisateurs = true;
    Information = Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}),
                                                 win64, FRANCE, seAucune);
    Accesseur = Creer<TAccesseurJournal>(Journal);
    NotifChangement = Creer<TNotifieurChangementSession>();
    NotifEvents = Creer<TNotifieurEventImpactantSession>();
    Deconnexions = Creer<tests::TGestionDeconnexionsDeTest>();
    Traceur = Creer<TTraceurJournal>(Journal);
    Gestion = Creer<TGestionSessionsUtilisateurs>(Information, Accesseur, NotifChangement, NotifEvents, Deconnexions,
                                                  Traceur);
    // Without a creator registered here, client sessions would be refused because no Qui can be
    // found for them.
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurEssai>());
    NotifChangement->GetInvocateur()->AjouterAbonne(IPtr<INotifSession>(Creer<TNotifEnregistreur>(Journal)));
    Interlocuteur = Creer<TInterlocuteurEssai>();
  }
  void TearDown() override { OptionsCommunProduits().TracesSessionsUtilisateurs = false; }

  // The defaults describe a remote client of interlocutor A that does not become current. A null
  // AIdSession asks the manager to draw an identifier.
  IPtr<ISessionUtilisateur> ClientExecutable(const TGUID& AIdSession, TypeGenreApplicationQuorlane AGenre = KAP_Client,
                                             bool ALocal = false, String ANomPoste = u"poste7",
                                             const TGUID& AIdInterlocuteur = kInterlocuteurA, bool ACourante = false) {
    TypeCreationSessionClientExecutable creation;
    creation.Produit = PQL_KX;
    creation.GenreApplication = AGenre;
    creation.Version = TypeVersion::Create({17, 0, 3, 2});
    creation.NomPoste = std::move(ANomPoste);
    creation.ConnexionDirecte = true;
    creation.IdentifiantPasserelle = kSession2;
    creation.ClientLocal = ALocal;
    creation.IdSession = AIdSession;
    creation.IdInterlocuteur = AIdInterlocuteur;
    creation.Interlocuteur = Interlocuteur;
    // In the displayed rows, 42 comes back as the user's identifier and AutoriseConsult as the
    // status.
    creation.Acces = {5, AutoriseConsult, 0, 42, 0};
    creation.GenreEspace = 2;
    creation.RendreCourante = ACourante;
    return Gestion->CreerSessionClientExecutable(creation);
  }
  // AProtocole ends up last in the access descriptor. With 4 the session is listed and with 3 it
  // is not.
  IPtr<ISessionUtilisateur> ClientHttp(const TGUID& AIdSession, uint8_t AProtocole = 4, String AEspace = u"Parents") {
    return Gestion->CreerSessionClientHttp(AIdSession, kInterlocuteurB, Interlocuteur,
                                           {0, AutoriseModif, 0, 7, AProtocole}, false, AEspace);
  }
  // Asks the accessor and not the manager, so it shows what was really written there; null when no
  // session is current.
  IPtr<ISessionUtilisateur> Courante() {
    IPtr<ISessionUtilisateur> courante;
    Accesseur->GetSessionCourante(courante);
    return courante;
  }
  // Throws when there is no application session, because at(0) checks the range.
  IPtr<ISessionUtilisateur> Application() { return Gestion->GetSessions({gsApplicative}).at(0); }
  void AjouterTemoin(const IPtr<ISessionUtilisateur>& ASession, const String& ANom) {
    // Creer gives the only reference to the session's temporary extensions, so emptying them
    // destroys the witness at once.
    ASession->GetExtensionsVolatiles().AjouterExtension(kGuidTemoin, Creer<TTemoin>(Journal, ANom));
  }

  // Declared first and so destroyed last: the other members, and the witnesses held by sessions,
  // may still write into it while they are being destroyed.
  TJournal Journal;
  IPtr<TInformationApplication> Information;
  IPtr<TAccesseurJournal> Accesseur;
  IPtr<TNotifieurChangementSession> NotifChangement;
  IPtr<TNotifieurEventImpactantSession> NotifEvents;
  IPtr<tests::TGestionDeconnexionsDeTest> Deconnexions;
  IPtr<TTraceurJournal> Traceur;
  IPtr<TGestionSessionsUtilisateurs> Gestion;
  IPtr<IInterlocuteur> Interlocuteur;
};

TEST_F(GestionSessionsUtilisateurs, TheApplicationSessionLivesUnderTheNullIdentifier) {
  Gestion->CreerSessionApplicative();
  const IPtr<ISessionUtilisateur> application = Courante();
  ASSERT_TRUE(application);
  EXPECT_EQ(application->GetGenre(), gsApplicative);
  EXPECT_TRUE(application->GetIdSession().EstNul());
  EXPECT_EQ(application->GetDescripteurAcces(), (TypeDescripteurAcces{3, AutoriseModif, 0, 0, 0}));
  IPtr<IInformationsSessionApplicative> information;
  ASSERT_TRUE(application->GetExtensions().TryGet(information));
  EXPECT_EQ(information->GetGenreProduit(), PQL_KX);
  EXPECT_EQ(information->GetGenreApplication(), KAP_Controleur);

  // The null identifier gives no access to the application session. It throws even in
  // ActiverSession with false, which for an unknown ordinary identifier merely returns false.
  EXPECT_EQ(MessageLeve([&] { Gestion->GetSession(TGUID{}); }), u"Erreur interne ! Session applicative usurpée ?");
  EXPECT_EQ(MessageLeve([&] { Gestion->ActiverSession(TGUID{}, false); }),
            u"Erreur interne ! Session applicative usurpée ?");

  // The last argument makes the client current, so the restoration below is a real change of
  // session.
  const IPtr<ISessionUtilisateur> client =
      ClientExecutable(kSession1, KAP_Client, false, u"poste7", kInterlocuteurA, true);
  EXPECT_EQ(Courante(), client);
  // Restoring a saved context, on the other hand, accepts the null identifier and leads back to
  // the application session.
  Gestion->RestaurerContexteSessionCourante({TGUID{}, 0});
  EXPECT_EQ(Courante(), application);
}

TEST_F(GestionSessionsUtilisateurs, OneChangeOfCurrentSessionRunsInItsOrder) {
  Gestion->CreerSessionApplicative();
  const IPtr<ISessionUtilisateur> application = Courante();
  const IPtr<ISessionUtilisateur> client =
      ClientExecutable(kSession1, KAP_Client, false, u"poste7", kInterlocuteurA, true);
  // The witness is added before the journal is cleared, so only what follows is recorded.
  AjouterTemoin(client, u"client");
  Journal.clear();

  // Closing the current session only defers it: still current, registered
  // and valid.
  Gestion->FermerSessionClient(kSession1, nullptr);
  EXPECT_TRUE(Journal.empty());
  EXPECT_EQ(Courante(), client);
  EXPECT_EQ(Gestion->GetSession(kSession1), client);
  EXPECT_FALSE(client->EstInvalide());

  // Leaving the session is what completes its deferred closing.
  Gestion->ChangerSessionCourante(application, 0);
  const String id = kSession1.EnTexte();
  const String app = TGUID{}.EnTexte();
  // The accessor is written first, then come the trace, the closing of the session left and the
  // notice of the change. The temporary extensions go last, so subscribers told of the closing can
  // still find them.
  EXPECT_EQ(Journal, (TJournal{u"Ecriture " + app, u"Trace " + id + u" " + app + u" 0", u"Fermeture " + id,
                               u"Changement " + app + u" 0", u"Vidage client"}));
  EXPECT_TRUE(client->EstInvalide());
  EXPECT_FALSE(Gestion->GetSession(kSession1));
}

TEST_F(GestionSessionsUtilisateurs, LevelMinusOneKeepsTheTemporaryExtensionsOfTheSessionLeft) {
  Gestion->CreerSessionApplicative();
  const IPtr<ISessionUtilisateur> application = Courante();
  const IPtr<ISessionUtilisateur> client = ClientExecutable(kSession1);
  AjouterTemoin(application, u"app");
  Gestion->ActiverSession(kSession1, true);
  EXPECT_EQ(Courante(), client);
  // Activating the client did not empty the temporary extensions of the application session it
  // left.
  EXPECT_FALSE(application->GetExtensionsVolatiles().EstVide());

  Journal.clear();
  Gestion->ChangerSessionCourante(application, -1);
  // Added while the application session is current, so the change below enters the session that
  // holds this witness and does not leave it.
  AjouterTemoin(client, u"client");
  Gestion->ChangerSessionCourante(client, 0);
  // Level 0 empties the session left, here the application session, whose witness had survived the
  // two earlier changes. The client's own witness stays.
  EXPECT_EQ(Journal.back(), u"Vidage app");
  EXPECT_FALSE(client->GetExtensionsVolatiles().EstVide());
}

TEST_F(GestionSessionsUtilisateurs, TheLocalClientIsNeverCountedNorListedAndClosingItForgetsIt) {
  Gestion->CreerSessionApplicative();
  const IPtr<ISessionUtilisateur> local = ClientExecutable(kSession1, KAP_Client, true);
  EXPECT_EQ(Gestion->GetIdSessionClientLocale(), kSession1);
  EXPECT_EQ(Gestion->GetDecompteSessions(), TypeDecompteSessions{});
  // The 3 asks for both kinds of rows, executable and HTTP clients.
  EXPECT_TRUE(Gestion->GetAffichageSessions(3).empty());
  EXPECT_TRUE(Gestion->GetDecompteSurveillanceSessions().empty());

  // The section as the local client, then out again to the saved level.
  TypeContexteImpersonnalisation contexte;
  Gestion->EntrerSectionImpersonnalisationEnTantQueClientLocale(contexte, false);
  // The context keeps the level to return to, here 0, and the session left goes onto the stack of
  // the one entered, whose depth becomes 1.
  EXPECT_EQ(contexte.NiveauImpersonnalisation, 0);
  EXPECT_EQ(Courante(), local);
  EXPECT_EQ(local->GetProfondeurPile(), 1);
  // Entering again as the session already current opens no section. The context says so, and
  // leaving with it changes nothing, so a caller can always pair the two calls.
  TypeContexteImpersonnalisation deja;
  Gestion->EntrerSectionImpersonnalisationEnTantQueClientLocale(deja, false);
  EXPECT_EQ(deja.NiveauImpersonnalisation, kAucuneSectionImpersonnalisation);
  Gestion->SortirSectionImpersonnalisation(deja);
  EXPECT_EQ(Courante(), local);
  Journal.clear();
  Gestion->SortirSectionImpersonnalisation(contexte);
  EXPECT_EQ(Courante(), Application());
  EXPECT_EQ(Journal.back(), u"Changement " + TGUID{}.EnTexte() + u" 0");
  EXPECT_EQ(local->GetProfondeurPile(), 0);

  Gestion->FermerSessionClient(kSession1, Interlocuteur);
  EXPECT_TRUE(Gestion->GetIdSessionClientLocale().EstNul());
  TypeContexteImpersonnalisation tolere;
  // Starts from 5 to show that the field is overwritten. With no local client, the tolerant call
  // enters nothing and the application session stays current.
  tolere.NiveauImpersonnalisation = 5;
  Gestion->EntrerSectionImpersonnalisationEnTantQueClientLocale(tolere, true);
  EXPECT_EQ(tolere.NiveauImpersonnalisation, 2147483647);
  EXPECT_EQ(Courante(), Application());
  // Without tolerance, the null identifier of the missing local client meets the same refusal as
  // any attempt to activate the application session by its identifier.
  EXPECT_EQ(MessageLeve([&] {
              TypeContexteImpersonnalisation contexteSansTolerance;
              Gestion->EntrerSectionImpersonnalisationEnTantQueClientLocale(contexteSansTolerance, false);
            }),
            u"Erreur interne ! Session applicative usurpée ?");
}

TEST_F(GestionSessionsUtilisateurs, TheSectionAsTheApplicationPushesTheSessionLeftAndRestoresIt) {
  Gestion->CreerSessionApplicative();
  const IPtr<ISessionUtilisateur> application = Courante();
  const IPtr<ISessionUtilisateur> client =
      ClientExecutable(kSession1, KAP_Client, false, u"poste7", kInterlocuteurA, true);
  // Two nested sections: the outer context saves level 0, where the client was current, the inner
  // one saves level 1, and the stack then holds two sessions.
  TypeContexteImpersonnalisation exterieur;
  Gestion->EntrerSectionImpersonnalisationEnTantQueApp(exterieur);
  TypeContexteImpersonnalisation interieur;
  Gestion->EntrerSectionImpersonnalisationEnTantQueApp(interieur);
  EXPECT_EQ(exterieur.NiveauImpersonnalisation, 0);
  EXPECT_EQ(interieur.NiveauImpersonnalisation, 1);
  EXPECT_EQ(application->GetProfondeurPile(), 2);
  EXPECT_EQ(Gestion->GetContexteSessionCourante().Niveau, 2);

  // Sections are left in reverse order. Back at level 1 the application session is still current;
  // only the return to level 0 brings the client back.
  Gestion->SortirSectionImpersonnalisation(interieur);
  EXPECT_EQ(Courante(), application);
  Journal.clear();
  Gestion->SortirSectionImpersonnalisation(exterieur);
  EXPECT_EQ(Courante(), client);
  EXPECT_EQ(Journal.back(), u"Changement " + kSession1.EnTexte() + u" 0");

  // Through the events notifier, as the bases ask.
  const IPtr<INotifImpactSessionsUtilisateur> impact =
      NotifEvents->GetInvocateur()->InvocateurDe<INotifImpactSessionsUtilisateur>();
  TypeContexteImpersonnalisation contexte;
  impact->EntrerSectionImpersonnalisationEnTantQueApp(contexte);
  EXPECT_EQ(contexte.NiveauImpersonnalisation, 0);
  EXPECT_EQ(Courante(), application);
  impact->SortirSectionImpersonnalisation(contexte);
  EXPECT_EQ(Courante(), client);
  // Takes no context, so unlike a section it saves no level to return to.
  impact->BasculerSurLaSessionApplicative();
  EXPECT_EQ(Courante(), application);
}

TEST_F(GestionSessionsUtilisateurs, TheMessagesOfMissingSessionsAndCreators) {
  // This test creates no application session, so both ways of reaching it fail with the same
  // message.
  EXPECT_EQ(MessageLeve([&] { Gestion->BasculerSurLaSessionApplicative(); }), u"Erreur. Session applicative invalide");
  EXPECT_EQ(MessageLeve([&] {
              TypeContexteImpersonnalisation contexte;
              Gestion->EntrerSectionImpersonnalisationEnTantQueApp(contexte);
            }),
            u"Erreur. Session applicative invalide");
  EXPECT_EQ(MessageLeve([&] { Gestion->ActiverSession(kSession1, true); }),
            u"Erreur. Session utilisateur {5E551011-0000-0000-0000-0000000000A1} invalide");
  // The second argument decides between an exception and a plain false for an unknown session.
  EXPECT_FALSE(Gestion->ActiverSession(kSession1, false));

  Journal.clear();
  // The third access value is 1, which the creator refuses. The failure must leave nothing behind:
  // no notice, no registered session and no watch.
  EXPECT_EQ(MessageLeve([&] {
              Gestion->CreerSessionClientHttp(kSession1, kInterlocuteurB, Interlocuteur, {0, AutoriseModif, 1, 7, 4},
                                              false, u"Parents");
            }),
            u"Aucun Qui trouvé pour cette session !");
  EXPECT_TRUE(Journal.empty());
  EXPECT_TRUE(Gestion->GetSessions({gsApplicative, gsClientExecutable, gsClientHttp, gsApi}).empty());
  EXPECT_TRUE(Deconnexions->Surveillances().empty());
}

TEST_F(GestionSessionsUtilisateurs, TheWatcherIsGivenTheReasonsWithTheSessionIdentifier) {
  const IPtr<ISessionUtilisateur> client = ClientExecutable(kSession1);
  const IPtr<IInterlocuteur> autre = Creer<TInterlocuteurEssai>();
  Gestion->PartagerJeton(kInterlocuteurB, kInterlocuteurB, autre, kSession1);  // not its interlocutor: nothing
  // Now the first identifier is the session's own interlocutor, so the session passes from A to B.
  Gestion->PartagerJeton(kInterlocuteurA, kInterlocuteurB, autre, kSession1);
  EXPECT_EQ(client->GetIdInterlocuteur(), kInterlocuteurB);
  Gestion->FermerSessionClient(kSession1, autre);
  const String id = u"{5E551011-0000-0000-0000-0000000000A1}";
  // Three texts for four calls: the sharing asked in the name of B left none.
  EXPECT_EQ(Deconnexions->Raisons(),
            (std::vector<String>{u"pour TGestionSessionsUtilisateurs (suite à une création de la session " + id + u")",
                                 u"pour TGestionSessionsUtilisateurs (suite au partage du jeton " + id + u")",
                                 u"pour TGestionSessionsUtilisateurs suite à la fermeture de la session " + id}));
  // Closing the session ended the watch on B but not the one set on A at its creation, which the
  // sharing had left in place.
  ASSERT_EQ(Deconnexions->Surveillances().size(), 1u);
  EXPECT_EQ(Deconnexions->Surveillances()[0].IdImage, kInterlocuteurA);
  // Stopping a watch names the interlocutor by its own identifier.
  Deconnexions->ArreterSurveillanceClient(kInterlocuteurA, autre->GetIdentifiant(), u"");
  // The interlocutor named here is not the one watched, so the watch stays; it goes once the right
  // one is named below.
  EXPECT_EQ(Deconnexions->Surveillances().size(), 1u);
  Deconnexions->ArreterSurveillanceClient(kInterlocuteurA, Interlocuteur->GetIdentifiant(), u"");
  EXPECT_TRUE(Deconnexions->Surveillances().empty());
}

TEST_F(GestionSessionsUtilisateurs, ClosingAnInterlocutorsSessionsRunsItsActionsFirst) {
  // With no session to close, the list of closed identifiers is simply empty.
  EXPECT_TRUE(Gestion->FermerSessionsInterlocuteur(kInterlocuteurA, Interlocuteur, {}).empty());
  ClientExecutable(kSession1);
  ClientHttp(kSession2);
  Journal.clear();
  // Sessions are chosen by the interlocutor's identifier: kSession2 belongs to B and stays open,
  // although it was created with the same interlocutor object.
  const std::vector<TGUID> fermees =
      Gestion->FermerSessionsInterlocuteur(kInterlocuteurA, Interlocuteur, {Creer<TActionEssai>(Journal)});
  EXPECT_EQ(fermees, std::vector<TGUID>{kSession1});
  EXPECT_EQ(Journal, (TJournal{u"Action " + kSession1.EnTexte(), u"Fermeture " + kSession1.EnTexte()}));
  EXPECT_TRUE(Gestion->GetSession(kSession2));
}

TEST_F(GestionSessionsUtilisateurs, WhenTheServersImageGoesOnlyTheApplicationSessionStays) {
  Gestion->CreerSessionApplicative();
  ClientExecutable(kSession1);
  ClientHttp(kSession2);
  // This session has no interlocutor of its own, yet it must go with the others when the server is
  // lost.
  Gestion->CreerSessionApi(TGUID{}, 0, 3, {u"lecture"});
  EXPECT_EQ(Gestion->GetSessions({gsApplicative, gsClientExecutable, gsClientHttp, gsApi}).size(), 4u);
  // The helper tells the subscribers once for each identifier watched on this interlocutor; true
  // makes each one a server's.
  Deconnexions->SignalerDeconnexion(Interlocuteur, true);
  const auto restantes = Gestion->GetSessions({gsApplicative, gsClientExecutable, gsClientHttp, gsApi});
  ASSERT_EQ(restantes.size(), 1u);
  EXPECT_EQ(restantes[0]->GetGenre(), gsApplicative);
}

TEST_F(GestionSessionsUtilisateurs, AClientsImageGoneClosesItsSessions) {
  ClientExecutable(kSession1);
  Deconnexions->SignalerDeconnexion(Interlocuteur, false);
  EXPECT_FALSE(Gestion->GetSession(kSession1));
}

TEST_F(GestionSessionsUtilisateurs, CountsRowsAndSurveillanceCounts) {
  Gestion->CreerSessionApplicative();
  // Created with this machine's own host name, which the row shows as "localhost".
  ClientExecutable(kSession1, KAP_Client, false, GetNomDNSPoste());
  ClientExecutable(TGUID{}, KAP_Client, false, u"poste9");
  ClientExecutable(TGUID{}, KAP_ServeurDonnees);
  ClientExecutable(TGUID{}, KAP_Relais);
  ClientExecutable(TGUID{}, KAP_ServeurHttp);
  ClientExecutable(TGUID{}, KAP_ServiceWeb);
  ClientExecutable(TGUID{}, KAP_ClientEchangeData);
  ClientExecutable(TGUID{}, KAP_Surveillant);                      // counted nowhere, not listed
  ClientExecutable(TGUID{}, KAP_Client, false, u"sans", TGUID{});  // no interlocutor: not counted
  ClientHttp(kSession2);
  ClientHttp(TGUID{}, 3);  // not shown: protocol 3
  ClientHttp(TGUID{}, 4, u"Professeurs");

  // The total is 7: two plain clients and one session for each of the five other applications
  // counted. It matches the number of executable rows below, since a session without interlocutor
  // is not listed either.
  EXPECT_EQ(Gestion->GetDecompteSessions(), (TypeDecompteSessions{2, 1, 1, 1, 1, 1}));

  const std::vector<TypeAffichageSession> lignes = Gestion->GetAffichageSessions(kAffichageClientsExecutables);
  ASSERT_EQ(lignes.size(), 7u);
  const TypeAffichageSession& premiere = lignes[0];
  EXPECT_EQ(premiere.IdSession, kSession1);
  EXPECT_EQ(premiere.IdInterlocuteur, kInterlocuteurA);
  EXPECT_EQ(premiere.IdentUtilisateur, 42u);
  EXPECT_EQ(premiere.GetGenreIndividuGUC, kGenreIndividuHorsBase);
  EXPECT_EQ(premiere.StrIdentite, u"Admin");
  EXPECT_EQ(premiere.NomPoste, u"localhost");
  EXPECT_TRUE(premiere.ConnexionDirecte);
  EXPECT_EQ(premiere.IdentifiantPasserelle, kSession2);
  EXPECT_EQ(premiere.GenreProduit, PQL_KX);
  EXPECT_EQ(premiere.GenreApplication, KAP_Client);
  EXPECT_EQ(premiere.Statut, AutoriseConsult);
  EXPECT_EQ(premiere.StrVersion,
            Information->NomApplicationPourProduit(TypeVersion::Create({17, 0, 3, 2}), 4, 2, PQL_KX, KAP_Client));
  EXPECT_NE(premiere.HeureCreation, 0);
  EXPECT_EQ(lignes[1].NomPoste, u"poste9");

  const std::vector<TypeAffichageSession> http = Gestion->GetAffichageSessions(kAffichageClientsHttp);
  // Two rows for three HTTP sessions, as the one with protocol 3 is left out.
  ASSERT_EQ(http.size(), 2u);
  EXPECT_EQ(http[0].IdSession, kSession2);
  EXPECT_EQ(http[0].NomEspace, u"Parents");
  EXPECT_EQ(http[0].IdentUtilisateur, 7u);
  EXPECT_EQ(http[1].NomEspace, u"Professeurs");
  // Both kinds together: 7 executable rows and 2 HTTP rows.
  EXPECT_EQ(Gestion->GetAffichageSessions(3).size(), 9u);

  const String produit = NomProduitQuorlane(PQL_KX);
  // The two plain clients share one line and HTTP sessions are grouped by space. Parents counts 1
  // and not 2 because its second session uses protocol 3; the other executable applications have
  // no line.
  EXPECT_EQ(
      Gestion->GetDecompteSurveillanceSessions(),
      (std::vector<TypeDecompteSurveillanceSessions>{
          {produit, u"Vie Scolaire", true, 2}, {produit, u"Parents", false, 1}, {produit, u"Professeurs", false, 1}}));
}

TEST_F(GestionSessionsUtilisateurs, IdentifiersAreDrawnAndAnotherPartysIdentifierIsRefused) {
  // A null identifier asks for a drawn one, and this holds for all three ways of creating a
  // session.
  const IPtr<ISessionUtilisateur> tiree1 = ClientExecutable(TGUID{});
  const IPtr<ISessionUtilisateur> tiree2 = ClientHttp(TGUID{});
  const IPtr<ISessionUtilisateur> api = Gestion->CreerSessionApi(TGUID{}, 0, 3, {u"lecture"});
  EXPECT_FALSE(tiree1->GetIdSession().EstNul());
  EXPECT_NE(tiree1->GetIdSession(), tiree2->GetIdSession());
  EXPECT_NE(api->GetIdSession(), tiree2->GetIdSession());

  const IPtr<ISessionUtilisateur> session = ClientExecutable(kSession1);
  const String refus = u"Erreur. L'identifiant de session {5E551011-0000-0000-0000-0000000000A1} est déjà attribué";
  // An identifier in use can be taken neither by another interlocutor nor by an API session, and
  // the refusal leaves the first session registered and valid.
  EXPECT_EQ(MessageLeve([&] { ClientExecutable(kSession1, KAP_Client, false, u"poste7", kInterlocuteurB); }), refus);
  EXPECT_EQ(MessageLeve([&] { Gestion->CreerSessionApi(kSession1, 0, 3, {}); }), refus);
  EXPECT_EQ(Gestion->GetSession(kSession1), session);
  EXPECT_FALSE(session->EstInvalide());

  // The same party again replaces its session.
  const IPtr<ISessionUtilisateur> remplacante = ClientExecutable(kSession1);
  EXPECT_TRUE(session->EstInvalide());
  EXPECT_EQ(Gestion->GetSession(kSession1), remplacante);
  // Unless the old one is current.
  Gestion->ActiverSession(kSession1, true);
  // Closing a current session is only deferred, so its identifier is still taken and even the same
  // party is refused.
  EXPECT_EQ(MessageLeve([&] { ClientExecutable(kSession1); }), refus);
}

TEST_F(GestionSessionsUtilisateurs, AnApiSessionCarriesItsRightsAndProduct) {
  const IPtr<ISessionUtilisateur> api = Gestion->CreerSessionApi(kSession1, 0, 9, {u"ecriture", u"lecture"});
  EXPECT_EQ(api->GetGenre(), gsApi);
  EXPECT_TRUE(api->GetIdInterlocuteur().EstNul());
  // The user number 9 lands in the fourth place; the rest equals the descriptor of the application
  // session.
  EXPECT_EQ(api->GetDescripteurAcces(), (TypeDescripteurAcces{3, AutoriseModif, 0, 9, 0}));
  ASSERT_EQ(api->GetInterfaces().size(), 1u);
  const IPtr<IDroitsApi> droits = InterfaceExigee<IDroitsApi>(api->GetInterfaces()[0]);
  EXPECT_TRUE(droits->PossedeDroit(u"lecture"));
  EXPECT_FALSE(droits->PossedeDroit(u"admin"));
  // The search compares the product as well: the session carries that of the running application,
  // so the same search with PQL_NONASSIGNE finds nothing.
  EXPECT_EQ(Gestion->ChercherSession(gsApi, PQL_KX, KAP_Monoposte, kGenreIndividuHorsBase, 9), api);
  EXPECT_FALSE(Gestion->ChercherSession(gsApi, PQL_NONASSIGNE, KAP_Monoposte, kGenreIndividuHorsBase, 9));
  // Creating an API session does not make it current.
  EXPECT_FALSE(Courante());
  Gestion->FermerSessionApi(kSession1);
  EXPECT_TRUE(api->EstInvalide());
}

TEST_F(GestionSessionsUtilisateurs, ACopyIsANewUnregisteredSessionOfTheSameKind) {
  Gestion->CreerSessionApplicative();
  // Made current because the copy is taken from the current session.
  const IPtr<ISessionUtilisateur> client =
      ClientExecutable(kSession1, KAP_Relais, false, u"poste7", kInterlocuteurA, true);
  Journal.clear();
  const IPtr<ISessionUtilisateur> copie = Gestion->CreerCopieSessionCourante();
  // The copy is announced to subscribers while its identifier is still null.
  EXPECT_EQ(Journal, TJournal{u"Nouvelle " + TGUID{}.EnTexte()});
  EXPECT_EQ(copie->GetGenre(), gsClientExecutable);
  EXPECT_TRUE(copie->GetIdInterlocuteur().EstNul());
  EXPECT_EQ(copie->GetDescripteurAcces(), client->GetDescripteurAcces());
  // The access descriptor is equal but the Qui is a separate object, so the two sessions do not
  // share it.
  EXPECT_NE(copie->GetQui(), client->GetQui());
  IPtr<IInformationsSessionClientExecutable> information;
  ASSERT_TRUE(copie->GetExtensions().TryGet(information));
  EXPECT_EQ(information->GetGenreApplication(), KAP_Relais);
  // Still one executable session: the manager does not register the copy, so it cannot be found or
  // closed through it.
  EXPECT_EQ(Gestion->GetSessions({gsClientExecutable}).size(), 1u);
}

TEST_F(GestionSessionsUtilisateurs, ALoadedBaseCompletesThePendingFillers) {
  const IPtr<TRemplisseurEssai> remplisseur = Creer<TRemplisseurEssai>();
  // Registered before the session is created, while PeutRemplir still answers false, so the
  // filling stays pending.
  Gestion->AjouterRemplisseurSession(remplisseur);
  const IPtr<ISessionUtilisateur> client = ClientExecutable(kSession1);
  EXPECT_FALSE(client->GetExtensions().Connait(kGuidTemoin));
  remplisseur->BaseChargee = true;
  // The event makes the manager ask the filler again, and the session that already exists is
  // completed in place.
  NotifEvents->GetInvocateur()->InvocateurDe<INotifImpactSessionsUtilisateur>()->SurEvenementImpactantSessions(
      EIS_ChargementBase);
  EXPECT_TRUE(client->GetExtensions().Connait(kGuidTemoin));
}

TEST_F(GestionSessionsUtilisateurs, ClosingEverythingLeavesNoSessionCurrent) {
  Gestion->CreerSessionApplicative();
  const IPtr<ISessionUtilisateur> application = Courante();
  ClientExecutable(kSession1);
  Gestion->FermerToutesSessions();
  EXPECT_FALSE(Courante());
  EXPECT_TRUE(application->EstInvalide());
  EXPECT_TRUE(Gestion->GetSessions({gsApplicative, gsClientExecutable, gsClientHttp, gsApi}).empty());
  // Level -1 goes with the absence of any current session.
  EXPECT_EQ(Gestion->GetContexteSessionCourante().Niveau, -1);
  // The creators are forgotten too.
  EXPECT_EQ(MessageLeve([&] { ClientExecutable(kSession2); }), u"Aucun Qui trouvé pour cette session !");
}

TEST_F(GestionSessionsUtilisateurs, ClosingTheCurrentClientSessionGoesBackToTheApplication) {
  Gestion->CreerSessionApplicative();
  const IPtr<ISessionUtilisateur> client =
      ClientExecutable(kSession1, KAP_Client, false, u"poste7", kInterlocuteurA, true);
  // Unlike FermerSessionClient, which defers the closing of a current session, this call leaves it
  // for the application session and closes it at once.
  Gestion->FermerSessionCourante();
  EXPECT_EQ(Courante(), Application());
  EXPECT_TRUE(client->EstInvalide());
}

TEST_F(GestionSessionsUtilisateurs, TheSerializationContextAndTheDictionaryCarryTheManager) {
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisationSessionUtilisateur>(Gestion);
  // Both sides are compared as IInterface pointers obtained through the manager's interface,
  // because an object with several interfaces can have a different address for each.
  EXPECT_EQ(contexte->GetInterface(u"GestionSessionsUtilisateurs").Get(),
            IPtr<IInterface>(IPtr<IGestionSessionsUtilisateurs>(Gestion)).Get());

  // With true, a missing manager gives null; without it, the same absence throws.
  EXPECT_FALSE(GetGestionSessionsUtilisateurs(true));
  EXPECT_THROW(GetGestionSessionsUtilisateurs(), EExtensionNonSupportee_GraveNePasIgnorer);
  TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  dictionnaire.AjouterExtension(IGestionSessionsUtilisateurs::IID, IPtr<IGestionSessionsUtilisateurs>(Gestion));
  EXPECT_EQ(GetGestionSessionsUtilisateurs().Get(), IPtr<IGestionSessionsUtilisateurs>(Gestion).Get());
  // The dictionary is shared by the whole process. Left there, the entry would keep this manager
  // reachable after the test and break any later check that expects none.
  dictionnaire.SupprimerExtension(IGestionSessionsUtilisateurs::IID);
}

}  // namespace
}  // namespace ql::test_GestionSessionsUtilisateurs

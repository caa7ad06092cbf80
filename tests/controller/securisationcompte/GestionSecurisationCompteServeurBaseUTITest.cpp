/*
 * Runs the account-security manager and its modifier on a user base opened from a temporary
 * folder, with a recorder standing in for the account-security service. The fixture opens the
 * base, gives it a token store and registers the recorder; a test then fills the tables directly,
 * describes a login with TConnexion, gets a manager from Gestion and compares its answers with the
 * tables and with the calls in Service->Appels. Preparer must follow each opening of a base,
 * because the store, the service list and the recorder are tied to the base then loaded. Liberer
 * must come before another base is instantiated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/securisationcompte/GestionSecurisationCompteServeurBaseUTI.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "security/securisationcompte/MemorisationJetonReconnexionAutoDoubleAuth.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/securisationcompte/SecurisationCompteDeTest.h"

namespace ql::test_GestionSecurisationCompteServeurBaseUTI {
namespace {

using test::TStatutDeTest;
using TAppels = std::vector<std::string>;
using TModes = TypeModesGestionDoubleAuthentification;
using TContextes = TypesContexteBaseClient;

// Tests pass subsets of these to Modes: {M1, M3} leaves a user who is in M2 with a mode that is no
// longer allowed.
constexpr TypeModeGestionDoubleAuthentification M1 = MGDA_Inactive;
constexpr TypeModeGestionDoubleAuthentification M2 = MGDA_NotificationSeulement;
constexpr TypeModeGestionDoubleAuthentification M3 = MGDA_SaisieCodePIN;

// The user base's account-security service, writing its calls down
// ("MettreAJourDateDerniereConnexion(5)").
class TServiceSecurisationCompteBUDeTest : public TImplemente<TServiceInvocable, IServiceSecurisationCompteBU>,
                                           public test::TServiceSecurisationCompteBUEnregistreur {
 public:
  using TImplemente::TImplemente;
  // Kept in call order. Tests clear it after their own preparations and compare the whole list, so
  // an extra call fails as well as a missing one.
  TAppels Appels;

 protected:
  // Turns the operation and its arguments into one text, so that tests compare plain strings and
  // not typed arguments.
  void Noter(const char* AOperation, std::vector<std::string> AArguments) override {
    Appels.push_back(test::TexteAppel(AOperation, AArguments));
  }
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceSecurisationCompteBU(),
                                                                           kTousTypesClients, false));
  }
};

// The keys the analyser of unknown devices is given.
class TAnalyseurDeTest : public TImplemente<TObjetInterfacable, IAnalyseurFrequenceAppareilInconnu> {
 public:
  TAnalyseurDeTest() : TImplemente(true) {}
  // Answers 0 whatever the connection and leaves the message untouched; the key is the one thing
  // kept.
  int32_t AnalyserConnexion(StringView ACleUtilisateur, const TypeInfosSecurisationCompte&, String&) override {
    Cles.emplace_back(ACleUtilisateur);
    return 0;
  }
  // Holds owned copies, since the StringView received need not outlive the call.
  std::vector<String> Cles;
};

// The file instantiator of tests, each base writing 10.0.0.1 as PQL_KX.
class TInstanciateurDeTest : public tests::TInstanciateurBaseUTIFichierDeTest {
 public:
  // The parent creates both objects first, as the product and version are written on the net base
  // it returns. The cast is to a reference, so a net base of another class raises std::bad_cast at
  // once instead of passing a null pointer on.
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIFichierDeTest::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

// Undefined and empty both come back as an empty string, which lets one expected text cover "no
// label". A test that must tell them apart has to call EstDefinie itself.
String Clair(const TypeValeurOffusquee& AValeur) { return AValeur.EstDefinie() ? AValeur.GetValeur() : String(); }

// How a user logs in: his device's identifiers, his token, his base; from
// "POSTE-1" with no token by default.
//   TConnexion().Poste(u"NOUVEAU", {u"ANCIEN"}).AvecJeton(jeton)
struct TConnexion {
  // Set to an empty string, it makes Gestion leave the manager's identifier unset, which is how
  // the tests describe a client that sent none.
  String Identifiant = u"POSTE-1";
  // The order counts: the first one that matches a known device wins.
  std::vector<String> Anciens;
  // Stays undefined unless AvecJeton is called, which differs from the empty but defined token one
  // test passes on purpose.
  TypeMotDePasseOffusque Jeton;
  bool BaseClient = false;
  TypeContexteAuthSecurisationCompte Contexte = CSC_Quorlane;
  IPtr<IAnalyseurFrequenceAppareilInconnu> Analyseur;

  // Like the other builders, works on a copy and returns it, so calls chain and the starting value
  // stays as it was: TConnexion().Poste(u"NOUVEAU").AvecJeton(jeton) keeps "NOUVEAU" and adds the
  // token. It replaces the former identifiers too, so leaving the second argument out empties
  // them.
  TConnexion Poste(String AIdentifiant, std::vector<String> AAnciens = {}) const {
    TConnexion connexion = *this;
    connexion.Identifiant = std::move(AIdentifiant);
    connexion.Anciens = std::move(AAnciens);
    return connexion;
  }
  TConnexion AvecJeton(const TypeMotDePasseOffusque& AJeton) const {
    TConnexion connexion = *this;
    connexion.Jeton = AJeton.Dupliquer();
    return connexion;
  }
  // Sets the authentication context and the client-base flag together, because the tests cross the
  // two.
  TConnexion EnContexte(TypeContexteAuthSecurisationCompte AContexte, bool ABaseClient) const {
    TConnexion connexion = *this;
    connexion.Contexte = AContexte;
    connexion.BaseClient = ABaseClient;
    return connexion;
  }
  // The pointer is shared, not the analyser copied, so the test can read Cles on its own pointer
  // once the manager has used it.
  TConnexion AvecAnalyseur(IPtr<IAnalyseurFrequenceAppareilInconnu> AAnalyseur) const {
    TConnexion connexion = *this;
    connexion.Analyseur = std::move(AAnalyseur);
    return connexion;
  }
};

// The controller's user-base manager on "Planning.profils" in a temporary
// folder, the base holding a token store and the recording account-security
// service; "jdupont" (PIN "4321", password "Ancien-mdp-42") and the
// administrative policy allowing the three modes.
class GestionSecurisationCompteServeurBaseUTI : public ::testing::Test {
 protected:
  // The path is set before the base is instantiated and opened. kOuvertureCreee proves that the
  // file did not exist before, and the ASSERT leaves SetUp on failure, so Preparer never works on
  // a base that did not open.
  void SetUp() override {
    GestionBU->SetCheminFichier(Utf8VersString((Dossier.Chemin() / "Planning.profils").string()));
    GestionBU->InstancierBase();
    ASSERT_EQ(GestionBU->OuvrirFichier(false, false, false), TGestionBaseUtilisateurs::kOuvertureCreee);
    Preparer();
    Modes({M1, M2, M3});
    Utilisateur = CreerUtilisateur(u"jdupont", M3);
  }
  // Also runs after a test that called Liberer itself; Services is then null and the list is not
  // touched again.
  void TearDown() override { Liberer(); }

  // The token store and the service of the base now loaded.
  void Preparer() {
    // Must be called again after a reload: the pointers it stores belong to the base loaded at
    // that moment.
    TBaseXiUTI* base = GestionBU->GetBase();
    auto jetons = std::make_unique<TMemorisationJetonReconnexionAutoDoubleAuth>(60, nullptr);
    // Taken before ownership moves to the base, so that tests can add and look up tokens. The
    // fixture must not delete it.
    Jetons = jetons.get();
    // Registered while the unique_ptr still holds the store: if this call raised, the store would
    // be freed here. Ownership is given up only once the registration has succeeded.
    base->EnregistrerObjet<TMemorisationJetonReconnexionAutoDoubleAuth>(jetons.get(), true);
    static_cast<void>(jetons.release());  // the base's dictionary owns it now
    // Borrowed from the net base's interlocutor, hence read again for each base and nulled in
    // Liberer.
    Services = GestionBU->GetNetBase()->GetInterlocuteur()->GetServices();
    Service = CreerService<TServiceSecurisationCompteBUDeTest>(Services);
  }
  void Liberer() {
    // Empties the list while its base is still loaded, then drops both pointers before the base
    // goes. Jetons keeps its old value until Preparer runs again, so it must not be used between
    // the two.
    if (Services != nullptr) Services->Vider();
    Services = nullptr;
    Service = nullptr;
    GestionBU->LibererBase();
  }

  // Looks the table up on each call instead of keeping a reference, so it follows the base that is
  // loaded after a reopening. The same holds for Connues.
  TXiUtilisateur& Utilisateurs() const { return *GestionBU->GetBase()->GetTable<TXiUtilisateur>(); }
  TXiSourceConnexionConnue& Connues() const { return *GestionBU->GetBase()->GetTable<TXiSourceConnexionConnue>(); }

  // Creates the administrative policy the first time and changes it afterwards, so a test can
  // narrow the modes SetUp allowed by calling it again.
  void Modes(TModes AModes) {
    auto& politiques = *GestionBU->GetBase()->GetTable<TXiPolitiqueSecurite>();
    TypePolitiqueSecurite politique;
    // Starts from the stored policy when there is one, so that the fields not set below keep their
    // values.
    if (politiques.ExistePolitique(GIAU_Administratif)) politique = politiques.GetPolitiqueParGenre(GIAU_Administratif);
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    politique.ModesDoubleAuthentification = AModes;
    politique.AutoriserReInitialisationCodePIN = true;
    if (politiques.ExistePolitique(GIAU_Administratif)) {
      // GetPolitiqueParGenre gives the policy but not its article number, which ModifierArticle
      // needs, so the number is found by going through the table.
      for (const uint32_t numero : politiques.GetNumerosArticles()) {
        if (politiques.GetArticle(numero).GenreIndividuAuthentifiable == GIAU_Administratif) {
          // An ASSERT leaves only the function it is in: after a failure here the calling test
          // goes on, marked as failed.
          ASSERT_TRUE(politiques.ModifierArticle(numero, politique));
        }
      }
    } else {
      static_cast<void>(politiques.CreerArticle(politique));
    }
  }
  // A user of that login and name, his PIN "4321" and his own password
  // "Ancien-mdp-42" changed now, in mode AMode.
  uint32_t CreerUtilisateur(String ALogin, TypeModeGestionDoubleAuthentification AMode = M1) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ALogin));
    utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Ancien-mdp-42"));
    // Uses the cipher provider of the users' own table, as the tests that later change a PIN do.
    utilisateur.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"4321"),
                                                              Utilisateurs().GetFournisseurChiffreurs(), false);
    utilisateur.GestionDoubleAuthentification.Mode = AMode;
    // Returns the article number, the one Gestion takes. It is not the Ident, from which the token
    // store's key and the analyser's key are made; GetIdent leads from one to the other.
    return Utilisateurs().CreerArticle(utilisateur);
  }
  // Writes the device straight into the table, so the recorder sees no call. The texts are
  // enciphered by the table itself, as the manager and the tests decipher them from there. The
  // label "Bureau" also gives the system label "PC-Bureau", which keeps the two fields
  // distinguishable in a comparison.
  uint32_t ConnaitreSource(uint32_t AUtilisateur, StringView AIdentifiant, StringView ALibelle,
                           TypeGenreSourceConnexion AGenre = GSC_ClientLourd) {
    TypeSourceConnexionConnue source;
    source.NumeroUtilisateur = AUtilisateur;
    source.Genre = AGenre;
    source.IdentifiantSysteme = Connues().ChiffrerChaine(AIdentifiant);
    source.LibelleSysteme = Connues().ChiffrerChaine(u"PC-" + String(ALibelle));
    source.LibelleSaisi = Connues().ChiffrerChaine(ALibelle);
    // Fixed dates, half a day apart in their fraction, that the preferences test expects back.
    // Both have an exact binary form, so comparing them for equality is sound.
    source.DatePremiereConnexion = 46000;
    source.DateDerniereConnexion = 46001.5;
    return Connues().CreerArticle(source);
  }

  // Holds the base manager, not the service or the base. That is why the last test can swap the
  // service, then release the base, and still use the same modifier.
  IPtr<TModificationSecurisationCompteServeurBaseUTIAsync> Modificateur() {
    return Creer<TModificationSecurisationCompteServeurBaseUTIAsync>(IPtr<IGestionBaseUtilisateurs>(GestionBU));
  }
  // Turns a TConnexion into the manager's parameters, with a new modifier for each manager. With
  // the default connection it is a login from "POSTE-1" without a token, which is a known device
  // only if the test called ConnaitreSource for it.
  IPtr<TGestionSecurisationCompteServeurBaseUTI> Gestion(uint32_t AUtilisateur,
                                                         const TConnexion& AConnexion = TConnexion()) {
    TParametresGestionSecurisationCompte parametres;
    parametres.GestionBaseUtilisateurs = GestionBU;
    parametres.Modificateur = Modificateur();
    parametres.Contexte = AConnexion.Contexte;
    // An empty identifier must reach the manager as an undefined one, not as a defined empty text.
    if (!AConnexion.Identifiant.empty()) parametres.IdentifiantSysteme = TypeMotDePasseOffusque(AConnexion.Identifiant);
    for (const String& ancien : AConnexion.Anciens) parametres.AnciensIdentifiantsSysteme.emplace_back(ancien);
    parametres.JetonReconnexion = AConnexion.Jeton.Dupliquer();
    parametres.EnvoiCourrielPossible = true;
    parametres.Analyseur = AConnexion.Analyseur;
    return Creer<TGestionSecurisationCompteServeurBaseUTI>(std::move(parametres), AUtilisateur, AConnexion.BaseClient);
  }
  // The token store's key of a user: his Ident in decimal.
  String Cle(uint32_t AUtilisateur) const {
    // An Ident of 17 gives "17", whatever the user's article number is.
    return Utf8VersString(std::to_string(Utilisateurs().GetIdent(AUtilisateur)));
  }

  // The order of these members matters. They are built from top to bottom, and GestionBU's
  // initialiser uses Information; they are destroyed from bottom to top, so the folder goes after
  // the manager whose file lies in it.
  TDossierTemporaireTest Dossier;
  const IPtr<IInformationApplication> Information = test::InformationControleurDeTest();
  const IPtr<TGestionBaseUtilisateurs> GestionBU =
      Creer<TGestionBaseUtilisateurs>(Information, Creer<TInstanciateurDeTest>(), Creer<TGestionGlobaleEvenements>(),
                                      Creer<TNotifieurEventImpactantSession>(), nullptr, u"", false);
  // Owned by the base's dictionary; the fixture only borrows it.
  TMemorisationJetonReconnexionAutoDoubleAuth* Jetons = nullptr;
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServiceSecurisationCompteBUDeTest> Service;
  // The article number of "jdupont", valid once SetUp has finished.
  uint32_t Utilisateur = 0;
};

// A device is known by its identifier, else by the first former identifier
// (in the order given) that one of the user's devices of the same kind
// holds: its last connection is recorded through the service and its typed
// label returned. The user's mode being no longer allowed, the manager hands
// that label back with the imposed choice.
TEST_F(GestionSecurisationCompteServeurBaseUTI, ADeviceIsKnownByItsIdentifierOrTheFirstKnownFormerOne) {
  // The devices are created in the order Bureau, Portable, Salon, while one case gives ANCIEN-B
  // before ANCIEN-A. Salon winning there shows that the client's order decides, not the table's.
  const uint32_t bureau = ConnaitreSource(Utilisateur, u"POSTE-1", u"Bureau");
  const uint32_t portable = ConnaitreSource(Utilisateur, u"ANCIEN-A", u"Portable");
  const uint32_t salon = ConnaitreSource(Utilisateur, u"ANCIEN-B", u"Salon");
  // These two must not match: one has the right user but another kind, the other has the right
  // kind but another user.
  static_cast<void>(ConnaitreSource(Utilisateur, u"NAV-1", u"Navigateur", GSC_Navigateur));
  static_cast<void>(ConnaitreSource(CreerUtilisateur(u"paul"), u"AUTRE-POSTE", u"Chez Paul"));
  // Withdraws M2, then puts the user in M2. The choice of a strategy is thereby imposed on him,
  // and the answer carries the label of a known device, which is how the cases see which device
  // was found.
  Modes({M1, M3});
  // ModifierArticle replaces the whole record, so the lambda reads the current one and changes
  // just the mode.
  ASSERT_TRUE(Utilisateurs().ModifierArticle(Utilisateur, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(Utilisateur);
    utilisateur.GestionDoubleAuthentification.Mode = M2;
    return utilisateur;
  }()));

  struct TCas {
    const char* Nom;
    String Identifiant;
    std::vector<String> Anciens;
    String Libelle;   // empty: unknown
    uint32_t Source;  // whose last connection is recorded
  };
  const std::vector<TCas> cas = {
      {"its identifier", u"POSTE-1", {u"ANCIEN-A"}, u"Bureau", bureau},
      {"a former identifier, the first found winning",
       u"NOUVEAU",
       {u"INCONNU", u"ANCIEN-B", u"ANCIEN-A"},
       u"Salon",
       salon},
      {"no identifier, a former one", u"", {u"ANCIEN-A"}, u"Portable", portable},
      {"no identifier known", u"NOUVEAU", {u"INCONNU"}, u"", 0},
      {"another user's device", u"AUTRE-POSTE", {}, u"", 0},
      {"a device of another kind", u"NAV-1", {}, u"", 0},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Service->Appels.clear();
    const TypeInfosIHMSecurisationCompte infos =
        Gestion(Utilisateur, TConnexion().Poste(c.Identifiant, c.Anciens))->ConstruireInfosIHM(u"");
    // The choice of a strategy is expected in all the cases, but it is flagged as an imposed
    // change only for a known device.
    EXPECT_EQ(infos.Infos.FChangementStrategieImpose, c.Source != 0);
    EXPECT_EQ(Clair(infos.Infos.FLibelleSaisi), c.Libelle);
    EXPECT_TRUE(infos.Infos.ActionAFaire(AIHMSC_ChoixStrategie));
    // A device found under number 3 must give exactly "MettreAJourDateDerniereConnexion(3)"; an
    // unknown one must give no call at all.
    const TAppels attendus =
        c.Source == 0 ? TAppels{} : TAppels{"MettreAJourDateDerniereConnexion(" + std::to_string(c.Source) + ")"};
    EXPECT_EQ(Service->Appels, attendus);
  }
}

// A token the store knows lets an unknown device through, once; a validated
// manager remembers its token under the user's Ident; an empty token is
// neither looked up nor remembered, a damaged one not remembered.
TEST_F(GestionSecurisationCompteServeurBaseUTI, ReconnectionTokensLiveInTheBasesStoreUnderTheUsersIdent) {
  // "POSTE-1" is the default identifier of TConnexion, so the connections below that do not call
  // Poste come from a known device.
  static_cast<void>(ConnaitreSource(Utilisateur, u"POSTE-1", u"Bureau"));
  const String cle = Cle(Utilisateur);
  const TypeMotDePasseOffusque jeton(u"JETON-1");
  Jetons->AjouterJeton(cle, jeton);
  {
    const auto gestion = Gestion(Utilisateur, TConnexion().Poste(u"NOUVEAU").AvecJeton(jeton));
    const TypeInfosIHMSecurisationCompte infos = gestion->ConstruireInfosIHM(u"");
    EXPECT_FALSE(infos.Infos.AuMoinsUneActionEstNecessaire());
    // Building the answer has used the token up: the store no longer knows it.
    EXPECT_FALSE(Jetons->EstUnJetonConnu(cle, jeton));
  }
  {
    // The same connection a second time: with the token spent, the unknown device has to give the
    // PIN and a name.
    const auto gestion = Gestion(Utilisateur, TConnexion().Poste(u"NOUVEAU").AvecJeton(jeton));
    EXPECT_TRUE(gestion->ConstruireInfosIHM(u"").Infos.ActionAFaire(AIHMSC_SaisieCodePINetSource));
  }

  // Known device, validated: the token it came with is remembered.
  const TypeMotDePasseOffusque garde(u"JETON-2");
  {
    // The braces matter here and below: a validated manager hands its token over when it is let
    // go, so the store must be read after the block.
    const auto gestion = Gestion(Utilisateur, TConnexion().AvecJeton(garde));
    EXPECT_FALSE(gestion->ConstruireInfosIHM(u"").Infos.AuMoinsUneActionEstNecessaire());
    gestion->AffecterValide(true);
  }
  // Asked under another user's key first: the token must not be found there. That failed lookup
  // has to leave it in place for the next line.
  EXPECT_FALSE(Jetons->EstUnJetonConnu(Cle(CreerUtilisateur(u"autre")), garde));
  EXPECT_TRUE(Jetons->EstUnJetonConnu(cle, garde));

  // An empty token the store holds is not looked up...
  const TypeMotDePasseOffusque vide(u"");
  // Put in the store by hand, so that refusing the device below can only come from the manager
  // ignoring an empty token, not from the store lacking it.
  Jetons->AjouterJeton(cle, vide);
  {
    const auto gestion = Gestion(Utilisateur, TConnexion().Poste(u"NOUVEAU").AvecJeton(vide));
    EXPECT_TRUE(gestion->ConstruireInfosIHM(u"").Infos.ActionAFaire(AIHMSC_SaisieCodePINetSource));
  }
  // Still there, so the manager did not consume it. This lookup does use it up, which is what
  // gives the check after the next block its meaning: the token would be known again if the
  // validated manager had put it back.
  EXPECT_TRUE(Jetons->EstUnJetonConnu(cle, vide));
  // ...nor remembered by a validated manager.
  {
    const auto gestion = Gestion(Utilisateur, TConnexion().AvecJeton(vide));
    EXPECT_FALSE(gestion->ConstruireInfosIHM(u"").Infos.AuMoinsUneActionEstNecessaire());
    gestion->AffecterValide(true);
  }
  EXPECT_FALSE(Jetons->EstUnJetonConnu(cle, vide));

  // A token the client sent damaged is not remembered, and letting the
  // validated manager go does not raise.
  TypeMotDePasseOffusque abime;
  abime.ValeurOffusquee = {1, 2, 3, 4, 5};
  {
    const auto gestion = Gestion(Utilisateur, TConnexion().AvecJeton(abime));
    EXPECT_FALSE(gestion->ConstruireInfosIHM(u"").Infos.AuMoinsUneActionEstNecessaire());
    gestion->AffecterValide(true);
  }
  EXPECT_FALSE(Jetons->EstUnJetonConnu(cle, abime));

  // A base without a store knows no token and keeps none.
  GestionBU->GetBase()->DeEnregistrerObjet<TMemorisationJetonReconnexionAutoDoubleAuth>(true);
  // The base has given the store up, so the borrowed pointer must not be used again.
  Jetons = nullptr;
  {
    const auto gestion = Gestion(Utilisateur, TConnexion().Poste(u"NOUVEAU").AvecJeton(garde));
    EXPECT_TRUE(gestion->ConstruireInfosIHM(u"").Infos.ActionAFaire(AIHMSC_SaisieCodePINetSource));
    // Validated as well, so that letting this manager go also runs the saving of a token with no
    // store to receive it.
    gestion->AffecterValide(true);
  }
}

// Neither the SPR user nor a user of the table's reserved numbers may
// change his login.
TEST_F(GestionSecurisationCompteServeurBaseUTI, TheSPRUserAndReservedNumbersCannotChangeTheirLogin) {
  const uint32_t spr = CreerUtilisateur(u"spr");
  const uint32_t reserve = CreerUtilisateur(u"reserve");
  // Both marks are set by article number, so the users have to exist first.
  Utilisateurs().SetNumeroSPR(spr);
  Utilisateurs().AjouterNumeroReserve(reserve);
  struct TCas {
    const char* Nom;
    uint32_t Utilisateur;
    bool Modifiable;
  };
  // The ordinary user is the control case: without him, a manager that refused the change to
  // everyone would pass.
  for (const TCas& c : {TCas{"an ordinary user", Utilisateur, true}, TCas{"the SPR user", spr, false},
                        TCas{"a reserved number", reserve, false}}) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(Gestion(c.Utilisateur)->GetInfosPourSaisiePreferences().LoginModifiable, c.Modifiable);
  }
}

// The analyser's key of a user is the base identifier the user-base file's
// header gives, a hyphen and the user's Ident.
TEST_F(GestionSecurisationCompteServeurBaseUTI, TheUsersKeyJoinsTheFilesBaseIdentifierAndHisIdent) {
  // Creates users until the counter stands at 16, so that "paul" gets Ident 17. The counter's
  // value in each login keeps the logins distinct.
  while (Utilisateurs().GetCompteurIdent() < 16)
    static_cast<void>(CreerUtilisateur(u"u" + Utf8VersString(std::to_string(Utilisateurs().GetCompteurIdent()))));
  const uint32_t numero = CreerUtilisateur(u"paul", M2);
  ASSERT_EQ(Utilisateurs().GetIdent(numero), 17u);
  // Set, saved, then read back by a new base, so the "B" in the key must have come from the file
  // and not from the object it was set on.
  GestionBU->GetNetBase()->SetIdentifiant(u"B");
  ASSERT_TRUE(GestionBU->Enregistrer());
  Liberer();
  GestionBU->InstancierBase();
  // kOuvertureLue confirms that the saved file was read; kOuvertureCreee would mean an empty new
  // base, without "paul" or "B".
  ASSERT_EQ(GestionBU->OuvrirFichier(false, false, false), TGestionBaseUtilisateurs::kOuvertureLue);
  // The service list and the token store went with the first base, so the new one needs its own.
  Preparer();

  const auto analyseur = Creer<TAnalyseurDeTest>();
  // Found again by login rather than through the number noted before the reload.
  const auto gestion = Gestion(Utilisateurs().ChercherNumeroParLoginTexte(u"paul"),
                               TConnexion().Poste(u"NOUVEAU").AvecAnalyseur(analyseur));
  TypeInfosSecurisationCompte infos = gestion->ConstruireInfosIHM(u"").Infos;
  // An unknown device in mode M2 must lead to the naming of the device; the fields below are
  // filled as the answer to that request.
  ASSERT_TRUE(infos.ActionAFaire(AIHMSC_SaisieSourcePourNotifSeulement));
  // Every obfuscated field set, as the recording service writes them all.
  infos.FLibelleSysteme = TypeMotDePasseOffusque(u"PC-42");
  infos.FLibelleSaisi = TypeMotDePasseOffusque(u"Portable");
  infos.FLogin = TypeLoginOffusque(u"paul");
  infos.FCodePIN = TypeMotDePasseOffusque(u"");
  gestion->AppliquerSecurisation(Creer<TStatutDeTest>(), infos);
  // "B", a hyphen and Ident 17 make "B-17". Comparing the whole list also shows that the analyser
  // was asked once.
  EXPECT_EQ(analyseur->Cles, std::vector<String>{u"B-17"});
}

// The preferences list the user's devices, deciphered, in the table's order;
// a user without devices gets none.
TEST_F(GestionSecurisationCompteServeurBaseUTI, ThePreferencesListTheUsersKnownDevices) {
  // Checked before the first device is created, while the list has to be empty.
  EXPECT_TRUE(Gestion(Utilisateur)->GetInfosPourSaisiePreferences().SourcesConnexionsConnues.empty());

  static_cast<void>(ConnaitreSource(Utilisateur, u"POSTE-1", u"Bureau"));
  static_cast<void>(ConnaitreSource(Utilisateur, u"NAV-1", u"Navigateur", GSC_Navigateur));
  // Another user's device, which must not appear in the list.
  static_cast<void>(ConnaitreSource(CreerUtilisateur(u"paul"), u"AUTRE-POSTE", u"Chez Paul"));
  const TypeInfosSaisiePreferencesSecurisationCompte preferences =
      Gestion(Utilisateur)->GetInfosPourSaisiePreferences();
  // Each device becomes one text: kind, identifier, system label, typed label, as in "0 POSTE-1
  // PC-Bureau Bureau".
  std::vector<std::string> lues;
  for (const TypeAffSourceConnexionConnue& source : preferences.SourcesConnexionsConnues) {
    lues.push_back(std::to_string(static_cast<int>(source.Genre)) + " " +
                   StringVersUtf8(Clair(source.IdentifiantSysteme)) + " " +
                   StringVersUtf8(Clair(source.LibelleSysteme)) + " " + StringVersUtf8(Clair(source.LibelleSaisi)));
    EXPECT_EQ(source.DatePremiereConnexion, 46000);
    EXPECT_EQ(source.DateDerniereConnexion, 46001.5);
  }
  // Builds the same texts from the table, deciphered by the table itself, in the order it gives
  // the user's devices.
  std::vector<std::string> attendues;
  for (const uint32_t numero : Connues().GetNumerosParUtilisateur(Utilisateur)) {
    const TypeSourceConnexionConnue source = Connues().GetArticle(numero);
    attendues.push_back(std::to_string(static_cast<int>(source.Genre)) + " " +
                        StringVersUtf8(Connues().DechiffrerChaine(source.IdentifiantSysteme)) + " " +
                        StringVersUtf8(Connues().DechiffrerChaine(source.LibelleSysteme)) + " " +
                        StringVersUtf8(Connues().DechiffrerChaine(source.LibelleSaisi)));
  }
  EXPECT_EQ(lues, attendues);
  // The comparison above has settled the order. Sorting now allows fixed texts to be expected
  // without relying on the table's order; the 0 and the 2 are the numeric values of
  // GSC_ClientLourd and GSC_Navigateur.
  std::sort(lues.begin(), lues.end());
  EXPECT_EQ(lues, (std::vector<std::string>{"0 POSTE-1 PC-Bureau Bureau", "2 NAV-1 PC-Navigateur Navigateur"}));
  EXPECT_EQ(preferences.ModeChoisi, M3);
  EXPECT_TRUE(preferences.CodePINRenseigne);
  EXPECT_EQ(Clair(preferences.Login), u"jdupont");
}

// A client base's login adds CBC_BaseClient to the contexts the manager
// computes.
TEST_F(GestionSecurisationCompteServeurBaseUTI, AClientBasesLoginAddsItsContext) {
  // The cases cross two authentication contexts with the client-base flag. The last one shows that
  // CBC_BaseClient joins the context already there and does not replace it.
  struct TCas {
    TypeContexteAuthSecurisationCompte Contexte;
    String Identifiant;
    bool BaseClient;
    TContextes Attendus;
  };
  const std::vector<TCas> cas = {
      {CSC_Quorlane, u"POSTE-1", false, {}},
      {CSC_Quorlane, u"POSTE-1", true, {CBC_BaseClient}},
      {CSC_ConnexionViaToken, u"", false, {CBC_AuthentificationParTokenSAV}},
      {CSC_ConnexionViaToken, u"", true, {CBC_AuthentificationParTokenSAV, CBC_BaseClient}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.Contexte)) + (c.BaseClient ? " client base" : ""));
    const auto gestion = Gestion(Utilisateur, TConnexion().Poste(c.Identifiant).EnContexte(c.Contexte, c.BaseClient));
    EXPECT_TRUE(gestion->GetInfosPourSaisiePreferences().ContextesBaseClient == c.Attendus);
    EXPECT_TRUE(gestion->GetBaseClient() == c.BaseClient);
  }
}

// Each answer reads the tables at the time of the call.
TEST_F(GestionSecurisationCompteServeurBaseUTI, EachAnswerReadsTheTablesAtTheTimeOfTheCall) {
  // One manager serves the whole test: created before the record changes, it would go on accepting
  // the old PIN and password if it kept a copy of them.
  const auto gestion = Gestion(Utilisateur);
  EXPECT_TRUE(gestion->VerifierCodePINSaisi(TypeMotDePasseOffusque(u"4321")));
  EXPECT_TRUE(gestion->VerifierMotDePasseActuel(TypeMotDePasseOffusque(u"Ancien-mdp-42")));
  TypeUtilisateur utilisateur = Utilisateurs().GetArticle(Utilisateur);
  utilisateur.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"8765"),
                                                            Utilisateurs().GetFournisseurChiffreurs(), false);
  utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Nouveau-mdp-43"));
  utilisateur.Nom = u"Durand";
  // Nothing tells the manager about this change; it has to find it by reading the table again.
  ASSERT_TRUE(Utilisateurs().ModifierArticle(Utilisateur, utilisateur));
  EXPECT_FALSE(gestion->VerifierCodePINSaisi(TypeMotDePasseOffusque(u"4321")));
  EXPECT_TRUE(gestion->VerifierCodePINSaisi(TypeMotDePasseOffusque(u"8765")));
  EXPECT_FALSE(gestion->NouveauMotDePasseIdentiqueALAncien(TypeMotDePasseOffusque(u"Ancien-mdp-42")));
  EXPECT_TRUE(gestion->NouveauMotDePasseIdentiqueALAncien(TypeMotDePasseOffusque(u"Nouveau-mdp-43")));
  EXPECT_EQ(gestion->GetInfosPourSaisiePreferences().Nom, u"Durand");

  // The login goes to the service; its mail waits for the service's report
  // of success, which this recording service never gives.
  Service->Appels.clear();
  gestion->ModifierLogin(Creer<TStatutDeTest>(), TypeLoginOffusque(u"jdurand"));
  EXPECT_EQ(Service->Appels, TAppels{"ModifierLogin(callback, clear:jdurand/i)"});
}

// Renaming or deleting a device the user does not have, or taking a login
// another user has, raises before anything is asked of the service; the
// others go to it, the device's texts enciphered.
TEST_F(GestionSecurisationCompteServeurBaseUTI, DeviceAndLoginChangesAreCheckedThenForwarded) {
  const uint32_t bureau = ConnaitreSource(Utilisateur, u"POSTE-1", u"Bureau");
  const uint32_t paul = CreerUtilisateur(u"paul");
  static_cast<void>(ConnaitreSource(paul, u"AUTRE-POSTE", u"Chez Paul"));
  const auto gestion = Gestion(Utilisateur);
  const auto statut = Creer<TStatutDeTest>();
  Service->Appels.clear();

  // Another user's device, one nobody has, and an empty identifier: the message is the same for
  // the three, so it does not reveal that the first exists.
  for (const char16_t* identifiant : {u"AUTRE-POSTE", u"INCONNU", u""}) {
    SCOPED_TRACE(StringVersUtf8(identifiant));
    const TypeMotDePasseOffusque valeur(identifiant);
    EXPECT_EQ(MessageLeve([&] { gestion->SupprimerSourceConnexionConnue(statut, GSC_ClientLourd, valeur); }),
              u"Source de connexion inconnue");
    EXPECT_EQ(MessageLeve([&] {
                gestion->RenommerSourceConnexionConnue(statut, GSC_ClientLourd, valeur, TypeMotDePasseOffusque(u"X"));
              }),
              u"Source de connexion inconnue");
  }
  // The identifier is the user's own, but under another kind: a device is found by both together.
  EXPECT_EQ(MessageLeve([&] {
              gestion->SupprimerSourceConnexionConnue(statut, GSC_Navigateur, TypeMotDePasseOffusque(u"POSTE-1"));
            }),
            u"Source de connexion inconnue");
  // "PAUL" collides with the existing "paul", so letter case does not make a login different.
  EXPECT_EQ(MessageLeve([&] { gestion->ModifierLogin(statut, TypeLoginOffusque(u"PAUL")); }),
            u"Cet identifiant est déjà attribué !");
  // Eight refusals so far, three identifiers by two operations and then two single ones, and none
  // of them may have reached the service.
  EXPECT_TRUE(Service->Appels.empty());

  gestion->SupprimerSourceConnexionConnue(statut, GSC_ClientLourd, TypeMotDePasseOffusque(u"POSTE-1"));
  gestion->RenommerSourceConnexionConnue(statut, GSC_ClientLourd, TypeMotDePasseOffusque(u"POSTE-1"),
                                         TypeMotDePasseOffusque(u"Grand bureau"));
  ASSERT_EQ(Service->Appels.size(), 2u);
  // A deletion reaches the service as the device's article number, which the manager has looked up
  // from the kind and identifier given.
  EXPECT_EQ(Service->Appels[0], "SupprimerSourceConnexionConnue(callback, " + std::to_string(bureau) + ")");
  // A renaming carries the kind and enciphered texts instead. Only the start of the call is
  // compared, as the enciphered bytes are not predicted here.
  const std::string prefixe =
      "RenommerSourceConnexionConnue(callback, #" + std::to_string(static_cast<int>(GSC_ClientLourd)) + ", enc:";
  // rfind with position 0 looks at the start of the text alone, so a result of 0 means "begins
  // with".
  ASSERT_EQ(Service->Appels[1].rfind(prefixe, 0), 0u) << Service->Appels[1];
  // One report for each forwarded call, which shows that the caller's own callback was passed on.
  EXPECT_EQ(statut->Echecs, (std::vector<String>{u"rappel", u"rappel"}));

  // The enciphered texts are the base's: they decipher to the given ones.
  EXPECT_TRUE(gestion->LibellesSourceConnexionDejaConnus(TypeMotDePasseOffusque(u"PC-Bureau"),
                                                         TypeMotDePasseOffusque(u"Bureau")));
  // Paul's labels exist in the table but belong to another user, so they do not count as known.
  EXPECT_FALSE(gestion->LibellesSourceConnexionDejaConnus(TypeMotDePasseOffusque(u"PC-Chez Paul"),
                                                          TypeMotDePasseOffusque(u"Chez Paul")));

  // Starts with a stale text, so both outcomes are seen to write the message: a refusal replaces
  // it, an acceptance empties it.
  String message = u"ancien message";
  EXPECT_FALSE(gestion->ControlerNouveauLogin(TypeLoginOffusque(u"jdupont"), message));
  EXPECT_FALSE(message.empty());
  EXPECT_NE(message, u"ancien message");
  EXPECT_TRUE(gestion->ControlerNouveauLogin(TypeLoginOffusque(u"jean.dupont"), message));
  EXPECT_EQ(message, u"");
}

// Once the user's record is gone, every operation that reads it raises
// EExceptionArticleInexistant and nothing reaches the service; so does a
// manager's creation for a missing user.
TEST_F(GestionSecurisationCompteServeurBaseUTI, AUserDeletedDuringTheSessionMakesEveryOperationRaise) {
  // The manager is made while the user still exists, since making one afterwards raises, as the
  // last operation of the list checks.
  const uint32_t numero = CreerUtilisateur(u"ephemere", M2);
  const auto gestion = Gestion(numero);
  ASSERT_TRUE(Utilisateurs().SupprimerArticle(numero));
  Service->Appels.clear();
  const auto statut = Creer<TStatutDeTest>();
  // Serves as PIN, password, identifier and label alike: its content does not matter, as the
  // operations must raise before they can answer.
  const TypeMotDePasseOffusque texte(u"POSTE-1");
  // The lambdas hold references to the manager, the status and the text, which must therefore live
  // until the loop below has run. Each name shows in the trace which operation failed.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"ConstruireInfosIHM", [&] { static_cast<void>(gestion->ConstruireInfosIHM(u"")); }},
      {"VerifierCodePINSaisi", [&] { static_cast<void>(gestion->VerifierCodePINSaisi(texte)); }},
      {"NouveauMotDePasseIdentiqueALAncien",
       [&] { static_cast<void>(gestion->NouveauMotDePasseIdentiqueALAncien(texte)); }},
      {"VerifierMotDePasseActuel", [&] { static_cast<void>(gestion->VerifierMotDePasseActuel(texte)); }},
      {"LibellesSourceConnexionDejaConnus",
       [&] { static_cast<void>(gestion->LibellesSourceConnexionDejaConnus(texte, texte)); }},
      {"GetInfosPourSaisiePreferences", [&] { static_cast<void>(gestion->GetInfosPourSaisiePreferences()); }},
      {"RenommerSourceConnexionConnue",
       [&] { gestion->RenommerSourceConnexionConnue(statut, GSC_ClientLourd, texte, texte); }},
      {"SupprimerSourceConnexionConnue",
       [&] { gestion->SupprimerSourceConnexionConnue(statut, GSC_ClientLourd, texte); }},
      {"ControlerNouveauLogin",
       [&] {
         String message;
         static_cast<void>(gestion->ControlerNouveauLogin(TypeLoginOffusque(u"nouveau"), message));
       }},
      {"ModifierLogin", [&] { gestion->ModifierLogin(statut, TypeLoginOffusque(u"nouveau")); }},
      {"PersonnaliserMotDePasse",
       [&] { gestion->PersonnaliserMotDePasse(statut, TypeMotDePasseOffusque(u"Tout-nouveau-44")); }},
      {"AffecterModeDoubleAuthentification", [&] { gestion->AffecterModeDoubleAuthentification(statut, M1); }},
      {"creation", [&] { static_cast<void>(Gestion(numero)); }},
  };
  for (const auto& [nom, operation] : operations) {
    SCOPED_TRACE(nom);
    // Tells the exception's class from its message, so another error raised by the same operation
    // does not pass; the message is printed to help then.
    const auto [message, inexistant] = MessageEtGenreLeves<EExceptionArticleInexistant>(operation);
    EXPECT_TRUE(inexistant) << StringVersUtf8(message);
  }
  EXPECT_TRUE(Service->Appels.empty());
}

// The modifier hands each call to the account-security service of the
// base, arguments unchanged, asking the registry again on every call.
TEST_F(GestionSecurisationCompteServeurBaseUTI, TheModifierForwardsEachCallToTheServiceOfTheBase) {
  const auto modificateur = Modificateur();
  const auto statut = Creer<TStatutDeTest>();
  // Most of the fields are filled, so that the expected text below has something to show for them
  // if one is lost on the way.
  TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::CreatePourAffectationMode(M2);
  infos.AffecterLibelleSaisi(TypeMotDePasseOffusque(u"Bureau"));
  infos.AffecterLogin(TypeLoginOffusque(u"jdupont"));
  infos.FCodePIN = TypeMotDePasseOffusque(u"");
  infos.AffecterJetonReconnexionDoubleAuth(TypeMotDePasseOffusque(u"JETON-1"));
  // Enciphered once and used for both the call and the expected text, which lets the bytes be
  // compared in full.
  const TypeChaineChiffree identifiant = Connues().ChiffrerChaine(u"POSTE-1");
  const TypeChaineChiffree libelle = Connues().ChiffrerChaine(u"Bureau");
  const std::string enc = "enc:" + test::TexteOctets(identifiant.ValeurChiffree());
  const std::string encLibelle = "enc:" + test::TexteOctets(libelle.ValeurChiffree());
  struct TCas {
    std::function<void()> Appel;
    std::string Attendu;
  };
  // The modifier checks nothing itself: no device has been created in this test, yet the numbers
  // 12 and 7 must pass through as they are.
  const std::vector<TCas> cas = {
      {[&] { modificateur->EnregistrerChoixUtilisateur(statut, infos); },
       "EnregistrerChoixUtilisateur(callback, " + test::TexteArgument(infos) + ")"},
      {[&] { modificateur->SupprimerSourceConnexionConnue(statut, 12); },
       "SupprimerSourceConnexionConnue(callback, 12)"},
      {[&] { modificateur->AffecterMotDePassePersonnalise(statut, TypeMotDePasseOffusque(u"Mdp-9")); },
       "AffecterMotDePassePersonnalise(callback, clear:Mdp-9)"},
      {[&] { modificateur->ModifierLogin(statut, TypeLoginOffusque(u"jdurand")); },
       "ModifierLogin(callback, clear:jdurand/i)"},
      {[&] { modificateur->RenommerSourceConnexionConnue(statut, GSC_Navigateur, identifiant, libelle); },
       "RenommerSourceConnexionConnue(callback, #2, " + enc + ", " + encLibelle + ")"},
      {[&] { modificateur->MettreAJourDateDerniereConnexion(7); }, "MettreAJourDateDerniereConnexion(7)"},
      {[&] { modificateur->CreerNotificationApplicative(u"Titre", u"Message", true); },
       "CreerNotificationApplicative(\"Titre\", \"Message\", true)"},
      {[&] { modificateur->DemanderReinitialisationCodePIN(); }, "DemanderReinitialisationCodePIN()"},
      {[&] {
         // This operation takes a callback of its own kind, built on a manager, so nothing from it
         // goes to statut.
         modificateur->VerifierCodeReinitialisationPIN(
             TypeMotDePasseOffusque(u"735942"), Creer<TCallbackVerifierCodeReinitialisationPIN>(
                                                    IPtr<IGestionSecurisationCompteServeur>(Gestion(Utilisateur))));
       },
       "VerifierCodeReinitialisationPIN(clear:735942, callback)"},
      {[&] { modificateur->ModificationMotDePassePINSurDemandeSAV(nullptr, true, false, true); },
       "ModificationMotDePassePINSurDemandeSAV(nil, true, false, true)"},
  };
  for (const TCas& c : cas) {
    // Cleared for each case, so the comparison with a one-element list proves a single call.
    Service->Appels.clear();
    c.Appel();
    EXPECT_EQ(Service->Appels, TAppels{c.Attendu});
  }
  // Five of the cases pass statut, and each brings back one report. The others take no callback, a
  // different one, or a null one.
  EXPECT_EQ(statut->Echecs.size(), 5u);

  // Another service registered meanwhile gets the next call.
  const IPtr<TServiceSecurisationCompteBUDeTest> ancien = Service;
  // Emptied before the new service is created, so the new one is the only one to be found.
  Services->Vider();
  Service = CreerService<TServiceSecurisationCompteBUDeTest>(Services);
  modificateur->DemanderReinitialisationCodePIN();
  EXPECT_EQ(Service->Appels, TAppels{"DemanderReinitialisationCodePIN()"});
  // The one call is the last of the loop's: the old service did not receive the new request.
  EXPECT_TRUE(ancien->Appels.size() == 1u);

  // Without a service, or without a base, the call raises.
  Services->Vider();
  // Done while the base is still loaded, so that the missing service is what raises; after Liberer
  // the missing base gives a different message. Just the beginning of this message is compared.
  EXPECT_EQ(MessageLeve([&] { modificateur->DemanderReinitialisationCodePIN(); }).rfind(u"Service non recensé", 0), 0u);
  Liberer();
  EXPECT_EQ(MessageLeve([&] { modificateur->MettreAJourDateDerniereConnexion(1); }),
            u"Aucune base d'utilisateurs n'est chargée.");
}

}  // namespace
}  // namespace ql::test_GestionSecurisationCompteServeurBaseUTI

/*
 * Checks who may open an administrative session on the controller and which rights that session
 * then receives. The first tests drive the makers and fillers by themselves: a maker is asked
 * about a session's kind, user kind and ident, and a filler adds rights to a recording session
 * whose additions are compared in order. The later tests go through the SessionsControleur
 * fixture, where one call to Session finds a maker, gets the who-object and lets the fillers act.
 * The loading of the user base ties these together, since a filler that needs the base waits until
 * it is loaded.
 */
#include "controller/logins/InstanciateurQuiAdministratif.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"

namespace ql::test_InstanciateurQuiAdministratif {
namespace {

// The user base's users of client sessions, the reserved administrators
// excepted, stand for themselves.
TEST(InstanciateurQuiAdministratif, AccepteLesSessionsClientsDesUtilisateursDeLaBase) {
  // No base manager is needed here: accepting a session and making its who-object rest on the
  // arguments alone, as does reading the ident back.
  const IPtr<TInstanciateurQuiAdministratif> instanciateur = Creer<TInstanciateurQuiAdministratif>(nullptr);
  struct TypeCas {
    TypeGenreSession Genre;
    uint8_t GenreUtilisateur;
    int32_t Ident;
    bool Accepte;
  };
  // Ident 12 with user kind 0 passes for both client kinds. The five other rows each spoil one
  // condition: the session kind twice, the user kind once, and the ident twice with a reserved
  // value.
  for (const TypeCas& cas : {TypeCas{gsClientExecutable, 0, 12, true}, TypeCas{gsClientHttp, 0, 12, true},
                             TypeCas{gsApplicative, 0, 12, false}, TypeCas{gsApi, 0, 12, false},
                             TypeCas{gsClientExecutable, 1, 12, false},
                             TypeCas{gsClientExecutable, 0, kIdentAdminServeurAnonyme, false},
                             TypeCas{gsClientHttp, 0, kIdentAdminServeurPremiereConnexion, false}}) {
    SCOPED_TRACE(cas.Ident);
    EXPECT_EQ(instanciateur->AccepteSession(cas.Genre, TGUID{}, cas.GenreUtilisateur, cas.Ident), cas.Accepte);
  }
  const std::unique_ptr<TQui> qui = instanciateur->CreerQui(gsClientExecutable, TGUID{}, 0, 12, 0);
  // A null qui also gives a null cast, so this stops the test before the next line dereferences
  // it.
  ASSERT_NE(dynamic_cast<TQuiUTI*>(qui.get()), nullptr);
  EXPECT_EQ(qui->GetIdentUtilisateur(), 12u);
}

// The controller's maker of the first connection's administrator answers
// HTTP client sessions alone; the console's, executables' too.
TEST(InstanciateurQuiAdministratif, TheControllersFirstConnectionIsAnHttpSessionOnly) {
  // The argument true narrows the maker to HTTP sessions; built without argument, it takes
  // executables as well.
  const auto controleur = Creer<TInstanciateurQuiAdminServeurPremiereConnexion>(true);
  const auto console = Creer<TInstanciateurQuiAdminServeurPremiereConnexion>();
  const int32_t premiere = kIdentAdminServeurPremiereConnexion;
  EXPECT_TRUE(controleur->AccepteSession(gsClientHttp, TGUID{}, 0, premiere));
  EXPECT_FALSE(controleur->AccepteSession(gsClientExecutable, TGUID{}, 0, premiere));
  // The reserved ident and user kind 0 are both required: an ordinary ident fails here, and the
  // reserved one fails below with user kind 1.
  EXPECT_FALSE(controleur->AccepteSession(gsClientHttp, TGUID{}, 0, 12));
  EXPECT_FALSE(controleur->AccepteSession(gsClientHttp, TGUID{}, 1, premiere));
  EXPECT_TRUE(console->AccepteSession(gsClientExecutable, TGUID{}, 0, premiere));
  EXPECT_TRUE(console->AccepteSession(gsClientHttp, TGUID{}, 0, premiere));
}


using test::Ajout;
using test::TypeAjoutExtension;
using TAjouts = std::vector<TypeAjoutExtension>;

// The rights the fillers of the controller may give, in the order of their
// filling.
const std::vector<TGUID> kDroitsAdministratifs{
    IDroitsAdministration::IID,       IDroitAdministrationServeur::IID,      IDroitBEE::IID,
    IDroitGestionNotifsApplicatives::IID, IDroitGestionServeur::IID,       IDroitGestionSecuriteUTI::IID,
    IDroitAdministrationUtilisateurs::IID, IDroitsAdministrationMetier::IID, IDroitHebergement::IID};

// Those of kDroitsAdministratifs the session holds, in that order.
std::vector<TGUID> Droits(const IPtr<ISessionUtilisateur>& ASession) {
  // The order of the result comes from kDroitsAdministratifs and not from the session. Comparing
  // two results therefore tells which rights are held, not the order they were added in; the
  // recording session's Ajouts serves for that.
  std::vector<TGUID> droits;
  for (const TGUID& guid : kDroitsAdministratifs)
    if (ASession->GetExtensions().Connait(guid)) droits.push_back(guid);
  return droits;
}

// The base filler gives its four rights, the product's its five more, in
// that order: the controller's administration only to a super-administrator,
// the users' administration only to a holder of FU_AdminBasePotentiel.
TEST(RemplisseurSessionAdministratifBaseUTI, FillsTheRightsInOrderAfterTheActingUsersFunctions) {
  TBaseUtilisateursDeTest base;
  // While the base is not loaded PeutRemplir answers false, and the assertions in the loop would
  // stop at the first case.
  base.Base->SetOuverte(true);
  const IPtr<IGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateursDeTest>(base.Base.get());
  // CreerUtilisateur answers a record number, whereas a session names its user by Ident, signed in
  // the session calls; hence the lookup and the cast.
  const auto ident = [&](String ANom, TypeFonctionsUtilisateur AFonctions) {
    return static_cast<int32_t>(base.Utilisateurs->GetIdent(base.CreerUtilisateur(std::move(ANom), AFonctions)));
  };
  // The administration of users comes from FU_AdminBasePotentiel and not from
  // FU_SuperAdministrateur, so the super-administrator needs both functions to reach all nine
  // rights.
  const int32_t super = ident(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const int32_t potentiel = ident(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const int32_t simple = ident(u"Simple", {FU_UtilisateurBase});

  // Each expected addition names the implementing class together with the interface it is
  // registered under, so the comparison is about more than the presence of an IID.
  const TypeAjoutExtension administration = Ajout<TDroitsAdministrationAdministratifConnecte>(IDroitsAdministration::IID);
  const TypeAjoutExtension serveur =
      Ajout<TDroitAdministrationServeurSuperAdministrateurUTI>(IDroitAdministrationServeur::IID);
  const TypeAjoutExtension bee = Ajout<TDroitBEE>(IDroitBEE::IID);
  const TypeAjoutExtension notifs =
      Ajout<TDroitGestionNotifsApplicativesAdministratif>(IDroitGestionNotifsApplicatives::IID);
  const TypeAjoutExtension gestionServeur = Ajout<TDroitGestionServeurAdministratifKX>(IDroitGestionServeur::IID);
  const TypeAjoutExtension securite = Ajout<TDroitGestionSecuriteUTIAdministratifKX>(IDroitGestionSecuriteUTI::IID);
  const TypeAjoutExtension utilisateurs =
      Ajout<TDroitAdministrationUtilisateurs>(IDroitAdministrationUtilisateurs::IID);
  const TypeAjoutExtension metier = Ajout<TDroitsAdministrationMetierAdministratifKX>(IDroitsAdministrationMetier::IID);
  const TypeAjoutExtension hebergement = Ajout<TDroitHebergementAdministratif>(IDroitHebergement::IID);
  // KX chooses the product's filler over the base one, and Attendus lists the additions in the
  // order they must be made.
  struct TypeCas {
    const char* Nom;
    bool KX;
    int32_t Ident;
    TAjouts Attendus;
  };
  // With the product's filler the super-administrator gets nine rights, the potential
  // administrator eight (no serveur) and the plain user seven (no utilisateurs either). Ident 4242
  // belongs to nobody and is treated as a user without functions. The base filler stops after
  // notifs: four rights for the super-administrator, three for the plain user.
  const TypeCas cas[] = {
      {"super-administrateur", true, super,
       {administration, serveur, bee, notifs, gestionServeur, securite, utilisateurs, metier, hebergement}},
      {"administrateur potentiel", true, potentiel,
       {administration, bee, notifs, gestionServeur, securite, utilisateurs, metier, hebergement}},
      {"utilisateur", true, simple, {administration, bee, notifs, gestionServeur, securite, metier, hebergement}},
      {"utilisateur absent de la base", true, 4242,
       {administration, bee, notifs, gestionServeur, securite, metier, hebergement}},
      {"super-administrateur, remplisseur de base", false, super, {administration, serveur, bee, notifs}},
      {"utilisateur, remplisseur de base", false, simple, {administration, bee, notifs}},
  };
  for (const TypeCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Both branches are converted to the interface pointer because a conditional expression needs
    // one common type.
    const IPtr<IRemplisseurSessionUtilisateur> remplisseur =
        c.KX ? IPtr<IRemplisseurSessionUtilisateur>(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestion))
             : IPtr<IRemplisseurSessionUtilisateur>(Creer<TRemplisseurSessionAdministratifBaseUTI>(gestion));
    // A new session for each case, so that Ajouts holds the additions of this one filling.
    const IPtr<test::TSessionEnregistreuse> session =
        test::SessionEnregistreuse(std::make_unique<TQuiUTI>(gestion, c.Ident));
    // The calls follow the filler's contract: does the session concern it, can it act now, then
    // fill.
    ASSERT_TRUE(remplisseur->ConcerneSession(session));
    ASSERT_TRUE(remplisseur->PeutRemplir(session));
    remplisseur->RemplirSession(session);
    EXPECT_EQ(session->Ajouts, c.Attendus);
    // Cases without this right skip the block; whether it should be there has been settled by the
    // comparison of Ajouts.
    IPtr<IDroitAdministrationServeur> droitServeur;
    if (session->GetExtensions().TryGet(droitServeur)) {
      // The last answer is false because creating the first super-administrator is left to the
      // first connection's administrator, whose right is the opposite one: he may create, but may
      // not stop the server.
      EXPECT_EQ((std::vector<bool>{droitServeur->PeutConfigurerBaseCourriers(), droitServeur->PeutAdministrerServeur(),
                                   droitServeur->PeutGererMiseEnService(), droitServeur->PeutArreterServeur(),
                                   droitServeur->PeutCreerPremierSuperAdministrateur()}),
                (std::vector<bool>{true, true, true, true, false}));
    }
    IPtr<IDroitHebergement> droitHebergement;
    if (session->GetExtensions().TryGet(droitHebergement)) {
      // The reference form of dynamic_cast throws when another class stands behind the interface,
      // so a wrong class fails the test instead of giving a null pointer.
      EXPECT_EQ(dynamic_cast<TDroitHebergementAdministratif&>(*droitHebergement).GetMode(), 0);
    }
  }
}

// Only a TQuiUTI is filled, once the manager holds a loaded base; made to
// fill another who-object, the filler refuses the cast.
TEST(RemplisseurSessionAdministratifBaseUTI, ConcernsAUserOfTheBaseOnceItsBaseIsLoaded) {
  TBaseUtilisateursDeTest base;
  const IPtr<IGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateursDeTest>(base.Base.get());
  const IPtr<IGestionBaseUtilisateurs> sansBase = Creer<TGestionBaseUtilisateursDeTest>(nullptr);
  const IPtr<TRemplisseurSessionAdministratifBaseUTIKX> remplisseur =
      Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestion);
  // This test creates no user for Ident 1: the answers below rest on the class of the who-object
  // and on the state of the base, not on finding the user.
  const IPtr<ISessionUtilisateur> utilisateur = test::SessionEnregistreuse(std::make_unique<TQuiUTI>(gestion, 1));
  EXPECT_TRUE(remplisseur->ConcerneSession(utilisateur));
  EXPECT_FALSE(remplisseur->PeutRemplir(utilisateur)) << "base not loaded";
  // The same filler and session are asked again, so the answer has to follow the base's present
  // state and not one kept from construction.
  base.Base->SetOuverte(true);
  EXPECT_TRUE(remplisseur->PeutRemplir(utilisateur));
  // The session's who-object refers to a manager whose base is loaded by now, yet the answer is
  // false: the filler's own manager is the one that counts.
  EXPECT_FALSE(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(sansBase)->PeutRemplir(utilisateur));

  const IPtr<ISessionUtilisateur> admin = test::SessionEnregistreuse(
      std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(kIdentAdminServeurPremiereConnexion)));
  EXPECT_FALSE(remplisseur->ConcerneSession(admin));
  // RemplirSession is called although ConcerneSession said no. The exception has to come before
  // the first addition, as the next line finds the session without rights.
  EXPECT_THROW(remplisseur->RemplirSession(admin), EInvalidCast);
  EXPECT_TRUE(Droits(admin).empty());
}

// The controller's sessions, its makers and fillers registered as its
// composition root registers them.
class SessionsControleur : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so users and the loading of the base do not
  // carry over from one to the next.
  test::TSessionsControleurDeTest Sessions;
};

// A browser session of a user gets the same rights as his console session.
TEST_F(SessionsControleur, ABrowserSessionGetsTheRightsOfAConsoleSession) {
  // Loaded before the sessions are opened, so that the fillers act at once instead of being put on
  // hold.
  Sessions.GestionBase->Ouvrir();
  struct TypeCas {
    String Nom;
    TypeFonctionsUtilisateur Fonctions;
  };
  for (const TypeCas& c : {TypeCas{u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel}},
                           TypeCas{u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel}},
                           TypeCas{u"Simple", {FU_UtilisateurBase}}}) {
    const int32_t ident = Sessions.Utilisateur(c.Nom, c.Fonctions);
    SCOPED_TRACE(ident);
    const IPtr<ISessionUtilisateur> console = Sessions.Session(gsClientExecutable, ident);
    const IPtr<ISessionUtilisateur> navigateur = Sessions.Session(gsClientHttp, ident);
    ASSERT_NE(dynamic_cast<TQuiUTI*>(navigateur->GetQui()), nullptr);
    EXPECT_EQ(navigateur->GetQui()->GetIdentUtilisateur(), static_cast<uint32_t>(ident));
    // Seven is what a user without functions receives. The bound keeps the comparison below from
    // succeeding on two lists that are equally empty.
    EXPECT_GE(Droits(console).size(), 7u);
    EXPECT_EQ(Droits(navigateur), Droits(console));
  }
}

// 0xFFFFFFFF is the first connection's administrator, with its one right;
// no maker of the controller makes 0xFFFFFFFE.
TEST_F(SessionsControleur, TheReservedIdentsAreNoUsersOfTheBase) {
  Sessions.GestionBase->Ouvrir();
  // Both session kinds must find a maker here, so the fixture cannot rest on the HTTP-only maker
  // alone.
  for (const TypeGenreSession genre : {gsClientExecutable, gsClientHttp}) {
    SCOPED_TRACE(static_cast<int>(genre));
    const IPtr<ISessionUtilisateur> premiere = Sessions.Session(genre, kIdentAdminServeurPremiereConnexion);
    auto* qui = dynamic_cast<TQuiAdminServeur*>(premiere->GetQui());
    ASSERT_NE(qui, nullptr);
    // The constant is a signed value; -1 read as an unsigned 32-bit number is 0xFFFFFFFF.
    EXPECT_EQ(qui->GetIdentUtilisateur(), 0xFFFFFFFFu);
    EXPECT_EQ(Droits(premiere), std::vector<TGUID>{IDroitAdministrationServeur::IID});
    IPtr<IDroitAdministrationServeur> droit;
    ASSERT_TRUE(premiere->GetExtensions().TryGet(droit));
    EXPECT_TRUE(droit->PeutCreerPremierSuperAdministrateur());
    EXPECT_FALSE(droit->PeutArreterServeur());

    EXPECT_EQ(static_cast<uint32_t>(kIdentAdminServeurAnonyme), 0xFFFFFFFEu);
    // The whole text is compared, accents included, so a change in the wording of the exception
    // breaks this test.
    EXPECT_EQ(MessageLeve([&] { Sessions.Session(genre, kIdentAdminServeurAnonyme); }),
              u"Aucun Qui trouvé pour cette session !");
  }
}

// A session opened while the base is not loaded stands for its user without
// any right; the base's loading completes it.
TEST_F(SessionsControleur, ASessionOpenedBeforeTheBaseIsLoadedGetsItsRightsWithTheLoading) {
  // Created without FU_AdminBasePotentiel, which decides the list of rights expected after the
  // loading.
  const int32_t super = Sessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const IPtr<ISessionUtilisateur> session = Sessions.Session(gsClientExecutable, super);
  // The who-object exists already: making it does not need the loaded base, only the filling waits
  // for it.
  ASSERT_NE(dynamic_cast<TQuiUTI*>(session->GetQui()), nullptr);
  EXPECT_TRUE(Droits(session).empty());
  EXPECT_EQ(dynamic_cast<TSessionUtilisateur&>(*session).NombreRemplisseursEnAttente(), 1);

  // The session is not reopened; loading the base is what makes its waiting filler run.
  Sessions.GestionBase->Ouvrir();
  // Eight of the nine rights: IDroitAdministrationUtilisateurs is absent since the user lacks
  // FU_AdminBasePotentiel.
  EXPECT_EQ(Droits(session),
            (std::vector<TGUID>{IDroitsAdministration::IID, IDroitAdministrationServeur::IID, IDroitBEE::IID,
                                IDroitGestionNotifsApplicatives::IID, IDroitGestionServeur::IID,
                                IDroitGestionSecuriteUTI::IID, IDroitsAdministrationMetier::IID,
                                IDroitHebergement::IID}));
  // A filler that has run leaves the waiting count, which goes from 1 back to 0.
  EXPECT_EQ(dynamic_cast<TSessionUtilisateur&>(*session).NombreRemplisseursEnAttente(), 0);
}

}  // namespace
}  // namespace ql::test_InstanciateurQuiAdministratif

/*
 * Checks which rights a session ends up with once the console's Qui creators and session fillers
 * have worked on it. Each test starts with Enregistrer, which builds the session manager and the
 * user base manager and registers the creators and fillers. Session then asks the session manager
 * for a session, whose rights are stored as extensions, and Droits and ValeurAdministrationServeur
 * read them back. Calling GestionBase->Ouvrir before or after Session decides whether an
 * administrative session is filled at creation or has to wait. The last test uses the sessions'
 * capabilities through a proxy, a loopback connection and a service.
 */
#include "controller/logins/RemplisseursSessionConsole.h"

#include <gtest/gtest.h>

#include <array>
#include <typeinfo>
#include <vector>

#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/QuiUTI.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_RemplisseursSessionConsole {
namespace {

using TDroits = std::vector<TGUID>;

// Kept in the relative order of the list in Droits, because the tests compare whole vectors with
// ==. IDroitAdministrationServeur and IDroitAdministrationUtilisateurs are left out: they depend
// on the user, and the tests that expect them add them.
const TDroits kDroitsKX{IDroitGestionServeur::IID, IDroitGestionSecuriteUTI::IID, IDroitsAdministrationMetier::IID,
                        IDroitHebergement::IID};

// The rights of a session among those the console's fillers give, in the
// order of this list.
TDroits Droits(const IPtr<ISessionUtilisateur>& ASession) {
  TDroits droits;
  // The result follows this list and not the order in which the fillers added the extensions, so a
  // change in filling order does not disturb the comparisons. A right missing from this list would
  // go unnoticed by the tests.
  for (const TGUID& guid : {IDroitAdministrationServeur::IID, IDroitGestionServeur::IID, IDroitGestionSecuriteUTI::IID,
                            IDroitAdministrationUtilisateurs::IID, IDroitsAdministrationMetier::IID,
                            IDroitHebergement::IID}) {
    if (ASession->GetExtensions().Connait(guid)) droits.push_back(guid);
  }
  return droits;
}

// Packs the five capabilities of the server administration right into bits 0 to 4, to compare them
// in one go with the kDroitAdminServeur constants. The result is 0 both without the right and with
// a right that grants nothing, so only Droits can tell these two cases apart.
uint32_t ValeurAdministrationServeur(const IPtr<ISessionUtilisateur>& ASession) {
  IPtr<IDroitAdministrationServeur> droit;
  if (!ASession->GetExtensions().TryGet(droit)) return 0;
  // The weights must agree with those of the constants the tests compare against. A right that may
  // only configure the mail base and stop the server gives 1 + 8 = 9.
  return (droit->PeutConfigurerBaseCourriers() ? 1u : 0u) | (droit->PeutAdministrerServeur() ? 2u : 0u) |
         (droit->PeutGererMiseEnService() ? 4u : 0u) | (droit->PeutArreterServeur() ? 8u : 0u) |
         (droit->PeutCreerPremierSuperAdministrateur() ? 16u : 0u);
}

// An administration service whose one operation needs the capability of
// the bit it is given, checked as every administration operation checks it.
struct IServiceAdministrationEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C3E0B5D-2A47-4F18-9E6B-D40C7A1F35E2}");
  virtual String Agir(int32_t ABit) = 0;
};
QL_SERVICE_INVOCABLE(IServiceAdministrationEssai, (Agir, "ABit"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceAdministrationEssai)

class TServiceAdministrationEssai : public TImplemente<TServiceInvocableAvecSession, IServiceAdministrationEssai> {
 public:
  using TImplemente::TImplemente;
  String Agir(int32_t ABit) override {
    // ABit is the position of the capability, 0 to 4, and not a mask: 3 asks for the capability
    // that weighs 8 above. The check throws when the current session lacks it, so the return below
    // is reached only by a session that holds it.
    VerifierCapaciteAdministration(static_cast<TypeCapaciteAdministrationServeur>(ABit));
    return u"fait";
  }

 protected:
  // The server side describes the operation from the same interface information and with the same
  // arguments as the client proxy of the last test, so that both ends agree on the call.
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceAdministrationEssai>(), kTousTypesClients, false));
  }
};

// The session manager of one administered controller, with the console's
// creators and fillers registered in the console's order, and its user
// base manager.
class RemplisseursSessionConsole : public ::testing::Test {
 protected:
  // Must run first in a test, since Gestion and GestionBase are null until then. AControleur adds
  // the creator and the filler of the first connection; without them that identifier is refused.
  void Enregistrer(bool AControleur) {
    Gestion = Creer<TGestionSessionsUtilisateurs>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                       FRANCE, seAucune),
        Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), Notifieur, nullptr, nullptr);
    // Created after Gestion because its instantiator takes the session manager, and before the
    // creators and fillers because the administrative ones take the base manager. The same
    // Notifieur goes to both managers.
    GestionBase = Creer<TGestionBaseUtilisateurs>(Creer<TInstanciateurBaseUTIDeTest>(Gestion, Notifieur), 0);
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratifASUTI>(GestionBase));
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifASUTIKX>(GestionBase));
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurAnonyme>());
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurAnonyme>());
    if (AControleur) {
      Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>());
      Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
    }
    // Gives the manager a base, which Utilisateur needs to reach the user table, but does not open
    // it. Each test calls Ouvrir itself when it wants the base open.
    GestionBase->InstancierBase(0);
  }
  void TearDown() override {
    // Gestion is null if the test never reached Enregistrer. Closing the sessions here keeps them
    // from outliving the test through managers that were handed one another.
    if (Gestion) Gestion->FermerToutesSessions();
  }
  // The identifier (Ident) of a new user with those functions.
  int32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions) {
    // Works before Ouvrir as well as after, since the table belongs to the base made by
    // InstancierBase. The article is created first and its identifier read from the table, then
    // cast to the signed type the session's access descriptor takes here.
    TXiUtilisateur* utilisateurs = GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    return static_cast<int32_t>(
        utilisateurs->GetIdent(utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions))));
  }
  // The reserved identifiers, such as kIdentAdminServeurAnonyme, travel in the same field as those
  // of real users, and the creators tell them apart. An exception comes out when no creator
  // accepts the pair of identifier and user kind.
  IPtr<ISessionUtilisateur> Session(int32_t AIdentUtilisateur, uint8_t AGenreUtilisateur = 0) {
    TypeCreationSessionClientExecutable creation;
    creation.Produit = PQL_KX;
    creation.GenreApplication = KAP_Client;
    creation.Version = TypeVersion::Create({18, 0, 2, 5});
    creation.NomPoste = u"console";
    creation.IdInterlocuteur = QL_GUID("{AAAAAAAA-0000-0000-0000-000000000001}");
    creation.Acces.GenreUtilisateur = AGenreUtilisateur;
    creation.Acces.IdentUtilisateur = AIdentUtilisateur;
    return Gestion->CreerSessionClientExecutable(creation);
  }

  IPtr<TNotifieurEventImpactantSession> Notifieur = Creer<TNotifieurEventImpactantSession>();
  IPtr<IGestionSessionsUtilisateurs> Gestion;
  IPtr<TGestionBaseUtilisateurs> GestionBase;
};

// Both sessions are made before Ouvrir. The anonymous one has its right at once, while the
// administrative one exists with no right at all until the base opens.
TEST_F(RemplisseursSessionConsole, AdministrativeRightsWaitForTheBaseWhileTheAnonymousOneIsGivenAtOnce) {
  Enregistrer(false);
  const int32_t potentiel = Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const IPtr<ISessionUtilisateur> anonyme = Session(kIdentAdminServeurAnonyme);
  const IPtr<ISessionUtilisateur> administratif = Session(potentiel);
  EXPECT_EQ(Droits(anonyme), TDroits{IDroitAdministrationServeur::IID});
  EXPECT_EQ(ValeurAdministrationServeur(anonyme), kDroitAdminServeurAnonyme);
  EXPECT_TRUE(Droits(administratif).empty());

  // The test calls no filler itself: opening the base is enough to give the existing session its
  // rights. IDroitAdministrationUtilisateurs is among them because the user has
  // FU_AdminBasePotentiel, and the server right is absent because he lacks FU_SuperAdministrateur.
  GestionBase->Ouvrir();
  EXPECT_EQ(Droits(administratif),
            (TDroits{IDroitGestionServeur::IID, IDroitGestionSecuriteUTI::IID, IDroitAdministrationUtilisateurs::IID,
                     IDroitsAdministrationMetier::IID, IDroitHebergement::IID}));
  // Opening the base adds nothing to the anonymous session, which the administrative filler must
  // leave alone.
  EXPECT_EQ(Droits(anonyme), TDroits{IDroitAdministrationServeur::IID});
}

TEST_F(RemplisseursSessionConsole, SessionsNoCreatorAccepts) {
  Enregistrer(false);
  struct TCas {
    int32_t Ident;
    uint8_t GenreUtilisateur;
  };
  // One reason for refusal per case: the first connection without its creator registered, the
  // anonymous identifier with user kind 1 instead of 0, and an ordinary identifier with user kind
  // 2.
  for (const TCas& c : {TCas{kIdentAdminServeurPremiereConnexion, 0}, TCas{kIdentAdminServeurAnonyme, 1},
                        TCas{7, 2}}) {
    SCOPED_TRACE(c.Ident);
    EXPECT_EQ(MessageLeve([&] { Session(c.Ident, c.GenreUtilisateur); }), u"Aucun Qui trouvé pour cette session !");
  }
}

// Counterpart of the first refusal above: the same identifier is accepted once Enregistrer has
// added the first connection's creator, and the user base need not be open.
TEST_F(RemplisseursSessionConsole, TheControllerFlavourAdmitsTheFirstConnection) {
  Enregistrer(true);
  const IPtr<ISessionUtilisateur> premiere = Session(kIdentAdminServeurPremiereConnexion);
  EXPECT_EQ(Droits(premiere), TDroits{IDroitAdministrationServeur::IID});
  EXPECT_EQ(ValeurAdministrationServeur(premiere), kDroitAdminServeurPremiereConnexion);
}

TEST_F(RemplisseursSessionConsole, TheSuperAdministratorRightFollowsTheUsersFunctions) {
  Enregistrer(false);
  const int32_t super = Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const int32_t simple = Utilisateur(u"Simple", {FU_UtilisateurBase});
  // Opened before the sessions are made, so each one is filled during its creation and can be
  // checked straight away.
  GestionBase->Ouvrir();
  const IPtr<ISessionUtilisateur> sessionSuper = Session(super);
  // The server right comes first because it heads the list in Droits; the four rights of the
  // product follow in their usual order.
  TDroits attendu{IDroitAdministrationServeur::IID};
  attendu.insert(attendu.end(), kDroitsKX.begin(), kDroitsKX.end());
  EXPECT_EQ(Droits(sessionSuper), attendu);
  EXPECT_EQ(ValeurAdministrationServeur(sessionSuper), kDroitAdminServeurSuperAdministrateur);
  EXPECT_EQ(Droits(Session(simple)), kDroitsKX) << "the product's rights without FU_SuperAdministrateur too";
  // An unknown identifier neither prevents the session nor costs it the product's rights; only
  // rights that depend on the user's functions are missing.
  EXPECT_EQ(Droits(Session(4242)), kDroitsKX) << "a user the base does not hold";
}

TEST_F(RemplisseursSessionConsole, WithoutBaseAtFillingTimeNoSuperAdministratorRight) {
  Enregistrer(false);
  const int32_t super = Utilisateur(u"Super", {FU_SuperAdministrateur, FU_AdminBasePotentiel});
  // A second manager on which InstancierBase is never called. The user above lives in the base of
  // GestionBase, so his functions cannot be read through this one.
  const IPtr<TGestionBaseUtilisateurs> sansBase =
      Creer<TGestionBaseUtilisateurs>(Creer<TInstanciateurBaseUTIDeTest>(Gestion, Notifieur), 0);
  TCreationSessionUtilisateur creation;
  creation.Genre = gsClientExecutable;
  creation.Qui = std::make_unique<TQuiAdminServeurUTI>(sansBase, super);
  // Made directly and not through Gestion, so no registered filler touches the session before the
  // calls below.
  const IPtr<ISessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
  const IPtr<TRemplisseurSessionAdministratifASUTIKX> remplisseur =
      Creer<TRemplisseurSessionAdministratifASUTIKX>(sansBase);
  EXPECT_TRUE(remplisseur->ConcerneSession(session));
  // The filler recognises the session as its own but reports that it cannot fill it yet.
  // RemplirSession is then called all the same, to show what it gives without a base: the
  // product's rights, and nothing drawn from FU_SuperAdministrateur or FU_AdminBasePotentiel.
  EXPECT_FALSE(remplisseur->PeutRemplir(session));
  remplisseur->RemplirSession(session);
  EXPECT_EQ(Droits(session), kDroitsKX);
}

// Each administration session kind, as the fillers make it, calls the
// operation of each bit through a loopback connection: the refusal comes
// back to the caller as EExceptionDroitsInsuffisants itself.
TEST_F(RemplisseursSessionConsole, EachSessionKindHoldsItsCapabilitiesAcrossARemoteCall) {
  Enregistrer(true);
  const int32_t super = Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  GestionBase->Ouvrir();
  TListeProxiesServicesInvocables services;  // the server's: outlives the calls
  // The service reads the current session from this object, so the connections below must be given
  // the same one for the capability check to see their session.
  const IPtr<TGestionSessionCourante> courante = Creer<TGestionSessionCourante>();
  CreerService<TServiceAdministrationEssai>(&services, IPtr<IAccesseurLectureSessionCourante>(courante));
  struct TCas {
    const char* Nom;
    int32_t Ident;
    std::array<bool, 5> Bits;  // bits 0 to 4; bit 3 stops the controller
  };
  // As weights the rows give 1 + 2 + 4 + 8 = 15 for the super administrator, 0 for the anonymous
  // session and 16 for the first connection: the first super administrator can be created only by
  // the session that comes before there is one.
  const TCas cas[] = {
      {"super administrateur", super, {true, true, true, true, false}},
      {"anonyme", kIdentAdminServeurAnonyme, {false, false, false, false, false}},
      {"première connexion", kIdentAdminServeurPremiereConnexion, {false, false, false, false, true}},
  };
  for (const TCas& c : cas) {
    const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(1, &services);
    // The session is attached to the server's end only; the client proxy carries none, so the
    // rights applied are those the server knows.
    connexion->CoteServeur().SetSession(courante, Session(c.Ident));
    const IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceAdministrationEssai>(), kTousTypesClients, false);
    proxy->SetInvocateur(connexion->GetInvocateur());
    IPtr<IServiceAdministrationEssai> service;
    // Fatal on failure, because the loop below would otherwise call through a null pointer.
    ASSERT_TRUE(Supports<IServiceAdministrationEssai>(IPtr<IInterface>(proxy), service));
    for (int32_t bit = 0; bit < 5; ++bit) {
      SCOPED_TRACE(testing::Message() << c.Nom << ", bit " << bit);
      if (c.Bits[static_cast<size_t>(bit)]) {
        EXPECT_EQ(service->Agir(bit), u"fait");
        continue;
      }
      // Caught by the base class and compared with typeid, which gives the object's real class.
      // EXPECT_THROW would also accept a derived class, whereas here the exact type must survive
      // the remote call.
      try {
        service->Agir(bit);
        ADD_FAILURE() << "refus attendu";
      } catch (const Exception& e) {
        EXPECT_EQ(typeid(e), typeid(EExceptionDroitsInsuffisants));
        EXPECT_EQ(e.Message(), u"Droits insuffisants");
      }
    }
  }
}

}  // namespace
}  // namespace ql::test_RemplisseursSessionConsole

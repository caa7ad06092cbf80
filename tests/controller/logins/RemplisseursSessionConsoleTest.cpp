#include "controller/logins/RemplisseursSessionConsole.h"

#include <gtest/gtest.h>

#include <vector>

#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/QuiUTI.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_RemplisseursSessionConsole {
namespace {

using TDroits = std::vector<TGUID>;

const TDroits kDroitsKX{IDroitGestionServeur::IID, IDroitGestionSecuriteUTI::IID, IDroitsAdministrationMetier::IID,
                        IDroitHebergement::IID};

// The rights of a session among those the console's fillers give, in the
// order of this list.
TDroits Droits(const IPtr<ISessionUtilisateur>& ASession) {
  TDroits droits;
  for (const TGUID& guid : {IDroitAdministrationServeur::IID, IDroitGestionServeur::IID, IDroitGestionSecuriteUTI::IID,
                            IDroitAdministrationUtilisateurs::IID, IDroitsAdministrationMetier::IID,
                            IDroitHebergement::IID}) {
    if (ASession->GetExtensions().Connait(guid)) droits.push_back(guid);
  }
  return droits;
}

uint32_t ValeurAdministrationServeur(const IPtr<ISessionUtilisateur>& ASession) {
  IPtr<IDroitAdministrationServeur> droit;
  if (!ASession->GetExtensions().TryGet(droit)) return 0;
  return (droit->PeutConfigurerBaseCourriers() ? 1u : 0u) | (droit->PeutAdministrerServeur() ? 2u : 0u) |
         (droit->PeutGererMiseEnService() ? 4u : 0u) | (droit->PeutArreterServeur() ? 8u : 0u) |
         (droit->PeutCreerPremierSuperAdministrateur() ? 16u : 0u);
}

// The session manager of one administered controller, with the console's
// creators and fillers registered in the console's order, and its user
// base manager.
class RemplisseursSessionConsole : public ::testing::Test {
 protected:
  void Enregistrer(bool AControleur) {
    Gestion = Creer<TGestionSessionsUtilisateurs>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                       FRANCE, seAucune),
        Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), Notifieur, nullptr, nullptr);
    GestionBase = Creer<TGestionBaseUtilisateurs>(Creer<TInstanciateurBaseUTIDeTest>(Gestion, Notifieur), 0);
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratifASUTI>(GestionBase));
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifASUTIKX>(GestionBase));
    Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurAnonyme>());
    Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurAnonyme>());
    if (AControleur) {
      Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>());
      Gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
    }
    GestionBase->InstancierBase(0);
  }
  void TearDown() override {
    if (Gestion) Gestion->FermerToutesSessions();
  }
  // The identifier (Ident) of a new user with those functions.
  int32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions) {
    TXiUtilisateur* utilisateurs = GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    return static_cast<int32_t>(
        utilisateurs->GetIdent(utilisateurs->CreerArticle(TypeUtilisateur{0, std::move(ANom), {}, AFonctions})));
  }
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

TEST_F(RemplisseursSessionConsole, AdministrativeRightsWaitForTheBaseWhileTheAnonymousOneIsGivenAtOnce) {
  Enregistrer(false);
  const int32_t potentiel = Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const IPtr<ISessionUtilisateur> anonyme = Session(kIdentAdminServeurAnonyme);
  const IPtr<ISessionUtilisateur> administratif = Session(potentiel);
  EXPECT_EQ(Droits(anonyme), TDroits{IDroitAdministrationServeur::IID});
  EXPECT_EQ(ValeurAdministrationServeur(anonyme), 8u);
  EXPECT_TRUE(Droits(administratif).empty());

  GestionBase->Ouvrir();
  EXPECT_EQ(Droits(administratif),
            (TDroits{IDroitGestionServeur::IID, IDroitGestionSecuriteUTI::IID, IDroitAdministrationUtilisateurs::IID,
                     IDroitsAdministrationMetier::IID, IDroitHebergement::IID}));
  EXPECT_EQ(Droits(anonyme), TDroits{IDroitAdministrationServeur::IID});
}

TEST_F(RemplisseursSessionConsole, SessionsNoCreatorAccepts) {
  Enregistrer(false);
  struct TCas {
    int32_t Ident;
    uint8_t GenreUtilisateur;
  };
  for (const TCas& c : {TCas{kIdentAdminServeurPremiereConnexion, 0}, TCas{kIdentAdminServeurAnonyme, 1},
                        TCas{7, 2}}) {
    SCOPED_TRACE(c.Ident);
    EXPECT_EQ(MessageLeve([&] { Session(c.Ident, c.GenreUtilisateur); }), u"Aucun Qui trouvé pour cette session !");
  }
}

TEST_F(RemplisseursSessionConsole, TheControllerFlavourAdmitsTheFirstConnection) {
  Enregistrer(true);
  const IPtr<ISessionUtilisateur> premiere = Session(kIdentAdminServeurPremiereConnexion);
  EXPECT_EQ(Droits(premiere), TDroits{IDroitAdministrationServeur::IID});
  EXPECT_EQ(ValeurAdministrationServeur(premiere), 24u);
}

TEST_F(RemplisseursSessionConsole, TheSuperAdministratorRightFollowsTheUsersFunctions) {
  Enregistrer(false);
  const int32_t super = Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const int32_t simple = Utilisateur(u"Simple", {FU_UtilisateurBase});
  GestionBase->Ouvrir();
  const IPtr<ISessionUtilisateur> sessionSuper = Session(super);
  TDroits attendu{IDroitAdministrationServeur::IID};
  attendu.insert(attendu.end(), kDroitsKX.begin(), kDroitsKX.end());
  EXPECT_EQ(Droits(sessionSuper), attendu);
  EXPECT_EQ(ValeurAdministrationServeur(sessionSuper), 15u);
  EXPECT_EQ(Droits(Session(simple)), kDroitsKX) << "the product's rights without FU_SuperAdministrateur too";
  EXPECT_EQ(Droits(Session(4242)), kDroitsKX) << "a user the base does not hold";
}

TEST_F(RemplisseursSessionConsole, WithoutBaseAtFillingTimeNoSuperAdministratorRight) {
  Enregistrer(false);
  const int32_t super = Utilisateur(u"Super", {FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const IPtr<TGestionBaseUtilisateurs> sansBase =
      Creer<TGestionBaseUtilisateurs>(Creer<TInstanciateurBaseUTIDeTest>(Gestion, Notifieur), 0);
  TCreationSessionUtilisateur creation;
  creation.Genre = gsClientExecutable;
  creation.Qui = std::make_unique<TQuiAdminServeurUTI>(sansBase, super);
  const IPtr<ISessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
  const IPtr<TRemplisseurSessionAdministratifASUTIKX> remplisseur =
      Creer<TRemplisseurSessionAdministratifASUTIKX>(sansBase);
  EXPECT_TRUE(remplisseur->ConcerneSession(session));
  EXPECT_FALSE(remplisseur->PeutRemplir(session));
  remplisseur->RemplirSession(session);
  EXPECT_EQ(Droits(session), kDroitsKX);
}

}  // namespace
}  // namespace ql::test_RemplisseursSessionConsole

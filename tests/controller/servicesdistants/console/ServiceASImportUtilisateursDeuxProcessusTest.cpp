// The console's import of a user-base file, across processes: another
// process serves its user base from a real "Planning.profils" through the
// controller's file manager, with the base's services and the console's
// import service, its session manager holding the makers and fillers of the
// base's administrators; the test process calls the import service over TCP
// on 127.0.0.1 as the console would, as an administration client, under a
// super administrator's session or a potential base administrator's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "controller/administration/AdminControleurPublication.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "controller/servicesdistants/console/ServiceASImportUtilisateurs.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/servicesuti/InstanciateurBaseUTIServieDeTest.h"

namespace ql::test_ServiceASImportUtilisateursDeuxProcessus {
namespace {

namespace fs = std::filesystem;

// The names of the users of the manager's base, sorted, joined by spaces.
std::string NomsUtilisateurs(IGestionBaseUtilisateurs& AGestion) {
  std::vector<std::string> noms;
  const TXiUtilisateur& utilisateurs = *AGestion.GetBase()->GetTable<TXiUtilisateur>();
  for (const uint32_t numero : utilisateurs.GetNumerosArticles())
    noms.push_back(StringVersUtf8(utilisateurs.GetArticle(numero).Nom));
  std::sort(noms.begin(), noms.end());
  std::string texte;
  for (const std::string& nom : noms) texte += (texte.empty() ? "" : " ") + nom;
  return texte;
}

// The serving process: its base on a new file holding a super
// administrator, a potential base administrator and "Nouveau", copied as
// the file to import; "Nouveau" is then deleted from the base. It tells its
// address, its interlocutor's identifier, both sessions and the file to
// import; once its client has come and gone, the users of its base.
TEST(ServiceASImportUtilisateursDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  // The console's calls come from an administration client.
  TTypeClientAppelantTemporaire typeClient(kTypesClientsAdministration);
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsDistantesDeTest();
  TDossierTemporaireTest dossier;
  const fs::path source = dossier.Chemin() / "Source.profils";
  {
    const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(
        nullptr, Creer<test::TInstanciateurBaseUTIServieDeTest>(sessions, serveur.Interlocuteur), nullptr, nullptr,
        nullptr, u"", false);
    gestion->SetCheminFichier(Utf8VersString((dossier.Chemin() / "Planning.profils").string()));
    gestion->InstancierBase();
    ASSERT_EQ(gestion->OuvrirFichier(false, false, false), TGestionBaseUtilisateurs::kOuvertureCreee);
    TXiUtilisateur& utilisateurs = *gestion->GetBase()->GetTable<TXiUtilisateur>();
    uint32_t identSuper = 0;
    uint32_t identPotentiel = 0;
    uint32_t nouveau = 0;
    {
      const IPtr<ITransactionBase> transaction = gestion->GetBase()->DemarrerTransaction(false);
      identSuper = utilisateurs.GetIdent(utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(
          u"super", {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur})));
      identPotentiel = utilisateurs.GetIdent(utilisateurs.CreerArticle(
          TBaseUtilisateursDeTest::UtilisateurNomme(u"potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel})));
      nouveau = utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Nouveau"));
      transaction->Commit();
    }
    ASSERT_TRUE(gestion->Enregistrer());
    fs::copy_file(dossier.Chemin() / "Planning.profils", source);
    {
      const IPtr<ITransactionBase> transaction = gestion->GetBase()->DemarrerTransaction(false);
      ASSERT_TRUE(utilisateurs.SupprimerArticle(nouveau));
      transaction->Commit();
    }
    ASSERT_TRUE(gestion->Enregistrer());

    const IPtr<IGestionBaseUtilisateurs> gestionBase(gestion);
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(gestionBase));
    sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestionBase));
    const IPtr<ISessionUtilisateur> super = test::SessionClientDeTest(*sessions, identSuper);
    const IPtr<ISessionUtilisateur> potentiel = test::SessionClientDeTest(*sessions, identPotentiel);
    ASSERT_TRUE(super->ConnaitExtension(IDroitAdministrationServeur::IID));
    ASSERT_FALSE(potentiel->ConnaitExtension(IDroitAdministrationServeur::IID));
    static_cast<void>(CreerService<TServiceASImportUtilisateurs>(
        serveur.Interlocuteur->GetServices(),
        IPtr<IAccesseurLectureSessionCourante>(sessions->GetAccesseurSessionCourante()),
        IPtr<IAdministrationGestionPublication>(Creer<TAdminControleurPublication>(
            nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, std::vector<IPtr<IInterface>>{})),
        IPtr<IGestionNetBaseUtilisateurs>(gestion)));
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(super->GetIdSession().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(potentiel->GetIdSession().EnTexte()));
    test::SignalerAuParent(source.string());
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));

    test::SignalerAuParent("utilisateurs " + NomsUtilisateurs(*gestion));
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    gestion->LibererBase();
    serveur.Arreter();
    sessions->FermerToutesSessions();
  }
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

TEST(ServiceASImportUtilisateursDeuxProcessus, ASuperAdministratorsConsoleImportsAFileAPotentialAdministratorsIsRefused) {
  TServicesApplication::Finaliser();
  const auto serveur = test::LancerRoleEnfant("ServiceASImportUtilisateursDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> super = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> potentiel = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> source = test::LigneRoleEnfant(*serveur);
  ASSERT_TRUE(adresse && id && super && potentiel && source);
  const TGUID sessionSuper = TGUID::DepuisTexte(Utf8VersString(*super));
  const TGUID sessionPotentiel = TGUID::DepuisTexte(Utf8VersString(*potentiel));
  {
    test::TAppelantBaseUTIDeTest console(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)),
                                         kTypesClientsAdministration);
    ASSERT_TRUE(console.Connecte);
    console.OuvrirSessions({sessionSuper, sessionPotentiel}, false);
    const IPtr<IServiceASImportUtilisateurs> service = console.Service<IServiceASImportUtilisateurs>();
    ASSERT_TRUE(service);

    console.Activer(sessionPotentiel);
    EXPECT_EQ(MessageEtGenreLeves<EExceptionDroitsInsuffisants>(
                  [&] { service->ImporterUtilisateurs(Utf8VersString(*source)); }),
              std::make_pair(String(u"Droits insuffisants"), true));
    console.Activer(sessionSuper);
    service->ImporterUtilisateurs(Utf8VersString(*source));
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "utilisateurs Nouveau potentiel super");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceASImportUtilisateursDeuxProcessus

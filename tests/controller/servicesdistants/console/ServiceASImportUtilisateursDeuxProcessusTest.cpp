// The console's import of a user-base file, across processes: another
// process serves its user base from a real "Planning.profils" through the
// controller's file manager, with the base's services, the console's login
// service and the console's import service, its session manager holding the
// makers and fillers of the base's administrators; the test process, as the
// console would over TCP on 127.0.0.1 as an administration client, logs in
// with a login and password (the channel then keyed with the key the login
// answers), opens the session it was given and calls the import service:
// once as a potential base administrator, once as a super administrator.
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
#include "controller/servicesdistants/ServiceASAuthentification.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "controller/servicesdistants/console/ServiceASImportUtilisateurs.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/servicesdistants/ServicesLoginConsoleDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/servicesuti/InstanciateurBaseUTIServieDeTest.h"

namespace ql::test_ServiceASImportUtilisateursDeuxProcessus {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kMotDePasseSuper[] = u"Super2026Ok";
constexpr char16_t kMotDePassePotentiel[] = u"Potentiel2026Ok";
using test::kInfoConsole;

// A user named ANom whose password is AMotDePasse.
TypeUtilisateur UtilisateurAvecMotDePasse(String ANom, StringView AMotDePasse, TypeFonctionsUtilisateur AFonctions) {
  TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions);
  utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(AMotDePasse));
  return utilisateur;
}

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
// address, its interlocutor's identifier and the file to import; once its
// two consoles have come and gone, the users of its base.
TEST(ServiceASImportUtilisateursDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  // The console's calls come from an administration client.
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypesClientsAdministration};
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
    uint32_t nouveau = 0;
    {
      const IPtr<ITransactionBase> transaction = gestion->GetBase()->DemarrerTransaction(false);
      utilisateurs.SetNumeroSPR(utilisateurs.CreerArticle(UtilisateurAvecMotDePasse(
          u"super", kMotDePasseSuper, {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur})));
      static_cast<void>(utilisateurs.CreerArticle(
          UtilisateurAvecMotDePasse(u"potentiel", kMotDePassePotentiel, {FU_UtilisateurBase, FU_AdminBasePotentiel})));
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
    const IPtr<IAccesseurLectureSessionCourante> courante(sessions->GetAccesseurSessionCourante());
    static_cast<void>(CreerService<TServiceASAuthentification>(
        serveur.Interlocuteur->GetServices(), courante, IPtr<IInterlocuteur>(serveur.Interlocuteur), nullptr, nullptr,
        nullptr, IPtr<IGestionSessionsUtilisateurs>(sessions), nullptr, gestionBase, nullptr,
        kModeConsoleAdministrateursBase, false));
    serveur.Interlocuteur->GetServices()->SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(courante));
    static_cast<void>(CreerService<TServiceASImportUtilisateurs>(
        serveur.Interlocuteur->GetServices(), courante,
        IPtr<IAdministrationGestionPublication>(Creer<TAdminControleurPublication>(
            nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, std::vector<IPtr<IInterface>>{})),
        IPtr<IGestionNetBaseUtilisateurs>(gestion)));
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(source.string());
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Vus.size() >= 2 && serveur.Ferme(); }, 120));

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

// The console's side: its own connection, logged in as ALogin with
// AMotDePasse through the login service, its session open and current.
class TConsoleDeTest {
 public:
  TConsoleDeTest(const std::string& AAdresse, const TGUID& AIdServeur)
      : Appelant(AAdresse, AIdServeur, kTypesClientsAdministration, RefJsonObjectDepuisChaine(kInfoConsole)) {}

  bool SeLoguer(StringView ALogin, StringView AMotDePasse) {
    if (!Appelant.Connecte) return false;
    const IPtr<IServiceASAuthentification> login = Appelant.Service<IServiceASAuthentification>();
    if (!login) return false;
    std::vector<uint8_t> donnees = login->InitialiserLogin();
    const TypeLoginOffusque identifiant(ALogin);
    const TypeReponseIdentificationUtilisateur identification =
        login->IdentifierUtilisateur(donnees, ChiffreurDepuisLogin(identifiant)->Chiffrer(donnees));
    const IPtr<IChiffreur> chiffreur = test::ChiffreurAuthentificationConsole(ALogin, AMotDePasse, identification);
    const std::vector<uint8_t> resultat = login->AuthentifierUtilisateur(donnees, chiffreur->Chiffrer(donnees));
    TypeReponseAuthentificationASUtilisateur reponse;
    if (resultat.empty() || !DecoderReponseAuthentification(chiffreur->Dechiffrer(resultat), reponse)) return false;
    // The controller keyed its end of the channel with the key it answered.
    for (const auto& intermediaire : Appelant.Extremite.Interlocuteur->IntermediairesOuverts())
      intermediaire->DefinirCleChiffrement(reponse.SecretChiffrement);
    String jeton;
    String refus;
    if (!login->SeLoguer(donnees, jeton, refus)) return false;
    Appelant.OuvrirSessions({TGUID::DepuisTexte(jeton)});
    return true;
  }
  IPtr<IServiceASImportUtilisateurs> Import() const { return Appelant.Service<IServiceASImportUtilisateurs>(); }

  test::TAppelantBaseUTIDeTest Appelant;
};

TEST(ServiceASImportUtilisateursDeuxProcessus, ASuperAdministratorsConsoleImportsAPotentialAdministratorsIsRefused) {
  TServicesApplication::Finaliser();
  const auto serveur = test::LancerRoleEnfant("ServiceASImportUtilisateursDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> source = test::LigneRoleEnfant(*serveur);
  ASSERT_TRUE(adresse && id && source);
  const TGUID idServeur = TGUID::DepuisTexte(Utf8VersString(*id));
  {
    TConsoleDeTest console(*adresse, idServeur);
    ASSERT_TRUE(console.SeLoguer(u"potentiel", kMotDePassePotentiel));
    EXPECT_EQ(MessageEtGenreLeves<EExceptionDroitsInsuffisants>(
                  [&] { console.Import()->ImporterUtilisateurs(Utf8VersString(*source)); }),
              std::make_pair(String(u"Droits insuffisants"), true));
  }
  {
    TConsoleDeTest console(*adresse, idServeur);
    ASSERT_TRUE(console.SeLoguer(u"super", kMotDePasseSuper));
    console.Import()->ImporterUtilisateurs(Utf8VersString(*source));
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "utilisateurs Nouveau potentiel super");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceASImportUtilisateursDeuxProcessus

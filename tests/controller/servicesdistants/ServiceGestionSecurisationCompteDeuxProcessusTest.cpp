// The applications' account-securing service across processes, called as a
// client program in its account-securing step calls it: another process
// serves it over TCP on 127.0.0.1 with a user base on a real file, the
// user service and the user base's account-securing service, its session
// annex data checking authentication; the serving process opens Dupont's
// session and gives it the account-securing manager of his login over the
// user base; the user base's services include the notifications, which
// carry the security mails. The support staff's test certificate is made by
// the test process and named in the serving process's setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/securisationcompte/GestionSecurisationCompteServeurBaseUTI.h"
#include "controller/servicesdistants/ServiceGestionSecurisationCompte.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"
#include "controller/servicesuti/securite/ServiceSecurisationCompteBU.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/transactions/InvocateursCommandesNotifications.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/FluxTexte.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"
#include "tests/security/securisationcompte/PkiEmployeDeTest.h"

namespace ql::test_ServiceGestionSecurisationCompteDeuxProcessus {
namespace {

constexpr uint32_t kIdentDupont = 1;
// The environment variable naming the folder of the staff's test keys.
constexpr char kVariablePkiEmploye[] = "QL_TEST_PKI_EMPLOYE";
const char16_t kMotDePasseDupont[] = u"Ancien-mdp-42";
const char16_t kRefusNonAuthentifie[] = u"L'accès est interdit aux utilisateurs non authentifiés.";

// The serving process: Dupont, with a personalised password, under a policy
// of 8 characters allowing the three modes; his session holds the manager
// of his login from the browser "id-navigateur". It tells its address, its
// interlocutor's identifier and Dupont's session, then "fin" once its
// client has come and gone.
TEST(ServiceGestionSecurisationCompteDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const char* pki = std::getenv(kVariablePkiEmploye);
  ASSERT_NE(pki, nullptr);
  String& certificat = OptionsLibrairies().certificatsressources.CertificatPubEmploye;
  const String certificatAvant = certificat;
  certificat = Utf8VersString(std::string(pki) + "/employe.cer");
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  // The client program's calls come with the controller's client type.
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsDistantesDeTest();
  {
    test::TBaseUTISurFichierDeTest base(sessions, serveur.Interlocuteur);
    TypeUtilisateur dupont = TBaseUtilisateursDeTest::UtilisateurNomme(u"Dupont");
    dupont.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(kMotDePasseDupont));
    static_cast<void>(base.CreerUtilisateur(kIdentDupont, dupont));
    base.CreerPolitiqueAdministrative(8, {MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN});
    const IPtr<IGestionBaseUtilisateurs> gestionBase = Creer<TGestionBaseUtilisateursDeTest>(base.Base->GetBaseUTI());
    sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(gestionBase));
    sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestionBase));
    const IPtr<ISessionUtilisateur> session = test::SessionClientDeTest(*sessions, kIdentDupont);
    {
      TParametresGestionSecurisationCompte parametres;
      parametres.LibelleCompte = u"Planning";
      parametres.GestionBaseUtilisateurs = gestionBase;
      parametres.Modificateur = Creer<TModificationSecurisationCompteServeurBaseUTIAsync>(gestionBase);
      parametres.IdentifiantSysteme = TypeMotDePasseOffusque(u"id-navigateur");
      parametres.GenreSource = GSC_Navigateur;
      session->GetExtensions().AjouterExtension(
          IGestionSecurisationCompteServeur::IID,
          IPtr<IInterface>(Creer<TGestionSecurisationCompteServeurBaseUTI>(std::move(parametres),
                                                                           base.Numero(kIdentDupont), false)));
    }
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    TNetBaseUTI& netBase = *base.Base;
    base.DiffuserCommandesEtNotifications();
    TListeProxiesServicesInvocables* services = serveur.Interlocuteur->GetServices();
    static_cast<void>(CreerService<TServiceUtilisateur>(services, netBase.GetBaseUTI(), &netBase));
    static_cast<void>(CreerService<TServiceNotificationApplicative>(services, netBase.GetBaseUTI(), &netBase));
    static_cast<void>(
        CreerService<TServiceSecurisationCompteBU>(services, netBase.GetBaseUTI(), &netBase, nullptr, nullptr));
    static_cast<void>(CreerService<TServiceGestionSecurisationCompte>(
        services, IPtr<IAccesseurLectureSessionCourante>(sessions->GetAccesseurSessionCourante()),
        IPtr<IAttente>(Creer<TAttenteBloquante>())));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(session->GetIdSession().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
    sessions->FermerToutesSessions();
  }
  sessions->Vider();
  certificat = certificatAvant;
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The message of what AAppel raises; empty when it raises nothing.
String MessageOuRien(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

// Dupont chooses to type the PIN "2468" from unknown devices and names his
// browser "Bureau".
TypeInfosSecurisationCompte ChoixDupont() {
  TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::Create(TypeMotDePasseOffusque(u"id-navigateur"));
  infos.AjouterAction(AIHMSC_ChoixStrategie);
  infos.AffecterStrategieChoisie(MGDA_SaisieCodePIN);
  infos.AffecterCodePIN(TypeMotDePasseOffusque(u"2468"), AIHMSC_ChoixCodePINetSource);
  infos.FGenreSourceConnexion = GSC_Navigateur;
  infos.FLibelleSysteme = TypeMotDePasseOffusque(u"Firefox");
  infos.AffecterLibelleSaisi(TypeMotDePasseOffusque(u"Bureau"));
  return infos;
}

// The value of the read-only field of a support reset's one-row table,
// unescaped; empty when the table is not of that form.
String ValeurChampUnique(const String& ATable, StringView ALibelle) {
  const String debut = u"<table><tr><td>" + String(ALibelle) + u" :</td><td><input type=\"text\" value=\"";
  const String fin = u"\" readonly style=\"color: blue; font-size: 9pt; font-weight: bold;\"/></td></tr></table>";
  if (ATable.size() <= debut.size() + fin.size() || !ATable.starts_with(debut) || !ATable.ends_with(fin)) return {};
  return DecoderEntitesHtml(ATable.substr(debut.size(), ATable.size() - debut.size() - fin.size()), true);
}

TEST(ServiceGestionSecurisationCompteDeuxProcessus, AClientSecuresItsAccountThenTheSupportResetsIt) {
  TServicesApplication::Finaliser();
  const std::string pki = tests::DossierPkiEmploye().string();
  std::unique_ptr<platform::TProcessusEnfant> serveur;
  {
    const TVariableEnvironnementTemporaire variable(kVariablePkiEmploye, pki.c_str());
    serveur = test::LancerRoleEnfant("ServiceGestionSecurisationCompteDeuxProcessusRole.DISABLED_RoleServeur");
  }
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> dupont = test::LigneRoleEnfant(*serveur);
  ASSERT_TRUE(adresse && id && dupont);
  {
    test::TAppelantBaseUTIDeTest appelant(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)));
    ASSERT_TRUE(appelant.Connecte);
    appelant.OuvrirSessions({TGUID::DepuisTexte(Utf8VersString(*dupont))});
    const IPtr<IServiceGestionSecurisationCompte> serviceRecu = appelant.Service<IServiceGestionSecurisationCompte>();
    ASSERT_TRUE(serviceRecu);
    IServiceGestionSecurisationCompte& service = *serviceRecu;
    const TypeMotDePasseOffusque texte(u"Texte-1234");

    // Until the account securing is complete, only the seven operations of
    // that step pass the session's check; they may fail for their own
    // reasons (a bad signature, choices that do not fit).
    const struct {
      const char* Nom;
      bool PendantSecurisation;
      std::function<void()> Appel;
    } operations[] = {
        {"DemanderReinitialisationCodePIN", true, [&] { service.DemanderReinitialisationCodePIN(); }},
        {"VerifierCodeReinitialisationPIN", true,
         [&] { EXPECT_FALSE(service.VerifierCodeReinitialisationPIN(texte)); }},
        {"VerifierCodePIN", true, [&] { EXPECT_FALSE(service.VerifierCodePIN(texte)); }},
        {"NouveauMotDePasseIdentiqueALAncien", true,
         [&] { EXPECT_TRUE(service.NouveauMotDePasseIdentiqueALAncien(TypeMotDePasseOffusque(kMotDePasseDupont))); }},
        {"LibellesSourceConnexionDejaConnus", true,
         [&] { EXPECT_FALSE(service.LibellesSourceConnexionDejaConnus(texte, texte)); }},
        {"EnregistrerChoixUtilisateur", true,
         [&] { service.EnregistrerChoixUtilisateur(TypeInfosSecurisationCompte::Create(texte)); }},
        {"IgnorerActionsDoubleAuthentificationPosteEmploye", true,
         [&] { service.IgnorerActionsDoubleAuthentificationPosteEmploye({1, 2, 3}); }},
        {"GetInfosPourSaisiePreferences", false, [&] { static_cast<void>(service.GetInfosPourSaisiePreferences()); }},
        {"AffecterModeDoubleAuthentification", false,
         [&] { service.AffecterModeDoubleAuthentification(MGDA_Inactive); }},
        {"AffecterCodePIN", false, [&] { service.AffecterCodePIN(TypeMotDePasseOffusque(u"864213")); }},
        {"RenommerSourceConnexionConnue", false,
         [&] { service.RenommerSourceConnexionConnue(GSC_Navigateur, texte, texte); }},
        {"SupprimerSourceConnexionConnue", false,
         [&] { service.SupprimerSourceConnexionConnue(GSC_Navigateur, texte); }},
        {"VerifierMotDePasseActuel", false, [&] { static_cast<void>(service.VerifierMotDePasseActuel(texte)); }},
        {"AffecterMotDePassePersonnalise", false,
         [&] { service.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Nouveau-mdp-7")); }},
        {"ControlerNouveauLogin", false,
         [&] {
           String message;
           static_cast<void>(service.ControlerNouveauLogin(TypeLoginOffusque(u"jdurand"), message));
         }},
        {"ModifierLogin", false, [&] { service.ModifierLogin(TypeLoginOffusque(u"jdurand")); }},
        {"RecupererDefiEmployeASigner", false, [&] { static_cast<void>(service.RecupererDefiEmployeASigner()); }},
        {"ModificationMotDePassePINSurDemandeSAV", false,
         [&] { static_cast<void>(service.ModificationMotDePassePINSurDemandeSAV(false, false, false, {1, 2, 3})); }},
    };
    for (const auto& operation : operations) {
      const String message = MessageOuRien(operation.Appel);
      if (operation.PendantSecurisation) {
        EXPECT_NE(message, kRefusNonAuthentifie) << operation.Nom;
      } else {
        EXPECT_EQ(message, kRefusNonAuthentifie) << operation.Nom;
      }
    }

    // Choices the user base refuses raise its message, and the session
    // stays limited.
    TypeInfosSecurisationCompte refusees = ChoixDupont();
    refusees.AjouterAction(AIHMSC_PersonnalisationMotDePasse);
    refusees.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"court");
    EXPECT_EQ(MessageOuRien([&] { service.EnregistrerChoixUtilisateur(refusees); }),
              u"Ce mot de passe ne satisfait pas les contraintes de sécurité");
    EXPECT_EQ(MessageOuRien([&] { static_cast<void>(service.GetInfosPourSaisiePreferences()); }),
              kRefusNonAuthentifie);

    // Recorded choices free the session: the preferences show them.
    service.EnregistrerChoixUtilisateur(ChoixDupont());
    const TypeInfosSaisiePreferencesSecurisationCompte preferences = service.GetInfosPourSaisiePreferences();
    EXPECT_EQ(preferences.ModeChoisi, MGDA_SaisieCodePIN);
    EXPECT_TRUE(preferences.CodePINRenseigne);
    ASSERT_EQ(preferences.SourcesConnexionsConnues.size(), 1u);
    EXPECT_EQ(preferences.SourcesConnexionsConnues[0].LibelleSaisi.GetValeur(), u"Bureau");
    EXPECT_TRUE(service.VerifierCodePIN(TypeMotDePasseOffusque(u"2468")));

    // The challenge stays the same; the support reset needs the staff's
    // signature of it, and a bad one changes nothing.
    const std::vector<uint8_t> defi = service.RecupererDefiEmployeASigner();
    EXPECT_EQ(defi.size(), 16u);
    EXPECT_EQ(service.RecupererDefiEmployeASigner(), defi);
    EXPECT_TRUE(MessageOuRien([&] {
                  static_cast<void>(service.ModificationMotDePassePINSurDemandeSAV(
                      true, false, false, tests::SignerDefiEmploye(defi, "autre.key")));
                }).starts_with(u"La vérification de la signature a échoué"));
    EXPECT_TRUE(service.VerifierMotDePasseActuel(TypeMotDePasseOffusque(kMotDePasseDupont)));

    const std::vector<uint8_t> signature = tests::SignerDefiEmploye(defi);
    EXPECT_EQ(service.ModificationMotDePassePINSurDemandeSAV(false, false, false, signature), u"<table></table>");
    EXPECT_TRUE(service.VerifierMotDePasseActuel(TypeMotDePasseOffusque(kMotDePasseDupont)));
    EXPECT_TRUE(service.VerifierCodePIN(TypeMotDePasseOffusque(u"2468")));

    // A PIN reset shows the new PIN, which is now Dupont's.
    const String table = service.ModificationMotDePassePINSurDemandeSAV(false, true, false, signature);
    const String codePIN = ValeurChampUnique(table, u"Nouveau code PIN");
    ASSERT_FALSE(codePIN.empty()) << StringVersUtf8(table);
    EXPECT_TRUE(service.VerifierCodePIN(TypeMotDePasseOffusque(codePIN)));
    EXPECT_FALSE(service.VerifierCodePIN(TypeMotDePasseOffusque(u"2468")));
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServiceGestionSecurisationCompteDeuxProcessus

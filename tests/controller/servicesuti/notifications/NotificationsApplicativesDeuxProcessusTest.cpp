// The application notification services served by another process over
// TCP on 127.0.0.1 and used as a product's application uses them: the
// serving process holds a user base on a real file with the controller's
// notification declarations, its session manager and the session's annex
// data of its calls; the calling process holds its own copy of that base,
// following its modification commands, whose users table numbers the same
// users (same Idents) the other way round, subscribes to the base's
// notification announcements, and calls the services through the generic
// proxies it received, under a session the server opened for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicativeAsync.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_NotificationsApplicativesDeuxProcessus {

namespace {

// The users both bases hold, by Ident; the serving base numbers each as its
// Ident, the copy the other way round.
constexpr uint32_t kNombreUtilisateursNotifs = 3;

// The notification tables of a base of these tests, its users numbered by
// their Idents' creation order.
struct TBaseNotifsSurFichier {
  explicit TBaseNotifsSurFichier(test::TBaseUTISurFichierDeTest& ABase)
      : Utilisateurs(ABase.Utilisateurs),
        Notifications(ABase.Base->GetBaseUTI()->GetTable<TXiNotificationApplicative>()),
        Cibles(ABase.Base->GetBaseUTI()->GetTable<TXiCibleNotificationApplicative>()),
        Contextes(ABase.Base->GetBaseUTI()->GetTable<TXiContexteNotificationApplicative>()) {}

  uint32_t Numero(uint32_t AIdent) const { return Utilisateurs->ChercherNumeroParIdent(AIdent); }
  // "<Ident of the notification>:<Idents of its users, unread ones
  // only>:<Ident of the user each context names, with its Info's size>" for
  // each notification, sorted.
  std::string Etat() const {
    std::vector<std::string> lignes;
    for (const uint32_t numero : Notifications->GetNumerosArticles()) {
      std::string ligne = std::to_string(Notifications->GetIdent(numero)) + ":";
      std::vector<uint32_t> lecteurs;
      for (const uint32_t cible : Cibles->GetNumerosParNotification(numero)) {
        const TypeCibleNotificationApplicative article = Cibles->GetArticle(cible);
        if (!article.Lu) lecteurs.push_back(Utilisateurs->GetIdent(article.NumeroUtilisateur));
      }
      std::sort(lecteurs.begin(), lecteurs.end());
      for (const uint32_t ident : lecteurs) ligne += std::to_string(ident) + ",";
      ligne += ":";
      for (const uint32_t contexte : Contextes->GetNumerosParNotification(numero)) {
        const TypeContexteNotificationApplicative article = Contextes->GetArticle(contexte);
        ligne += std::to_string(Utilisateurs->GetIdent(article.NumeroContexte)) + "/" +
                 std::to_string(article.Info.size()) + ",";
      }
      lignes.push_back(ligne);
    }
    std::sort(lignes.begin(), lignes.end());
    std::string etat;
    for (const std::string& ligne : lignes) etat += ligne + ";";
    return etat;
  }

  TXiUtilisateur* Utilisateurs;
  TXiNotificationApplicative* Notifications;
  TXiCibleNotificationApplicative* Cibles;
  TXiContexteNotificationApplicative* Contextes;
};

// The serving process: its user base on its interlocutor, with the
// controller's notification declarations, the session's annex data over its
// session manager, the commands broadcast to the command targets, and the
// two notification services. One session, holding the application's right
// over notifications. It tells its address, its interlocutor's identifier
// and the session, and once its client has come and gone, what its base
// holds.
TEST(NotificationsApplicativesDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsAdminServeurDeTest();
  const IPtr<ISessionUtilisateur> session = sessions->CreerSessionApi(TGUID{}, 0, 1, {});
  session->AjouterExtension(IDroitGestionNotifsApplicatives::IID, Creer<TDroitGestionNotifsApplicativesApplication>());
  {
    std::vector<uint32_t> idents;
    for (uint32_t ident = 1; ident <= kNombreUtilisateursNotifs; ++ident) idents.push_back(ident);
    test::TBaseUTISurFichierDeTest baseUTI(sessions, serveur.Interlocuteur);
    baseUTI.CreerUtilisateurs(idents);
    const TBaseNotifsSurFichier tables(baseUTI);
    for (const uint32_t ident : idents) ASSERT_EQ(tables.Numero(ident), ident);
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    TNetBaseUTI& base = *baseUTI.Base;
    baseUTI.DiffuserCommandesEtNotifications();
    TListeProxiesServicesInvocables* services = serveur.Interlocuteur->GetServices();
    static_cast<void>(CreerService<test::TServiceCiblesBaseUTIDeTest>(services, base));
    static_cast<void>(CreerService<TServiceNotificationApplicative>(services, base.GetBaseUTI(), &base));
    static_cast<void>(CreerService<TServiceNotificationApplicativeAsync>(services, base.GetBaseUTI(), &base));
    const auto filtre = base.CreerFiltreCiblesCommandes();
    serveur.Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(session->GetIdSession().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    test::SignalerAuParent("etat " + tables.Etat());
    serveur.Interlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->GetServices()->Vider();
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
  }
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The announcements the copy receives, in order.
class TAbonneNotifsApp : public TImplemente<TObjetInterfacable, INotifNotificationApplicative> {
 public:
  TAbonneNotifsApp() : TImplemente(true) {}
  void SurCreationNotificationApplicativeEnBase(uint32_t ANumero) override { Recus.push_back("Creation " + Texte(ANumero)); }
  void SurMarquageLuPourCible(uint32_t ANumero) override { Recus.push_back("MarquageLu " + Texte(ANumero)); }
  void SurSuppressionNotification(uint32_t ANumero) override { Recus.push_back("Suppression " + Texte(ANumero)); }
  void SurSuppressionTableauCibles(std::span<const uint32_t> ANumeros) override {
    std::string recu = "SuppressionCibles";
    for (const uint32_t numero : ANumeros) recu += " " + Texte(numero);
    Recus.push_back(recu);
  }
  void SurModificationTableauCibles(uint32_t ANumero, std::span<const uint32_t>, std::span<const uint32_t>) override {
    Recus.push_back("ModificationCibles " + Texte(ANumero));
  }
  std::vector<std::string> Recus;

 private:
  static std::string Texte(uint32_t ANumero) { return std::to_string(ANumero); }
};

// The calling process's side, as a product's application holds it: its
// copy of the user base follows the base's commands and numbers the users
// the other way round; the session the server opened is current; the
// subscriber of the announcements.
struct TClientNotifsApp {
  TClientNotifsApp(const std::string& AAdresse, const TGUID& AIdServeur, const TGUID& AIdSession)
      : Appelant(AAdresse, AIdServeur) {
    if (!Appelant.Connecte) return;
    std::vector<uint32_t> idents;
    for (uint32_t ident = kNombreUtilisateursNotifs; ident >= 1; --ident) idents.push_back(ident);
    Appelant.Copie->CreerUtilisateurs(idents);
    Copie.emplace(*Appelant.Copie);
    Appelant.OuvrirSessions({AIdSession});
    Appelant.SuivreCommandes();
    Appelant.Image->GetNotificationsCS()->GetInvocateur<INotifNotificationApplicative>()->AjouterAbonne(
        IPtr<IInterface>(Abonne));
    Service = Appelant.Service<IServiceNotificationApplicative>();
  }

  bool AttendreRecus(size_t ANombre) {
    return Appelant.Pomper([&] { return Abonne->Recus.size() >= ANombre; });
  }

  test::TAppelantBaseUTIDeTest Appelant;
  std::optional<TBaseNotifsSurFichier> Copie;
  IPtr<TAbonneNotifsApp> Abonne = Creer<TAbonneNotifsApp>();
  IPtr<IServiceNotificationApplicative> Service;
};

// Three targets and no context: one notification and three unread targets,
// announced once, after the records reached the copy, under the copy's own
// number of that notification. Its deletion is announced while the copy
// still holds it, then the records go.
TEST(NotificationsApplicativesDeuxProcessus, ACreationReachesASubscriberInAnotherProcessOnceUnderItsOwnNumbers) {
  TServicesApplication::Finaliser();
  const auto serveur = test::LancerRoleEnfant("NotificationsApplicativesDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> session = test::LigneRoleEnfant(*serveur);
  ASSERT_TRUE(adresse && id && session);
  std::string etatCopie;
  {
    TClientNotifsApp client(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)),
                            TGUID::DepuisTexte(Utf8VersString(*session)));
    ASSERT_TRUE(client.Appelant.Connecte);
    ASSERT_TRUE(client.Service);
    TBaseNotifsSurFichier& copie = *client.Copie;
    for (uint32_t ident = 1; ident <= kNombreUtilisateursNotifs; ++ident)
      ASSERT_EQ(copie.Numero(ident), kNombreUtilisateursNotifs + 1 - ident);

    const std::vector<uint32_t> cibles{copie.Numero(1), copie.Numero(2), copie.Numero(3)};
    const TypeChaineChiffree titre = copie.Notifications->ChiffrerChaine(u"Conseil de classe");
    uint32_t numero = 0;
    client.Service->Creer(GNotifApp_ConvocationVS, titre, copie.Notifications->ChiffrerChaine(u"Salle 4"), 46010.0,
                          cibles, {}, numero);
    ASSERT_TRUE(client.AttendreRecus(1));
    // The number names, in the copy, the record the server created.
    EXPECT_EQ(client.Abonne->Recus, (std::vector<std::string>{"Creation " + std::to_string(numero)}));
    ASSERT_NE(copie.Notifications->Contenu(numero), nullptr);
    EXPECT_EQ(copie.Notifications->DechiffrerChaine(copie.Notifications->GetArticle(numero).Titre),
              u"Conseil de classe");
    EXPECT_EQ(copie.Cibles->GetUtilisateursDeNotification(numero),
              (std::vector<uint32_t>{copie.Numero(3), copie.Numero(2), copie.Numero(1)}));
    etatCopie = copie.Etat();
    EXPECT_EQ(etatCopie, std::to_string(copie.Notifications->GetIdent(numero)) + ":1,2,3,:;");

    // Nothing came between the creation's announcement and the deletion's.
    const uint32_t tableau[] = {numero};
    EXPECT_FALSE(client.Service->SupprimerTableau(tableau, OOT_AnnulerSiErreur));
    ASSERT_TRUE(client.AttendreRecus(2));
    EXPECT_EQ(client.Abonne->Recus, (std::vector<std::string>{"Creation " + std::to_string(numero),
                                                              "Suppression " + std::to_string(numero)}));
    EXPECT_TRUE(client.Appelant.Pomper([&] { return copie.Notifications->Contenu(numero) == nullptr; }, 60));
    EXPECT_TRUE(copie.Cibles->GetNumerosArticles().empty());

    // A context names a user by kind: it travels as that user's Ident and
    // names the same user on both sides. The server's state at the end is
    // the copy's.
    const TypeTableauContexteNotifApp contextes{{GContexteNotif_Utilisateur, copie.Numero(2), {0x01, 0x02}}};
    client.Service->Creer(GNotifApp_ConvocationVS, titre, {}, 46010.0, std::vector{cibles[0]}, contextes, numero);
    ASSERT_TRUE(client.AttendreRecus(3));
    EXPECT_EQ(client.Abonne->Recus.back(), "Creation " + std::to_string(numero));
    const std::vector<uint32_t> contextesCopie = copie.Contextes->GetNumerosParNotification(numero);
    ASSERT_EQ(contextesCopie.size(), 1u);
    EXPECT_EQ(copie.Contextes->GetArticle(contextesCopie[0]).NumeroContexte, copie.Numero(2));
    etatCopie = copie.Etat();
    EXPECT_EQ(etatCopie, std::to_string(copie.Notifications->GetIdent(numero)) + ":1,:2/2,;");
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "etat " + etatCopie);
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_NotificationsApplicativesDeuxProcessus

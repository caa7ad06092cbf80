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
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_NotificationsApplicativesDeuxProcessus {

// What the serving process does for its client besides the user base's
// services: makes the caller a command target of the base, as the retrieval
// of the base does.
struct ICiblesNotificationsApplicativesServies : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F9B6C2E-71A4-4D08-B5E3-C0A2917D4E6B}");
  virtual void DevenirCible() = 0;
};
QL_SERVICE_INVOCABLE(ICiblesNotificationsApplicativesServies, (DevenirCible))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICiblesNotificationsApplicativesServies)

namespace {

const std::vector<uint8_t> kCleCanalNotificationsApplicatives = {0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78};
// The users both bases hold, by Ident; the serving base numbers each as its
// Ident, the copy the other way round.
constexpr uint32_t kNombreUtilisateursNotifs = 3;

struct TExtremiteNotifsApp : test::TExtremiteInterlocuteur {
  TExtremiteNotifsApp(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles)
      : TExtremiteInterlocuteur(std::move(APoint), ARoles, test::AttenteProcessusInterlocuteurs(),
                                kCleCanalNotificationsApplicatives) {}
};

// A user base on a real file whose current session is that of ASessions,
// enciphered with the keys every process uses here, with the users created
// with the Idents in AIdents' order (the first created gets number 1).
struct TBaseNotifsSurFichier {
  TBaseNotifsSurFichier(const IPtr<IGestionSessionsUtilisateurs>& ASessions,
                        const IPtr<IInterlocuteur>& AInterlocuteur, const std::vector<uint32_t>& AIdents) {
    Base = Creer<bench::TInstanciateurBaseUTIClesFixes>(ASessions)->Instancier();
    CreerNetBaseNeuve(*Base, bench::FichierProfilsDe(*Base), Fichier.Nom, {}, nullptr, nullptr, false);
    Base->SetInterlocuteur(AInterlocuteur);
    Utilisateurs = Base->GetBaseUTI()->GetTable<TXiUtilisateur>();
    Notifications = Base->GetBaseUTI()->GetTable<TXiNotificationApplicative>();
    Cibles = Base->GetBaseUTI()->GetTable<TXiCibleNotificationApplicative>();
    Contextes = Base->GetBaseUTI()->GetTable<TXiContexteNotificationApplicative>();
    const IPtr<ITransactionBase> transaction = Base->DemarrerTransaction(false);
    for (const uint32_t ident : AIdents) {
      Utilisateurs->SetCompteurIdent(ident - 1);
      Utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(Utf8VersString("u" + std::to_string(ident))));
    }
    transaction->Commit();
  }
  ~TBaseNotifsSurFichier() {
    Base->SetTransactionCourante(nullptr);
    if (TGestionnaireInvocateursMultiplesCS* notifications = Base->GetBaseUTI()->GetGestionnaireInvocateursMultiples())
      if (Declaree) notifications->ViderListeProxies();
    Base->SetInterlocuteur(nullptr);
  }
  TBaseNotifsSurFichier(const TBaseNotifsSurFichier&) = delete;
  TBaseNotifsSurFichier& operator=(const TBaseNotifsSurFichier&) = delete;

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

  tests::TFichierProfilsDeTest Fichier;
  IPtr<TNetBaseUTI> Base;
  TXiUtilisateur* Utilisateurs = nullptr;
  TXiNotificationApplicative* Notifications = nullptr;
  TXiCibleNotificationApplicative* Cibles = nullptr;
  TXiContexteNotificationApplicative* Contextes = nullptr;
  bool Declaree = false;
};

class TCiblesNotificationsApplicativesServies
    : public TImplemente<TServiceInvocable, ICiblesNotificationsApplicativesServies> {
 public:
  TCiblesNotificationsApplicativesServies(TListeProxiesServicesInvocables* AListe, TNetBaseUTI& ABase)
      : TImplemente(AListe), FBase(ABase) {}
  void DevenirCible() override { FBase.AjouterCibleCommandes(FBase.GetInterlocuteur()->GetIdAppelant()); }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<ICiblesNotificationsApplicativesServies>(), kTousTypesClients, false));
  }

 private:
  TNetBaseUTI& FBase;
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
  TExtremiteNotifsApp serveur(point, kRolesInterlocuteurBaseUTI);
  TTypeClientAppelantTemporaire typeClient(kTypeClientControleur);
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsAdminServeurDeTest();
  const IPtr<ISessionUtilisateur> session = sessions->CreerSessionApi(TGUID{}, 0, 1, {});
  session->AjouterExtension(IDroitGestionNotifsApplicatives::IID, Creer<TDroitGestionNotifsApplicativesApplication>());
  {
    std::vector<uint32_t> idents;
    for (uint32_t ident = 1; ident <= kNombreUtilisateursNotifs; ++ident) idents.push_back(ident);
    TBaseNotifsSurFichier base(sessions, serveur.Interlocuteur, idents);
    for (const uint32_t ident : idents) ASSERT_EQ(base.Numero(ident), ident);
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    InstallerJournalisationCommandes(*base.Base, Creer<tests::TEcrivainTrans>(),
                                     Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
    DeclarerProxiesNotificationsBaseUTI(*base.Base->GetBaseUTI(), *base.Base);
    base.Declaree = true;
    TListeProxiesServicesInvocables* services = serveur.Interlocuteur->GetServices();
    static_cast<void>(CreerService<TCiblesNotificationsApplicativesServies>(services, *base.Base));
    static_cast<void>(
        CreerService<TServiceNotificationApplicative>(services, base.Base->GetBaseUTI(), base.Base.Get()));
    static_cast<void>(
        CreerService<TServiceNotificationApplicativeAsync>(services, base.Base->GetBaseUTI(), base.Base.Get()));
    const auto filtre = base.Base->CreerFiltreCiblesCommandes();
    serveur.Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(session->GetIdSession().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    test::SignalerAuParent("etat " + base.Etat());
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

// The calling process's side, as a product's application holds it: the
// image of the serving interlocutor, its session manager with the session
// the server opened current, its copy of the user base on the image,
// following the base's commands, and the subscriber of its announcements.
struct TClientNotifsApp {
  TClientNotifsApp(const std::string& AAdresse, const TGUID& AIdServeur, const TGUID& AIdSession)
      : Extremite(
            Creer<TPointDAttacheClientSocket>(*platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, AAdresse)),
            0x8) {
    Extremite.Interlocuteur->ActiverConnecteur(true);
    Connecte = Extremite.Pomper([&] { return !Extremite.Chiffres.empty() && Extremite.Image(AIdServeur); }, 60);
    if (!Connecte) return;
    Image = Extremite.Image(AIdServeur);
    std::vector<uint32_t> idents;
    for (uint32_t ident = kNombreUtilisateursNotifs; ident >= 1; --ident) idents.push_back(ident);
    Copie.emplace(Sessions, Image, idents);
    Image->SetContexteSerialisation(Copie->Base->GetContexteSerialisation());
    InterlocuteurRouteur(Image).ChargerProxies(nullptr);
    TGestionNotificationsCommandesModifications::Installer(*Copie->Base);
    Image->GetNotificationsCS()->GetInvocateur<INotifNotificationApplicative>()->AjouterAbonne(
        IPtr<IInterface>(Abonne));
    Sessions->CreerSessionApi(AIdSession, 0, 1, {});
    Sessions->ActiverSession(AIdSession, true);
    Service = Image->GetServices()->GetService<IServiceNotificationApplicative>();
    const IPtr<ICiblesNotificationsApplicativesServies> cibles =
        Image->GetServices()->GetService<ICiblesNotificationsApplicativesServies>();
    if (cibles) cibles->DevenirCible();
  }
  ~TClientNotifsApp() {
    Service = nullptr;
    if (Image) Image->SetContexteSerialisation(nullptr);
    Copie.reset();
    Image = nullptr;
    Extremite.Arreter();
    Sessions->Vider();
  }
  TClientNotifsApp(const TClientNotifsApp&) = delete;
  TClientNotifsApp& operator=(const TClientNotifsApp&) = delete;

  bool AttendreRecus(size_t ANombre) {
    return Extremite.Pomper([&] { return Abonne->Recus.size() >= ANombre; }, 60);
  }

  IPtr<TGestionSessionsUtilisateurs> Sessions = test::CreerGestionSessionsAdminServeurDeTest();
  TExtremiteNotifsApp Extremite;
  bool Connecte = false;
  IPtr<IInterlocuteur> Image;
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
    ASSERT_TRUE(client.Connecte);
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
    EXPECT_TRUE(client.Extremite.Pomper([&] { return copie.Notifications->Contenu(numero) == nullptr; }, 60));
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

// The user base's notifications between two processes, over TCP on
// 127.0.0.1: the serving process holds a user base on a real file with
// notification, target and data-server records, its notification proxies
// declared as the controller declares them; a client process holds a copy of
// that base whose tables number the same records (same Idents) the other way
// round, and receives the notifications through the copy. A number that
// travels as an Ident names the same record in the copy's numbering; one
// declared as a plain number arrives as the sender wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/netdonnees/FiltreCiblesCommandesModification.h"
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
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_NotificationsBaseUTIDeuxProcessus {

// What the client asks of the serving process: become a command target of
// its base, then have the base send one notification about records named by
// their Idents (the serving base numbers each record as its Ident).
struct IServiceNotifsBaseUTIServie : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C2B84E1-95D3-4F7A-B0E6-2A71D94C3E58}");
  virtual void DevenirCible() = 0;
  virtual void SupprimerNotification(int32_t AIdent) = 0;
  virtual void ModifierCibles(int32_t AIdentNotification, int32_t AIdentCibleAjoutee, int32_t AIdentCibleSupprimee) = 0;
  virtual void ChangerEtatServeur(int32_t AIdent, int32_t AEtat) = 0;
};
QL_SERVICE_INVOCABLE(IServiceNotifsBaseUTIServie, (DevenirCible), (SupprimerNotification, "AIdent"),
                     (ModifierCibles, "AIdentNotification, AIdentCibleAjoutee, AIdentCibleSupprimee"),
                     (ChangerEtatServeur, "AIdent, AEtat"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceNotifsBaseUTIServie)

namespace {

const std::vector<uint8_t> kCleCanalBaseUTI = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};
// The GUID bytes of who uses the data server, as the state notification
// carries them.
const std::vector<uint8_t> kUtiliseParServeur = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87,
                                                 0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F};
// Records both bases hold; the serving base also holds notification 3 and
// data server 3, which the copy does not know.
constexpr uint32_t kIdentsCommuns = 2;
constexpr uint32_t kIdentInconnuDeLaCopie = 3;

struct TExtremiteBaseUTI : test::TExtremiteInterlocuteur {
  TExtremiteBaseUTI(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles)
      : TExtremiteInterlocuteur(std::move(APoint), ARoles, test::AttenteProcessusInterlocuteurs(), kCleCanalBaseUTI) {}
};

// A user base on a real file, on AInterlocuteur: one notification per Ident,
// each with one target, and one data server per Ident, created with the
// Idents in the order AIdents gives (the first created gets number 1).
struct TBaseUTISurFichier {
  TBaseUTISurFichier(const IPtr<IInterlocuteur>& AInterlocuteur, const std::vector<uint32_t>& AIdents) {
    Base = Creer<tests::TInstanciateurBaseUTIFichierDeTest>()->Instancier();
    Fichier.Creer(*Base);
    Base->SetInterlocuteur(AInterlocuteur);
    TBaseXiUTI& xi = *Base->GetBaseUTI();
    Notifications = xi.GetTable<TXiNotificationApplicative>();
    Cibles = xi.GetTable<TXiCibleNotificationApplicative>();
    Serveurs = xi.GetTable<TXiServeurDonnees>();
    const IPtr<ITransactionBase> transaction = Base->DemarrerTransaction(false);
    // The user every target names.
    const uint32_t utilisateur =
        xi.GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"destinataire"));
    for (const uint32_t ident : AIdents) {
      const String texte = Utf8VersString(std::to_string(ident));
      Notifications->SetCompteurIdent(ident - 1);
      TypeNotificationApplicativeCP notification;
      const uint32_t numero = Notifications->CreerArticle(notification);
      Cibles->SetCompteurIdent(ident - 1);
      Cibles->CreerArticle(TypeCibleNotificationApplicative{0, numero, utilisateur, false});
      Serveurs->SetCompteurIdent(ident - 1);
      Serveurs->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(
          u"{00000000-0000-0000-0000-00000000000" + texte + u"}", u"Serveur" + texte));
    }
    transaction->Commit();
  }
  ~TBaseUTISurFichier() {
    Base->SetTransactionCourante(nullptr);
    // The proxies declared on the interlocutor hold it through their invokers.
    if (TGestionnaireInvocateursMultiplesCS* notifications = Base->GetBaseUTI()->GetGestionnaireInvocateursMultiples())
      if (Declaree) notifications->ViderListeProxies();
    Base->SetInterlocuteur(nullptr);
  }
  TBaseUTISurFichier(const TBaseUTISurFichier&) = delete;
  TBaseUTISurFichier& operator=(const TBaseUTISurFichier&) = delete;

  tests::TFichierProfilsDeTest Fichier;
  IPtr<TNetBaseUTI> Base;
  TXiNotificationApplicative* Notifications = nullptr;
  TXiCibleNotificationApplicative* Cibles = nullptr;
  TXiServeurDonnees* Serveurs = nullptr;
  bool Declaree = false;
};

class TServiceNotifsBaseUTIServie : public TImplemente<TServiceInvocable, IServiceNotifsBaseUTIServie> {
 public:
  TServiceNotifsBaseUTIServie(TListeProxiesServicesInvocables* AListe, TBaseUTISurFichier& ABase)
      : TImplemente(AListe), FBase(ABase) {}

  void DevenirCible() override { Cibles.Ajouter(FBase.Base->GetInterlocuteur()->GetIdAppelant()); }
  void SupprimerNotification(int32_t AIdent) override {
    Notifier<INotifNotificationApplicative>([&](INotifNotificationApplicative& ANotif) {
      ANotif.SurSuppressionNotification(static_cast<uint32_t>(AIdent));
    });
  }
  void ModifierCibles(int32_t AIdentNotification, int32_t AIdentCibleAjoutee, int32_t AIdentCibleSupprimee) override {
    const uint32_t ajoutees[] = {static_cast<uint32_t>(AIdentCibleAjoutee)};
    const uint32_t supprimees[] = {static_cast<uint32_t>(AIdentCibleSupprimee)};
    Notifier<INotifNotificationApplicative>([&](INotifNotificationApplicative& ANotif) {
      ANotif.SurModificationTableauCibles(static_cast<uint32_t>(AIdentNotification), ajoutees, supprimees);
    });
  }
  void ChangerEtatServeur(int32_t AIdent, int32_t AEtat) override {
    Notifier<INotifieurCSModificationDonneesRAMUTI>([&](INotifieurCSModificationDonneesRAMUTI& ANotif) {
      ANotif.SurModificationEtatServeurDonnees(static_cast<uint32_t>(AIdent), static_cast<TypeEtatServeur>(AEtat),
                                               kUtiliseParServeur);
    });
  }

  TCiblesCommandes Cibles;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceNotifsBaseUTIServie>(), kTousTypesClients, false));
  }

 private:
  // The serving base numbers each record as its Ident: what it sends is its
  // own numbers. Sent in a transaction, as a service of the base does.
  template <class I, class F>
  void Notifier(F AEnvoi) {
    const IPtr<ITransactionBase> transaction = FBase.Base->DemarrerTransaction(false);
    AEnvoi(*GestionnaireInvocateursDeBaseXi(*FBase.Base->GetBaseUTI()).GetInvocateur<I>()->template InvocateurDe<I>());
    transaction->Commit();
  }

  TBaseUTISurFichier& FBase;
};

// The serving process: its user base on its interlocutor, with the
// controller's notification declarations; the commands broadcast to the
// command targets. It tells its address and its interlocutor's identifier,
// and ends once its client has come and gone.
TEST(NotificationsBaseUTIDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  TExtremiteBaseUTI serveur(point, kRolesInterlocuteurBaseUTI);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  {
    std::vector<uint32_t> idents;
    for (uint32_t ident = 1; ident <= kIdentInconnuDeLaCopie; ++ident) idents.push_back(ident);
    TBaseUTISurFichier base(serveur.Interlocuteur, idents);
    for (const uint32_t ident : idents) {
      ASSERT_EQ(base.Notifications->ChercherNumeroParIdent(ident), ident);
      ASSERT_EQ(base.Cibles->ChercherNumeroParIdent(ident), ident);
      ASSERT_EQ(base.Serveurs->ChercherNumeroParIdent(ident), ident);
    }
    InstallerJournalisationCommandes(*base.Base, Creer<tests::TEcrivainTrans>(),
                                     Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
    DeclarerProxiesNotificationsBaseUTI(*base.Base->GetBaseUTI(), *base.Base);
    base.Declaree = true;
    auto service = CreerService<TServiceNotifsBaseUTIServie>(serveur.Interlocuteur->GetServices(), base);
    auto filtre = Creer<TFiltreCiblesCommandesModification>(service->Cibles);
    serveur.Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 60));
    serveur.Interlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(filtre));
    serveur.Arreter();
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// What the client's copy receives, in order: one line per notification.
class TAbonneCopieUTI
    : public TImplemente<TObjetInterfacable, INotifNotificationApplicative, INotifieurCSModificationDonneesRAMUTI> {
 public:
  TAbonneCopieUTI() : TImplemente(true) {}
  struct TRecu {
    String Methode;
    std::vector<uint32_t> Numeros;
    std::vector<uint8_t> Octets;
    bool operator==(const TRecu&) const = default;
  };
  void SurCreationNotificationApplicativeEnBase(uint32_t ANumero) override {
    Recus.push_back({u"Creation", {ANumero}, {}});
  }
  void SurMarquageLuPourCible(uint32_t ANumero) override { Recus.push_back({u"MarquageLu", {ANumero}, {}}); }
  void SurSuppressionNotification(uint32_t ANumero) override { Recus.push_back({u"Suppression", {ANumero}, {}}); }
  void SurSuppressionTableauCibles(std::span<const uint32_t> ANumeros) override {
    Recus.push_back({u"SuppressionCibles", {ANumeros.begin(), ANumeros.end()}, {}});
  }
  void SurModificationTableauCibles(uint32_t ANumero, std::span<const uint32_t> AAjoutees,
                                    std::span<const uint32_t> ASupprimees) override {
    std::vector<uint32_t> numeros{ANumero};
    numeros.insert(numeros.end(), AAjoutees.begin(), AAjoutees.end());
    numeros.insert(numeros.end(), ASupprimees.begin(), ASupprimees.end());
    Recus.push_back({u"ModificationCibles", numeros, {}});
  }
  void SurModificationEtatServeurDonnees(uint32_t ANumero, TypeEtatServeur AEtat,
                                         const std::vector<uint8_t>& AUtilisePar) override {
    Recus.push_back({u"EtatServeurDonnees", {ANumero, static_cast<uint32_t>(AEtat)}, AUtilisePar});
  }
  void SurModificationEtatServeurSecondaire(uint32_t ANumero, TypeEtatServeur AEtat,
                                            const std::vector<uint8_t>& AUtilisePar) override {
    Recus.push_back({u"EtatServeurSecondaire", {ANumero, static_cast<uint32_t>(AEtat)}, AUtilisePar});
  }
  std::vector<TRecu> Recus;
};

// The client process's side: the image of the serving interlocutor, its
// proxies loaded, and on it the copy of the user base whose records have the
// serving base's Idents numbered the other way round.
struct TClientUTI {
  TClientUTI(const std::string& AAdresse, const TGUID& AIdServeur)
      : Extremite(
            Creer<TPointDAttacheClientSocket>(*platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, AAdresse)),
            0x8) {
    Extremite.Interlocuteur->ActiverConnecteur(true);
    Connecte = Extremite.Pomper([&] { return !Extremite.Chiffres.empty() && Extremite.Image(AIdServeur); }, 60);
    if (!Connecte) return;
    Image = Extremite.Image(AIdServeur);
    Copie.emplace(Image, std::vector<uint32_t>{2, 1});
    // The descriptions read from the image find their tables by name in the
    // copy: the image serializes in the copy's context.
    Image->SetContexteSerialisation(Copie->Base->GetContexteSerialisation());
    InterlocuteurRouteur(Image).ChargerProxies(nullptr);
    TGestionNotificationsCommandesModifications::Installer(*Copie->Base);
    TGestionnaireInvocateursMultiplesCS& notifications = *Image->GetNotificationsCS();
    notifications.GetInvocateur<INotifNotificationApplicative>()->AjouterAbonne(IPtr<IInterface>(Abonne));
    notifications.GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->AjouterAbonne(IPtr<IInterface>(Abonne));
    Service = Image->GetServices()->GetService<IServiceNotifsBaseUTIServie>();
  }
  ~TClientUTI() {
    Service = nullptr;
    if (Image) Image->SetContexteSerialisation(nullptr);
    Copie.reset();
    Image = nullptr;
    Extremite.Arreter();
  }

  // Pumps until the copy has received ANombre notifications.
  bool AttendreRecus(size_t ANombre) {
    return Extremite.Pomper([&] { return Abonne->Recus.size() >= ANombre; }, 60);
  }

  TExtremiteBaseUTI Extremite;
  bool Connecte = false;
  IPtr<IInterlocuteur> Image;
  std::optional<TBaseUTISurFichier> Copie;
  IPtr<TAbonneCopieUTI> Abonne = Creer<TAbonneCopieUTI>();
  IPtr<IServiceNotifsBaseUTIServie> Service;
};

class NotificationsBaseUTIDeuxProcessus : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    Serveur = test::LancerRoleEnfant("NotificationsBaseUTIDeuxProcessusRole.DISABLED_RoleServeur");
    const std::optional<std::string> adresse = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> id = test::LigneRoleEnfant(*Serveur);
    ASSERT_TRUE(adresse && id);
    Client.emplace(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)));
    ASSERT_TRUE(Client->Connecte);
    ASSERT_TRUE(Client->Service);
    Client->Service->DevenirCible();
  }
  void TearDown() override {
    Client.reset();
    if (Serveur) {
      EXPECT_EQ(test::LigneRoleEnfant(*Serveur), "fin");
      EXPECT_EQ(Serveur->Attendre(), 0);
    }
    TServicesApplication::Finaliser();
  }

  std::unique_ptr<platform::TProcessusEnfant> Serveur;
  std::optional<TClientUTI> Client;
};

using TRecu = TAbonneCopieUTI::TRecu;

TEST_F(NotificationsBaseUTIDeuxProcessus, TheCopyNumbersTheSameRecordsTheOtherWayRound) {
  const TBaseUTISurFichier& copie = *Client->Copie;
  for (uint32_t ident = 1; ident <= kIdentsCommuns; ++ident) {
    SCOPED_TRACE(ident);
    EXPECT_EQ(copie.Notifications->ChercherNumeroParIdent(ident), kIdentsCommuns + 1 - ident);
    EXPECT_EQ(copie.Cibles->ChercherNumeroParIdent(ident), kIdentsCommuns + 1 - ident);
    EXPECT_EQ(copie.Serveurs->ChercherNumeroParIdent(ident), kIdentsCommuns + 1 - ident);
  }
  EXPECT_EQ(copie.Notifications->ChercherNumeroParIdent(kIdentInconnuDeLaCopie), 0u);
}

TEST_F(NotificationsBaseUTIDeuxProcessus, EachDescriptionReceivedCarriesTheUserBaseAuthorisationWord) {
  std::vector<TGUID> recues;
  for (const IPtr<IProxyServiceInvocable>& proxy : Client->Image->GetNotificationsCS()->TableauProxies(-1)) {
    auto* generique = dynamic_cast<TProxyGeneriqueServiceInvocable*>(proxy.Get());
    if (generique == nullptr ||
        generique->GetInfoService()->GetAutorisationsSpeciales() != kAutorisationsNotificationsBaseUTI)
      continue;
    recues.push_back(proxy->GetGuidService());
  }
  for (const TGUID& iid : {INotifNotificationApplicative::IID, INotifieurCSModificationDonneesRAMUTI::IID,
                           INotifieurCSChangementEtatServeursUTI::IID, INotifieurCSBesoinSynchroUTIBaseProduit::IID}) {
    SCOPED_TRACE(StringVersUtf8(iid.EnTexte()));
    EXPECT_EQ(std::count(recues.begin(), recues.end(), iid), 1);
  }
}

TEST_F(NotificationsBaseUTIDeuxProcessus, NumbersDeclaredAsIdentsNameTheSameRecordInTheCopy) {
  // The serving base sends its numbers 1 and 2; the copy numbers the same
  // records 2 and 1.
  Client->Service->SupprimerNotification(1);
  Client->Service->SupprimerNotification(2);
  Client->Service->ChangerEtatServeur(1, static_cast<int32_t>(ES_EnService));
  ASSERT_TRUE(Client->AttendreRecus(3));
  EXPECT_EQ(Client->Abonne->Recus,
            (std::vector<TRecu>{{u"Suppression", {2}, {}},
                                {u"Suppression", {1}, {}},
                                {u"EtatServeurDonnees", {2, ES_EnService}, kUtiliseParServeur}}));
}

TEST_F(NotificationsBaseUTIDeuxProcessus, TargetArrayChangesCarryTheSendersOwnNumbers) {
  Client->Service->ModifierCibles(1, 2, 1);
  ASSERT_TRUE(Client->AttendreRecus(1));
  EXPECT_EQ(Client->Abonne->Recus, (std::vector<TRecu>{{u"ModificationCibles", {1, 2, 1}, {}}}));
}

TEST_F(NotificationsBaseUTIDeuxProcessus, ANotificationNamingAnIdentTheCopyDoesNotKnowIsDroppedTheNextStillComes) {
  // The serializer refuses an Ident without article in the copy
  // (EExceptionArticleInexistant): that notification reaches nobody, the
  // copy and its connection go on, and the next one arrives translated.
  Client->Service->SupprimerNotification(static_cast<int32_t>(kIdentInconnuDeLaCopie));
  Client->Service->SupprimerNotification(2);
  ASSERT_TRUE(Client->AttendreRecus(1));
  EXPECT_EQ(Client->Abonne->Recus, (std::vector<TRecu>{{u"Suppression", {1}, {}}}));
  EXPECT_EQ(Client->Copie->Notifications->ChercherNumeroParIdent(2), 1u);
}

}  // namespace
}  // namespace ql::test_NotificationsBaseUTIDeuxProcessus

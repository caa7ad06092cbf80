// The two-factor service over a real user base, with the real notification
// service beside it: the mode and the PIN (the mode keeps the PIN, short PINs
// ignored), the PIN reset by an administrator (its temporary PIN, the devices
// it deletes, its notification, its refusal for a user without a PIN and its
// rollback as a whole), every change going or staying with its caller's
// transaction, the devices (created, renamed, moved to a new system
// identifier, deleted), the rights question of each operation under a
// recording right and under real sessions of administration clients, the
// declaration, and no PIN, typed or drawn, in the invocation journal or the
// debug output of calls made as a client makes them.
#include "controller/servicesuti/securite/ServiceGestionDoubleAuthentification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/logins/InstanciateurQuiAdministratif.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"
#include "data/bases/DeclProxyNotifBaseXi.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "data/tables/XiObj.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/base/Exception.h"
#include "framework/invocation/services/I_JournalInvocationsServices.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceGestionDoubleAuthentification {
namespace {

constexpr char16_t kDroitsInsuffisants[] = u"Droits insuffisants";
constexpr char16_t kPanneNotifications[] = u"panne des notifications";

// The real notification service, which fails once it has written when told
// to: what a failure after the notification looks like.
class TServiceNotificationFaillibleDeTest : public TServiceNotificationApplicative {
  QL_CLASSE(TServiceNotificationFaillibleDeTest, TServiceNotificationApplicative)

 public:
  TServiceNotificationFaillibleDeTest(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase, TNetBase* ANetBase,
                                      const bool* AEnPanne)
      : TServiceNotificationApplicative(AListe, ABase, ANetBase), FEnPanne(AEnPanne) {}

  void Creer(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree& ATitre,
             const TypeChaineChiffree& AMessage, TDateTime ADateExpiration, std::span<const uint32_t> ACiblesNotifApp,
             const TypeTableauContexteNotifApp& AContextesNotifApp, uint32_t& ANumeroCree) override {
    TServiceNotificationApplicative::Creer(AGenreNotifApp, ATitre, AMessage, ADateExpiration, ACiblesNotifApp,
                                           AContextesNotifApp, ANumeroCree);
    if (*FEnPanne) throw Exception(kPanneNotifications);
  }

 private:
  const bool* FEnPanne;
};

// A notification as its target reads it.
struct TNotificationClaire {
  TypeGenreNotificationApplicative Genre;
  String Titre;
  String Message;
  TDateTime Expiration;
  std::vector<uint32_t> Cibles;
  size_t Contextes;
  bool operator==(const TNotificationClaire&) const = default;
};

void PrintTo(const TNotificationClaire& A, std::ostream* AFlux) {
  *AFlux << test::TexteArgument(A.Genre) << " \"" << StringVersUtf8(A.Titre) << "\" \"" << StringVersUtf8(A.Message)
         << "\" " << A.Expiration << " cibles=" << test::TexteArgument(std::span<const uint32_t>(A.Cibles))
         << " contextes=" << A.Contextes;
}

// Public members: the tables of cases reach them through a reference.
class ServiceGestionDoubleAuthentification : public ::testing::Test {
 public:
  ServiceGestionDoubleAuthentification() {
    DeclarerProxiesNotificationsBaseUTI(*Banc.Base, dynamic_cast<TNetBaseTrans&>(*Banc.NetBase));
    static_cast<void>(CreerService<TServiceNotificationFaillibleDeTest>(Banc.Services, Banc.Base, Banc.NetBase.Get(),
                                                                       &NotificationsEnPanne));
    Service = CreerService<TServiceGestionDoubleAuthentification>(Banc.Services, Banc.Base, Banc.NetBase.Get());
    Service->SetHorloge([this] { return Heure; });
    Martin = Banc.CreerUtilisateur(u"Martin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    Dupont = Banc.CreerUtilisateur(u"Dupont");
    Durand = Banc.CreerUtilisateur(u"Durand");
    SessionDroitEnregistreur();
  }
  ~ServiceGestionDoubleAuthentification() override {
    Service = nullptr;
    GestionnaireInvocateursDeBaseXi(*Banc.Base).ViderListeProxies();
  }

  // A session whose account-security right is Droit, with the application's
  // right over notifications.
  void SessionDroitEnregistreur() {
    Banc.OuvrirSession({.GestionSecurite = Droit})
        ->AjouterExtension(IDroitGestionNotifsApplicatives::IID, Creer<TDroitGestionNotifsApplicativesApplication>());
  }
  // The session of the user logged in from an administration client, with
  // the rights the controller's filler gives.
  void SessionAdministrationDe(uint32_t AUtilisateur) {
    TCreationSessionUtilisateur creation;
    creation.Genre = gsClientExecutable;
    creation.Qui =
        std::make_unique<TQuiUTI>(Gestion, static_cast<int32_t>(Banc.Utilisateurs().GetIdent(AUtilisateur)));
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    Creer<TRemplisseurSessionAdministratifBaseUTIKX>(Gestion)->RemplirSession(session);
    Banc.Accesseur->Session = session;
  }

  IFournisseurChiffreurs& Fournisseur() const { return Banc.Base->GetFournisseurChiffreurs(); }
  TypeChaineChiffree Chiffre(StringView ATexte) const { return ChiffrerChaine(ATexte, Fournisseur()); }
  TypeChaineChiffreeSensible PIN(StringView ATexte) const { return ChiffrerChaineSensible(ATexte, Fournisseur()); }
  TDateTime Maintenant() const { return HorodatageUtcMsEnDateTime(Heure, false); }

  TypeGestionDoubleAuthentification DoubleAuth(uint32_t AUtilisateur) const {
    return Banc.Utilisateur(AUtilisateur).GestionDoubleAuthentification;
  }
  bool VerifierPIN(uint32_t AUtilisateur, StringView APIN) const {
    return DoubleAuth(AUtilisateur).VerifierCodePIN(TypeMotDePasseOffusque(APIN), Fournisseur());
  }
  // A user in mode MGDA_SaisieCodePIN with that PIN, written straight into
  // the table.
  void DonnerPIN(uint32_t AUtilisateur, StringView APIN) {
    TypeUtilisateur utilisateur = Banc.Utilisateur(AUtilisateur);
    utilisateur.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(APIN), Fournisseur(), false);
    Banc.Utilisateurs().ModifierArticle(AUtilisateur, utilisateur);
  }
  void DonnerMode(uint32_t AUtilisateur, TypeModeGestionDoubleAuthentification AMode) {
    TypeUtilisateur utilisateur = Banc.Utilisateur(AUtilisateur);
    utilisateur.GestionDoubleAuthentification.Mode = AMode;
    Banc.Utilisateurs().ModifierArticle(AUtilisateur, utilisateur);
  }

  TXiSourceConnexionConnue& Sources() const { return *Banc.Base->GetTable<TXiSourceConnexionConnue>(); }
  // A device written straight into the table, dated a day ago.
  uint32_t Appareil(uint32_t AUtilisateur, TypeGenreSourceConnexion AGenre, StringView ASysteme, StringView ASaisi,
                    StringView AIdentifiant) {
    TypeSourceConnexionConnue source;
    source.NumeroUtilisateur = AUtilisateur;
    source.Genre = AGenre;
    source.LibelleSysteme = Chiffre(ASysteme);
    source.LibelleSaisi = Chiffre(ASaisi);
    source.IdentifiantSysteme = Chiffre(AIdentifiant);
    source.DatePremiereConnexion = Maintenant() - 1;
    source.DateDerniereConnexion = Maintenant() - 1;
    return Sources().CreerArticle(source);
  }
  // Every device, in number order: "user kind system|typed|identifier
  // first-connection last-connection", the dates in days from now.
  std::vector<std::string> Appareils() const {
    std::vector<std::string> appareils;
    for (const uint32_t numero : Sources().GetNumerosArticles()) {
      const TypeSourceConnexionConnue& s = *Sources().Contenu(numero);
      appareils.push_back(std::to_string(s.NumeroUtilisateur) + " " + test::TexteArgument(s.Genre) + " " +
                          StringVersUtf8(DechiffrerChaine(s.LibelleSysteme, Fournisseur())) + "|" +
                          StringVersUtf8(DechiffrerChaine(s.LibelleSaisi, Fournisseur())) + "|" +
                          StringVersUtf8(DechiffrerChaine(s.IdentifiantSysteme, Fournisseur())) + " " +
                          std::to_string(s.DatePremiereConnexion - Maintenant()) + " " +
                          std::to_string(s.DateDerniereConnexion - Maintenant()));
    }
    return appareils;
  }
  std::string AppareilAttendu(uint32_t AUtilisateur, TypeGenreSourceConnexion AGenre, const char* ATextes,
                              int AJours) const {
    const std::string jours = std::to_string(static_cast<double>(AJours));
    return std::to_string(AUtilisateur) + " " + test::TexteArgument(AGenre) + " " + ATextes + " " + jours + " " +
           jours;
  }
  void ViderAppareils() { Sources().ViderTable(); }

  std::vector<TNotificationClaire> Notifications() const {
    std::vector<TNotificationClaire> notifications;
    const auto& cibles = *Banc.Base->GetTable<TXiCibleNotificationApplicative>();
    for (const uint32_t numero : Banc.Base->GetTable<TXiNotificationApplicative>()->GetNumerosArticles()) {
      const TypeNotificationApplicativeCP& n = *Banc.Base->GetTable<TXiNotificationApplicative>()->Contenu(numero);
      std::vector<uint32_t> utilisateurs;
      for (const uint32_t cible : cibles.GetNumerosParNotification(numero))
        utilisateurs.push_back(cibles.Contenu(cible)->NumeroUtilisateur);
      notifications.push_back(
          {n.GenreNotifApp, DechiffrerChaine(n.Titre, Fournisseur()), DechiffrerChaine(n.Message, Fournisseur()),
           n.DateExpiration, utilisateurs,
           Banc.Base->GetTable<TXiContexteNotificationApplicative>()->GetNumerosParNotification(numero).size()});
    }
    return notifications;
  }
  TNotificationClaire NotificationReinitialisation(uint32_t AUtilisateur) const {
    return {GNotifApp_Securite,
            u"Réinitialisation code PIN",
            u"Un administrateur a réinitialisé votre code PIN. Veuillez le personnaliser dans la gestion de votre "
            u"compte.",
            Maintenant() + 7,
            {AUtilisateur},
            0};
  }

  // What the operations may change: every user's two-factor record as
  // stored, every device, every notification.
  std::string Etat() const {
    std::string etat;
    for (const uint32_t numero : Banc.Utilisateurs().GetNumerosArticles()) {
      const TypeGestionDoubleAuthentification d = DoubleAuth(numero);
      etat += std::to_string(numero) + ":" + test::TexteArgument(d.Mode) + (d.Temporaire_ ? "T" : "-") +
              std::to_string(d.EmpreinteCodePIN.ValeurChiffree().size()) + "/" +
              std::string(d.EmpreinteCodePIN.ValeurChiffree().begin(), d.EmpreinteCodePIN.ValeurChiffree().end()) +
              "\n";
    }
    for (const std::string& appareil : Appareils()) etat += appareil + "\n";
    return etat + std::to_string(Notifications().size()) + " notifications";
  }

  test::TBancUtilisateursDeTest Banc;
  IPtr<IGestionBaseUtilisateurs> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);
  IPtr<test::TDroitGestionSecuriteUTIDeTest> Droit = Creer<test::TDroitGestionSecuriteUTIDeTest>();
  int64_t Heure = test::HorodatageUtc(2026, 3, 2, 9, 30);
  bool NotificationsEnPanne = false;
  IPtr<TServiceGestionDoubleAuthentification> Service;
  uint32_t Martin = 0;
  uint32_t Dupont = 0;
  uint32_t Durand = 0;
};

// ---- Mode and PIN

TEST_F(ServiceGestionDoubleAuthentification, ModifierModeSetsTheModeAndKeepsThePIN) {
  DonnerPIN(Dupont, u"2468");
  const TypeChaineChiffreeSensible empreinte = DoubleAuth(Dupont).EmpreinteCodePIN;
  for (const TypeModeGestionDoubleAuthentification mode :
       {MGDA_Inactive, MGDA_NotificationSeulement, MGDA_PasEncoreChoisi, MGDA_SaisieCodePIN}) {
    SCOPED_TRACE(test::TexteArgument(mode));
    Service->ModifierMode(Dupont, mode);
    EXPECT_EQ(DoubleAuth(Dupont).Mode, mode);
    EXPECT_EQ(DoubleAuth(Dupont).EmpreinteCodePIN, empreinte);
    EXPECT_TRUE(VerifierPIN(Dupont, u"2468"));
  }
  EXPECT_FALSE(
      MessageLeve<EExceptionArticleInexistant>([&] { Service->ModifierMode(Durand + 50, MGDA_Inactive); }).empty());
}

TEST_F(ServiceGestionDoubleAuthentification, AffecterCodePINIgnoresPINsOfThreeCharactersOrFewer) {
  struct TCas {
    const char16_t* PIN;
    bool Affecte;
  };
  const TCas cas[] = {{u"", false},      {u"7", false},      {u"739", false},   {u"  73  ", false},
                      {u"7391", true},   {u" 7391 ", true},  {u"Été-2026", true}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.PIN));
    DonnerMode(Dupont, MGDA_Inactive);
    DonnerPIN(Durand, u"1111");
    const std::string avant = Etat();
    Service->AffecterCodePIN(Dupont, PIN(c.PIN));
    // A PIN too short to count raises nothing, even for a user who is not.
    Service->AffecterCodePIN(Durand + 50, PIN(c.Affecte ? u"" : c.PIN));
    if (!c.Affecte) {
      EXPECT_EQ(Etat(), avant);
      continue;
    }
    EXPECT_EQ(DoubleAuth(Dupont).Mode, MGDA_SaisieCodePIN);
    EXPECT_FALSE(DoubleAuth(Dupont).Temporaire_);
    EXPECT_TRUE(VerifierPIN(Dupont, c.PIN));
    EXPECT_FALSE(VerifierPIN(Dupont, u"1111"));
    EXPECT_TRUE(VerifierPIN(Durand, u"1111"));
  }
}

// ---- PIN reset

TEST_F(ServiceGestionDoubleAuthentification, ReInitialiserCodePINDrawsATemporaryPINDeletesTheDevicesAndNotifies) {
  for (const bool effacer : {true, false}) {
    SCOPED_TRACE(effacer);
    ViderAppareils();
    DonnerPIN(Dupont, u"2468");
    Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
    Appareil(Dupont, GSC_ApplicationMobile, u"Android", u"Téléphone", u"id-2");
    Appareil(Durand, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
    const std::vector<std::string> appareils = Appareils();
    const size_t notifications = Notifications().size();

    const TypeMotDePasseOffusque temporaire = Service->ReInitialiserCodePIN(Dupont, effacer);
    const String clair = temporaire.GetValeur();
    ASSERT_EQ(clair.size(), 6u);
    EXPECT_EQ(clair.find_first_not_of(u"23456789"), String::npos) << StringVersUtf8(clair);
    EXPECT_TRUE(VerifierPIN(Dupont, clair));
    EXPECT_FALSE(VerifierPIN(Dupont, u"2468"));
    EXPECT_TRUE(DoubleAuth(Dupont).Temporaire_);
    EXPECT_EQ(DoubleAuth(Dupont).Mode, MGDA_SaisieCodePIN);
    EXPECT_EQ(Appareils(), effacer ? std::vector<std::string>{appareils[2]} : appareils);
    ASSERT_EQ(Notifications().size(), notifications + 1);
    EXPECT_EQ(Notifications().back(), NotificationReinitialisation(Dupont));
  }
  EXPECT_EQ(Droit->Questions, (std::vector<std::string>{
                                  "PeutReinitialiserSecurite",
                                  "PeutModifierIdentification " + std::to_string(Dupont),
                                  "PeutModifierIdentification " + std::to_string(Dupont),
                                  "PeutReinitialiserSecurite",
                              }));
}

TEST_F(ServiceGestionDoubleAuthentification, ReInitialiserCodePINOnAUserWithoutDevicesOnlyResetsAndNotifies) {
  DonnerPIN(Dupont, u"2468");
  Appareil(Durand, GSC_ClientLourd, u"Poste", u"Salle 12", u"id-9");
  const std::vector<std::string> appareils = Appareils();
  static_cast<void>(Service->ReInitialiserCodePIN(Dupont, true));
  EXPECT_TRUE(DoubleAuth(Dupont).Temporaire_);
  EXPECT_EQ(Appareils(), appareils);
  EXPECT_EQ(Notifications(), std::vector<TNotificationClaire>{NotificationReinitialisation(Dupont)});
  EXPECT_EQ(Droit->Questions, std::vector<std::string>{"PeutReinitialiserSecurite"});
}

TEST_F(ServiceGestionDoubleAuthentification, ReInitialiserCodePINIsRefusedToAUserWhoDidNotChooseAPIN) {
  for (const TypeModeGestionDoubleAuthentification mode :
       {MGDA_PasEncoreChoisi, MGDA_Inactive, MGDA_NotificationSeulement}) {
    SCOPED_TRACE(test::TexteArgument(mode));
    DonnerPIN(Dupont, u"2468");
    DonnerMode(Dupont, mode);
    ViderAppareils();
    Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
    const std::string avant = Etat();
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(Service->ReInitialiserCodePIN(Dupont, true)); }),
              u"La réinitialisation du code PIN est impossible car cet utilisateur n'a pas choisi la stratégie de "
              u"saisie d'un code PIN.");
    EXPECT_EQ(Etat(), avant);
  }
}

TEST_F(ServiceGestionDoubleAuthentification, AFailureDuringTheResetUndoesThePINTheDeletionsAndTheNotification) {
  struct TCas {
    const char* Nom;
    std::function<void(ServiceGestionDoubleAuthentification&)> Preparer;
    String Message;
  };
  const TCas cas[] = {
      // A device's deletion is refused once the PIN is written.
      {"deletion refused", [](ServiceGestionDoubleAuthentification& F) { F.Droit->Refuses = {F.Dupont}; },
       kDroitsInsuffisants},
      // The notification fails once written, after the deletions.
      {"notification failed", [](ServiceGestionDoubleAuthentification& F) { F.NotificationsEnPanne = true; },
       kPanneNotifications},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    ViderAppareils();
    Droit->Refuses.clear();
    NotificationsEnPanne = false;
    DonnerPIN(Dupont, u"2468");
    Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
    Appareil(Dupont, GSC_ClientLourd, u"Poste", u"Salle 12", u"id-2");
    c.Preparer(*this);
    const std::string avant = Etat();
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(Service->ReInitialiserCodePIN(Dupont, true)); }), c.Message);
    EXPECT_EQ(Etat(), avant);
    EXPECT_TRUE(VerifierPIN(Dupont, u"2468"));
  }
}

// What a caller does in a transaction of its own (the account-securing
// service, the deletion of a user) goes or stays with it.
TEST_F(ServiceGestionDoubleAuthentification, EveryChangeBelongsToTheCallersTransaction) {
  DonnerPIN(Dupont, u"2468");
  const uint32_t bureau = Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
  Appareil(Dupont, GSC_ClientLourd, u"Poste", u"Salle 12", u"id-2");
  const std::string avant = Etat();
  for (const bool valider : {false, true}) {
    SCOPED_TRACE(valider);
    const IPtr<ITransactionBase> transaction = Banc.Base->DemarrerTransaction(false);
    Service->AffecterCodePIN(Dupont, PIN(u"97531"));
    Service->CreerSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"Edge"), Chiffre(u"Salon"), Chiffre(u"id-3"));
    Service->RenommerSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"id-3"), Chiffre(u"Cuisine"));
    Service->ModifierSourceConnexionConnue(Dupont, GSC_ClientLourd, Chiffre(u"Salle 12"), Chiffre(u"Poste"),
                                           Chiffre(u"id-4"));
    Service->SupprimerSourceConnexionConnue(bureau);
    const String temporaire = Service->ReInitialiserCodePIN(Dupont, false).GetValeur();
    Service->ModifierMode(Dupont, MGDA_Inactive);
    if (!valider) {
      transaction->Rollback();
      EXPECT_EQ(Etat(), avant);
      continue;
    }
    transaction->Commit();
    EXPECT_EQ(DoubleAuth(Dupont).Mode, MGDA_Inactive);
    EXPECT_TRUE(VerifierPIN(Dupont, temporaire));
    EXPECT_EQ(Appareils(), (std::vector<std::string>{
                               AppareilAttendu(Dupont, GSC_ClientLourd, "Poste|Salle 12|id-4", 0),
                               AppareilAttendu(Dupont, GSC_Navigateur, "Edge|Cuisine|id-3", 0)}));
    EXPECT_EQ(Notifications(), std::vector<TNotificationClaire>{NotificationReinitialisation(Dupont)});
  }
}

// ---- Devices

TEST_F(ServiceGestionDoubleAuthentification, CreerSourceConnexionConnueKeepsTheTextsAsGivenAndDatesThemNow) {
  Service->CreerSourceConnexionConnue(Dupont, GSC_ApplicationMobile, Chiffre(u"Android 14"), Chiffre(u"Téléphone"),
                                      Chiffre(u"id-1"));
  // An empty typed label creates nothing.
  Service->CreerSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"Firefox"), Chiffre(u""), Chiffre(u"id-2"));
  Service->CreerSourceConnexionConnue(Durand, GSC_Navigateur, Chiffre(u"Firefox"), Chiffre(u"Bureau"),
                                      Chiffre(u"id-1"));
  EXPECT_EQ(Appareils(), (std::vector<std::string>{
                             AppareilAttendu(Dupont, GSC_ApplicationMobile, "Android 14|Téléphone|id-1", 0),
                             AppareilAttendu(Durand, GSC_Navigateur, "Firefox|Bureau|id-1", 0)}));
}

TEST_F(ServiceGestionDoubleAuthentification, RenommerSourceConnexionConnueChangesOnlyTheTypedLabelOfTheUsersDevice) {
  Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
  Appareil(Durand, GSC_Navigateur, u"Firefox", u"Bureau", u"id-2");
  Service->RenommerSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"id-1"), Chiffre(u"Maison"));
  // An empty typed label changes nothing, even where nothing matches.
  Service->RenommerSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"id-1"), Chiffre(u""));
  Service->RenommerSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"inconnu"), Chiffre(u""));
  const std::vector<std::string> attendus{AppareilAttendu(Dupont, GSC_Navigateur, "Firefox|Maison|id-1", -1),
                                          AppareilAttendu(Durand, GSC_Navigateur, "Firefox|Bureau|id-2", -1)};
  EXPECT_EQ(Appareils(), attendus);

  // No device of that user and kind has the identifier.
  const std::function<void()> inconnus[] = {
      [&] { Service->RenommerSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"id-3"), Chiffre(u"X")); },
      [&] { Service->RenommerSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"id-2"), Chiffre(u"X")); },
      [&] { Service->RenommerSourceConnexionConnue(Dupont, GSC_ClientLourd, Chiffre(u"id-1"), Chiffre(u"X")); },
  };
  for (const auto& appel : inconnus) {
    EXPECT_FALSE(MessageLeve<EExceptionArticleInexistant>(appel).empty());
    EXPECT_EQ(Appareils(), attendus);
  }
}

TEST_F(ServiceGestionDoubleAuthentification, ModifierSourceConnexionConnueMatchesBothLabelsAndRestartsBothDates) {
  Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
  Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Maison", u"id-2");
  Service->ModifierSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"Maison"), Chiffre(u"Firefox"),
                                         Chiffre(u"id-3"));
  Service->ModifierSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u""), Chiffre(u"Firefox"),
                                         Chiffre(u"id-4"));
  const std::vector<std::string> attendus{AppareilAttendu(Dupont, GSC_Navigateur, "Firefox|Bureau|id-1", -1),
                                          AppareilAttendu(Dupont, GSC_Navigateur, "Firefox|Maison|id-3", 0)};
  EXPECT_EQ(Appareils(), attendus);

  // Labels that no device of that user and kind has together.
  const std::function<void()> inconnus[] = {
      [&] {
        Service->ModifierSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"Salon"), Chiffre(u"Firefox"),
                                               Chiffre(u"id-5"));
      },
      [&] {
        Service->ModifierSourceConnexionConnue(Dupont, GSC_Navigateur, Chiffre(u"Maison"), Chiffre(u"Chrome"),
                                               Chiffre(u"id-5"));
      },
      [&] {
        Service->ModifierSourceConnexionConnue(Durand, GSC_Navigateur, Chiffre(u"Maison"), Chiffre(u"Firefox"),
                                               Chiffre(u"id-5"));
      },
  };
  for (const auto& appel : inconnus) {
    EXPECT_FALSE(MessageLeve<EExceptionArticleInexistant>(appel).empty());
    EXPECT_EQ(Appareils(), attendus);
  }
}

TEST_F(ServiceGestionDoubleAuthentification, SupprimerSourceConnexionConnueAsksAboutTheOwnerOfTheDevice) {
  const uint32_t bureau = Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
  Appareil(Durand, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
  Service->SupprimerSourceConnexionConnue(bureau);
  EXPECT_EQ(Appareils(),
            std::vector<std::string>{AppareilAttendu(Durand, GSC_Navigateur, "Firefox|Bureau|id-1", -1)});
  EXPECT_EQ(Droit->Questions, std::vector<std::string>{"PeutModifierIdentification " + std::to_string(Dupont)});
  EXPECT_FALSE(MessageLeve<EExceptionArticleInexistant>([&] { Service->SupprimerSourceConnexionConnue(bureau); })
                   .empty());
}

// ---- Rights

// Each operation with the question it asks; under a refusing right it
// raises and changes nothing, and without the right it raises before it
// reads anything.
TEST_F(ServiceGestionDoubleAuthentification, EachOperationAsksItsQuestionAndARefusalChangesNothing) {
  DonnerPIN(Dupont, u"2468");
  const uint32_t bureau = Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
  const std::string gerer = "PeutGererSecuriteCompte " + std::to_string(Dupont);
  struct TCas {
    const char* Nom;
    std::function<void(uint32_t AUtilisateur, uint32_t ASource)> Appeler;
    std::string Question;
  };
  const TCas cas[] = {
      {"ModifierMode", [&](uint32_t U, uint32_t) { Service->ModifierMode(U, MGDA_Inactive); }, gerer},
      {"AffecterCodePIN", [&](uint32_t U, uint32_t) { Service->AffecterCodePIN(U, PIN(u"13579")); }, gerer},
      {"ReInitialiserCodePIN",
       [&](uint32_t U, uint32_t) { static_cast<void>(Service->ReInitialiserCodePIN(U, false)); },
       "PeutReinitialiserSecurite"},
      {"CreerSourceConnexionConnue",
       [&](uint32_t U, uint32_t) {
         Service->CreerSourceConnexionConnue(U, GSC_Navigateur, Chiffre(u"Edge"), Chiffre(u"Salon"), Chiffre(u"id-2"));
       },
       gerer},
      {"RenommerSourceConnexionConnue",
       [&](uint32_t U, uint32_t) {
         Service->RenommerSourceConnexionConnue(U, GSC_Navigateur, Chiffre(u"id-1"), Chiffre(u"Maison"));
       },
       gerer},
      {"ModifierSourceConnexionConnue",
       [&](uint32_t U, uint32_t) {
         Service->ModifierSourceConnexionConnue(U, GSC_Navigateur, Chiffre(u"Bureau"), Chiffre(u"Firefox"),
                                                Chiffre(u"id-2"));
       },
       gerer},
      {"SupprimerSourceConnexionConnue", [&](uint32_t, uint32_t S) { Service->SupprimerSourceConnexionConnue(S); },
       "PeutModifierIdentification " + std::to_string(Dupont)},
  };
  const std::string avant = Etat();
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Droit->Questions.clear();
    Droit->Refuses = {Dupont};
    Droit->Reinitialiser = false;
    SessionDroitEnregistreur();
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { c.Appeler(Dupont, bureau); }), kDroitsInsuffisants);
    EXPECT_EQ(Droit->Questions, std::vector<std::string>{c.Question});
    EXPECT_EQ(Etat(), avant);

    // Without the right, a user or device that does not exist is not even
    // looked for.
    Banc.Accesseur->Session = TSessionUtilisateur::Creer({});
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { c.Appeler(Durand + 50, bureau + 50); }),
              kDroitsInsuffisants);
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { c.Appeler(Dupont, bureau); }), kDroitsInsuffisants);
    EXPECT_EQ(Etat(), avant);
  }
}

// Under real sessions of administration clients: a user manages his own
// settings and devices only; a potential base administrator also resets
// others' PINs and deletes their devices, but does not change their
// settings.
TEST_F(ServiceGestionDoubleAuthentification, UsersActOnTheirOwnAccountAndAdministratorsResetOthers) {
  struct TCas {
    const char* Nom;
    uint32_t ServiceGestionDoubleAuthentification::*Acteur;
    std::function<void(ServiceGestionDoubleAuthentification&)> Appeler;
    bool Permis;
  };
  const TCas cas[] = {
      {"own mode", &ServiceGestionDoubleAuthentification::Dupont,
       [](auto& F) { F.Service->ModifierMode(F.Dupont, MGDA_Inactive); }, true},
      {"another's mode", &ServiceGestionDoubleAuthentification::Dupont,
       [](auto& F) { F.Service->ModifierMode(F.Durand, MGDA_Inactive); }, false},
      {"administrator, another's mode", &ServiceGestionDoubleAuthentification::Martin,
       [](auto& F) { F.Service->ModifierMode(F.Dupont, MGDA_Inactive); }, false},
      {"own PIN", &ServiceGestionDoubleAuthentification::Dupont,
       [](auto& F) { F.Service->AffecterCodePIN(F.Dupont, F.PIN(u"97531")); }, true},
      {"administrator, another's PIN", &ServiceGestionDoubleAuthentification::Martin,
       [](auto& F) { F.Service->AffecterCodePIN(F.Dupont, F.PIN(u"97531")); }, false},
      {"own device", &ServiceGestionDoubleAuthentification::Dupont,
       [](auto& F) {
         F.Service->CreerSourceConnexionConnue(F.Dupont, GSC_Navigateur, F.Chiffre(u"Edge"), F.Chiffre(u"Salon"),
                                               F.Chiffre(u"id-2"));
       },
       true},
      {"another's device", &ServiceGestionDoubleAuthentification::Martin,
       [](auto& F) {
         F.Service->RenommerSourceConnexionConnue(F.Dupont, GSC_Navigateur, F.Chiffre(u"id-1"), F.Chiffre(u"X"));
       },
       false},
      {"own PIN reset", &ServiceGestionDoubleAuthentification::Dupont,
       [](auto& F) { static_cast<void>(F.Service->ReInitialiserCodePIN(F.Dupont, true)); }, false},
      {"administrator, PIN reset", &ServiceGestionDoubleAuthentification::Martin,
       [](auto& F) { static_cast<void>(F.Service->ReInitialiserCodePIN(F.Dupont, true)); }, true},
      {"own device deleted", &ServiceGestionDoubleAuthentification::Dupont,
       [](auto& F) { F.Service->SupprimerSourceConnexionConnue(F.Sources().GetNumerosParUtilisateur(F.Dupont)[0]); },
       true},
      {"another's device deleted", &ServiceGestionDoubleAuthentification::Durand,
       [](auto& F) { F.Service->SupprimerSourceConnexionConnue(F.Sources().GetNumerosParUtilisateur(F.Dupont)[0]); },
       false},
      {"administrator, another's device deleted", &ServiceGestionDoubleAuthentification::Martin,
       [](auto& F) { F.Service->SupprimerSourceConnexionConnue(F.Sources().GetNumerosParUtilisateur(F.Dupont)[0]); },
       true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    ViderAppareils();
    DonnerPIN(Dupont, u"2468");
    Appareil(Dupont, GSC_Navigateur, u"Firefox", u"Bureau", u"id-1");
    SessionAdministrationDe(this->*c.Acteur);
    const std::string avant = Etat();
    if (c.Permis) {
      c.Appeler(*this);
      EXPECT_NE(Etat(), avant);
    } else {
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { c.Appeler(*this); }), kDroitsInsuffisants);
      EXPECT_EQ(Etat(), avant);
    }
  }
}

// ---- Declaration

TEST_F(ServiceGestionDoubleAuthentification, TheProxyIsSynchronousForEveryClientAndCarriesTheNumbersOfTheirTables) {
  const IPtr<IProxyServiceInvocable> proxy = Banc.Services->GetProxy(IServiceGestionDoubleAuthentification::IID);
  ASSERT_TRUE(proxy);
  EXPECT_FALSE(proxy->GetAsynchronePossible());
  EXPECT_EQ(proxy->GetTypesClients(), kTousTypesClients);
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*proxy).GetInfoService();
  TXiClientServeur_* utilisateurs = &Banc.Utilisateurs();
  struct TCas {
    const char16_t* Methode;
    const char16_t* Chemin;
    TXiClientServeur_* Table;
  };
  const TCas cas[] = {
      {u"ModifierMode", u"ANumeroUtilisateur", utilisateurs},
      {u"AffecterCodePIN", u"ANumeroUtilisateur", utilisateurs},
      {u"ReInitialiserCodePIN", u"ANumeroUtilisateur", utilisateurs},
      {u"CreerSourceConnexionConnue", u"ANumeroUtilisateur", utilisateurs},
      {u"RenommerSourceConnexionConnue", u"ANumeroUtilisateur", utilisateurs},
      {u"ModifierSourceConnexionConnue", u"ANumeroUtilisateur", utilisateurs},
      {u"SupprimerSourceConnexionConnue", u"ANumeroSource", &Sources()},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Methode));
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(c.Methode)->ParametreDeChemin(c.Chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    EXPECT_EQ(numeros->GetTable(), c.Table);
  }
}

// ---- Secrets

// The serving side's invocation journal, its lines kept in a memory journal
// as the journal file would hold them.
class TJournalInvocationsDoubleAuthDeTest : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  explicit TJournalInvocationsDoubleAuthDeTest(IPtr<tests::TJournalMemoire> AJournal)
      : TImplemente(true), FJournal(std::move(AJournal)) {}
  void TracerInvocation(StringView ANomService, StringView ANomMethode) override {
    FJournal->Ecrire(String(ANomService) + u"." + String(ANomMethode));
  }
  void TracerException(const std::exception& AException, const TGUID& AGuidService, int32_t, uint32_t) override {
    FJournal->Ecrire(NomClasseException(AException) + u" " + AGuidService.EnTexte() + u" " +
                     MessageException(AException));
  }
  void TracerInformation(StringView AInformation) override { FJournal->Ecrire(AInformation); }

 private:
  IPtr<tests::TJournalMemoire> FJournal;
};

// Calls made as a client makes them, over the in-process connection: the
// PINs given and the temporary PINs drawn appear neither in the serving
// side's invocation journal nor in the debug output, on success or failure.
TEST_F(ServiceGestionDoubleAuthentification, NoPINReachesTheJournalOrTheDebugOutput) {
  // The stored forms of the tables, by which the client finds the tables of
  // the numbers it sends.
  Banc.NetBase->SetVersionDonnees(TypeVersion::Create({10, 0, 0, 1}), false);
  if (!Banc.Services->ProxyRecense(IServiceGestionProxies::IID))
    CreerService<TServiceGestionProxies>(Banc.Services, IPtr<IGestionDonneesAnnexes>());
  const IPtr<tests::TJournalMemoire> journal = Creer<tests::TJournalMemoire>();
  Banc.Services->FJournalInvocations = Creer<TJournalInvocationsDoubleAuthDeTest>(journal);
  const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, Banc.Services);
  connexion->CoteAppelant().SetContexteSerialisation(Banc.NetBase->GetContexteSerialisation());
  connexion->CoteServeur().SetContexteSerialisation(Banc.NetBase->GetContexteSerialisation());
  TListeProxiesServicesInvocables proxies;
  connexion->ChargerProxies(proxies);
  IPtr<IServiceGestionDoubleAuthentification> client = proxies.GetService<IServiceGestionDoubleAuthentification>();
  ASSERT_TRUE(client);

  std::vector<String> secrets{u"PIN-Choisi-7391", u"Second-PIN-8264"};
  const auto essayer = [](auto&& AAppel) {
    try {
      AAppel();
    } catch (const std::exception&) {
    }
  };
  testing::internal::CaptureStderr();
  client->AffecterCodePIN(Dupont, PIN(secrets[0]));
  for (int i = 0; i < 3; ++i) secrets.push_back(client->ReInitialiserCodePIN(Dupont, true).GetValeur());
  // Failures: an unknown user, a failed notification, a refused right.
  essayer([&] { client->AffecterCodePIN(Durand + 50, PIN(secrets[1])); });
  NotificationsEnPanne = true;
  essayer([&] { static_cast<void>(client->ReInitialiserCodePIN(Dupont, true)); });
  Droit->Refuses = {Dupont};
  essayer([&] { client->AffecterCodePIN(Dupont, PIN(secrets[1])); });
  const std::string sortieErreur = testing::internal::GetCapturedStderr();
  client = nullptr;
  proxies.Vider();
  Banc.Services->FJournalInvocations = nullptr;

  EXPECT_TRUE(VerifierPIN(Dupont, secrets.back()));
  const auto contient = [&](StringView ATexte) {
    for (const String& ligne : journal->Lignes)
      if (ligne.find(ATexte) != String::npos) return true;
    return false;
  };
  // The journal saw the calls and their failures.
  EXPECT_TRUE(contient(u"IServiceGestionDoubleAuthentification.ReInitialiserCodePIN"));
  EXPECT_TRUE(contient(kPanneNotifications));
  EXPECT_TRUE(contient(kDroitsInsuffisants));
  const String erreurs = Utf8VersString(sortieErreur);
  for (const String& secret : secrets) {
    SCOPED_TRACE(StringVersUtf8(secret));
    EXPECT_FALSE(contient(secret));
    EXPECT_EQ(erreurs.find(secret), String::npos);
  }
}

}  // namespace
}  // namespace ql::test_ServiceGestionDoubleAuthentification

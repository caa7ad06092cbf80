// The application notifications the controller keeps for the users of the
// product's applications: the notifications (kind, enciphered title and
// message, expiry and creation dates), their targets (one per user, with a
// read flag) and their contexts (the records a notification concerns, chosen
// by kind, with an opaque payload).
//
//   const uint32_t n = notifications->CreerArticle(notification);
//   cibles->CreerArticle(TypeCibleNotificationApplicative{0, n, utilisateur, false});
//   contextes->GetNotificationsDeUtilisateur(utilisateur);   // once per context naming the user
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/tables/XiCS.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// The kind of a notification (its ordinal travels and is stored).
QL_ENUMERATION(TypeGenreNotificationApplicative, GNotifApp_ModifCours, GNotifApp_Sondage,
               GNotifApp_ReservationSalle, GNotifApp_ConvocationVS, GNotifApp_DemandeDocument, GNotifApp_Securite,
               GNotifApp_TravauxMaintenance, GNotifApp_TravauxSecretariat, GNotifApp_ObservationEleve,
               GNotifApp_DepotCorrige, GNotifApp_ConseilSecurite, GNotifApp_TravauxInformatique,
               GNotifApp_NouveauDocumentTelechargeable, GNotifApp_DroitsIENAValider,
               GNotifApp_DroitsCollectiviteAValider, GNotifApp_CommEtablissement, GNotifApp_AnalyseSecurite,
               GNotifApp_NouveauBilletBlog, GNotifApp_SynchroCloudQuorlane, GNotifApp_DossierStageDisponible,
               GNotifApp_NotifPartenaire, GNotifApp_RelanceActu, GNotifApp_Devoir, GNotifApp_Rencontre,
               GNotifApp_Periscolaire, GNotifApp_VerifSuperpositionCours, GNotifApp_VerifCoursPLG,
               GNotifApp_ImportExportAuto, GNotifApp_DeclarationDAbsence, GNotifApp_DocSignatureFinalise,
               GNotifApp_RendezVous, GNotifApp_EmargementNumerique)

// The kind of record a context designates: for now a user only.
QL_ENUMERATION(TypeGenreContexteNotifApp, GContexteNotif_Utilisateur)

// One notification.
struct TypeNotificationApplicativeCP {
  uint32_t Ident = 0;
  TypeGenreNotificationApplicative GenreNotifApp = GNotifApp_ModifCours;
  TypeChaineChiffree Titre;
  TypeChaineChiffree Message;
  TDateTime DateExpiration = 0;
  TDateTime DateCreation = 0;
};
QL_ARTICLE(TypeNotificationApplicativeCP, Ident, GenreNotifApp, Titre, Message, DateExpiration, DateCreation)

// One user who must see a notification.
struct TypeCibleNotificationApplicative {
  uint32_t Ident = 0;
  uint32_t NumeroNotificationApplicative = 0;
  uint32_t NumeroUtilisateur = 0;
  bool Lu = false;
};
QL_ARTICLE(TypeCibleNotificationApplicative, Ident, NumeroNotificationApplicative, NumeroUtilisateur, Lu)

// One record a notification concerns: NumeroContexte is the number of an
// article of the table GenreContexte is associated with; Info is the
// application's own payload.
struct TypeContexteNotificationApplicative {
  uint32_t Ident = 0;
  uint32_t NumeroNotificationApplicative = 0;
  TypeGenreContexteNotifApp GenreContexte = GContexteNotif_Utilisateur;
  uint32_t NumeroContexte = 0;
  std::vector<uint8_t> Info;
};
QL_ARTICLE(TypeContexteNotificationApplicative, Ident, NumeroNotificationApplicative, GenreContexte, NumeroContexte,
           Info)

// A context as a notification's creator gives it.
struct TypeCreationContexteNotificationApplicative {
  TypeGenreContexteNotifApp GenreContexte = GContexteNotif_Utilisateur;
  uint32_t NumeroContexte = 0;
  std::vector<uint8_t> Info;

  friend bool operator==(const TypeCreationContexteNotificationApplicative&,
                         const TypeCreationContexteNotificationApplicative&) = default;
};
QL_ARTICLE(TypeCreationContexteNotificationApplicative, GenreContexte, NumeroContexte, Info)
using TypeTableauContexteNotifApp = std::vector<TypeCreationContexteNotificationApplicative>;

// ---- Notifications

class TXiNotificationApplicativeCP_Base : public TXiClientServeur<TypeNotificationApplicativeCP> {
  QL_CLASSE(TXiNotificationApplicativeCP_Base, TXiClientServeur_)

 public:
  // Indexes: (GenreNotifApp, Titre) and DateCreation, neither unique.
  TXiNotificationApplicativeCP_Base();

  const TIndexComparaison<TypeNotificationApplicativeCP>& GetIndexGenreTitre() const { return FIndexGenreTitre; }
  const TIndexComparaison<TypeNotificationApplicativeCP>& GetIndexDateCreation() const { return FIndexDateCreation; }

 private:
  TIndexComparaison<TypeNotificationApplicativeCP> FIndexGenreTitre;
  TIndexComparaison<TypeNotificationApplicativeCP> FIndexDateCreation;
};

class TXiNotificationApplicativeCP : public TXiNotificationApplicativeCP_Base {
  QL_CLASSE(TXiNotificationApplicativeCP, TXiNotificationApplicativeCP_Base)
};

// The notifications table the user base holds.
class TXiNotificationApplicative : public TXiNotificationApplicativeCP {
  QL_CLASSE(TXiNotificationApplicative, TXiNotificationApplicativeCP)
};

// ---- Targets

class TXiCibleNotificationApplicative_Base : public TXiClientServeur<TypeCibleNotificationApplicative> {
  QL_CLASSE(TXiCibleNotificationApplicative_Base, TXiClientServeur_)

 public:
  // Indexes: (notification, user) unique, user. The tables are kept for the
  // references (none owned).
  TXiCibleNotificationApplicative_Base(TXiNotificationApplicativeCP* ATableNotifications,
                                       TXiUtilisateur* ATableUtilisateurs);

  // The notification and the user: each a live article.
  void DeclarerReferencements() override;

  // In index order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParNotification(uint32_t ANumeroNotification) const;
  [[nodiscard]] std::vector<uint32_t> GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const;
  // The targeted users of the notification, by increasing user number.
  [[nodiscard]] std::vector<uint32_t> GetUtilisateursDeNotification(uint32_t ANumeroNotification) const;

 private:
  TXiNotificationApplicativeCP* FTableNotifications;
  TXiUtilisateur* FTableUtilisateurs;
  TIndexComparaison<TypeCibleNotificationApplicative> FIndexNotificationUtilisateur;
  TIndexComparaison<TypeCibleNotificationApplicative> FIndexUtilisateur;
};

class TXiCibleNotificationApplicative : public TXiCibleNotificationApplicative_Base {
  QL_CLASSE(TXiCibleNotificationApplicative, TXiCibleNotificationApplicative_Base)

 public:
  using TXiCibleNotificationApplicative_Base::TXiCibleNotificationApplicative_Base;
};

// ---- Contexts

class TXiContexteNotificationApplicative_Base : public TXiClientServeur<TypeContexteNotificationApplicative> {
  QL_CLASSE(TXiContexteNotificationApplicative_Base, TXiClientServeur_)

 public:
  // Indexes: notification, (GenreContexte, NumeroContexte); neither unique.
  // The tables are kept (none owned).
  TXiContexteNotificationApplicative_Base(TXiNotificationApplicativeCP* ATableNotifications,
                                          TXiUtilisateur* ATableUtilisateurs);

  // The notification, and the context in the table the base associates with
  // its kind: none may be 0 or designate nothing.
  void DeclarerReferencements() override;

  // In index order.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParNotification(uint32_t ANumeroNotification) const;
  // The contexts of kind GContexteNotif_Utilisateur naming the user.
  [[nodiscard]] std::vector<uint32_t> GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const;
  // The notification of each of those contexts, once per context.
  [[nodiscard]] std::vector<uint32_t> GetNotificationsDeUtilisateur(uint32_t ANumeroUtilisateur) const;

  TXiUtilisateur* GetTableUtilisateurs() const { return FTableUtilisateurs; }

 private:
  TXiNotificationApplicativeCP* FTableNotifications;
  TXiUtilisateur* FTableUtilisateurs;
  TIndexComparaison<TypeContexteNotificationApplicative> FIndexNotification;
  TIndexComparaison<TypeContexteNotificationApplicative> FIndexContexte;
};

class TXiContexteNotificationApplicative : public TXiContexteNotificationApplicative_Base {
  QL_CLASSE(TXiContexteNotificationApplicative, TXiContexteNotificationApplicative_Base)

 public:
  using TXiContexteNotificationApplicative_Base::TXiContexteNotificationApplicative_Base;
};

}  // namespace ql

// The daily security analysis of the user base: between 05:00 and 06:59 the
// controller leaves application notifications for the users whose password
// is about to expire or has expired, and for those whose PIN code is a
// temporary one still to be personalised. On the first Thursday of the month
// it counts the super-administrators, on the second it weighs the password
// policy; each finding makes an emitter, which leaves its advice for the
// super-administrators once the maker's diagnostic service agrees.
//
//   TNotifieurAnalyseSecuriteBaseUTI::Creer(*baseUTI);  // owned by the base
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/messagerie/notifications/EmetteurNotification.h"
#include "controller/parametres/TachePlanifiee.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"

namespace ql {

class TBaseXi;
class TBaseXiUTI;
class TNotifieurAnalyseSecuriteBase_;

QL_RESOURCESTRING(NotifieurAnalyseSecurite_RS_TitreExpiration, u"Expiration de votre mot de passe")
QL_RESOURCESTRING(NotifieurAnalyseSecurite_RS_ExpireDans_D,
                  u"Votre mot de passe expire dans %d jours. Veuillez le modifier dans la gestion de votre compte.")
QL_RESOURCESTRING(NotifieurAnalyseSecurite_RS_ExpireAujourdhui,
                  u"Votre mot de passe expire aujourd'hui. Veuillez le modifier dans la gestion de votre compte.")
QL_RESOURCESTRING(
    NotifieurAnalyseSecurite_RS_ExpireDepuis_D,
    u"Votre mot de passe est expiré depuis %d jours. Veuillez le modifier dans la gestion de votre compte.")
QL_RESOURCESTRING(NotifieurAnalyseSecurite_RS_TitreCodePINTemporaire, u"Code PIN temporaire")
QL_RESOURCESTRING(NotifieurAnalyseSecurite_RS_CodePINTemporaire,
                  u"Suite à la réinitialisation de votre code PIN par un administrateur, veuillez le personnaliser "
                  u"dans la gestion de votre compte.")

// The text and expiry of a password-expiry notification.
struct TypeNotificationExpirationMotDePasse {
  String Texte;
  TDateTime Expiration = 0;
};

// The notification for a password X days past its maximum duration (X < 0:
// days left) under AMode at AMaintenant: 10, 5, 2 and 1 days before, and,
// when the policy only signals, on the day and every day after; none
// otherwise.
std::optional<TypeNotificationExpirationMotDePasse> NotificationExpirationMotDePasse(
    TypePolitiqueChangementMotDePassePerime AMode, int32_t AJoursDepassement, TDateTime AMaintenant);
// The midnight that follows AMaintenant.
TDateTime MinuitSuivant(TDateTime AMaintenant);
// Thursdays from the 1st to the 7th, and from the 8th to the 14th.
bool EstJourVerificationSuperAdministrateurs(TDateTime AMaintenant);
bool EstJourVerificationPolitiqueMotDePasse(TDateTime AMaintenant);
// A minimum length above 9 and more than 2 composition options.
bool PolitiqueMotDePasseSuffisante(const TypePolitiqueSecurite& APolitique);
// Today 05:00 plus AMinutes (0 to 119); the same time tomorrow when that is
// not after AMaintenant.
TDateTime DateReferenceAnalyseSecurite(TDateTime AMaintenant, int32_t AMinutes);

// The daily task of a notifier, with its own timer; its work is Analyser.
// The notifier frees it (no reference count does).
class TTacheRechercheMDPPerime : public TTachePlanifiee {
  QL_CLASSE(TTacheRechercheMDPPerime, TTachePlanifiee)

 public:
  // Active, a period of one day, its reference between 05:00 and 06:59 (the
  // minutes drawn at random).
  TTacheRechercheMDPPerime(TNotifieurAnalyseSecuriteBase_& ANotifieur, std::function<TDateTime()> AHorloge);

  void ExecuterTache() override;

 private:
  TNotifieurAnalyseSecuriteBase_& FNotifieur;
};

class TNotifieurAnalyseSecuriteBase_ : public TObjetInterfacable {
  QL_CLASSE(TNotifieurAnalyseSecuriteBase_, TObjetInterfacable)

 public:
  // The task's work.
  virtual void Analyser() = 0;

  TTacheRechercheMDPPerime& Tache() const { return *FTache; }

 protected:
  // Freed by its owner. AHorloge gives the local time (the system's when
  // empty).
  explicit TNotifieurAnalyseSecuriteBase_(std::function<TDateTime()> AHorloge);
  ~TNotifieurAnalyseSecuriteBase_() override;

  TDateTime Maintenant() const;

 private:
  std::function<TDateTime()> FHorloge;
  TObjetPossede<TTacheRechercheMDPPerime> FTache;
};

class TNotifieurAnalyseSecuriteBaseUTI : public TNotifieurAnalyseSecuriteBase_ {
  QL_CLASSE(TNotifieurAnalyseSecuriteBaseUTI, TNotifieurAnalyseSecuriteBase_)

 public:
  // What the notifier asks the maker's diagnostic service with: the
  // request's factory (none: no advice is ever emitted) and the source of
  // the installation's customer identifier.
  struct TypeDemandesConseils {
    TFabriqueDemandeActivationNotification Fabrique;
    std::function<String()> IdentifiantClient;
  };

  // The notifier of ABase, registered in its objects and owned by it.
  static TNotifieurAnalyseSecuriteBaseUTI* Creer(TBaseXiUTI& ABase, TypeDemandesConseils ADemandes = {},
                                                 std::function<TDateTime()> AHorloge = {});
  // The notifier registered in ABase; nil when there is none.
  static TNotifieurAnalyseSecuriteBaseUTI* De(const TBaseXi& ABase);

  // Not registered: Creer makes the base's notifier.
  TNotifieurAnalyseSecuriteBaseUTI(TBaseXiUTI& ABase, TypeDemandesConseils ADemandes,
                                   std::function<TDateTime()> AHorloge);
  ~TNotifieurAnalyseSecuriteBaseUTI() override;

  // The policy of the administrative users; for every user, a notification
  // of a password about to expire or expired (kind GNotifApp_ConseilSecurite,
  // title and text enciphered by the base) and one of a temporary PIN code;
  // then the two checks of their Thursdays.
  void Analyser() override;

  // An advice for ACibles, expiring kJoursExpirationConseil days from now,
  // under the controller's own right (what an emitter leaves).
  void CreerConseil(const String& ATitre, const String& ATexte, const std::vector<uint32_t>& ACibles);
  // The application information of the base; nil without one.
  IPtr<IInformationApplication> Information() const;
  // The current emitters; nil while none.
  TEmetteurNotification* EmetteurSuperAdministrateur() const { return FEmetteurSuperAdministrateur.Get(); }
  TEmetteurNotification* EmetteurComplexiteMdp() const { return FEmetteurComplexiteMdp.Get(); }

 protected:
  // The findings of the two checks, with the super-administrators they
  // concern: at most one super-administrator besides the historical one (N,
  // 0 or 1), a password policy below the recommendations. Each stops the
  // previous emitter of its kind and creates a new one.
  virtual void SurSuperAdministrateursInsuffisants(int32_t ANombre, const std::vector<uint32_t>& ACibles);
  virtual void SurPolitiqueMotDePasseInsuffisante(const std::vector<uint32_t>& ACibles);

 private:
  TypePolitiqueSecurite PolitiqueAdministratifs() const;
  void CreerNotification(const String& ATitre, const String& ATexte, TDateTime AExpiration,
                         std::span<const uint32_t> ACibles);
  void Remplacer(IPtr<TEmetteurNotification>& AEmetteur, IPtr<TEmetteurNotification> ANouveau);

  TBaseXiUTI& FBase;
  TypeDemandesConseils FDemandes;
  IPtr<TEmetteurNotification> FEmetteurSuperAdministrateur;
  IPtr<TEmetteurNotification> FEmetteurComplexiteMdp;
};

}  // namespace ql

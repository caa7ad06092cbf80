// The remote service through which a logged-in user secures the user's own
// account: the choices made at login (personalised password, two-factor
// mode, PIN, registration of the device), the user's known devices, login
// and password, PIN reset codes, security notifications, and the password
// and PIN reset the support service asks for. No operation takes a user:
// each works on the user of the calling session, whose who-object answers
// IQuiUtilisateurUTI with a non-zero number ("Erreur inattendue" otherwise).
//
// Every operation first needs the session's IDroitGestionSecuriteUTI and
// raises "Droits insuffisants" without it, before any callback is used. An
// operation with a callback reports through it: SignalerSucces once its
// transaction has committed, SignalerEchec with the message of any Exception
// raised after the right check (its transaction rolled back), and raises
// nothing; a nil callback is simply not called. The support reset and the
// check of a reset code need their callback, which carries the answer.
// Known-device texts are stored enciphered with the base's cipher; sibling
// services (user, two-factor management, notifications) are reached through
// the base's registry. Remote calls wait for their answer, so that a caller
// refused for want of the right hears it; the callbacks travel with the
// base's commands (the invokers' factory given at creation), so a caller
// holding a copy of the base hears of success once its copy holds the change.
//
//   CreerService<TServiceSecurisationCompteBU>(&liste, base, netBase, fabrique, envoiMail);
//   service->EnregistrerChoixUtilisateur(callback, infos);  // callback: SignalerSucces()
#pragma once

#include <cstdint>
#include <utility>

#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/logins/I_GestionReinitialisationsCodePIN.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TXiSourceConnexionConnue;
class TXiUtilisateur;

QL_RESOURCESTRING(ServiceSecurisationCompteBU_RS_ErreurInattendue, u"Erreur inattendue")
QL_RESOURCESTRING(ServiceSecurisationCompteBU_RS_EnteteSAV,
                  u"Suite à une demande au service d'assistance, les opérations suivantes ont été effectuées sur "
                  u"votre compte :")
QL_RESOURCESTRING(ServiceSecurisationCompteBU_RS_LigneOperation_S, u"- %s")
QL_RESOURCESTRING(ServiceSecurisationCompteBU_RS_MotDePasseTemporaire, u"Affectation d'un mot de passe temporaire")
QL_RESOURCESTRING(ServiceSecurisationCompteBU_RS_ReinitialisationCodePIN, u"Réinitialisation du code PIN")
QL_RESOURCESTRING(ServiceSecurisationCompteBU_RS_SuppressionAppareils, u"Suppression de tous les appareils connus")
QL_RESOURCESTRING(ServiceSecurisationCompteBU_RS_PasDeCodePIN,
                  u"Cet utilisateur n'a pas choisi la sécurisation par code PIN")
QL_RESOURCESTRING(ServiceSecurisationCompteBU_RS_TitreReinitialisation, u"Réinitialisation données authentification")

// How long a security notification of this service stays, in days.
inline constexpr int32_t kJoursExpirationNotificationSecurite = 7;

class TServiceSecurisationCompteBU : public TImplemente<TServiceBaseUtilisateurs, IServiceSecurisationCompteBU> {
  QL_CLASSE(TServiceSecurisationCompteBU, TServiceBaseUtilisateurs)

 public:
  // AFabrique: the invokers of the callbacks remote callers send (nil: the
  // connection's own). The store of PIN reset codes mails through
  // AEnvoiMail, with the application information of the base's extension
  // dictionary; without either, asking or checking a code raises.
  TServiceSecurisationCompteBU(TListeProxiesServicesInvocables* AListeProxies, TBaseXiUTI* ABase, TNetBase* ANetBase,
                               IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique, IPtr<IGestionEnvoiMail> AEnvoiMail);

  // The clock that dates devices and notifications (nil: the system's).
  void SetHorloge(THorlogeUtc AHorloge) { FHorloge = std::move(AHorloge); }
  // The store of PIN reset codes, replaced (a test's clock).
  void SetGestionReinitialisationsCodePIN(IPtr<IGestionReinitialisationsCodePIN> AGestion) {
    FGestionReinitialisationsCodePIN = std::move(AGestion);
  }

  // In one transaction, as the actions of AInfosSecurisationCompte ask: the
  // personalised password (checked against the administrative policy), the
  // mode (a mode other than MGDA_SaisieCodePIN erases the PIN), the PIN (one
  // shorter than kLongueurMinCodePIN is ignored), then the device: the
  // user's device of that kind with both labels gets the new identifier and
  // both dates now; else the one with that identifier gets the typed label
  // and its last date now; else a new device. An empty typed label
  // registers nothing.
  void EnregistrerChoixUtilisateur(const IPtr<ICallbackStatutOperation>& ACallback,
                                   const TypeInfosSecurisationCompte& AInfosSecurisationCompte) override;
  // The device must belong to a user the session may manage the account of.
  void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                      uint32_t ANumeroSourceConnexion) override;
  void AffecterMotDePassePersonnalise(const IPtr<ICallbackStatutOperation>& ACallback,
                                      const TypeMotDePasseOffusque& AMotDePasse) override;
  void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) override;
  void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                     TypeGenreSourceConnexion AGenreSource,
                                     const TypeChaineChiffree& AIdentifiantSysteme,
                                     const TypeChaineChiffree& ALibelleSaisi) override;
  // In one transaction: a password drawn by the administrative policy,
  // handed to the callback whether used or not; with AChangementMotDePasse
  // it becomes the user's initial password; with AChangementCodePIN the PIN
  // is reset (the user must be in MGDA_SaisieCodePIN, else the whole call
  // fails) and handed over, and with ASuppressionSourcesConnexion too every
  // known device is deleted (one that cannot be is kept); then a security
  // notification telling what was done. The callback also answers
  // ICallbackStatutOperation to hear the outcome; one that does not has a
  // failure raised to the caller instead.
  void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                              bool AChangementMotDePasse, bool AChangementCodePIN,
                                              bool ASuppressionSourcesConnexion) override;
  // No callback: a failure rolls back and is raised.
  void MettreAJourDateDerniereConnexion(uint32_t ANumeroSourceConnexion) override;
  // Mails a reset code to the acting party's address, then tells the
  // IAbonneChangementSecurite subscribers of the base.
  void DemanderReinitialisationCodePIN() override;
  // Whether the acting party has a pending code of that value, used up when
  // it has: SurVerificationTerminee; a failure goes to SurErreur.
  void VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinit,
                                       const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) override;
  // A notification to the caller alone (GNotifApp_AnalyseSecurite or
  // GNotifApp_Securite), expiring in kJoursExpirationNotificationSecurite
  // days; nothing when the session's identity is no user of the base.
  void CreerNotificationApplicative(const String& ATitre, const String& AMessage, bool AAnalyseSecurite) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The caller's number; "Erreur inattendue" when the session's identity
  // gives none.
  [[nodiscard]] uint32_t NumeroAppelant() const;
  [[nodiscard]] TDateTime Maintenant() const;
  [[nodiscard]] TXiUtilisateur& Utilisateurs() const;
  [[nodiscard]] TXiSourceConnexionConnue& Sources() const;
  [[nodiscard]] IGestionReinitialisationsCodePIN& GestionCodes() const;
  // The right of the operation AMethode checked (raised), then AEtapes in a
  // transaction; the outcome told to ACallback (nil: not told, a failure
  // dropped).
  template <auto AMethode, class F>
  void OperationAvecCallback(const IPtr<ICallbackStatutOperation>& ACallback, F&& AEtapes);
  // Registers the caller's device of AInfos (EnregistrerChoixUtilisateur).
  void EnregistrerSource(uint32_t ANumeroUtilisateur, const TypeInfosSecurisationCompte& AInfos);
  // Deletes the device after the owner's check.
  void SupprimerSourceVerifiee(uint32_t ANumeroSourceConnexion);
  // Creates the security notification of AGenre to ANumeroUtilisateur.
  void CreerNotification(TypeGenreNotificationApplicative AGenre, uint32_t ANumeroUtilisateur, StringView ATitre,
                         StringView AMessage);

  IPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
  IPtr<IGestionReinitialisationsCodePIN> FGestionReinitialisationsCodePIN;
  THorlogeUtc FHorloge;
};

}  // namespace ql

// The account-securing manager of one login of a user of the user base. It
// decides what the user must do before the connection is accepted, checks
// the client's answers, has its modifier record them, counts wrong PINs and
// wrong reset codes (three in a row send a mail and restart the count) and
// mails the user a summary of every security operation, as an application
// notification the modifier creates.
//
// When the user base holds a TVerrouillageCodePIN, wrong PINs (and reset
// codes) are counted there per user, across his logins and devices, and the
// third in a row also locks that check for the user: while locked, a PIN or
// code is answered false without being checked, counted or reported to the
// blacklisting; a right PIN before the third wrong one ends the series, and
// validating a login leaves the user's series as they are. Without one, each
// login counts its own, a right PIN leaves the count as it is and nothing is
// locked.
//
// The class holds the decisions; a subclass supplies the user's data (its
// protected virtual operations, in the order below) and implements the
// interface's operations on known devices and logins. The security policy is
// read, each time it is needed, from the user base's policy table for the
// kind of individual given at creation.
//
// A base destructor cannot reach its subclass: the final class calls
// TerminerConnexion() first thing in its destructor, so that a validated
// manager has the current reconnection token remembered, once.
//
// Main-thread class: one manager serves one login on the thread of that
// login's calls, without a lock.
//
//   auto gestion = Creer<TMaGestion>(parametres);
//   const TypeInfosIHMSecurisationCompte infos = gestion->ConstruireInfosIHM(email);
//   if (!infos.Infos.AuMoinsUneActionEstNecessaire()) gestion->AffecterValide(true);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/HeureLocale.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/droits/Type_GenresDroits.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "security/securisationcompte/I_AnalyseurFrequenceAppareilInconnu.h"
#include "security/securisationcompte/I_GestionSecurisationCompteServeur.h"
#include "security/securisationcompte/I_ModificationSecurisationCompteServeurBase.h"
#include "security/securisationcompte/Type_ContexteAuthSecurisationCompte.h"

namespace ql {

class TBaseXiUTI;
class TVerrouillageCodePIN;

QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_VerificationsEchouees,
                  u"Les vérifications de double-authentification ont échoué.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_ErreurInattendue_D,
                  u"Erreur inattendue dans la gestion de la sécurisation de compte (%d).\r\nVeuillez réessayer.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_IdentifiantSystemeVide,
                  u"L'identifiant système doit être renseigné !")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_AppelerAffecterCodePIN, u"il convient d'appeler AffecterCodePIN")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_MotDePasseNonConforme,
                  u"Ce mot de passe ne satisfait pas les contraintes de sécurité")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_AucuneBaseUtilisateurs,
                  u"Aucune base d'utilisateurs n'est chargée.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_SujetOperations_S, u"Opérations sur votre compte %s")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_SujetAppareilNonEnregistre_S,
                  u"Connexion à votre compte %s depuis un appareil non enregistré")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_SujetEchecsCodePIN_S,
                  u"Echecs de saisie du code PIN associé à votre compte %s")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_SujetEchecsReinitCodePIN_S,
                  u"Échecs de réinitialisation du code PIN associé à votre compte %s")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_SujetSecurisation, u"Sécurisation de votre compte")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_EnteteOperations_SS,
                  u"Le %s à %s, des opérations ont été effectuées sur votre compte.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_EntetePolitiqueModifiee_SS,
                  u"Le %s à %s, suite à une modification de la politique de sécurité de l'établissement par votre "
                  u"administrateur, la politique de sécurité de votre compte a été modifiée.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_EchecsCodePIN_SSD,
                  u"Le %s à %s, le code PIN a été saisi %d fois consécutives de manière erronée.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_EchecsReinitCodePIN_SSD,
                  u"Le %s à %s, le code de réinitialisation du code PIN a été saisi %d fois consécutives de manière "
                  u"erronée.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_Conseil,
                  u"Si vous n'êtes pas à l'origine de cette action, nous vous conseillons de modifier au plus vite vos "
                  u"identifiants et de prévenir votre administrateur.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LignePersonnalisation,
                  u"- personnalisation de votre mot de passe")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneReinitCodePIN, u"- réinitialisation de votre code PIN")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneModeNotification,
                  u"- sécurisation par envoi d'une notification lors de toute connexion depuis un appareil non "
                  u"enregistré")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneModeCodePIN,
                  u"- sécurisation par la saisie d'un code PIN lors de toute connexion depuis un appareil non "
                  u"enregistré")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneModeInactifParDefaut,
                  u"- choix par défaut de ne pas sécuriser toute connexion depuis un appareil non enregistré. Vous "
                  u"pouvez modifier ces préférences depuis la sécurisation de votre compte.")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneModeInactif,
                  u"- choix de ne pas sécuriser toute connexion depuis un appareil \"non reconnu\"")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneModificationCodePIN, u"- modification de votre code PIN")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneModificationLogin, u"- modification de votre login")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneAppareilEnregistre_SS,
                  u"- enregistrement d'un nouvel appareil de type \"%s\" nommé \"%s\"")
QL_RESOURCESTRING(GestionSecurisationCompteServeur_RS_LigneAppareilNonEnregistre_SS,
                  u"- l'appareil de type \"%s\" (%s) n'a pas été enregistré")

// Consecutive wrong PINs, or wrong reset codes, that send a mail.
inline constexpr uint32_t kNombreEchecsAvantCourrielSecurisation = 3;

// What a manager is given at creation.
struct TParametresGestionSecurisationCompte {
  String LibelleCompte;  // "votre compte %s" in the mails
  IPtr<IGestionBaseUtilisateurs> GestionBaseUtilisateurs;
  IPtr<IModificationSecurisationCompteServeurBase> Modificateur;
  TypeContexteAuthSecurisationCompte Contexte = CSC_Quorlane;
  TypeGenreIndividuAuthentifiable GenreIndividu = GIAU_Administratif;  // whose policy applies
  TypeMotDePasseOffusque IdentifiantSysteme;                            // the device's
  std::vector<TypeMotDePasseOffusque> AnciensIdentifiantsSysteme;      // the same device's former ones
  TypeGenreSourceConnexion GenreSource = GSC_ClientLourd;
  TypeMotDePasseOffusque JetonReconnexion;  // presented by the client; may be empty
  bool EnvoiCourrielPossible = false;       // mail can be sent to the user
  IPtr<IAnalyseurFrequenceAppareilInconnu> Analyseur;  // optional
  THorlogeUtc Horloge;                                 // nil: the system's clock
};

class TGestionSecurisationCompteServeur : public TImplemente<TObjetInterfacable, IGestionSecurisationCompteServeur> {
  QL_CLASSE(TGestionSecurisationCompteServeur, TObjetInterfacable)

 public:
  explicit TGestionSecurisationCompteServeur(TParametresGestionSecurisationCompte AParametres);

  // ---- IGestionSecurisationCompteServeur ----
  [[nodiscard]] TypeInfosIHMSecurisationCompte ConstruireInfosIHM(StringView AEmail) override;
  void AffecterGestionBlacklistage(const IPtr<IGestionBlacklistageDoubleAuthentification>& AGestion) override;
  void DemanderReinitialisationCodePIN() override;
  [[nodiscard]] bool VerifierCodePINSaisi(const TypeMotDePasseOffusque& ACodePIN) override;
  void DemanderVerificationCodeReinitialisation(
      const TypeMotDePasseOffusque& ACodeReinit,
      const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) override;
  void SurResultatVerificationCodeReinitialisation(bool AResultat) override;
  void SurMessageVerificationCodeReinitialisation(const String& AMessage) override;
  [[nodiscard]] bool NouveauMotDePasseIdentiqueALAncien(const TypeMotDePasseOffusque& AMotDePasse) override;
  // With notification: the connection's answers.
  void AppliquerSecurisation(const IPtr<ICallbackStatutOperation>& ACallback,
                             const TypeInfosSecurisationCompte& AInfos) override;
  void ControlerSecurisation(const TypeInfosSecurisationCompte& AInfos) override;
  void VerifierSignatureDefi(const std::vector<uint8_t>& ASignature) override;
  [[nodiscard]] bool EstValide() override;
  void AffecterValide(bool AValide) override;
  [[nodiscard]] bool EstContexteDemo() override;
  [[nodiscard]] bool GetResultatVerificationCodeReinitialisation() override;
  [[nodiscard]] bool VerificationCodeReinitialisationTerminee() override;
  [[nodiscard]] bool ResultatVerificationCodeReinitialisationRecu() override;
  [[nodiscard]] String GetMessageVerificationCodeReinitialisation() override;
  void AffecterModeDoubleAuthentification(const IPtr<ICallbackStatutOperation>& ACallback,
                                          TypeModeGestionDoubleAuthentification AMode) override;
  void AffecterCodePINPreferences(const IPtr<ICallbackStatutOperation>& ACallback,
                                  const TypeMotDePasseOffusque& ACodePIN) override;
  // The base's preferences; a subclass adds the known devices.
  [[nodiscard]] TypeInfosSaisiePreferencesSecurisationCompte GetInfosPourSaisiePreferences() override;
  [[nodiscard]] bool VerifierMotDePasseActuel(const TypeMotDePasseOffusque& AMotDePasse) override;
  void PersonnaliserMotDePasse(const IPtr<ICallbackStatutOperation>& ACallback,
                               const TypeMotDePasseOffusque& AMotDePasse) override;
  void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) override;
  [[nodiscard]] std::vector<uint8_t> GetDefi() override;
  void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                              bool AChangementMotDePasse, bool AChangementCodePIN,
                                              bool ASuppressionSourcesConnexion) override;
  void EffacerJetonReconnexion() override;

  // Without notification: the preferences' answers (a mode, a PIN).
  void AppliquerSecurisationSansNotification(const IPtr<ICallbackStatutOperation>& ACallback,
                                             const TypeInfosSecurisationCompte& AInfos);

  // Consecutive wrong PINs and wrong reset codes this login counted so far:
  // without the base's lock-out only (with it, the user's count is
  // TVerrouillageCodePIN::GetNombreEchecs).
  [[nodiscard]] uint32_t GetNombreEchecsCodePIN() const { return FEchecsCodePIN; }
  [[nodiscard]] uint32_t GetNombreEchecsCodeReinitialisation() const { return FEchecsCodeReinit; }
  // The current reconnection token (empty when none).
  [[nodiscard]] TypeMotDePasseOffusque GetJetonReconnexion() const { return FJetonReconnexion.Dupliquer(); }

 protected:
  ~TGestionSecurisationCompteServeur() override = default;

  // ---- What the subclass supplies, in this order ----

  // Whether the password must be personalised, and why.
  [[nodiscard]] virtual bool PersonnalisationMotDePasseNecessaire(TypeRaisonPersonnalisationMotDePasse& ARaison) = 0;
  // The user's current two-factor mode.
  [[nodiscard]] virtual TypeModeGestionDoubleAuthentification GetModeDoubleAuthentification() = 0;
  // False when the system identifier or a former one is a known device of
  // the user: ALibelleSaisi is then its label, and its use is recorded.
  [[nodiscard]] virtual bool SourceConnexionInconnue(TypeMotDePasseOffusque& ALibelleSaisi) = 0;
  // Whether the presented reconnection token is known.
  [[nodiscard]] virtual bool JetonReconnexionConnu(const TypeMotDePasseOffusque& AJeton) = 0;
  [[nodiscard]] virtual bool CodePINRenseigne() = 0;
  [[nodiscard]] virtual String GetNomUtilisateur() = 0;
  [[nodiscard]] virtual TypeLoginOffusque GetLoginUtilisateur() = 0;
  // Called at the end of ConstruireInfosIHM, before the actions are kept.
  virtual void ApresConstruireInfosIHM(TypeInfosIHMSecurisationCompte& AInfos);
  // CBC_AuthentificationParTokenSAV for a support token without system
  // identifier; nothing otherwise.
  [[nodiscard]] virtual TypesContexteBaseClient GetContextesBaseClient();
  // Called once when a validated manager goes (TerminerConnexion).
  virtual void MemoriserJetonReconnexion(const TypeMotDePasseOffusque& AJeton) = 0;
  [[nodiscard]] virtual bool EstConsultationTemporaire();  // false
  [[nodiscard]] virtual bool EstLoginModifiable();         // true
  // The user's key given to the analyser.
  [[nodiscard]] virtual String GetCleUtilisateurAnalyse() = 0;
  // Whether ACodePIN is the user's PIN.
  [[nodiscard]] virtual bool VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN) = 0;
  // Whether AMotDePasse is the user's password.
  [[nodiscard]] virtual bool VerifierMotDePasse(const TypeMotDePasseOffusque& AMotDePasse) = 0;
  // Raises when ALogin is already another user's login.
  virtual void RefuserLoginDejaUtilise(const TypeLoginOffusque& ALogin) = 0;

  // ---- For the subclass ----

  // The user base; raises when none is instantiated.
  [[nodiscard]] TBaseXiUTI& GetBaseUtilisateurs();
  [[nodiscard]] TypePolitiqueSecurite GetPolitique();
  // The rule of a password's personalisation: an initial password, one to be
  // changed, or an expired one under a policy that forces its change (more
  // than DureeMaximumMotDePasse whole days since its change, now read from
  // the manager's clock).
  [[nodiscard]] bool PersonnalisationSelonSecret(const TypeSecretAuthentification& ASecret,
                                                 TypeRaisonPersonnalisationMotDePasse& ARaison);
  [[nodiscard]] const TParametresGestionSecurisationCompte& GetParametres() const { return FParametres; }
  // The local date-time now, from the manager's clock.
  [[nodiscard]] TDateTime Maintenant() const;
  // Called first thing by the final class's destructor: a validated manager
  // has the current token remembered, once (not after EffacerJetonReconnexion).
  void TerminerConnexion();

 private:
  void Appliquer(const IPtr<ICallbackStatutOperation>& ACallback, const TypeInfosSecurisationCompte& AInfos,
                 bool ANotifier);
  [[noreturn]] static void LeverEchecVerifications();
  [[nodiscard]] String Entete(bool APolitiqueModifiee) const;
  // Has the modifier create the security mail, the advice appended when
  // asked; nothing when ACorps is empty.
  void EnvoyerCourriel(const String& ASujet, const String& ACorps, bool AAvecConseil, bool AAnalyseSecurite);
  // ACallback for a change whose security mail (as EnvoyerCourriel) is
  // created once the change committed, before ACallback hears of it: a
  // change rolled back mails nothing. ACallback itself when ACorps is empty.
  [[nodiscard]] IPtr<ICallbackStatutOperation> CourrielApresSucces(const IPtr<ICallbackStatutOperation>& ACallback,
                                                                   const String& ASujet, const String& ACorps,
                                                                   bool AAvecConseil) const;
  // The mail's text: ACorps, and the advice when asked.
  [[nodiscard]] static String TexteCourriel(const String& ACorps, bool AAvecConseil);
  [[nodiscard]] String LigneAppareil(const TypeInfosSecurisationCompte& AInfos) const;
  [[nodiscard]] const std::vector<uint8_t>& Defi();
  // The user base's lock-out of PIN checks; nil without a base or when the
  // base has none.
  [[nodiscard]] TVerrouillageCodePIN* Verrouillage() const;
  // The outcome of a reset-code check that was not made: false, received.
  void RefuserCodeReinitialisation();

  TParametresGestionSecurisationCompte FParametres;
  TypeMotDePasseOffusque FJetonReconnexion;
  IPtr<IGestionBlacklistageDoubleAuthentification> FBlacklistage;
  std::vector<uint8_t> FDefi;
  TypeActionsIHMSecurisationCompte FActionsDemandees;
  bool FValide = false;
  bool FJetonMemorise = false;
  uint32_t FEchecsCodePIN = 0;
  uint32_t FEchecsCodeReinit = 0;
  bool FResultatVerifCodeReinit = false;
  bool FResultatVerifCodeReinitRecu = false;
  bool FVerifCodeReinitTerminee = false;
  String FMessageVerifCodeReinit;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// Hands the outcome of a reset-code check back to its manager, arguments
// unchanged: SurErreur to SurMessageVerificationCodeReinitialisation,
// SurVerificationTerminee to SurResultatVerificationCodeReinitialisation.
class TCallbackVerifierCodeReinitialisationPIN
    : public TImplemente<TObjetInterfacable, ICallbackVerifierCodeReinitialisationPIN> {
  QL_CLASSE(TCallbackVerifierCodeReinitialisationPIN, TObjetInterfacable)

 public:
  explicit TCallbackVerifierCodeReinitialisationPIN(IPtr<IGestionSecurisationCompteServeur> AGestion);
  void SurErreur(const String& AErreur) override;
  void SurVerificationTerminee(bool AResultat) override;

 private:
  IPtr<IGestionSecurisationCompteServeur> FGestion;
};

}  // namespace ql

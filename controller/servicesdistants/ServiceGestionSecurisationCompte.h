// The account-securing service of the applications: what a client program
// calls during its login, and afterwards from the user's preferences, to
// carry out the account-securing steps the controller asks for (check a PIN,
// ask for and check a PIN reset code, record the user's choices, show and
// edit the known devices, change the password and the login) and, for the
// support staff, to skip the two-factor steps or reset the user's password
// and PIN.
//
// The service keeps no state of its own: each call works on the
// account-securing manager of the calling session
// (IGestionSecurisationCompteServeur, a permanent extension of the session
// put there at login); a session without one is refused with the extension
// dictionary's "Extension non recensée %s". An operation that changes
// something hands the manager a callback and answers its caller from the
// callback's end (a deferred answer, framework/invocation/services/
// ReponseDifferee.h), so that other calls are served meanwhile: a failure
// reported by the user base's service is raised to the caller with its
// message, no answer within 50000 ms raises "Délai d'attente dépassé".
// Called in-process (no deferred answer), it waits on the callback on the
// application's wait, with the same outcomes.
//
// Until the session's account securing is complete, the session's annex
// data refuse every operation but the seven that carry
// kOptionSansVerificationAuthentification (InfoServiceGestionSecurisationCompte).
// Offered to every kind of client. Main thread only, as the sessions.
//
//   CreerService<TServiceGestionSecurisationCompte>(services, sessionCourante, attente);
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/boucle/I_Attente.h"
#include "framework/invocation/services/CallbackAvecAttente.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/I_CallbacksSecurisationCompte.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"
#include "security/securisationcompte/I_GestionSecurisationCompteServeur.h"
#include "security/securisationcompte/Type_GenreSourceConnexion.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

QL_RESOURCESTRING(ServiceGestionSecurisationCompte_RS_NouveauMotDePasse, u"Nouveau mot de passe")
QL_RESOURCESTRING(ServiceGestionSecurisationCompte_RS_NouveauCodePIN, u"Nouveau code PIN")
QL_RESOURCESTRING(ServiceGestionSecurisationCompte_RS_SuppressionSourcesConnexion,
                  u"Suppression sources de connexion ok")

struct IServiceGestionSecurisationCompte : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4EBA399F-2574-45D0-A02C-F887DAF52635}");

  // Has a PIN reset code mailed to the user.
  virtual void DemanderReinitialisationCodePIN() = 0;
  // Whether ACodeReinitPIN is the reset code mailed to the user.
  virtual bool VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinitPIN) = 0;
  // Whether ACodePIN is the user's PIN (wrong ones are counted).
  virtual bool VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN) = 0;
  // Whether AMotDePasse is the user's current password.
  virtual bool NouveauMotDePasseIdentiqueALAncien(const TypeMotDePasseOffusque& AMotDePasse) = 0;
  // Whether a known device of the user already has these two labels.
  virtual bool LibellesSourceConnexionDejaConnus(const TypeMotDePasseOffusque& ALibelleSysteme,
                                                 const TypeMotDePasseOffusque& ALibelleSaisi) = 0;
  // Records the user's answers; the account securing is then complete.
  virtual void EnregistrerChoixUtilisateur(const TypeInfosSecurisationCompte& AInfosSecurisationCompte) = 0;
  // A support staff's workstation skips the two-factor steps with its
  // signature of the challenge (RecupererDefiEmployeASigner).
  virtual void IgnorerActionsDoubleAuthentificationPosteEmploye(const std::vector<uint8_t>& ADefiSigne) = 0;
  // The user's preferences and known devices.
  virtual TypeInfosSaisiePreferencesSecurisationCompte GetInfosPourSaisiePreferences() = 0;
  virtual void AffecterModeDoubleAuthentification(TypeModeGestionDoubleAuthentification AMode) = 0;
  virtual void AffecterCodePIN(const TypeMotDePasseOffusque& ACodePIN) = 0;
  virtual void RenommerSourceConnexionConnue(TypeGenreSourceConnexion AGenreSource,
                                             const TypeMotDePasseOffusque& AIdentifiantSysteme,
                                             const TypeMotDePasseOffusque& ALibelleSaisi) = 0;
  virtual void SupprimerSourceConnexionConnue(TypeGenreSourceConnexion AGenreSource,
                                              const TypeMotDePasseOffusque& AIdentifiantSysteme) = 0;
  virtual bool VerifierMotDePasseActuel(const TypeMotDePasseOffusque& AMotDePasse) = 0;
  virtual void AffecterMotDePassePersonnalise(const TypeMotDePasseOffusque& AMotDePasse) = 0;
  // Whether ANouveauLogin may become the user's login; false with the
  // reason in AMessageErreur (emptied first).
  virtual bool ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin, String& AMessageErreur) = 0;
  virtual void ModifierLogin(const TypeLoginOffusque& ALogin) = 0;
  // The session's challenge: 16 bytes, the same until the manager renews it.
  virtual std::vector<uint8_t> RecupererDefiEmployeASigner() = 0;
  // A support staff's reset of the password, the PIN or the known devices,
  // authorised by the staff's signature of the challenge; answers the HTML
  // table shown to the staff (the new password and PIN).
  virtual String ModificationMotDePassePINSurDemandeSAV(bool AChangementMotDePasse, bool AChangementCodePIN,
                                                        bool ASuppressionSourcesConnexion,
                                                        const std::vector<uint8_t>& ADefiSigne) = 0;
};
QL_SERVICE_INVOCABLE(IServiceGestionSecurisationCompte,
                     (DemanderReinitialisationCodePIN),
                     (VerifierCodeReinitialisationPIN, "ACodeReinitPIN"),
                     (VerifierCodePIN, "ACodePIN"),
                     (NouveauMotDePasseIdentiqueALAncien, "AMotDePasse"),
                     (LibellesSourceConnexionDejaConnus, "ALibelleSysteme, ALibelleSaisi"),
                     (EnregistrerChoixUtilisateur, "AInfosSecurisationCompte"),
                     (IgnorerActionsDoubleAuthentificationPosteEmploye, "ADefiSigne"),
                     (GetInfosPourSaisiePreferences),
                     (AffecterModeDoubleAuthentification, "AMode"),
                     (AffecterCodePIN, "ACodePIN"),
                     (RenommerSourceConnexionConnue, "AGenreSource, AIdentifiantSysteme, ALibelleSaisi"),
                     (SupprimerSourceConnexionConnue, "AGenreSource, AIdentifiantSysteme"),
                     (VerifierMotDePasseActuel, "AMotDePasse"),
                     (AffecterMotDePassePersonnalise, "AMotDePasse"),
                     (ControlerNouveauLogin, "ANouveauLogin, out AMessageErreur"),
                     (ModifierLogin, "ALogin"),
                     (RecupererDefiEmployeASigner),
                     (ModificationMotDePassePINSurDemandeSAV,
                      "AChangementMotDePasse, AChangementCodePIN, ASuppressionSourcesConnexion, ADefiSigne"))
// The right each operation needs, checked by the serving list before the
// call runs; an operation missing here is refused. Each works on the calling
// session's own manager: any session, a caller without one refused with
// "Droits insuffisants".
QL_DROITS_SERVICE_INVOCABLE(IServiceGestionSecurisationCompte,
    (DemanderReinitialisationCodePIN, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (VerifierCodeReinitialisationPIN, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (VerifierCodePIN, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (NouveauMotDePasseIdentiqueALAncien, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (LibellesSourceConnexionDejaConnus, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (EnregistrerChoixUtilisateur, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (IgnorerActionsDoubleAuthentificationPosteEmploye, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (GetInfosPourSaisiePreferences, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (AffecterModeDoubleAuthentification, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (AffecterCodePIN, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (RenommerSourceConnexionConnue, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (SupprimerSourceConnexionConnue, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (VerifierMotDePasseActuel, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (AffecterMotDePassePersonnalise, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (ControlerNouveauLogin, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (ModifierLogin, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (RecupererDefiEmployeASigner, DroitNiveau(nasSessionRefusDroitsInsuffisants)),
    (ModificationMotDePassePINSurDemandeSAV, DroitNiveau(nasSessionRefusDroitsInsuffisants)))

// The service's description, as both sides declare it: the seven operations
// of the account-securing step (DemanderReinitialisationCodePIN to
// IgnorerActionsDoubleAuthentificationPosteEmploye, in slot order) carry
// kOptionSansVerificationAuthentification.
[[nodiscard]] IPtr<TInfoServiceInvocable> InfoServiceGestionSecurisationCompte();

// The initial password and PIN of a support staff's reset, read back once
// the reset is done.
struct ICallbackReinitialisationMdpPinResult : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9C3E5A17-72B4-4F08-A6D1-E48B20F7C935}");

  [[nodiscard]] virtual TypeMotDePasseOffusque GetMotDePasseInitial() = 0;
  [[nodiscard]] virtual TypeMotDePasseOffusque GetCodePINInitial() = 0;
};

// The waiting callback of a support staff's reset: the user base's service
// hands it the initial password and PIN, then reports the end of the reset
// through its status operations.
class TCallbackReinitialisationMdpPin
    : public TImplemente<TCallbackAvecAttente, ICallbackReinitialisationMdpPin, ICallbackReinitialisationMdpPinResult> {
  QL_CLASSE(TCallbackReinitialisationMdpPin, TCallbackAvecAttente)

 public:
  explicit TCallbackReinitialisationMdpPin(IPtr<IHorlogeTicks> AHorloge = nullptr);

  void SetMotDePasseInitial(const TypeMotDePasseOffusque& AMdp) override;
  void SetCodePINInitial(const TypeMotDePasseOffusque& APin) override;
  [[nodiscard]] TypeMotDePasseOffusque GetMotDePasseInitial() override;
  [[nodiscard]] TypeMotDePasseOffusque GetCodePINInitial() override;

 private:
  // Set from the thread of the service's report, read after the wait.
  platform::TMutex FVerrouInitiaux;
  TypeMotDePasseOffusque FMotDePasseInitial QL_GARDE_PAR(FVerrouInitiaux);
  TypeMotDePasseOffusque FCodePINInitial QL_GARDE_PAR(FVerrouInitiaux);
};

class TServiceGestionSecurisationCompte
    : public TImplemente<TServiceInvocableAvecSession, IServiceGestionSecurisationCompte> {
  QL_CLASSE(TServiceGestionSecurisationCompte, TServiceInvocableAvecSession)

 public:
  // How long (ms) an operation waits for the user base's service.
  static constexpr int32_t kDelaiAttente = 50000;

  // AAttente: the application's wait, on which an in-process call waits
  // for its callback. AHorloge: the tick count the waits' deadlines are
  // measured with (nil: the system's). ADelaiAttente: the delay (ms) after
  // which a change not answered fails (tests shorten it).
  TServiceGestionSecurisationCompte(TListeProxiesServicesInvocables* AListeProxies,
                                    IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                    IPtr<IAttente> AAttente, IPtr<IHorlogeTicks> AHorloge = nullptr,
                                    int32_t ADelaiAttente = kDelaiAttente);

  void DemanderReinitialisationCodePIN() override;
  bool VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinitPIN) override;
  bool VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN) override;
  bool NouveauMotDePasseIdentiqueALAncien(const TypeMotDePasseOffusque& AMotDePasse) override;
  bool LibellesSourceConnexionDejaConnus(const TypeMotDePasseOffusque& ALibelleSysteme,
                                         const TypeMotDePasseOffusque& ALibelleSaisi) override;
  void EnregistrerChoixUtilisateur(const TypeInfosSecurisationCompte& AInfosSecurisationCompte) override;
  void IgnorerActionsDoubleAuthentificationPosteEmploye(const std::vector<uint8_t>& ADefiSigne) override;
  TypeInfosSaisiePreferencesSecurisationCompte GetInfosPourSaisiePreferences() override;
  void AffecterModeDoubleAuthentification(TypeModeGestionDoubleAuthentification AMode) override;
  void AffecterCodePIN(const TypeMotDePasseOffusque& ACodePIN) override;
  void RenommerSourceConnexionConnue(TypeGenreSourceConnexion AGenreSource,
                                     const TypeMotDePasseOffusque& AIdentifiantSysteme,
                                     const TypeMotDePasseOffusque& ALibelleSaisi) override;
  void SupprimerSourceConnexionConnue(TypeGenreSourceConnexion AGenreSource,
                                      const TypeMotDePasseOffusque& AIdentifiantSysteme) override;
  bool VerifierMotDePasseActuel(const TypeMotDePasseOffusque& AMotDePasse) override;
  void AffecterMotDePassePersonnalise(const TypeMotDePasseOffusque& AMotDePasse) override;
  bool ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin, String& AMessageErreur) override;
  void ModifierLogin(const TypeLoginOffusque& ALogin) override;
  std::vector<uint8_t> RecupererDefiEmployeASigner() override;
  String ModificationMotDePassePINSurDemandeSAV(bool AChangementMotDePasse, bool AChangementCodePIN,
                                                bool ASuppressionSourcesConnexion,
                                                const std::vector<uint8_t>& ADefiSigne) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The calling session's manager; raises "Extension non recensée %s"
  // without one (and "Droits insuffisants" without a session).
  [[nodiscard]] IPtr<IGestionSecurisationCompteServeur> Gestion() const;
  // Runs AOperation, which hands ACallback on, then answers AReponse(its
  // callback) once the callback reports success, Exception(its message) on
  // failure, "Délai d'attente dépassé" after the delay: later, when the
  // call's answer can be deferred (the R returned now is not sent), else
  // after a wait.
  template <class R, class C, class FOperation, class FReponse>
  R RepondreApresCallback(const IPtr<C>& ACallback, FOperation&& AOperation, FReponse AReponse);
  // The same with a new status callback handed to AOperation; AApres runs
  // on success, before the answer.
  template <class F>
  void AppelerEtAttendre(F&& AOperation, std::function<void()> AApres = nullptr);
  void Attendre(ICallbackStatutOperationResult& ACallback) const;

  IPtr<IAttente> FAttente;
  IPtr<IHorlogeTicks> FHorloge;
  int32_t FDelaiAttente;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

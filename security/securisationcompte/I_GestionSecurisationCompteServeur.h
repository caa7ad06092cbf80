// The account-securing manager of one login, kept in the session's
// extensions: it decides what the user must do before the connection is
// accepted (personalise the password, choose how connections from unknown
// devices are secured, type or choose a PIN, reset a forgotten PIN, name
// the device), checks the client's answers, has them recorded by its
// modifier (I_ModificationSecurisationCompteServeurBase.h), counts wrong
// PINs and reset codes and mails the user a summary of every security
// operation. Remote calls checked for authentication are refused for a
// session whose manager is not validated (EstValide).
//
// The account-security service of the applications serves each of its
// operations with the manager of the caller's session; one manager serves
// one login on the thread of that login's calls.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/I_CallbacksSecurisationCompte.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"
#include "security/securisationcompte/I_GestionBlacklistageDoubleAuthentification.h"
#include "security/securisationcompte/Type_GenreSourceConnexion.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

struct IGestionSecurisationCompteServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{59EB816C-3A10-4683-80D3-A209BC038500}");

  // What the client must ask the user at this connection (AEmail: the
  // user's mail address, shown masked), with the challenge of a support
  // staff's workstation and a new reconnection token when they are issued.
  [[nodiscard]] virtual TypeInfosIHMSecurisationCompte ConstruireInfosIHM(StringView AEmail) = 0;
  // Attaches the blacklisting told of each PIN and reset-code check.
  virtual void AffecterGestionBlacklistage(const IPtr<IGestionBlacklistageDoubleAuthentification>& AGestion) = 0;
  // Asks for a PIN reset code to be mailed to the user (the modifier's).
  virtual void DemanderReinitialisationCodePIN() = 0;
  // Whether ACodePIN is the user's PIN; counts consecutive failures until
  // the login is validated.
  [[nodiscard]] virtual bool VerifierCodePINSaisi(const TypeMotDePasseOffusque& ACodePIN) = 0;
  // Has the modifier check a PIN reset code; the outcome comes back
  // through ACallback (SurResultat.../SurMessage... below).
  virtual void DemanderVerificationCodeReinitialisation(
      const TypeMotDePasseOffusque& ACodeReinit, const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) = 0;
  // The outcome of the last reset-code check; counts consecutive failures.
  virtual void SurResultatVerificationCodeReinitialisation(bool AResultat) = 0;
  // The reset-code check could not be made: AMessage says why.
  virtual void SurMessageVerificationCodeReinitialisation(const String& AMessage) = 0;
  // Whether AMotDePasse is the user's current password.
  [[nodiscard]] virtual bool NouveauMotDePasseIdentiqueALAncien(const TypeMotDePasseOffusque& AMotDePasse) = 0;
  // Whether a known device of the user already has these two labels.
  [[nodiscard]] virtual bool LibellesSourceConnexionDejaConnus(const TypeMotDePasseOffusque& ALibelleSysteme,
                                                               const TypeMotDePasseOffusque& ALibelleSaisi) = 0;
  // Checks the user's answers (unless validated), has them recorded and
  // mails the summary; ACallback is told when the recording is done.
  virtual void AppliquerSecurisation(const IPtr<ICallbackStatutOperation>& ACallback,
                                     const TypeInfosSecurisationCompte& AInfos) = 0;
  // Raises when AInfos does not answer what ConstruireInfosIHM asked.
  virtual void ControlerSecurisation(const TypeInfosSecurisationCompte& AInfos) = 0;
  // Raises the certificate layer's error unless ASignature is the support
  // staff's signature of the challenge (GetDefi).
  virtual void VerifierSignatureDefi(const std::vector<uint8_t>& ASignature) = 0;
  // Whether the login is validated: its account securing is complete.
  [[nodiscard]] virtual bool EstValide() = 0;
  // Validating also clears the actions asked and both failure counters.
  virtual void AffecterValide(bool AValide) = 0;
  // Whether the user came through the HTTP demonstration.
  [[nodiscard]] virtual bool EstContexteDemo() = 0;
  // The last reset-code check: its result, whether it finished (result or
  // message), whether its result was received, and its message.
  [[nodiscard]] virtual bool GetResultatVerificationCodeReinitialisation() = 0;
  [[nodiscard]] virtual bool VerificationCodeReinitialisationTerminee() = 0;
  [[nodiscard]] virtual bool ResultatVerificationCodeReinitialisationRecu() = 0;
  [[nodiscard]] virtual String GetMessageVerificationCodeReinitialisation() = 0;
  // Records AMode chosen in the preferences; MGDA_SaisieCodePIN is refused
  // (AffecterCodePINPreferences chooses it with its PIN).
  virtual void AffecterModeDoubleAuthentification(const IPtr<ICallbackStatutOperation>& ACallback,
                                                  TypeModeGestionDoubleAuthentification AMode) = 0;
  // Records ACodePIN chosen in the preferences.
  virtual void AffecterCodePINPreferences(const IPtr<ICallbackStatutOperation>& ACallback,
                                          const TypeMotDePasseOffusque& ACodePIN) = 0;
  // The user's current preferences and known devices.
  [[nodiscard]] virtual TypeInfosSaisiePreferencesSecurisationCompte GetInfosPourSaisiePreferences() = 0;
  virtual void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                             TypeGenreSourceConnexion AGenreSource,
                                             const TypeMotDePasseOffusque& AIdentifiantSysteme,
                                             const TypeMotDePasseOffusque& ALibelleSaisi) = 0;
  virtual void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                              TypeGenreSourceConnexion AGenreSource,
                                              const TypeMotDePasseOffusque& AIdentifiantSysteme) = 0;
  // Whether AMotDePasse is the user's current password.
  [[nodiscard]] virtual bool VerifierMotDePasseActuel(const TypeMotDePasseOffusque& AMotDePasse) = 0;
  // Records AMotDePasse as the user's own password once it meets the
  // security policy; raises otherwise.
  virtual void PersonnaliserMotDePasse(const IPtr<ICallbackStatutOperation>& ACallback,
                                       const TypeMotDePasseOffusque& AMotDePasse) = 0;
  // Whether ANouveauLogin may replace the user's login; false with the
  // reason in AMessageErreur.
  [[nodiscard]] virtual bool ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin,
                                                   String& AMessageErreur) = 0;
  // Changes the user's login, refusing one already used by another user.
  virtual void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) = 0;
  // The 16-byte challenge a support staff's workstation signs, made on
  // first request.
  [[nodiscard]] virtual std::vector<uint8_t> GetDefi() = 0;
  // A support staff's reset of the password, the PIN or the known devices
  // (the modifier's); the new password and PIN come back through ACallback.
  virtual void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                                      bool AChangementMotDePasse, bool AChangementCodePIN,
                                                      bool ASuppressionSourcesConnexion) = 0;
  // Empties the reconnection token, so that none is remembered when the
  // manager goes.
  virtual void EffacerJetonReconnexion() = 0;
};

}  // namespace ql

// The modifier of an account-securing manager (I_GestionSecurisationCompteServeur.h):
// what changes the user's record. Each operation hands its arguments
// unchanged to the operation of the same name of the user base's
// account-security service, which reports through the status callback (or
// the operation's own callback) when the change is made.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/I_CallbacksSecurisationCompte.h"
#include "security/securisationcompte/Type_GenreSourceConnexion.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

struct IModificationSecurisationCompteServeurBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1D24EC23-3F51-4126-9716-6377D570CDD0}");

  // Records the answers of a securing (mode, PIN, device, password).
  virtual void EnregistrerChoixUtilisateur(const IPtr<ICallbackStatutOperation>& ACallback,
                                           const TypeInfosSecurisationCompte& AInfosSecurisationCompte) = 0;
  virtual void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                              uint32_t ANumeroSourceConnexion) = 0;
  virtual void AffecterMotDePassePersonnalise(const IPtr<ICallbackStatutOperation>& ACallback,
                                              const TypeMotDePasseOffusque& AMotDePasse) = 0;
  virtual void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) = 0;
  virtual void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                             TypeGenreSourceConnexion AGenreSource,
                                             const TypeChaineChiffree& AIdentifiantSysteme,
                                             const TypeChaineChiffree& ALibelleSaisi) = 0;
  virtual void MettreAJourDateDerniereConnexion(uint32_t ANumeroSourceConnexion) = 0;
  // Creates the application notification that the user base mails to the
  // user: a security mail, or (AAnalyseSecurite) the warning of an analysis
  // of the connections from unknown devices.
  virtual void CreerNotificationApplicative(const String& ATitre, const String& AMessage, bool AAnalyseSecurite) = 0;
  // Has a PIN reset code mailed to the user.
  virtual void DemanderReinitialisationCodePIN() = 0;
  virtual void VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinit,
                                               const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) = 0;
  // A support staff's reset of the password, the PIN or the known devices.
  virtual void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                                      bool AChangementMotDePasse, bool AChangementCodePIN,
                                                      bool ASuppressionSourcesConnexion) = 0;
};

}  // namespace ql

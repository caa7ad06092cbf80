// The callbacks through which the user base's account-security service
// answers an account's manager (securisationcompte/I_GestionSecurisationCompteServeur.h): the
// new temporary password and PIN of a support staff's reset, to be shown to
// the support staff, and the outcome of a PIN reset code's check.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

struct ICallbackReinitialisationMdpPin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4D2B7A90-6E1F-4C35-9B08-A7D3E52C16F4}");

  virtual void SetMotDePasseInitial(const TypeMotDePasseOffusque& AMdp) = 0;
  virtual void SetCodePINInitial(const TypeMotDePasseOffusque& APin) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackReinitialisationMdpPin,
                     (SetMotDePasseInitial, "AMdp"),
                     (SetCodePINInitial, "APin"))

struct ICallbackVerifierCodeReinitialisationPIN : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B83E15C6-0F92-47DA-A164-3C9E7D28B5A1}");

  // The check could not be made: AErreur says why.
  virtual void SurErreur(const String& AErreur) = 0;
  // AResultat: the code typed is the one sent.
  virtual void SurVerificationTerminee(bool AResultat) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackVerifierCodeReinitialisationPIN,
                     (SurErreur, "AErreur"),
                     (SurVerificationTerminee, "AResultat"))

}  // namespace ql

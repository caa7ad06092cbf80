// What changes the security of the users' accounts, told to the subscribers
// of the user base's multicast-invoker manager (the security journal writes
// each one down): the six settings of a security policy, each with its new
// value once written, and a user's request to reset the PIN code.
//
//   gestionnaire->GetInvocateur<IAbonneChangementSecurite>()
//       ->InvocateurDe<IAbonneChangementSecurite>()
//       ->SurChangementTailleMinMotDePasse(12);
#pragma once

#include <cstdint>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"

namespace ql {

struct IAbonneChangementSecurite : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CB2B9194-5645-43CD-B479-8E9498547EF6}");

  virtual void SurChangementOptionsGenerationMotDePasse(TypeOptionsGenerationMotDePasse AOptions) = 0;
  virtual void SurChangementTailleMinMotDePasse(int32_t ATailleMin) = 0;
  virtual void SurChangementPolitiqueChangementMotDePassePerime(TypePolitiqueChangementMotDePassePerime APolitique) = 0;
  // The two-factor modes the policy offers.
  virtual void SurChangementImposerDoubleAuthentification(TypeModesGestionDoubleAuthentification AModes) = 0;
  virtual void SurChangementAutorisationReInitialisationCodePIN(bool AAutoriser) = 0;
  // The maximum age of a password, in days.
  virtual void SurChangementDureeVieMotDePasse(int32_t ANombreJours) = 0;
  // The session's user asked for a code to reset the PIN code.
  virtual void SurDemandeReInitialisationCodePIN() = 0;
};
QL_SERVICE_INVOCABLE(IAbonneChangementSecurite,
                     (SurChangementOptionsGenerationMotDePasse, "AOptions"),
                     (SurChangementTailleMinMotDePasse, "ATailleMin"),
                     (SurChangementPolitiqueChangementMotDePassePerime, "APolitique"),
                     (SurChangementImposerDoubleAuthentification, "AModes"),
                     (SurChangementAutorisationReInitialisationCodePIN, "AAutoriser"),
                     (SurChangementDureeVieMotDePasse, "ANombreJours"),
                     (SurDemandeReInitialisationCodePIN))

}  // namespace ql

// What the console's delegation pages ask of their parameter frames. The
// frames themselves are the console's; only their contracts are shared.
#pragma once

#include <cstdint>

#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

// A CAS, SAML or WS-Federation parameter frame, holding the configuration
// object it edits.
struct IFrameASParametresDelegation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E48B0BD4-5C9A-49FF-9EF1-4825A46AC2FE}");
  // Whether no certificate is selected in the frame.
  virtual bool AucunCertificatSelectionne() = 0;
  // Sets the frame up and shows the configuration's current values.
  // ALectureSeule: non-zero when the name and the server entries may not
  // change; ACertificat: the certificate to offer.
  virtual void Initialiser(int32_t ALectureSeule, const String& ATitre, const IPtr<IInterface>& ACertificat) = 0;
  // Runs the frame as a modal dialog; when it is confirmed, writes the
  // entered name, protocol settings and service address into the
  // configuration object. Answers whether it was confirmed.
  virtual bool Executer() = 0;
};

// The CAS client configuration frame.
struct IGestionFrameConfigClientCas : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D4C217A2-62B6-4888-A8D8-E379503EBD6C}");
  // AParamAuthCas, a copy of the one given, filled from the controls.
  virtual TypeParamAuthCas LireParamAuthCas(const TypeParamAuthCas& AParamAuthCas) = 0;
  virtual void AfficherParamAuthCas(const TypeParamAuthCas& AParamAuthCas) = 0;
  // Enables the login-attribute entry when the frame is editable and
  // AParamAuthCas takes the login from an attribute.
  virtual void ActualiserSaisieAttributLogin(bool AEditable, const TypeParamAuthCas& AParamAuthCas) = 0;
  // Always accepted, with an empty message.
  virtual bool VerifierSaisies(String& AMessage) = 0;
};

}  // namespace ql

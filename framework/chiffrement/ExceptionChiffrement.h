// The failures of the system's cryptography, shared by the ciphers
// (security/chiffrement) and the certificates (framework/configuration):
// EExceptionChiffrement for a failed cryptographic operation, and the
// checked call into the platform's cryptography that turns a failure into an
// exception with the message of that call.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

// The messages of the checked calls: %2 the call's name, %0 its code, %1
// the code's text.
QL_RESOURCESTRING(Chiffreur_RS_ChiffrementImpossible_DSS, u"Chiffrement impossible (%2:s, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(Chiffreur_RS_VerificationSignatureEchouee_DSS,
                  u"La vérification de la signature a échoué (%2:s, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(Chiffreur_RS_SignatureImpossible_DSS, u"Signature impossible (%2:s, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(Chiffreur_RS_NomCertificatImpossible_DSS,
                  u"Impossible d'obtenir le nom du certificat (%2:s, 0x%0:.8x) : %1:s")

// A cryptographic operation failed (wrong key, bad padding, refused key).
QL_DECLARER_EXCEPTION(EExceptionChiffrement, Exception)

// Runs a call of the platform's cryptography: a failed call
// (platform::ErreurPlateforme) becomes TException with APattern's message
// (the code, its text, the call's name); other exceptions pass as they are.
// The general failures take ExceptionSysteme_RS_ErreurInterne_DSS.
template <class TException, class TAppel>
auto AppelerPlateformeChiffrement(TPatternErreurSysteme APattern, TAppel AAppel) {
  try {
    return AAppel();
  } catch (const platform::ErreurPlateforme& erreur) {
    throw TException(FormaterErreurWindowsRes(APattern, erreur.Code(), Utf8VersString(erreur.Operation())));
  }
}

}  // namespace ql

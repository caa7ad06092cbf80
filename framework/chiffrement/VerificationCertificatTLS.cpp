/*
 * Checks a certificate in order, presence, server usage, private key, then validity; the null test
 * must stay first because the later ones dereference the pointer, and the first failure raises.
 */
#include "framework/chiffrement/VerificationCertificatTLS.h"

#include "framework/base/Exception.h"

namespace ql {

void VerifierCertificatServeurTLS(const IPtr<ICertificat>& ACertificat) {
  if (!ACertificat) throw Exception(ChargerChaineRessource(VerificationCertificatTLS_RS_CertificatAbsent));
  if (!(ACertificat->UsagesEtendus() & kUsageEtenduAuthentificationServeur))
    throw Exception(ChargerChaineRessource(VerificationCertificatTLS_RS_SansAuthentificationServeur));
  ACertificat->VerifierClePrivee();
  ACertificat->VerifierValidite();
}

}  // namespace ql

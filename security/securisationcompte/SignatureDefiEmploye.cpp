/*
 * Hands the challenge and signature to the support staff's public certificate with SHA-256;
 * returning normally is the only sign of success.
 */
#include "security/securisationcompte/SignatureDefiEmploye.h"

#include "framework/chiffrement/I_Certificat.h"
#include "security/chiffrement/CertificatsEnRessource.h"

namespace ql {

void VerifierSignatureDefiEmploye(const std::vector<uint8_t>& ADefi, const std::vector<uint8_t>& ASignature) {
  ChargerCertificatPubEmploye()->VerifierSignature(ADefi, ASignature, kAlgorithmeEmpreinteSHA256);
}

}  // namespace ql

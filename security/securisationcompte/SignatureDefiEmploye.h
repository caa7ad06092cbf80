// The check of a support staff's workstation: it signs the challenge of a
// login (16 bytes the account-securing manager gives) with the support
// staff's private key, and the signature lets the login skip the two-factor
// step. Only the public certificate is in the program
// (ChargerCertificatPubEmploye: the resource CER_CERTIFICATPUBEMPLOYE, or the
// certificate file of the setting certificatsressources.CertificatPubEmploye).
#pragma once

#include <cstdint>
#include <vector>

namespace ql {

// Returns when ASignature is the support staff's signature of ADefi (RSA,
// PKCS #1 v1.5, SHA-256); otherwise raises the certificate layer's error
// (EExceptionChiffrement "La vérification de la signature a échoué (...)"),
// a signature of the wrong length included. Loading the certificate raises
// as ChargerCertificatPubEmploye says.
void VerifierSignatureDefiEmploye(const std::vector<uint8_t>& ADefi, const std::vector<uint8_t>& ASignature);

}  // namespace ql

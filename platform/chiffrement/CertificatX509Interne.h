// What a TCertificatX509 holds, for the platform's OpenSSL layers alone
// (certificate stores, chains, TLS engine).
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "platform/chiffrement/MagasinCertificats.h"

namespace ql::platform {

struct TCertificatX509::TEtat {
  X509* Certificat = nullptr;
  EVP_PKEY* Cle = nullptr;
  std::string FichierCle;  // the store file holding Cle; empty when in memory

  ~TEtat() {
    X509_free(Certificat);
    EVP_PKEY_free(Cle);
  }
};

// The certificate and key a TCertificatX509 holds (never null for the
// certificate).
X509* X509DuCertificat(const TCertificatX509& ACertificat);
EVP_PKEY* CleDuCertificat(const TCertificatX509& ACertificat);

// The names' values most specific first, joined by ", "; with AAvecTypes,
// each as "<type>=<value>".
std::string NomX509EnTexte(const X509_NAME* ANom, bool AAvecTypes);

// A TCertificatX509 sharing ACertificat (a reference is taken), without key.
std::shared_ptr<const TCertificatX509> CertificatDepuisX509(X509* ACertificat);

// The certificate and key of PEM or PKCS#12 (no password) bytes; null when
// there is no certificate, or a key that is not the certificate's.
std::unique_ptr<TCertificatX509::TEtat> DecoderCertificat(const std::string& AOctets);
// The PEM text of a certificate, then of its key when it has one.
std::string CertificatEnPem(const TCertificatX509::TEtat& AEtat);

// The EVP digest of an algorithm.
const EVP_MD* EmpreinteEvp(TAlgorithmeEmpreinte AAlgorithme);

}  // namespace ql::platform

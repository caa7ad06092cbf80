// Certificate stores, where the system expects the machine's and the user's
// certificate stores: a store is a folder (mode 0700) of files named by the
// SHA-1 thumbprint of their certificate in upper-case hexadecimal, each a
// PEM file (the certificate, then its private key when the store has it,
// mode 0600) or a PKCS#12 file without password ("<thumbprint>.p12").
// Built on OpenSSL 3.
//
// Store files are hostile input: each is read only up to a bounded size, and
// a file that holds no certificate, or whose name is not its certificate's
// thumbprint, is ignored. A certificate read from a store file remembers that
// file as the home of its private key (FichierCle).
//
// The operations with a certificate's keys, DER and PKCS#12 bytes and X.500
// names are in platform/chiffrement/OperationsCertificat.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

enum class TAlgorithmeEmpreinte : uint8_t { Md5, Sha1, Sha256, Sha384 };

// Extended key usages.
inline constexpr uint32_t kUsageAuthentificationClient = 1;
inline constexpr uint32_t kUsageAuthentificationServeur = 2;
inline constexpr uint32_t kUsageConnexionCarteAPuce = 4;

// A store file larger than this is ignored; DER certificates and PKCS#12
// containers from outside larger than this are refused before parsing.
inline constexpr int64_t kTailleMaxFichierCertificat = 1024 * 1024;

// One certificate, with its private key when the store holds it. Read-only:
// it may be shared between threads.
class TCertificatX509 {
 public:
  ~TCertificatX509();
  TCertificatX509(const TCertificatX509&) = delete;
  TCertificatX509& operator=(const TCertificatX509&) = delete;

  // The names' values most specific first, joined by ", "; with
  // AAvecTypes, each as "<type>=<value>" ("CN=serveur, O=Maison, C=FR").
  std::string NomSujet(bool AAvecTypes) const;
  std::string NomEmetteur(bool AAvecTypes) const;
  // kUsage* flags of the extended key usage extension; 0 without it.
  uint32_t UsagesEtendus() const;
  bool PossedeClePrivee() const;
  // Seconds since 1970-01-01 UTC.
  int64_t DebutValidite() const;
  int64_t FinValidite() const;
  std::vector<uint8_t> Empreinte(TAlgorithmeEmpreinte AAlgorithme) const;
  // The first byte of the key usage extension (0x80 digital signature, 0x40
  // non-repudiation, 0x20 key encipherment, 0x10 data encipherment, 0x08 key
  // agreement, 0x04 certificate signing, 0x02 CRL signing, 0x01 encipher
  // only); nothing without the extension.
  std::optional<uint8_t> UsagesCle() const;
  // The friendly name a PKCS#12 container gave it; empty when none.
  std::string NomConvivial() const;
  // The serial number's content bytes, most significant first, with the
  // leading 0 byte DER keeps before a high bit.
  std::vector<uint8_t> NumeroSerie() const;
  // The DER encoding of the issuer's name, of the subject's, of the
  // certificate.
  std::vector<uint8_t> EmetteurDer() const;
  std::vector<uint8_t> SujetDer() const;
  std::vector<uint8_t> Der() const;
  // The store file that holds its private key; empty for a key held in
  // memory only, or none.
  const std::string& FichierCle() const;

  struct TEtat;
  explicit TCertificatX509(std::unique_ptr<TEtat> AEtat);
  // For the platform's OpenSSL layers (platform/chiffrement/CertificatX509Interne.h).
  const TEtat& Etat() const { return *FEtat; }

 private:
  std::unique_ptr<TEtat> FEtat;
};

class TMagasinCertificatsFichiers {
 public:
  // The store of folder ADossier. A missing folder is created (mode 0700)
  // with ACreer, else raises ErreurPlateforme(ERROR_FILE_NOT_FOUND).
  TMagasinCertificatsFichiers(std::string ADossier, bool ACreer);

  const std::string& Dossier() const { return FDossier; }

  // Every certificate of the store, in the order of their thumbprints.
  std::vector<std::shared_ptr<const TCertificatX509>> Certificats() const;
  // The certificate of a thumbprint of 16 (MD5), 20 (SHA-1) or 32 (SHA-256)
  // bytes; null when absent. Another length raises
  // ErreurPlateforme(ERROR_INVALID_PARAMETER).
  std::shared_ptr<const TCertificatX509> ParEmpreinte(const std::vector<uint8_t>& AEmpreinte) const;
  // Adds the certificate of a PEM or PKCS#12 (no password) file, with the
  // private key the file holds; replaces the store's copy. Raises
  // ErreurPlateforme(ERROR_INVALID_PARAMETER) when the file holds no
  // certificate or a key that is not the certificate's.
  std::shared_ptr<const TCertificatX509> AjouterFichier(const std::string& AChemin);
  // Adds a certificate (with its private key when it has one); replaces the
  // store's copy, which it answers (its FichierCle the store's file when it
  // has a key).
  std::shared_ptr<const TCertificatX509> Ajouter(const TCertificatX509& ACertificat);
  // Removes the store's files of the certificate; raises
  // ErreurPlateforme(CRYPT_E_NOT_FOUND) when the store has none.
  void Supprimer(const TCertificatX509& ACertificat);

 private:
  std::string FDossier;
};

// The verdict of the TLS server policy on a certificate's chain.
struct TVerdictChaine {
  // 0 when the policy accepts the chain, else the policy's error:
  // CERT_E_EXPIRED, CERT_E_UNTRUSTEDROOT, CERT_E_CHAINING, CERT_E_WRONG_USAGE
  // or TRUST_E_FAIL.
  int32_t Code = 0;
  std::string Texte;  // OpenSSL's text of the error
  // The chain as far as it could be built, the end certificate first.
  std::vector<std::shared_ptr<const TCertificatX509>> Elements;
};

inline constexpr int32_t CERT_E_EXPIRED = static_cast<int32_t>(0x800B0101);
inline constexpr int32_t CERT_E_UNTRUSTEDROOT = static_cast<int32_t>(0x800B0109);
inline constexpr int32_t CERT_E_CHAINING = static_cast<int32_t>(0x800B010A);
inline constexpr int32_t TRUST_E_FAIL = static_cast<int32_t>(0x800B010B);
inline constexpr int32_t CERT_E_WRONG_USAGE = static_cast<int32_t>(0x800B0110);

// Builds the chain of ACertificat from AIntermediaires up to one of
// ARacines (the trust anchors) and checks it as a TLS server's: signatures,
// dates and server-authentication usage of every element. Raises
// ErreurPlateforme("CertGetCertificateChain", ERROR_NOT_ENOUGH_MEMORY) when
// the chain cannot be built at all.
TVerdictChaine VerifierChaineServeurTLS(const TCertificatX509& ACertificat,
                                         const std::vector<std::shared_ptr<const TCertificatX509>>& ARacines,
                                         const std::vector<std::shared_ptr<const TCertificatX509>>& AIntermediaires);

}  // namespace ql::platform

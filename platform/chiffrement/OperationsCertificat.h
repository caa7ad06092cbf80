// What the system does with a certificate's keys and with the bytes that
// carry certificates, where it expects the certificate library's key
// functions: RSA signatures (PKCS#1 v1.5) and their check, RSA encryption and
// decryption (PKCS#1 v1.5 or OAEP), a certificate from DER bytes, the
// certificates and keys of a PKCS#12 container, and X.500 names between their
// text form ("CN=serveur, O=Maison, C=FR", most specific first, as
// TCertificatX509::NomSujet writes it) and DER. Built on OpenSSL 3.
//
// All bytes given here are hostile: sizes are bounded before parsing, a
// decryption of bad bytes answers false, and each failure raises
// ErreurPlateforme with the name of the call the system would have made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/chiffrement/MagasinCertificats.h"

namespace ql::platform {

enum class TBourrageRsa : uint8_t { Pkcs1, Oaep };

// A text name longer than this, or of more parts, is refused.
inline constexpr std::size_t kLongueurMaxNomX500 = 4096;
inline constexpr std::size_t kNombreMaxPartiesNomX500 = 64;

// The certificate of DER bytes. Bytes over kTailleMaxFichierCertificat raise
// ErreurPlateforme("CertCreateCertificateContext", ERROR_INVALID_PARAMETER)
// before any parsing; bytes that are not one whole certificate raise it with
// CRYPT_E_ASN1_BADTAG.
std::shared_ptr<const TCertificatX509> CertificatDepuisDer(const void* AOctets, std::size_t ATaille);

// The certificates of a PKCS#12 container, the one of its private key first
// (with that key), then the others in the container's order. The password is
// wiped once used. Over kTailleMaxFichierCertificat: ErreurPlateforme
// ("PFXImportCertStore", ERROR_INVALID_PARAMETER) before parsing; a wrong
// password: ERROR_INVALID_PASSWORD; bytes that are no container, or a key
// that matches no certificate: CRYPT_E_ASN1_BADTAG.
std::vector<std::shared_ptr<const TCertificatX509>> ImporterPkcs12(const void* AOctets, std::size_t ATaille,
                                                                   std::string AMotDePasse);

// The PKCS#1 v1.5 signature of the digest of the data by the certificate's
// private key. Without an RSA private key: ErreurPlateforme("NCryptSignHash",
// NTE_NO_KEY).
std::vector<uint8_t> SignerRsa(const TCertificatX509& ACertificat, TAlgorithmeEmpreinte AAlgorithme,
                               const void* ADonnees, std::size_t ATaille);
// Whether ASignature is the PKCS#1 v1.5 signature of the data by the
// certificate's public key. A key that is not RSA raises
// ErreurPlateforme(AOperation, NTE_BAD_KEY).
[[nodiscard]] bool SignatureRsaValide(const TCertificatX509& ACertificat, TAlgorithmeEmpreinte AAlgorithme,
                                      const void* ADonnees, std::size_t ATaille,
                                      const std::vector<uint8_t>& ASignature, const char* AOperation);

// RSA encryption with the public key; AEmpreinteOaep is OAEP's digest (and
// that of its mask). A key that is not RSA raises ErreurPlateforme
// (AOperation, NTE_BAD_KEY); clear bytes too long for the key NTE_BAD_DATA.
std::vector<uint8_t> ChiffrerRsa(const TCertificatX509& ACertificat, TBourrageRsa ABourrage,
                                 TAlgorithmeEmpreinte AEmpreinteOaep, const void* AClair, std::size_t ATaille,
                                 const char* AOperation);
// RSA decryption with the private key into AClair; false (AClair empty) for
// bytes that are not one ciphertext of the key's size, or do not decrypt, or
// without an RSA private key. Never raises for bad data.
[[nodiscard]] bool EssayerDechiffrerRsa(const TCertificatX509& ACertificat, TBourrageRsa ABourrage,
                                        TAlgorithmeEmpreinte AEmpreinteOaep, const void* AChiffre,
                                        std::size_t ATaille, std::vector<uint8_t>& AClair);

// The DER of a text name ("CN=a, O=b, C=FR", types by short name or dotted
// OID, a value in double quotes may hold ',' with '""' for a quote), encoded
// last part first, or in the text's order with AOrdreDuTexte. A text too
// long, with too many parts, or unreadable raises ErreurPlateforme
// ("CertStrToName", ERROR_INVALID_PARAMETER).
std::vector<uint8_t> NomX500EnDer(std::string_view ATexte, bool AOrdreDuTexte);
// The text of a DER name, as TCertificatX509::NomSujet writes it. Bytes
// that are not one name raise ErreurPlateforme("CertNameToStr",
// CRYPT_E_ASN1_BADTAG).
std::string NomDerEnTexte(const std::vector<uint8_t>& ANomDer, bool AAvecTypes);
// Whether two DER names are the same name (values compared as the X.500
// rules canonicalise them); false when either is not a name.
[[nodiscard]] bool NomsDerEgaux(const std::vector<uint8_t>& AGauche, const std::vector<uint8_t>& ADroite);

// A new self-signed RSA-2048 certificate whose key may only wrap keys and
// data (key usage keyEncipherment and dataEncipherment, critical), subject
// and issuer "CN=<ANomCommun>", a random 16-byte serial, valid from a day
// before now for AJours days; its private key is held in memory. A failure
// raises ErreurPlateforme("CertCreateSelfSignCertificate", NTE_BAD_KEY).
std::shared_ptr<const TCertificatX509> GenererCertificatChiffrementRsa(const std::string& ANomCommun, int32_t AJours);

// A certificate file outside the stores: the PEM text of the certificate,
// then of its private key (unencrypted PKCS#8). Written as a data file
// (mode 0600, replaced whole); read back bounded by
// kTailleMaxFichierCertificat. Reading answers null when the file is
// missing, too large, holds no certificate or a key that is not the
// certificate's; the certificate read remembers the file (FichierCle) when
// it holds the key.
void EcrireFichierCertificatPem(const std::string& AChemin, const TCertificatX509& ACertificat);
std::shared_ptr<const TCertificatX509> LireFichierCertificatPem(const std::string& AChemin);

}  // namespace ql::platform

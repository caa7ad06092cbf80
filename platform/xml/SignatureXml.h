// XML digital signatures (enveloped signatures of the W3C XML Signature
// standard) and XML Encryption over the platform DOM's documents, built on
// xmlsec1 with its OpenSSL engine. Stands for the system's XML signature
// and encryption library: it reads a signature's shape, checks it with the
// public key of a certificate the caller chose, signs a prepared signature
// with a certificate's private key, and decrypts an encrypted element whose
// key is wrapped for a certificate's private key.
//
// Safety: only one shape is accepted, the one that resists signature
// wrapping. The signature must be an enveloped signature, a ds:Signature
// child of the element the caller names, with a single reference whose URI
// is "#" + that element's identifier (attribute ID, Id, id or AssertionID) or
// "" when the element is the document element; every identifier value of
// the document must be unique; the reference's transforms are limited to
// enveloped-signature and the (exclusive or inclusive) canonicalisations,
// and its digests to SHA-1 and SHA-256. No other URI is ever resolved: no
// file or network access happens, whatever the document holds. The trust
// decision (which certificate to check with) is the caller's: the
// certificate a signature carries is only read, never trusted here.
//
// Documents come from the platform DOM, already read with its bounds (no DTD,
// no network, bounded attributes). A signed document must be loaded with
// white space preserved (TDocumentXml::SetPreserverEspaces(true)): white
// space is part of what was signed. The document is not changed by a check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xml/XmlDocument.h"

namespace ql::platform {

class TCertificatX509;

inline constexpr char kEspaceNomsSignatureXml[] = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr char kUriSignatureRsaSha1[] = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr char kUriSignatureRsaSha256[] = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";

// Why a signature's shape is refused (TSignatureXmlLue::Refus).
enum class TRefusSignatureXml : uint8_t {
  Aucun,                // the shape is accepted
  SansSignature,        // the element has no ds:Signature child
  Incomplete,           // SignedInfo, SignatureMethod or SignatureValue missing
  ReferenceNonUnique,   // not exactly one Reference
  ReferenceHorsElement, // the reference's URI is not the element's own
  IdentifiantEnDouble,  // an identifier value appears twice in the document
  TransformationRefusee // a transform or digest outside the allowed ones
};

// A signature as read from its document, before any cryptography.
struct TSignatureXmlLue {
  // ds:Signature elements in the whole document.
  size_t NombreSignaturesDocument = 0;
  TRefusSignatureXml Refus = TRefusSignatureXml::SansSignature;
  // The element's enveloped signature (the first ds:Signature child);
  // absent without one.
  TNoeudXml Signature;
  // SignatureMethod's Algorithm.
  std::string MethodeSignature;
  // The DER bytes of the certificate the signature carries: the first
  // X509Certificate of the first X509Data, when that X509Data is the first
  // item of KeyInfo and the certificate its first item; empty otherwise.
  // Bytes that do not decode as base64, or are over
  // kTailleMaxFichierCertificat, are kept undecoded (CertificatIllisible).
  std::vector<uint8_t> CertificatPorte;
  bool CertificatIllisible = false;
  // The SHA-1 digest of CertificatPorte (the certificate's thumbprint when
  // it is one); empty without a carried certificate.
  std::vector<uint8_t> EmpreinteCertificatPorte;
};

// Reads the signature of AElement (an element of a loaded document).
TSignatureXmlLue LireSignatureXml(const TNoeudXml& AElement);

enum class TVerdictSignatureXml : uint8_t {
  Valide,
  DigestIncorrect,      // the signed content changed
  SignatureIncorrecte,  // SignedInfo's signature is not ACertificat's
  Refusee               // the shape LireSignatureXml refuses
};

// Checks the enveloped signature of AElement with the public key of
// ACertificat, the shape checked first (Refusee). Raises ErreurPlateforme
// ("XmlSecDSigCtxVerify") when the library cannot process the signature (an
// unknown algorithm, a value that is not base64...).
TVerdictSignatureXml VerifierSignatureXml(const TNoeudXml& AElement, const TCertificatX509& ACertificat);

// Adds to AElement, as its last child, an enveloped signature to be signed:
// exclusive canonicalisation, RSA with SHA-256 (or SHA-1), one reference to
// the element (by its identifier attribute when it has one, else "" for the
// document element) with the enveloped-signature and exclusive
// canonicalisation transforms and a SHA-256 (or SHA-1) digest, and a KeyInfo
// holding an X509Data. Answers the ds:Signature element.
TNoeudXml PreparerSignatureXml(const TNoeudXml& AElement, bool ASha256 = true);

// Signs the prepared ds:Signature element ASignature (its parent is the
// signed element) with ACertificat's private key, writing the certificate
// into its KeyInfo's X509Data. Raises ErreurPlateforme NTE_NO_KEY without a
// private key, ("XmlSecDSigCtxSign") when the library refuses the signature.
void SignerSignatureXml(const TNoeudXml& ASignature, const TCertificatX509& ACertificat);

// ---- XML Encryption ----

inline constexpr char kEspaceNomsChiffrementXml[] = "http://www.w3.org/2001/04/xmlenc#";
// Key transport.
inline constexpr char kUriChiffrementRsaOaepMgf1p[] = "http://www.w3.org/2001/04/xmlenc#rsa-oaep-mgf1p";
inline constexpr char kUriChiffrementRsa15[] = "http://www.w3.org/2001/04/xmlenc#rsa-1_5";
// Data.
inline constexpr char kUriChiffrementAes128Cbc[] = "http://www.w3.org/2001/04/xmlenc#aes128-cbc";
inline constexpr char kUriChiffrementAes192Cbc[] = "http://www.w3.org/2001/04/xmlenc#aes192-cbc";
inline constexpr char kUriChiffrementAes256Cbc[] = "http://www.w3.org/2001/04/xmlenc#aes256-cbc";
inline constexpr char kUriChiffrementTripleDesCbc[] = "http://www.w3.org/2001/04/xmlenc#tripledes-cbc";

// Decrypts AEncryptedData (an xenc:EncryptedData element holding its
// CipherValue) with the symmetric key of AEncryptedKey (an xenc:EncryptedKey
// holding its CipherValue), itself decrypted with ACertificat's RSA private
// key. Only the algorithms above are run, each in its own role; no
// CipherReference is ever followed. The padding removed is the one XML
// Encryption specifies (ISO 10126: the last byte gives the padding's
// length, the other padding bytes are arbitrary).
//
// Answers false, AClair empty, for every failure of the decryption: an
// algorithm outside the lists, a key that is not ACertificat's or does not
// fit the data's algorithm, a bad padding, a cipher value that is not base64
// or not whole blocks, a plain text over ATailleMax bytes. One answer for
// all, so that nothing built on it tells a padding error from another.
[[nodiscard]] bool EssayerDechiffrerDonneesXml(const TNoeudXml& AEncryptedData, const TNoeudXml& AEncryptedKey,
                                               const TCertificatX509& ACertificat, size_t ATailleMax,
                                               std::string& AClair);

// The namespace declarations in scope at AElement (its own and its
// ancestors', the nearest first for a prefix declared twice), written as
// attributes: ' xmlns:p="uri"' and ' xmlns="uri"' for a default namespace.
// What an element decrypted from under AElement is read with, as XML
// Encryption replaces the encrypted element in place.
std::string DeclarationsEspacesNomsEnPortee(const TNoeudXml& AElement);

}  // namespace ql::platform

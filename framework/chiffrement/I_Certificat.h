// X.509 certificates and certificate stores, as the settings, the HTTPS
// bindings, the TLS server, the certificate cipher and the secret managers
// see them. The store behind them is platform/chiffrement/MagasinCertificats
// (keys: platform/chiffrement/OperationsCertificat); the implementation,
// OuvrirMagasinCertificats, ImporterMagasinPfx and the other free functions
// are in framework/configuration/ImplMagasinCertificats.
//
// Hash algorithms are named by their pseudo-handle values (0x21 MD5, 0x31
// SHA-1, 0x41 SHA-256, 0x51 SHA-384). Serial numbers are given least
// significant byte first. Failures of the certificate's keys raise
// EExceptionChiffrement (framework/chiffrement/ExceptionChiffrement.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"

namespace ql::platform {
class TCertificatX509;
}  // namespace ql::platform

namespace ql {

QL_RESOURCESTRING(Certificat_RS_TailleHachageIncorrecte, u"La valeur de hachage n'a pas la taille attendue")
QL_RESOURCESTRING(Certificat_RS_HorsPeriodeValidite,
                  u"Le certificat ne peut pas être utilisé hors de sa période de validité.")
QL_RESOURCESTRING(Certificat_RS_ClePriveeInaccessible, u"Impossible d'accéder à la clé privée du certificat.")
QL_RESOURCESTRING(Certificat_RS_FonctionnaliteNonImplementee, u"Fonctionnalité non implémentée")
QL_RESOURCESTRING(Certificat_RS_ClePubliqueInaccessible, u"Impossible d'accéder à la clé publique du certificat.")
QL_RESOURCESTRING(Certificat_RS_ErreurEmpreinte_DSS,
                  u"Erreur d'évaluation de l'empreinte numérique d'un certificat [0x%0:.8x] : %1:s")
QL_RESOURCESTRING(Certificat_RS_AlgorithmeNonGereAncienneApi_X,
                  u"L'algorithme de hachage 0x%.8x n'est pas géré par l'ancienne API cryptographque.")
QL_RESOURCESTRING(Certificat_RS_DroitsClePriveeImpossibles_DSS,
                  u"Impossible de modifier les droits du conteneur de la clé privée du certificat importé "
                  u"[0x%0:.8x] : %1:s")
QL_RESOURCESTRING(Certificat_RS_EchecAjout_DSS,
                  u"Échec de l'ajout d'un certificat dans un magasin de certificats [0x%0:.8x] : %1:s")
QL_RESOURCESTRING(Certificat_RS_EchecSuppression_DSS,
                  u"Échec de la suppression d'un certificat d'un magasin de certificats [0x%0:.8x] : %1:s")

// Name forms of NomSujet and NomEmetteur.
inline constexpr uint32_t CERT_SIMPLE_NAME_STR = 1;  // the values alone, joined by ", "
inline constexpr uint32_t CERT_OID_NAME_STR = 2;    // read as CERT_X500_NAME_STR, types also as OIDs
inline constexpr uint32_t CERT_X500_NAME_STR = 3;    // "CN=..., O=..."
// Encodes a text name in the text's order rather than the last part first.
inline constexpr uint32_t CERT_NAME_STR_REVERSE_FLAG = 0x02000000;
inline constexpr uint32_t X509_ASN_ENCODING = 1;

// Thumbprint algorithms of Empreinte, and the digests of the system.
inline constexpr uint32_t kAlgorithmeEmpreinteMD5 = 0x21;
inline constexpr uint32_t kAlgorithmeEmpreinteSHA1 = 0x31;
inline constexpr uint32_t kAlgorithmeEmpreinteSHA256 = 0x41;
inline constexpr uint32_t kAlgorithmeEmpreinteSHA384 = 0x51;

// Extended usages (UsagesEtendus).
inline constexpr uint32_t kUsageEtenduAuthentificationClient = 1;
inline constexpr uint32_t kUsageEtenduAuthentificationServeur = 2;
inline constexpr uint32_t kUsageEtenduConnexionCarteAPuce = 4;

// Key usages (UsagesCle), from the first byte of the key usage extension.
inline constexpr uint32_t kUsageCleChiffrementSeul = 0x001;
inline constexpr uint32_t kUsageCleSignatureListesRevocation = 0x002 | 0x004;
inline constexpr uint32_t kUsageCleSignatureCertificats = 0x008;
inline constexpr uint32_t kUsageCleAccordCles = 0x010;
inline constexpr uint32_t kUsageCleChiffrementDonnees = 0x020;
inline constexpr uint32_t kUsageCleChiffrementCles = 0x040;
inline constexpr uint32_t kUsageCleNonRepudiation = 0x080;
inline constexpr uint32_t kUsageCleSignatureNumerique = 0x100;

// Properties (Propriete).
inline constexpr uint32_t CERT_SHA1_HASH_PROP_ID = 3;
inline constexpr uint32_t CERT_MD5_HASH_PROP_ID = 4;
inline constexpr uint32_t CERT_FRIENDLY_NAME_PROP_ID = 11;
inline constexpr uint32_t CERT_SHA256_HASH_PROP_ID = 107;

// RSA padding: the flags of the newer interface, of the older one, and the
// OAEP record naming its digest ("SHA1", "SHA256"...), without label.
inline constexpr uint32_t BCRYPT_PAD_PKCS1 = 2;
inline constexpr uint32_t BCRYPT_PAD_OAEP = 4;
inline constexpr uint32_t CRYPT_OAEP = 0x40;
struct TInfosBourrageOaep {
  const char16_t* Algorithme = nullptr;
  const uint8_t* Etiquette = nullptr;
  uint32_t LongueurEtiquette = 0;
};

struct ICertificat : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4B874E05-3674-4486-A202-ED29CC1A5BA1}");

  virtual String NomEmetteur(uint32_t ATypeChaine) = 0;
  virtual String NomSujet(uint32_t ATypeChaine) = 0;
  // From the extended key usage extension; 0 when absent.
  virtual uint32_t UsagesEtendus() = 0;
  virtual bool PossedeClePrivee() = 0;
  // kUsageCle* flags; 0 without the key usage extension.
  virtual uint32_t UsagesCle() = 0;
  // Milliseconds since 1601-01-01 UTC.
  virtual int64_t DebutValidite() = 0;
  virtual int64_t FinValidite() = 0;
  // MD5 (16 bytes), SHA-1 (20) or SHA-256 (32); another algorithm raises
  // Certificat_RS_FonctionnaliteNonImplementee.
  virtual std::vector<uint8_t> Empreinte(uint32_t AAlgorithme) = 0;
  // The friendly name (from a PKCS#12 container); empty when none.
  virtual String NomConvivial() = 0;
  // The system's certificate, for the TLS engine and chain building.
  virtual std::shared_ptr<const platform::TCertificatX509> Contexte() = 0;
  // The bytes of a CERT_*_PROP_ID property (the friendly name as UTF-16
  // with its terminator); empty for a property the certificate lacks.
  virtual std::vector<uint8_t> Propriete(uint32_t AIdentifiant) = 0;
  // Applies a SDDL text to the private key's container. The text is read
  // (one the reader refuses raises "Impossible de modifier les droits du
  // conteneur..."), and the key's file, whatever the text grants, stays the
  // service user's own (mode 0600); a key held in memory has no file.
  virtual void DefinirDroitsClePrivee(StringView ASddl) = 0;
  // The PKCS#1 v1.5 signature of the data's digest by the private key.
  virtual std::vector<uint8_t> Signer(const std::vector<uint8_t>& ADonnees, uint32_t AAlgorithme) = 0;
  // Signs a prepared XML signature with the private key, the certificate
  // written as its key information: ASignatureXml is the address of a
  // platform::TNoeudXml, the ds:Signature element of
  // platform::PreparerSignatureXml; the options are not used. Raises
  // EExceptionChiffrement "Impossible d'accéder à la clé privée du
  // certificat." without the key, "Signature impossible (...)" when the
  // signature cannot be made.
  virtual void SignerXml(uintptr_t ASignatureXml, uint32_t AOptions, uint32_t AOptionsCle) = 0;
  // Raises EExceptionChiffrement "La vérification de la signature a échoué
  // (...)" when ASignature is not the data's signature.
  virtual void VerifierSignature(const std::vector<uint8_t>& ADonnees, const std::vector<uint8_t>& ASignature,
                                 uint32_t AAlgorithme) = 0;
  // RSA encryption with the public key: PKCS#1 v1.5, or OAEP with the
  // digest AInfos names (BCRYPT_PAD_* flags; CRYPT_OAEP in the older
  // interface's mode, OAEP with SHA-1).
  virtual std::vector<uint8_t> ChiffrerAvecClePublique(const void* ATampon, int32_t ALongueur,
                                                       const TInfosBourrageOaep* AInfos, uint32_t ADrapeauxCng,
                                                       uint32_t ADrapeauxCapi) = 0;
  // RSA decryption with the private key; false (AClair empty) for bytes it
  // cannot decrypt, never raising for bad data. Raises EExceptionChiffrement
  // "Impossible d'accéder à la clé privée du certificat." without the key.
  [[nodiscard]] virtual bool EssayerDechiffrerAvecClePrivee(const void* ATampon, int32_t ALongueur,
                                                            const TInfosBourrageOaep* AInfos, uint32_t ADrapeauxCng,
                                                            uint32_t ADrapeauxCapi, std::vector<uint8_t>& AClair) = 0;
  // Whether the issuer is the X.500 text name and the serial number (least
  // significant byte first, leading zero bytes may be left out) is ours.
  [[nodiscard]] virtual bool VerifierEmetteurEtNumeroSerie(StringView AEmetteur,
                                                           const std::vector<uint8_t>& ANumeroSerie) = 0;
  virtual IPtr<ICertificat> Dupliquer() = 0;
  // DebutValidite <= AMoment < FinValidite.
  virtual bool EstValideLe(int64_t AMoment) = 0;
  // True when valid now; raises Certificat_RS_HorsPeriodeValidite otherwise.
  virtual bool VerifierValidite() = 0;
  // Raises EExceptionChiffrement Certificat_RS_ClePriveeInaccessible
  // without a private key.
  virtual void VerifierClePrivee() = 0;
};

struct IMagasinCertificats : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EFB255D9-8E5D-4655-94E5-687C46936CA1}");

  virtual std::vector<IPtr<ICertificat>> Certificats() = 0;
  // By a thumbprint of 16 (MD5), 20 (SHA-1) or 32 (SHA-256) bytes; nil when
  // absent. Another length raises Certificat_RS_TailleHachageIncorrecte.
  virtual IPtr<ICertificat> ParEmpreinte(const std::vector<uint8_t>& AEmpreinte) = 0;
  // Adds the certificate (with its private key when it has one), replacing
  // the store's copy, and answers that copy; a SDDL text applies to its
  // private key (DefinirDroitsClePrivee). Raises "Échec de l'ajout d'un
  // certificat..." when it cannot be written.
  virtual IPtr<ICertificat> Ajouter(const IPtr<ICertificat>& ACertificat, StringView ASddl = {}) = 0;
  // Removes it; raises "Échec de la suppression d'un certificat..." when
  // the store does not hold it.
  virtual void Supprimer(const IPtr<ICertificat>& ACertificat) = 0;
  // The first certificate whose subject's text contains ATexte, without
  // regard to case; nil when none.
  virtual IPtr<ICertificat> ParSujet(StringView ATexte) = 0;
  // The certificate of that issuer and serial number (see
  // ICertificat::VerifierEmetteurEtNumeroSerie); the issuer's name encoded
  // in the other order is tried when none matches; nil when none.
  virtual IPtr<ICertificat> ParEmetteurEtNumeroSerie(StringView AEmetteur,
                                                     const std::vector<uint8_t>& ANumeroSerie) = 0;
};

}  // namespace ql

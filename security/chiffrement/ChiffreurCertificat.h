// RSA encryption with a certificate's public key and decryption with its
// private key, behind IChiffreur. A padding strategy gives what the
// certificate's RSA operations take: PKCS#1 v1.5 (TGestionBourragePkcs1) or
// OAEP with a named digest and no label (TGestionBourrageOaep; the
// factories use "SHA1"), each in the flags of the newer interface and of the
// older one (ICertificat::ChiffrerAvecClePublique picks by the process's
// cryptographic interface mode).
//
//   IPtr<IChiffreur> enveloppe = CreerChiffreurCertificatOaep(certificat);
//   std::vector<uint8_t> cleEnveloppee = enveloppe->Chiffrer(cleAes);
//
// The ciphertext is exactly the key's size; anything else, or bytes that do
// not decrypt, make EssayerDechiffrer answer false without raising.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"
#include "security/chiffrement/Chiffreur.h"

namespace ql {

QL_RESOURCESTRING(ChiffreurCertificat_RS_PasCertificatChiffrement,
                  u"Ce certificat n'est pas un certificat de chiffrement.")

// The key usages that allow a certificate cipher: encipher only, data
// encipherment, key encipherment.
inline constexpr uint32_t kUsagesCleChiffrement =
    kUsageCleChiffrementSeul | kUsageCleChiffrementDonnees | kUsageCleChiffrementCles;

struct IGestionBourrageChiffrementCertificat : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6E0F3C52-8B1D-4F0E-9C27-2D4A5B7E9F13}");

  // nullptr for PKCS#1 v1.5.
  virtual const TInfosBourrageOaep* InfosBourrageChiffrement() = 0;
  virtual uint32_t DrapeauxCngChiffrement() = 0;
  virtual const TInfosBourrageOaep* InfosBourrageDechiffrement() = 0;
  virtual uint32_t DrapeauxCngDechiffrement() = 0;
  virtual uint32_t DrapeauxCapi() = 0;
};

class TGestionBourragePkcs1 : public TImplemente<TObjetInterfacable, IGestionBourrageChiffrementCertificat> {
  QL_CLASSE(TGestionBourragePkcs1, TObjetInterfacable)

 public:
  TGestionBourragePkcs1() : TImplemente(true) {}

  const TInfosBourrageOaep* InfosBourrageChiffrement() override { return nullptr; }
  uint32_t DrapeauxCngChiffrement() override { return BCRYPT_PAD_PKCS1; }
  const TInfosBourrageOaep* InfosBourrageDechiffrement() override { return nullptr; }
  uint32_t DrapeauxCngDechiffrement() override { return BCRYPT_PAD_PKCS1; }
  uint32_t DrapeauxCapi() override { return 0; }
};

class TGestionBourrageOaep : public TImplemente<TObjetInterfacable, IGestionBourrageChiffrementCertificat> {
  QL_CLASSE(TGestionBourrageOaep, TObjetInterfacable)

 public:
  // AAlgorithme the digest's name ("SHA1", "SHA256", "SHA384", "MD5").
  explicit TGestionBourrageOaep(StringView AAlgorithme);

  const TInfosBourrageOaep* InfosBourrageChiffrement() override { return &FInfos; }
  uint32_t DrapeauxCngChiffrement() override { return BCRYPT_PAD_OAEP; }
  const TInfosBourrageOaep* InfosBourrageDechiffrement() override { return &FInfos; }
  uint32_t DrapeauxCngDechiffrement() override { return BCRYPT_PAD_OAEP; }
  uint32_t DrapeauxCapi() override { return CRYPT_OAEP; }

 private:
  std::u16string FAlgorithme;
  TInfosBourrageOaep FInfos;  // points to FAlgorithme
};

class TChiffreurCertificat : public TChiffreur {
  QL_CLASSE(TChiffreurCertificat, TChiffreur)

 public:
  TChiffreurCertificat(IPtr<ICertificat> ACertificat, IPtr<IGestionBourrageChiffrementCertificat> ABourrage);

  std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  // The certificate has its private key.
  bool PermetDechiffrement() override;
  [[nodiscard]]
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) override;

 private:
  IPtr<ICertificat> FCertificat;
  IPtr<IGestionBourrageChiffrementCertificat> FBourrage;
};

// Raises Exception "Ce certificat n'est pas un certificat de chiffrement."
// unless the certificate's key usages include one of kUsagesCleChiffrement
// (a certificate without key usage extension is refused too).
IPtr<IChiffreur> CreerChiffreurCertificat(const IPtr<ICertificat>& ACertificat,
                                          IPtr<IGestionBourrageChiffrementCertificat> ABourrage);
IPtr<IChiffreur> CreerChiffreurCertificatPkcs1(const IPtr<ICertificat>& ACertificat);
IPtr<IChiffreur> CreerChiffreurCertificatOaep(const IPtr<ICertificat>& ACertificat);

}  // namespace ql

// The controller's remote service that keeps the symmetric secrets of the
// product's bases encrypted with its certificate: it generates a secret,
// encrypts its blocks again and decrypts them into working ciphers. Only
// the controller holds the private key; applications call it remotely.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/Type_StrategieCertificatChiffrement.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// The size in bytes of each of the two keys of a secret.
using TypeTableauTailleCles = TTableauStatique<int32_t, 2>;
// The two ciphers of a secret: normal data, then sensitive data.
using TypeTableauChiffreurs = TTableauStatique<IPtr<IChiffreur>, 2>;

// A block is the SHA-1 fingerprint (20 bytes) of the certificate it is
// encrypted for, its length (4 bytes, little-endian) and the encrypted
// content. Fingerprints are SHA-1 digests of certificates.
struct IServiceChiffrementAsymSecretChiffrementSymetrique : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9D0DC1B9-7511-4369-ABDA-1677BCB346EF}");

  // The ciphers of a client block; AEmpreinteSecret names the secret for
  // the controller's cache.
  virtual void DechiffrerBlocClient(int32_t AVersion, const std::vector<uint8_t>& AEmpreinteSecret,
                                    const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
                                    int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
                                    TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) = 0;
  // A support block with the keys of a client block, valid until
  // ADateFinValidite.
  virtual std::vector<uint8_t> ChiffrerBlocSAVDureeLimitee(const std::vector<uint8_t>& AContenuChiffreClient,
                                                           const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                                           TDateTime ADateFinValidite) = 0;
  // The client block encrypted for the certificate the strategy chooses
  // (unchanged when it need not be); AEmpreinteSha1CertificatUtilise gives
  // that certificate's fingerprint back.
  virtual std::vector<uint8_t> ChiffrerBlocClient(TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                                                  const std::vector<uint8_t>& AContenuChiffreClient,
                                                  const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                                  std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) = 0;
  // A new secret: its ciphers, its client block and its support block. The
  // result is not filled.
  virtual std::vector<uint8_t> GenererSecretChiffrementSymetrique(
      const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
      TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
      std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise, TypeTableauChiffreurs& AChiffreursSymetrique,
      std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) = 0;
  // Whether a block encrypted for the certificate of that fingerprint must
  // be encrypted again under the strategy.
  virtual bool StrategieNecessiteRechiffrement(const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle,
                                               TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) = 0;
  virtual bool EstDansUnContexteEmploye() = 0;
  // The ciphers of a support block; raises once its validity has ended.
  virtual void DechiffrerBlocSAV(int32_t AVersion, const std::vector<uint8_t>& AContenuChiffre,
                                 const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                 TypeTableauChiffreurs& AChiffreursSymetrique) = 0;
};
QL_SERVICE_INVOCABLE(IServiceChiffrementAsymSecretChiffrementSymetrique,
                     (DechiffrerBlocClient,
                      "AVersion, AEmpreinteSecret, AContenuChiffre, ATailleCles, ATailleIV, "
                      "out AEmpreinteSha1CertificatLu, out ADateGenerationClesSym, out AChiffreursSymetrique"),
                     (ChiffrerBlocSAVDureeLimitee, "AContenuChiffreClient, ATailleCles, ATailleIV, ADateFinValidite"),
                     (ChiffrerBlocClient,
                      "AStrategieCertificatChiffrement, AContenuChiffreClient, ATailleCles, ATailleIV, "
                      "AEmpreinteSha1CertificatUtilise"),
                     (GenererSecretChiffrementSymetrique,
                      "ATailleCles, ATailleIV, AStrategieCertificatChiffrement, out AEmpreinteSha1CertificatUtilise, "
                      "out AChiffreursSymetrique, out ABlocClient, out ABlocSAV"),
                     (StrategieNecessiteRechiffrement, "AEmpreinteSha1CertificatActuelle, AStrategieCertificatChiffrement"),
                     (EstDansUnContexteEmploye),
                     (DechiffrerBlocSAV, "AVersion, AContenuChiffre, ATailleCles, ATailleIV, out AChiffreursSymetrique"))

}  // namespace ql

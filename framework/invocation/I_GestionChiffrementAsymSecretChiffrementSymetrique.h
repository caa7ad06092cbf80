// The management of the symmetric secrets of the product's bases, as their
// users see it: the controller implements it with its certificates, a
// console by asking the controller's remote service.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// The arguments are those of the remote service's operations
// (I_ServiceChiffrementAsymSecretChiffrementSymetrique.h).
struct IGestionChiffrementAsymSecretChiffrementSymetrique : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E398A99B-5B04-460A-BC01-EF5518B2FBC3}");

  // Whether the keys are rotated, and every how many seconds.
  virtual void LireParametresRotation(bool& AActive, int32_t& APeriode) = 0;
  virtual void GenererSecret(const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                             TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                             std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise,
                             TypeTableauChiffreurs& AChiffreursSymetrique, std::vector<uint8_t>& ABlocClient,
                             std::vector<uint8_t>& ABlocSAV) = 0;
  virtual void DechiffrerBlocClient(int32_t AVersion, const std::vector<uint8_t>& AEmpreinteSecret,
                                    const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
                                    int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
                                    TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) = 0;
  virtual void DechiffrerBlocSupport(int32_t AVersion, const std::vector<uint8_t>& AContenuChiffre,
                                     const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                     TypeTableauChiffreurs& AChiffreursSymetrique) = 0;
  // A support block with the keys of a client block, valid until
  // ADateFinValidite.
  virtual std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>& AContenuChiffreClient,
                                                       const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                                       TDateTime ADateFinValidite) = 0;
  // The client block encrypted for the certificate the strategy chooses.
  // ABlocSAV (empty: none) gives the keys when the client block's
  // certificate is unknown here; the remote service takes none.
  virtual std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                                                     const std::vector<uint8_t>& AContenuChiffreClient,
                                                     const std::vector<uint8_t>& ABlocSAV,
                                                     const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                                     std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) = 0;
  // Whether a block encrypted for the certificate of that fingerprint must
  // be encrypted again under the strategy.
  virtual bool CertificatDifferent(const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle,
                                   TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) = 0;
  // Whether the controller runs on one of the maker's support workstations.
  virtual bool EstPosteSupport() = 0;
};
QL_SERVICE_INVOCABLE(IGestionChiffrementAsymSecretChiffrementSymetrique,
                     (LireParametresRotation, "out AActive, out APeriode"),
                     (GenererSecret,
                      "ATailleCles, ATailleIV, AStrategieCertificatChiffrement, out AEmpreinteSha1CertificatUtilise, "
                      "out AChiffreursSymetrique, out ABlocClient, out ABlocSAV"),
                     (DechiffrerBlocClient,
                      "AVersion, AEmpreinteSecret, AContenuChiffre, ATailleCles, ATailleIV, "
                      "out AEmpreinteSha1CertificatLu, out ADateGenerationClesSym, out AChiffreursSymetrique"),
                     (DechiffrerBlocSupport, "AVersion, AContenuChiffre, ATailleCles, ATailleIV, out AChiffreursSymetrique"),
                     (ReconstruireBlocSupport, "AContenuChiffreClient, ATailleCles, ATailleIV, ADateFinValidite"),
                     (MettreAJourBlocClient,
                      "AStrategieCertificatChiffrement, AContenuChiffreClient, ABlocSAV, ATailleCles, ATailleIV, "
                      "AEmpreinteSha1CertificatUtilise"),
                     (CertificatDifferent, "AEmpreinteSha1CertificatActuelle, AStrategieCertificatChiffrement"),
                     (EstPosteSupport))

}  // namespace ql

// Enciphering with the keys of the machine's certificates: the service the
// controller's components use to wrap a base's keys, and the same
// operations for the controller's own use (the machine's certificate-key
// access). A certificate is named by its SHA-1 thumbprint (20 bytes); the
// empty thumbprint names the fixed AES cipher of data enciphered without
// certificate.
//
//   std::vector<uint8_t> empreinte;
//   auto bloc = gestion->ChiffrerAvecCertificatActuel(cles, SCC_CertificatConfigure, empreinte);
//   auto cles2 = gestion->DechiffrerAvecCertificat(bloc, empreinte);
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/invocation/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

QL_RESOURCESTRING(I_GestionChiffrementAsymCertificatBasNiveau_RS_CertificatManquant, u"Certificat manquant")
QL_RESOURCESTRING(I_GestionChiffrementAsymCertificatBasNiveau_RS_CertificatInconnu,
                  u"Certificat introuvable. Vous n'avez pas le droit de déchiffrer ce fichier")

// No cipher can be made for the certificate of a thumbprint: it is neither
// in the certificate stores nor among the program's resources.
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionCertificatInconnu, EExceptionSerialisable)

struct IGestionChiffrementAsymCertificatBasNiveau : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{DDD627FC-B5A7-4412-8B1C-32F1F198CFC4}");

  // AOctets enciphered with the current certificate of the strategy, whose
  // thumbprint AEmpreinte receives. Raises Exception "Certificat manquant"
  // when no certificate can encipher.
  virtual std::vector<uint8_t> ChiffrerAvecCertificatActuel(const std::vector<uint8_t>& AOctets,
                                                            TypeStrategieCertificatChiffrement AStrategie,
                                                            std::vector<uint8_t>& AEmpreinte) = 0;
  // AOctets deciphered with the certificate of AEmpreinte. Raises
  // EExceptionCertificatInconnu when no cipher can be made for it.
  virtual std::vector<uint8_t> DechiffrerAvecCertificat(const std::vector<uint8_t>& AOctets,
                                                        const std::vector<uint8_t>& AEmpreinte) = 0;
  // Whether a current certificate exists for the strategy.
  [[nodiscard]] virtual bool CertificatActuelDisponible(TypeStrategieCertificatChiffrement AStrategie) = 0;
  // The thumbprint of the resource certificate.
  virtual std::vector<uint8_t> EmpreinteCertificatRessource() = 0;
  // The encryption certificate's thumbprint of the settings; empty without
  // settings.
  virtual std::vector<uint8_t> EmpreinteCertificatConfigure() = 0;
  // The key-rotation period of the settings in seconds; 0 without settings.
  virtual int32_t PeriodeRotationCles() = 0;
};

// The same operations, for the controller's own use.
struct IGestionChiffrementAsymCertificatBasNiveauLocal : virtual IGestionChiffrementAsymCertificatBasNiveau {
  static constexpr TGUID IID = QL_GUID("{6AF2CC87-51E9-4243-8B8C-812B2D0AEF7C}");
};

// ChiffrerAvecCertificatActuel's bytes in reverse order, for a reader that
// expects the least significant byte first.
inline std::vector<uint8_t> ChiffrerAvecCertificatActuelInverse(IGestionChiffrementAsymCertificatBasNiveau& AGestion,
                                                                const std::vector<uint8_t>& AOctets,
                                                                TypeStrategieCertificatChiffrement AStrategie,
                                                                std::vector<uint8_t>& AEmpreinte) {
  std::vector<uint8_t> chiffre = AGestion.ChiffrerAvecCertificatActuel(AOctets, AStrategie, AEmpreinte);
  std::ranges::reverse(chiffre);
  return chiffre;
}

}  // namespace ql

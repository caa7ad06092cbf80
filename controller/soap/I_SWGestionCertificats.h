// The contract of the SOAP port GestionCertificats: the thumbprints of the
// controller's signing and encryption certificates, the rotation period of
// its symmetric keys and the emergency re-encryption at the next start.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISWGestionCertificats : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EC53E057-388B-4039-A486-CD5729D976D3}");

  // AEmpreinteSha1: the thumbprint in hexadecimal, two digits a byte, any
  // case; empty clears it.
  virtual void AffecteEmpreinteSha1CertificatSignature(const String& AEmpreinteSha1) = 0;
  virtual void AffecteEmpreinteSha1CertificatChiffrement(const String& AEmpreinteSha1) = 0;
  // In seconds.
  virtual void AffecterPeriodeRotationClesSymetriques(int32_t APeriode) = 0;
  virtual void AffecterRechiffrementUrgenceProchainDemarrage(bool ARechiffrement) = 0;
};
QL_SERVICE_INVOCABLE(ISWGestionCertificats, (AffecteEmpreinteSha1CertificatSignature, "AEmpreinteSha1"),
                     (AffecteEmpreinteSha1CertificatChiffrement, "AEmpreinteSha1"),
                     (AffecterPeriodeRotationClesSymetriques, "APeriode"),
                     (AffecterRechiffrementUrgenceProchainDemarrage, "ARechiffrement"))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWGestionCertificats,
    (AffecteEmpreinteSha1CertificatSignature, DroitNiveau(nasSuperAdministrateur)),
    (AffecteEmpreinteSha1CertificatChiffrement, DroitNiveau(nasSuperAdministrateur)),
    (AffecterPeriodeRotationClesSymetriques, DroitNiveau(nasSuperAdministrateur)),
    (AffecterRechiffrementUrgenceProchainDemarrage, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql

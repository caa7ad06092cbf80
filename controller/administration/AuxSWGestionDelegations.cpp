#include "controller/administration/AuxSWGestionDelegations.h"

#include "framework/configuration/ImplMagasinCertificats.h"

namespace ql {

void TAuxSWGestionDelegationsAuthentification::AffecterEmpreinteCertificat(const std::vector<uint8_t>& AEmpreinte) {
  if (FGestionDelegation->GetEmpreinteCertificat() == AEmpreinte) return;
  FGestionDelegation->SetCertificat(THlpCertificat::CertificatParEmpreinte(AEmpreinte));
}

}  // namespace ql

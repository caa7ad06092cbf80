// Which certificate wraps the keys of new secret blocks: shared by the
// secret managers and the remote secret service.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeStrategieCertificatChiffrement,
               SCC_CertificatConfigure,        // the one the settings name, else the resource certificate
               SCC_ForcerCertificatRessource,  // always the resource certificate
               SCC_CertificatActuel)           // keep the one already used

}  // namespace ql

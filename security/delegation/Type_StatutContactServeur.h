// The state of the last contact with a SAML identity provider's metadata
// address: unknown, contacted, being fetched, failed.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeStatutContactServeur, scs_Inconnu, scs_Contacte, scs_EnCours, scs_Erreur)

}  // namespace ql

// The check that a certificate can serve TLS on the server side.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"

namespace ql {

QL_RESOURCESTRING(VerificationCertificatTLS_RS_CertificatAbsent, u"Aucun certificat n'est défini.")
QL_RESOURCESTRING(VerificationCertificatTLS_RS_SansAuthentificationServeur,
                  u"Le certificat ne permet pas l'authentification d'un serveur.")

// Raises Exception with a French message unless the certificate is there,
// has the server-authentication usage and a private key, and is valid now.
void VerifierCertificatServeurTLS(const IPtr<ICertificat>& ACertificat);

}  // namespace ql

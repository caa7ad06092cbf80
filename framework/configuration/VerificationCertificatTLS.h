// The check that a certificate can serve as the TLS server certificate of
// the controller: usage, private key, dates and chain.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"

namespace ql {

QL_RESOURCESTRING(VerificationCertificatTLS_RS_CertificatIntrouvable, u"Le certificat est introuvable.")
QL_RESOURCESTRING(VerificationCertificatTLS_RS_PasAuthentificationServeur,
                  u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur "
                  u"distant.")
QL_RESOURCESTRING(VerificationCertificatTLS_RS_SansClePrivee,
                  u"Le certificat ne convient pas car il n'y a pas de clé privée associée.")
QL_RESOURCESTRING(VerificationCertificatTLS_RS_Validite_SS, u"Le certificat n'est valide que du %0:s au %1:s.")
QL_RESOURCESTRING(VerificationCertificatTLS_RS_NeConvientPas_XSS, u"Le certificat ne convient pas (%2:s, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(VerificationCertificatTLS_RS_CertificatManquant,
                  u"Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est "
                  u"manquant. Veuillez retenter l'opération en exécutant l'application en tant qu'administrateur "
                  u"Windows.")

// Raises Exception with one of the messages above, in this order, unless
// the certificate is there, has the server-authentication usage and a
// private key, is valid now, and its chain (built from the machine's and
// the user's "CA" stores up to their "ROOT" stores) is accepted as a TLS
// server's. Then every certificate of the chain above the certificate that
// is in neither the machine's "ROOT" nor its "CA" store is added to its
// "CA" store when the process runs as the local administrator, else raises
// VerificationCertificatTLS_RS_CertificatManquant.
void VerifierCertificatServeurTLS(const IPtr<ICertificat>& ACertificat);

}  // namespace ql

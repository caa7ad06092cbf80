// The base-key certificate of this installation: no key material is shared
// between installations, so each one generates at its first start the
// certificate that wraps the keys of its new bases (RSA-2048, key and data
// encipherment only, self-signed), kept with its private key in one PEM file
// of the data root, mode 0600, and read again at every later start. The
// shipped resource certificate is only read, to open what it already
// wrapped (GestionChiffrementAsymCertificatBasNiveauServeur.h).
//
//   bool cree = false;
//   IPtr<ICertificat> certificat =
//       CertificatInstallation(TPath::Make(dossierDonnees, kFichierCertificatInstallation), cree);
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"

namespace ql {

QL_RESOURCESTRING(CertificatInstallation_RS_FichierIllisible_S,
                  u"Le certificat de chiffrement des bases de cette installation (%s) est illisible ou ne permet pas "
                  u"le chiffrement des clés.")

// The file's name in the data root.
inline constexpr char16_t kFichierCertificatInstallation[] = u"CertificatChiffrementBases.pem";
// The generated certificate's subject (its common name) and validity.
inline constexpr char kNomCertificatInstallation[] = "Castellan - chiffrement des bases";
inline constexpr int32_t kJoursValiditeCertificatInstallation = 100 * 365;

// The certificate of the file AChemin, with its private key; when the file
// does not exist, a new one generated and written there first (ACree true).
// A file that exists but gives no certificate with its private key and the
// key encipherment usage raises CertificatInstallation_RS_FichierIllisible_S,
// and is left as it is: replacing it would lose the keys of every base it
// wrapped.
IPtr<ICertificat> CertificatInstallation(const String& AChemin, bool& ACree);

}  // namespace ql

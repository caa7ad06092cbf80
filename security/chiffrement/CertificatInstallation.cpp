/*
 * Returns the installation's certificate from its PEM file, generating the file first when there
 * is none. A new certificate is read back and checked like an old one, so a file that cannot be
 * used shows at the start that wrote it.
 */
#include "security/chiffrement/CertificatInstallation.h"

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/systeme/QLPath.h"
#include "platform/chiffrement/OperationsCertificat.h"

namespace ql {

IPtr<ICertificat> CertificatInstallation(const String& AChemin, bool& ACree) {
  ACree = false;
  const std::string chemin = StringVersUtf8(AChemin);
  if (!TPath::Exists(AChemin)) {
    const std::shared_ptr<const platform::TCertificatX509> nouveau = AppelerPlateforme([] {
      return platform::GenererCertificatChiffrementRsa(kNomCertificatInstallation, kJoursValiditeCertificatInstallation);
    });
    AppelerPlateforme([&] { platform::EcrireFichierCertificatPem(chemin, *nouveau); });
    // Set only once the file is written; it stays true if the checks below then throw.
    ACree = true;
  }
  const IPtr<ICertificat> certificat =
      CertificatDepuisContexte(AppelerPlateforme([&] { return platform::LireFichierCertificatPem(chemin); }), 1);
  // The null test must come first, as the other two call through the pointer.
  if (!certificat || !certificat->PossedeClePrivee() || (certificat->UsagesCle() & kUsageCleChiffrementCles) == 0)
    throw Exception(Format(CertificatInstallation_RS_FichierIllisible_S, AChemin));
  return certificat;
}

}  // namespace ql

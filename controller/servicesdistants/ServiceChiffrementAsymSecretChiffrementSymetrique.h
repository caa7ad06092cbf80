// The remote service through which the product's applications have the
// controller generate their symmetric secrets, encrypt their blocks again
// and decrypt them into working ciphers. It holds no logic of its own: each
// operation goes to the controller's secret manager, whose failures reach
// the caller unchanged. Every operation is behind the server-process gate
// (AccesProcessusServeur.h), declared below and checked by the serving list
// before the call runs: an application's data keys are for the server
// processes and the console's administrators only.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/invocation/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"

namespace ql {

// The rights of the interface (framework/invocation/), declared here beside
// the service that serves it: the server-process level is the controller's,
// which the framework does not know. An operation missing here is refused.
QL_DROITS_SERVICE_INVOCABLE(IServiceChiffrementAsymSecretChiffrementSymetrique,
    (DechiffrerBlocClient, DroitNiveau(nasProcessusServeur)),
    (ChiffrerBlocSAVDureeLimitee, DroitNiveau(nasProcessusServeur)),
    (ChiffrerBlocClient, DroitNiveau(nasProcessusServeur)),
    (GenererSecretChiffrementSymetrique, DroitNiveau(nasProcessusServeur)),
    (StrategieNecessiteRechiffrement, DroitNiveau(nasProcessusServeur)),
    (EstDansUnContexteEmploye, DroitNiveau(nasProcessusServeur)),
    (DechiffrerBlocSAV, DroitNiveau(nasProcessusServeur)))

class TServiceChiffrementAsymSecretChiffrementSymetrique
    : public TImplemente<TServiceInvocableAvecSession, IServiceChiffrementAsymSecretChiffrementSymetrique> {
  QL_CLASSE(TServiceChiffrementAsymSecretChiffrementSymetrique, TServiceInvocableAvecSession)

 public:
  TServiceChiffrementAsymSecretChiffrementSymetrique(
      TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
      IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionSecrets);

  void DechiffrerBlocClient(int32_t AVersion, const std::vector<uint8_t>& AEmpreinteSecret,
                            const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
                            int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
                            TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) override;
  std::vector<uint8_t> ChiffrerBlocSAVDureeLimitee(const std::vector<uint8_t>& AContenuChiffreClient,
                                                   const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                                   TDateTime ADateFinValidite) override;
  // Passes no support block: a client block whose certificate is unknown
  // here fails.
  std::vector<uint8_t> ChiffrerBlocClient(TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                                          const std::vector<uint8_t>& AContenuChiffreClient,
                                          const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                          std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) override;
  // Everything comes back through the out arguments: the result is empty.
  std::vector<uint8_t> GenererSecretChiffrementSymetrique(
      const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
      TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
      std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise, TypeTableauChiffreurs& AChiffreursSymetrique,
      std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) override;
  bool StrategieNecessiteRechiffrement(const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle,
                                       TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) override;
  bool EstDansUnContexteEmploye() override;
  void DechiffrerBlocSAV(int32_t AVersion, const std::vector<uint8_t>& AContenuChiffre,
                         const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                         TypeTableauChiffreurs& AChiffreursSymetrique) override;

 protected:
  // Every client kind; not asynchronous.
  void DeclarerProxies() override;

 private:
  IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> FGestionSecrets;
};

}  // namespace ql

/*
 * Passes each remote call on to the secret manager in FGestionSecrets, matching the interface's
 * operation names and argument order to the manager's. What it adds is small: operations that
 * return ciphers reset their outputs before delegating, and some arguments or results are fixed
 * here. It keeps no state between calls other than the manager, which must not be null because it
 * is used without a test.
 */
#include "controller/servicesdistants/ServiceChiffrementAsymSecretChiffrementSymetrique.h"

#include <utility>

#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceChiffrementAsymSecretChiffrementSymetrique)

TServiceChiffrementAsymSecretChiffrementSymetrique::TServiceChiffrementAsymSecretChiffrementSymetrique(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionSecrets)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FGestionSecrets(std::move(AGestionSecrets)) {}

// Open to every client kind because access is restricted elsewhere, by the level declared for each
// operation in the header. Narrowing or widening access is therefore done in that table, not here.
void TServiceChiffrementAsymSecretChiffrementSymetrique::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceChiffrementAsymSecretChiffrementSymetrique>(), kTousTypesClients,
      false));
}

// Unlike DechiffrerBlocSAV, this also reports the thumbprint of the certificate read and the date
// the symmetric keys were generated.
void TServiceChiffrementAsymSecretChiffrementSymetrique::DechiffrerBlocClient(
    int32_t AVersion, const std::vector<uint8_t>& AEmpreinteSecret, const std::vector<uint8_t>& AContenuChiffre,
    const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
    TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) {
  // The three outputs are reset first, so that if the manager raises before filling them, the
  // caller does not go on with a thumbprint, date or ciphers left from an earlier call.
  AEmpreinteSha1CertificatLu.clear();
  ADateGenerationClesSym = TDateTime{};
  AChiffreursSymetrique = TypeTableauChiffreurs{};
  FGestionSecrets->DechiffrerBlocClient(AVersion, AEmpreinteSecret, AContenuChiffre, ATailleCles, ATailleIV,
                                                   AEmpreinteSha1CertificatLu, ADateGenerationClesSym,
                                                   AChiffreursSymetrique);
}

// Starts from the client block, not from an existing support block: the manager rebuilds the
// support block out of it and is given ADateFinValidite as the end of its validity.
std::vector<uint8_t> TServiceChiffrementAsymSecretChiffrementSymetrique::ChiffrerBlocSAVDureeLimitee(
    const std::vector<uint8_t>& AContenuChiffreClient, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    TDateTime ADateFinValidite) {
  return FGestionSecrets->ReconstruireBlocSupport(AContenuChiffreClient, ATailleCles, ATailleIV,
                                                             ADateFinValidite);
}

std::vector<uint8_t> TServiceChiffrementAsymSecretChiffrementSymetrique::ChiffrerBlocClient(
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
    const std::vector<uint8_t>& AContenuChiffreClient, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) {
  // The empty braces fill the manager's support block parameter, so the client block is all it has
  // to work from. The strategy tells it which certificate to use, and the thumbprint of that
  // certificate comes back in the last argument.
  return FGestionSecrets->MettreAJourBlocClient(AStrategieCertificatChiffrement, AContenuChiffreClient, {},
                                                           ATailleCles, ATailleIV, AEmpreinteSha1CertificatUtilise);
}

std::vector<uint8_t> TServiceChiffrementAsymSecretChiffrementSymetrique::GenererSecretChiffrementSymetrique(
    const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
    std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise, TypeTableauChiffreurs& AChiffreursSymetrique,
    std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) {
  // All four outputs are emptied before the call, so none can hold data from an earlier secret
  // when generation fails. The ciphers and both blocks are then filled by the same GenererSecret
  // call and belong to one secret.
  AEmpreinteSha1CertificatUtilise.clear();
  AChiffreursSymetrique = TypeTableauChiffreurs{};
  ABlocClient.clear();
  ABlocSAV.clear();
  FGestionSecrets->GenererSecret(ATailleCles, ATailleIV, AStrategieCertificatChiffrement,
                                            AEmpreinteSha1CertificatUtilise, AChiffreursSymetrique, ABlocClient,
                                            ABlocSAV);
  // The interface requires a byte vector, but the generated data is already in the output
  // arguments, so callers must not read this result.
  return {};
}

// The need to encrypt again is decided on certificates alone: the thumbprint the caller holds is
// compared with the strategy's choice. No block is passed, so nothing is decrypted or changed by
// asking.
bool TServiceChiffrementAsymSecretChiffrementSymetrique::StrategieNecessiteRechiffrement(
    const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle,
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) {
  return FGestionSecrets->CertificatDifferent(AEmpreinteSha1CertificatActuelle,
                                                         AStrategieCertificatChiffrement);
}

// The question is put to the manager without any detail of the caller, so the answer describes the
// manager's own environment and not the client's.
bool TServiceChiffrementAsymSecretChiffrementSymetrique::EstDansUnContexteEmploye() {
  return FGestionSecrets->EstPosteSupport();
}

void TServiceChiffrementAsymSecretChiffrementSymetrique::DechiffrerBlocSAV(
    int32_t AVersion, const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
    int32_t ATailleIV, TypeTableauChiffreurs& AChiffreursSymetrique) {
  // Reset first for the same reason as in DechiffrerBlocClient: a failure must not leave earlier
  // ciphers in the caller's array.
  AChiffreursSymetrique = TypeTableauChiffreurs{};
  FGestionSecrets->DechiffrerBlocSupport(AVersion, AContenuChiffre, ATailleCles, ATailleIV,
                                                    AChiffreursSymetrique);
}

}  // namespace ql

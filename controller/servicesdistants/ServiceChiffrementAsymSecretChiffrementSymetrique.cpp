#include "controller/servicesdistants/ServiceChiffrementAsymSecretChiffrementSymetrique.h"

#include <utility>

#include "controller/servicesdistants/AccesProcessusServeur.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

TServiceChiffrementAsymSecretChiffrementSymetrique::TServiceChiffrementAsymSecretChiffrementSymetrique(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AGestionSecrets)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FGestionSecrets(std::move(AGestionSecrets)) {}

void TServiceChiffrementAsymSecretChiffrementSymetrique::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<IServiceChiffrementAsymSecretChiffrementSymetrique>(), kTousTypesClients,
      false));
}

IGestionChiffrementAsymSecretChiffrementSymetrique&
TServiceChiffrementAsymSecretChiffrementSymetrique::GestionSecretsDeLaSession() const {
  VerifierAccesProcessusServeur(GetSession());
  return *FGestionSecrets;
}

void TServiceChiffrementAsymSecretChiffrementSymetrique::DechiffrerBlocClient(
    int32_t AVersion, const std::vector<uint8_t>& AEmpreinteSecret, const std::vector<uint8_t>& AContenuChiffre,
    const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
    TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) {
  AEmpreinteSha1CertificatLu.clear();
  ADateGenerationClesSym = TDateTime{};
  AChiffreursSymetrique = TypeTableauChiffreurs{};
  GestionSecretsDeLaSession().DechiffrerBlocClient(AVersion, AEmpreinteSecret, AContenuChiffre, ATailleCles, ATailleIV,
                                                   AEmpreinteSha1CertificatLu, ADateGenerationClesSym,
                                                   AChiffreursSymetrique);
}

std::vector<uint8_t> TServiceChiffrementAsymSecretChiffrementSymetrique::ChiffrerBlocSAVDureeLimitee(
    const std::vector<uint8_t>& AContenuChiffreClient, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    TDateTime ADateFinValidite) {
  return GestionSecretsDeLaSession().ReconstruireBlocSupport(AContenuChiffreClient, ATailleCles, ATailleIV,
                                                             ADateFinValidite);
}

std::vector<uint8_t> TServiceChiffrementAsymSecretChiffrementSymetrique::ChiffrerBlocClient(
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
    const std::vector<uint8_t>& AContenuChiffreClient, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) {
  return GestionSecretsDeLaSession().MettreAJourBlocClient(AStrategieCertificatChiffrement, AContenuChiffreClient, {},
                                                           ATailleCles, ATailleIV, AEmpreinteSha1CertificatUtilise);
}

std::vector<uint8_t> TServiceChiffrementAsymSecretChiffrementSymetrique::GenererSecretChiffrementSymetrique(
    const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
    std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise, TypeTableauChiffreurs& AChiffreursSymetrique,
    std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) {
  AEmpreinteSha1CertificatUtilise.clear();
  AChiffreursSymetrique = TypeTableauChiffreurs{};
  ABlocClient.clear();
  ABlocSAV.clear();
  GestionSecretsDeLaSession().GenererSecret(ATailleCles, ATailleIV, AStrategieCertificatChiffrement,
                                            AEmpreinteSha1CertificatUtilise, AChiffreursSymetrique, ABlocClient,
                                            ABlocSAV);
  return {};
}

bool TServiceChiffrementAsymSecretChiffrementSymetrique::StrategieNecessiteRechiffrement(
    const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle,
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) {
  return GestionSecretsDeLaSession().CertificatDifferent(AEmpreinteSha1CertificatActuelle,
                                                         AStrategieCertificatChiffrement);
}

bool TServiceChiffrementAsymSecretChiffrementSymetrique::EstDansUnContexteEmploye() {
  return GestionSecretsDeLaSession().EstPosteSupport();
}

void TServiceChiffrementAsymSecretChiffrementSymetrique::DechiffrerBlocSAV(
    int32_t AVersion, const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
    int32_t ATailleIV, TypeTableauChiffreurs& AChiffreursSymetrique) {
  AChiffreursSymetrique = TypeTableauChiffreurs{};
  GestionSecretsDeLaSession().DechiffrerBlocSupport(AVersion, AContenuChiffre, ATailleCles, ATailleIV,
                                                    AChiffreursSymetrique);
}

}  // namespace ql

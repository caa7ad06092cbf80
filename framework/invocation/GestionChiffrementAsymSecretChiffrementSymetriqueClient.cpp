/*
 * Forwards the operations on symmetric secrets to a service proxy reached through the server's
 * connection. A forwarding method passes a lambda to AppelerService, which goes from provider to
 * connection, to services list, to proxy, runs the lambda and hands back its result. The only
 * state is the provider and the server number, both set at construction, so no method depends on
 * an earlier call. LireParametresRotation alone answers locally.
 */
#include "framework/invocation/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"

#include <utility>

#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

using IServiceSecretsDistant = IServiceChiffrementAsymSecretChiffrementSymetrique;

// The provider must be assigned, since each forwarded call dereferences it; nothing is connected
// or looked up here.
TGestionChiffrementAsymSecretChiffrementSymetriqueClient::TGestionChiffrementAsymSecretChiffrementSymetriqueClient(
    IPtr<IFournisseurInterlocuteur> AFournisseurInterlocuteur, uint32_t ANumeroServeur)
    : TImplemente(true), FFournisseurInterlocuteur(std::move(AFournisseurInterlocuteur)), FNumeroServeur(ANumeroServeur) {}

// decltype(auto) keeps the lambda's own return type, so one helper serves the operations that
// answer a block, a bool or nothing. AAppel must not return a reference into the service, because
// the proxy and the connection are released when this returns. The definition can stay in this
// unit as the template is private and its callers are all here.
template <class F>
decltype(auto) TGestionChiffrementAsymSecretChiffrementSymetriqueClient::AppelerService(F&& AAppel) {
  // Held in a local for the whole call: the services list below is a plain pointer, valid only
  // while the connection is held.
  const IPtr<IInterlocuteur> interlocuteur = FFournisseurInterlocuteur->GetInterlocuteur(FNumeroServeur);
  // A nil connection and a connection without a list both give nullptr, and so end in the same
  // exception.
  TListeProxiesServicesInvocables* services = interlocuteur ? interlocuteur->GetServices() : nullptr;
  // This has to raise: execution going on would dereference the null list on the next statement.
  if (services == nullptr) LeverProxyNonRecense(IServiceSecretsDistant::IID);
  const IPtr<IServiceSecretsDistant> service = services->GetService<IServiceSecretsDistant>();
  // Here the list exists but holds no proxy for this interface.
  if (!service) LeverProxyNonRecense(IServiceSecretsDistant::IID);
  // The result is built before the locals are destroyed, and the proxy, declared last, is released
  // before its connection.
  return std::forward<F>(AAppel)(*service);
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueClient::LireParametresRotation(bool& AActive,
                                                                                    int32_t& APeriode) {
  AActive = false;
  APeriode = 0;
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueClient::GenererSecret(
    const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
    std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise, TypeTableauChiffreurs& AChiffreursSymetrique,
    std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) {
  // Cleared before the service is even looked for, so that a failed lookup cannot leave the caller
  // with the keys or blocks of an earlier call.
  AEmpreinteSha1CertificatUtilise.clear();
  AChiffreursSymetrique = {};
  ABlocClient.clear();
  ABlocSAV.clear();
  // Capturing by reference is sound because AppelerService runs the lambda before it returns and
  // does not store it.
  AppelerService([&](IServiceSecretsDistant& AService) {
    AService.GenererSecretChiffrementSymetrique(ATailleCles, ATailleIV, AStrategieCertificatChiffrement,
                                                AEmpreinteSha1CertificatUtilise, AChiffreursSymetrique, ABlocClient,
                                                ABlocSAV);
  });
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueClient::DechiffrerBlocClient(
    int32_t AVersion, const std::vector<uint8_t>& AEmpreinteSecret, const std::vector<uint8_t>& AContenuChiffre,
    const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
    TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) {
  AEmpreinteSha1CertificatLu.clear();
  ADateGenerationClesSym = 0;
  AChiffreursSymetrique = {};
  AppelerService([&](IServiceSecretsDistant& AService) {
    AService.DechiffrerBlocClient(AVersion, AEmpreinteSecret, AContenuChiffre, ATailleCles, ATailleIV,
                                  AEmpreinteSha1CertificatLu, ADateGenerationClesSym, AChiffreursSymetrique);
  });
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueClient::DechiffrerBlocSupport(
    int32_t AVersion, const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
    int32_t ATailleIV, TypeTableauChiffreurs& AChiffreursSymetrique) {
  AChiffreursSymetrique = {};
  AppelerService([&](IServiceSecretsDistant& AService) {
    // What this interface calls the support block is the SAV block of the remote service.
    AService.DechiffrerBlocSAV(AVersion, AContenuChiffre, ATailleCles, ATailleIV, AChiffreursSymetrique);
  });
}

std::vector<uint8_t> TGestionChiffrementAsymSecretChiffrementSymetriqueClient::ReconstruireBlocSupport(
    const std::vector<uint8_t>& AContenuChiffreClient, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    TDateTime ADateFinValidite) {
  // The lambda's block travels back through AppelerService by value, so it does not depend on the
  // proxy's lifetime.
  return AppelerService([&](IServiceSecretsDistant& AService) {
    return AService.ChiffrerBlocSAVDureeLimitee(AContenuChiffreClient, ATailleCles, ATailleIV, ADateFinValidite);
  });
}

std::vector<uint8_t> TGestionChiffrementAsymSecretChiffrementSymetriqueClient::MettreAJourBlocClient(
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement, const std::vector<uint8_t>& AContenuChiffreClient,
    const std::vector<uint8_t>& /*ABlocSAV*/, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) {
  return AppelerService([&](IServiceSecretsDistant& AService) {
    return AService.ChiffrerBlocClient(AStrategieCertificatChiffrement, AContenuChiffreClient, ATailleCles, ATailleIV,
                                       AEmpreinteSha1CertificatUtilise);
  });
}

bool TGestionChiffrementAsymSecretChiffrementSymetriqueClient::CertificatDifferent(
    const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle,
    TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) {
  return AppelerService([&](IServiceSecretsDistant& AService) {
    return AService.StrategieNecessiteRechiffrement(AEmpreinteSha1CertificatActuelle, AStrategieCertificatChiffrement);
  });
}

bool TGestionChiffrementAsymSecretChiffrementSymetriqueClient::EstPosteSupport() {
  return AppelerService([](IServiceSecretsDistant& AService) { return AService.EstDansUnContexteEmploye(); });
}

}  // namespace ql

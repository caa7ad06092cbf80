// The symmetric secrets of a console's bases, managed by the controller:
// every operation is forwarded to the controller's remote service, which
// alone holds the certificate's private key.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Classe.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// Each call asks the provider for the connection to the server and takes
// the service's proxy from that connection's services list; nothing is kept
// between calls, so a reconnection is followed at the next call. Out
// parameters are cleared before the call; failures of the connection or of
// the service reach the caller unchanged, and a connection that does not
// offer the service raises EProxyNonRecense_GraveNePasIgnorer. Calls block
// on the caller's thread until the answer.
class TGestionChiffrementAsymSecretChiffrementSymetriqueClient
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
  QL_CLASSE(TGestionChiffrementAsymSecretChiffrementSymetriqueClient, TObjetInterfacable)

 public:
  // ANumeroServeur: the roles of the server whose connection is asked for
  // (8: the controller's end point that serves the user base). Freed at its
  // last reference.
  TGestionChiffrementAsymSecretChiffrementSymetriqueClient(IPtr<IFournisseurInterlocuteur> AFournisseurInterlocuteur,
                                                           uint32_t ANumeroServeur);

  // No rotation of the keys is run from a console: false and 0, without a
  // call.
  void LireParametresRotation(bool& AActive, int32_t& APeriode) override;
  // The remote operation's own result is not used.
  void GenererSecret(const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                     TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                     std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise, TypeTableauChiffreurs& AChiffreursSymetrique,
                     std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) override;
  void DechiffrerBlocClient(int32_t AVersion, const std::vector<uint8_t>& AEmpreinteSecret,
                            const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
                            int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
                            TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) override;
  void DechiffrerBlocSupport(int32_t AVersion, const std::vector<uint8_t>& AContenuChiffre,
                             const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                             TypeTableauChiffreurs& AChiffreursSymetrique) override;
  std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>& AContenuChiffreClient,
                                               const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                               TDateTime ADateFinValidite) override;
  // ABlocSAV does not travel: the remote operation has no such argument.
  std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                                             const std::vector<uint8_t>& AContenuChiffreClient,
                                             const std::vector<uint8_t>& ABlocSAV,
                                             const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                             std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) override;
  bool CertificatDifferent(const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle,
                           TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) override;
  bool EstPosteSupport() override;

 private:
  // Runs AAppel on the remote service, reached through the server's current
  // connection, which is held for the call.
  template <class F>
  decltype(auto) AppelerService(F&& AAppel);

  IPtr<IFournisseurInterlocuteur> FFournisseurInterlocuteur;
  uint32_t FNumeroServeur;
};

}  // namespace ql

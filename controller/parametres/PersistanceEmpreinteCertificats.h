// The controller's certificate settings, kept in the settings node
// "EmpreintesCertificats": the thumbprints of the signing and encryption
// certificates (upper-case hexadecimal, written when not empty), the
// rotation period of the symmetric keys (written when it is not the default
// one year) and the emergency re-encryption flag (written when set). Read
// once from the settings file alone (a configuration model's node is
// ignored); every setter stores, rewrites the node and saves. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/I_PersistanceEmpreinteCertificats.h"

namespace ql {

class TPersistanceEmpreinteCertificats : public TImplemente<TObjetInterfacable, IPersistanceEmpreinteCertificats> {
  QL_CLASSE(TPersistanceEmpreinteCertificats, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeud[] = u"EmpreintesCertificats";
  static constexpr char16_t kElementCertificatSignature[] = u"CertificatSignature";
  static constexpr char16_t kElementCertificatChiffrement[] = u"CertificatChiffrement";
  static constexpr char16_t kElementPeriodeRotationClesSym[] = u"PeriodeRotationClesSym";
  static constexpr char16_t kElementRechiffrementUrgence[] = u"RechiffrementUrgence";
  // 365 days, in seconds.
  static constexpr int32_t kPeriodeRotationClesSymDefaut = 31536000;

  // Raises EConvertError "Valeur héxadécimale incorrecte" when a stored
  // thumbprint is not hexadecimal: the controller does not start without
  // the certificate it names.
  explicit TPersistanceEmpreinteCertificats(IPtr<IPersistanceParametresApplicatif> APersistance);

  void SetEmpreinteCertificatSignature(const std::vector<uint8_t>& AEmpreinte) override;
  std::vector<uint8_t> GetEmpreinteCertificatSignature() override;
  void SetEmpreinteCertificatChiffrement(const std::vector<uint8_t>& AEmpreinte) override;
  std::vector<uint8_t> GetEmpreinteCertificatChiffrement() override;
  void SetPeriodeRotationClesSym(int32_t APeriode) override;
  int32_t GetPeriodeRotationClesSym() override;
  void SetRechiffrementUrgence(bool AUrgence) override;
  bool GetRechiffrementUrgence() override;

 private:
  void Ecrire();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  std::vector<uint8_t> FEmpreinteSignature;
  std::vector<uint8_t> FEmpreinteChiffrement;
  int32_t FPeriodeRotationClesSym = kPeriodeRotationClesSymDefaut;
  bool FRechiffrementUrgence = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql

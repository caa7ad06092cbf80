// The settings of the controller's certificates: the thumbprints of the
// signing and encryption certificates, the rotation period of the symmetric
// keys and the emergency re-encryption flag.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objets/Interface.h"

namespace ql {

struct IPersistanceEmpreinteCertificats : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8747E4E4-CE1D-4748-BAB4-27F867FD0DCA}");

  virtual void SetEmpreinteCertificatSignature(const std::vector<uint8_t>& AEmpreinte) = 0;
  virtual std::vector<uint8_t> GetEmpreinteCertificatSignature() = 0;
  virtual void SetEmpreinteCertificatChiffrement(const std::vector<uint8_t>& AEmpreinte) = 0;
  virtual std::vector<uint8_t> GetEmpreinteCertificatChiffrement() = 0;
  // In seconds.
  virtual void SetPeriodeRotationClesSym(int32_t APeriode) = 0;
  virtual int32_t GetPeriodeRotationClesSym() = 0;
  virtual void SetRechiffrementUrgence(bool AUrgence) = 0;
  virtual bool GetRechiffrementUrgence() = 0;
};

}  // namespace ql

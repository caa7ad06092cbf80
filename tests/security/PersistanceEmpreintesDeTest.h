// Test helper: the certificate settings (IPersistanceEmpreinteCertificats)
// held in memory, as the settings node keeps them: the encryption
// certificate's thumbprint and the key-rotation period.
//
//   const IPtr<test::TPersistanceEmpreintesDeTest> persistance = Creer<test::TPersistanceEmpreintesDeTest>();
//   persistance->SetEmpreinteCertificatChiffrement(empreinte);
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "security/I_PersistanceEmpreinteCertificats.h"

namespace ql::test {

class TPersistanceEmpreintesDeTest : public TImplemente<TObjetInterfacable, IPersistanceEmpreinteCertificats> {
  QL_CLASSE(TPersistanceEmpreintesDeTest, TObjetInterfacable)

 public:
  TPersistanceEmpreintesDeTest() : TImplemente(true) {}

  void SetEmpreinteCertificatSignature(const std::vector<uint8_t>&) override {}
  std::vector<uint8_t> GetEmpreinteCertificatSignature() override { return {}; }
  void SetEmpreinteCertificatChiffrement(const std::vector<uint8_t>& AEmpreinte) override { FChiffrement = AEmpreinte; }
  std::vector<uint8_t> GetEmpreinteCertificatChiffrement() override { return FChiffrement; }
  void SetPeriodeRotationClesSym(int32_t APeriode) override { FPeriode = APeriode; }
  int32_t GetPeriodeRotationClesSym() override { return FPeriode; }
  void SetRechiffrementUrgence(bool) override {}
  bool GetRechiffrementUrgence() override { return false; }

 private:
  std::vector<uint8_t> FChiffrement;
  int32_t FPeriode = 0;
};

}  // namespace ql::test

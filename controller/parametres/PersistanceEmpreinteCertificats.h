// The controller's certificate settings. For now the values live in memory
// for the run, each setter storing its value; keeping them in the settings
// file comes with the settings nodes.
#pragma once

#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/I_PersistanceEmpreinteCertificats.h"

namespace ql {

class TPersistanceEmpreinteCertificats : public TImplemente<TObjetInterfacable, IPersistanceEmpreinteCertificats> {
  QL_CLASSE(TPersistanceEmpreinteCertificats, TObjetInterfacable)

 public:
  explicit TPersistanceEmpreinteCertificats(IPtr<IPersistanceParametresApplicatif> APersistance);

  void SetEmpreinteCertificatSignature(const std::vector<uint8_t>& AEmpreinte) override {
    FEmpreinteSignature = AEmpreinte;
  }
  std::vector<uint8_t> GetEmpreinteCertificatSignature() override { return FEmpreinteSignature; }
  void SetEmpreinteCertificatChiffrement(const std::vector<uint8_t>& AEmpreinte) override {
    FEmpreinteChiffrement = AEmpreinte;
  }
  std::vector<uint8_t> GetEmpreinteCertificatChiffrement() override { return FEmpreinteChiffrement; }
  void SetPeriodeRotationClesSym(int32_t APeriode) override { FPeriodeRotationClesSym = APeriode; }
  int32_t GetPeriodeRotationClesSym() override { return FPeriodeRotationClesSym; }
  void SetRechiffrementUrgence(bool AUrgence) override { FRechiffrementUrgence = AUrgence; }
  bool GetRechiffrementUrgence() override { return FRechiffrementUrgence; }

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  std::vector<uint8_t> FEmpreinteSignature;
  std::vector<uint8_t> FEmpreinteChiffrement;
  int32_t FPeriodeRotationClesSym = 0;
  bool FRechiffrementUrgence = false;
};

}  // namespace ql

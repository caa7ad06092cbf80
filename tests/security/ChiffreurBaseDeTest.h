// Test helper: a base cipher (security/secretsbase/ChiffreurBase.h) over a
// secret whose ciphers the test sets, the small reversible ciphers of
// tests/commun/ChiffreurDeTest.h (one of another key always refuses a
// value): the current ones of both slots, and the stored ones while the test
// says a rotation of keys is under way.
//
//   test::TChiffreurBaseDeTest base(0x11, 0x22);   // normal, sensitive keys
//   base.Secret->Stockes = base.Secret->Courants;
//   base.Secret->Courants = {test::ChiffreurCle(0x33), test::ChiffreurCle(0x44)};
//   base.Secret->Rotation = true;
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/chiffrement/I_GestionSecretChiffrementSymetrique.h"
#include "security/secretsbase/ChiffreurBase.h"
#include "tests/commun/ChiffreurDeTest.h"

namespace ql::test {

inline IPtr<IChiffreur> ChiffreurCle(uint8_t ACle) { return Creer<TChiffreurDeTest>(ACle); }

class TSecretChiffreursDeTest : public TImplemente<TObjetInterfacable, IGestionSecretChiffrementSymetrique> {
 public:
  TSecretChiffreursDeTest() : TImplemente(true) {}
  std::vector<uint8_t> ConstruireBloc(TDateTime, TypeStrategieCertificatChiffrement, uint8_t) override { return {}; }
  std::vector<uint8_t> GetEmpreinte() override { return {}; }
  IPtr<IChiffreur> GetChiffreurStocke(int32_t AIndice) override {
    return Rotation ? Stockes[static_cast<size_t>(AIndice)] : nullptr;
  }
  IPtr<IChiffreur> GetChiffreurCourant(int32_t AIndice) override { return Courants[static_cast<size_t>(AIndice)]; }
  bool RotationEnCours() override { return Rotation; }
  void TerminerRotation() override { Rotation = false; }
  void GetBlocs(std::vector<uint8_t>&, std::vector<uint8_t>&, std::vector<uint8_t>&, std::vector<uint8_t>&) override {}
  bool CertificatAChanger(TypeStrategieCertificatChiffrement) override { return false; }
  void RecrireBloc(TStream&, TStream&, TypeStrategieCertificatChiffrement, TDateTime) override {}
  bool MettreAJourBloc(TStream&, TypeStrategieCertificatChiffrement, TDateTime, bool, bool) override { return false; }

  bool Rotation = false;
  std::array<IPtr<IChiffreur>, 2> Stockes;
  std::array<IPtr<IChiffreur>, 2> Courants;
};

struct TChiffreurBaseDeTest {
  explicit TChiffreurBaseDeTest(uint8_t ANormale = 0x11, uint8_t ASensible = 0x22) {
    Secret->Courants = {ChiffreurCle(ANormale), ChiffreurCle(ASensible)};
    Chiffreur->SetGestionSecret(Secret);
  }
  IChiffreurBase& Base() { return *Chiffreur; }
  IFournisseurChiffreurs& Fournisseur() { return *Chiffreur; }

  IPtr<TSecretChiffreursDeTest> Secret = Creer<TSecretChiffreursDeTest>();
  IPtr<TChiffreurBase> Chiffreur = Creer<TChiffreurBase>();
};

}  // namespace ql::test

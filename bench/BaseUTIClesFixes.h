// User bases on the user-profiles file layer for benchmarks and fuzz
// targets, whose keys come from a secret-wrapping service that hands out the
// same fixed keys for every base, whatever its key block holds: a base
// created so enciphers its blocks and values with those keys, and any file
// it reads is deciphered with them, without certificates or RSA work.
//
//   const IPtr<TNetBaseUTI> base = bench::NouvelleBaseUTIClesFixes();
//   CreerNetBaseNeuve(*base, bench::FichierProfilsDe(*base), nom, {}, nullptr, nullptr, false);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/NetFichierParametresUtilisateurs.h"
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/secretsbase/BlocClesChiffrees.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::bench {

class TEnveloppeClesFixes
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
 public:
  TEnveloppeClesFixes() : TImplemente(true) {}

  // Slot 0 AES-128, slot 1 AES-256, 16-byte IVs, whatever sizes are asked.
  static const TypeClesAES& Cles() {
    static const TypeClesAES cles = {TypeCleAES{Octets(16, 0x21), Octets(16, 0x47)},
                                     TypeCleAES{Octets(32, 0x35), Octets(16, 0x59)}};
    return cles;
  }

  void LireParametresRotation(bool& AActive, int32_t& APeriode) override {
    AActive = false;
    APeriode = 0;
  }
  void GenererSecret(const TypeTableauTailleCles&, int32_t, TypeStrategieCertificatChiffrement,
                     std::vector<uint8_t>& AEmpreinte, TypeTableauChiffreurs& AChiffreurs,
                     std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) override {
    AEmpreinte.assign(20, 0);
    AChiffreurs = ChiffreursDesCles(Cles());
    ABlocClient.assign(64, 1);
    ABlocSAV.assign(64, 2);
  }
  void DechiffrerBlocClient(int32_t, const std::vector<uint8_t>&, const std::vector<uint8_t>&,
                            const TypeTableauTailleCles&, int32_t, std::vector<uint8_t>& AEmpreinte, TDateTime& ADate,
                            TypeTableauChiffreurs& AChiffreurs) override {
    AEmpreinte.assign(20, 0);
    ADate = 0;
    AChiffreurs = ChiffreursDesCles(Cles());
  }
  void DechiffrerBlocSupport(int32_t, const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                             TypeTableauChiffreurs& AChiffreurs) override {
    AChiffreurs = ChiffreursDesCles(Cles());
  }
  std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles&,
                                               int32_t, TDateTime) override {
    return ABloc;
  }
  std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement, const std::vector<uint8_t>& ABloc,
                                             const std::vector<uint8_t>&, const TypeTableauTailleCles&, int32_t,
                                             std::vector<uint8_t>&) override {
    return ABloc;
  }
  bool CertificatDifferent(const std::vector<uint8_t>&, TypeStrategieCertificatChiffrement) override { return false; }
  bool EstPosteSupport() override { return false; }

 private:
  static std::vector<uint8_t> Octets(size_t ATaille, uint8_t ADepart) {
    std::vector<uint8_t> octets(ATaille);
    for (size_t i = 0; i < ATaille; ++i) octets[i] = static_cast<uint8_t>(ADepart + i * 13);
    return octets;
  }
};

// Makes user bases on the user-profiles file layer with the fixed keys,
// opened for reading and writing, never published; each writes 10.0.0.1 as
// PQL_KX.
class TInstanciateurBaseUTIClesFixes : public TInstanciateurBaseUTIDeTest {
 public:
  TInstanciateurBaseUTIClesFixes() : TInstanciateurBaseUTIDeTest(nullptr, nullptr) {}
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    return TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseUtilisateurs>(FSourceSecret);
  }
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return {GOF_LectureEcriture}; }
  IPtr<TNetBaseUTI> Instancier() {
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    InstancierBase(0, base, netBase);
    IPtr<TNetBaseUTI> netBaseUTI(dynamic_cast<TNetBaseUTI*>(netBase.Get()));
    TNetBaseUTI::DefinirProduitEtVersion(*netBaseUTI, PQL_KX, 1, 0);
    return netBaseUTI;
  }

 private:
  IPtr<IInterface> FSourceSecret = IPtr<IInterface>(Creer<TEnveloppeClesFixes>());
};

inline IPtr<TNetBaseUTI> NouvelleBaseUTIClesFixes() { return Creer<TInstanciateurBaseUTIClesFixes>()->Instancier(); }

// The file object of such a base.
inline TNetFichierParametresUtilisateurs& FichierProfilsDe(TNetBaseUTI& ABase) {
  return *dynamic_cast<TNetFichierParametresUtilisateurs*>(ABase.GetFichier().Get());
}

}  // namespace ql::bench

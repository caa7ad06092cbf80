// A secret-wrapping service for benchmarks and fuzz targets that hands out
// the same fixed keys for every base, whatever its key block holds: a base's
// blocks and values are enciphered and deciphered with those keys, without
// certificates or RSA work.
//
//   cipher->SetGestionSecret(TGestionSecretChiffrementSymetrique::Create(
//       Creer<bench::TEnveloppeClesFixes>(), SCC_CertificatConfigure, TypeMarqueurBlocSecret{}));
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/secretsbase/BlocClesChiffrees.h"

namespace ql::bench {

// Answers the secret-management interface from one static set of keys. Generating a secret and
// deciphering a client or support block each build their ciphers from that set, so they agree
// without reading the blocks or any earlier call. The class has no fields of its own, hence no
// call order to respect. Rotation is reported as off, certificates as unchanged, and blocks to
// rebuild or update come back as given.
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
    // Same 20 zero bytes as DechiffrerBlocClient returns, so a digest kept from here equals the
    // one read back later.
    AEmpreinte.assign(20, 0);
    AChiffreurs = ChiffreursDesCles(Cles());
    // Filler carrying no key material; the two fill values only make the client and support blocks
    // differ.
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
  // The unnamed last vector is left untouched, so the caller keeps whatever it held before the
  // call.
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
    // The cast keeps the sum modulo 256: from 0x35, index 15 gives 248 and index 16 gives 261,
    // stored as 5. As 13 is odd, no value recurs within 256 bytes.
    for (size_t i = 0; i < ATaille; ++i) octets[i] = static_cast<uint8_t>(ADepart + i * 13);
    return octets;
  }
};

}  // namespace ql::bench

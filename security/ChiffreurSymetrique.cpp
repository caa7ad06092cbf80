/*
 * Implements an AES-CBC cipher over the platform's functions, with factories that start from a
 * key, a digest or a secret, plus random byte helpers. A secret is hashed, the digest is split
 * into key and IV, and both are moved into the cipher, which wipes them when destroyed.
 * Intermediate digest copies are wiped along the way.
 */
#include "security/ChiffreurSymetrique.h"

#include <span>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "platform/base/Aleatoire.h"
#include "platform/chiffrement/ChiffrementAesGcm.h"
#include "platform/chiffrement/Md5.h"

namespace ql {
namespace {

std::span<const uint8_t> OctetsDuTamponSymetrique(const void* ATampon, int32_t ALongueur) {
  // A negative length must stop here: cast to size_t, -1 would become the largest possible size.
  if (ALongueur <= 0) return {};
  return {static_cast<const uint8_t*>(ATampon), static_cast<size_t>(ALongueur)};
}

}  // namespace

void EffacerOctets(std::span<uint8_t> AOctets) {
  // Writing through volatile keeps the compiler from dropping stores to memory that is about to be
  // freed.
  volatile uint8_t* octets = AOctets.data();
  for (size_t i = 0; i < AOctets.size(); ++i) octets[i] = 0;
}

TChiffreurSymetriqueCng::TChiffreurSymetriqueCng(uint32_t AAlgorithme, std::vector<uint8_t> ACle,
                                                 std::optional<std::vector<uint8_t>> AIv)
    : FCle(std::move(ACle)), FIv(AIv ? std::move(*AIv) : std::vector<uint8_t>()) {
  if (AAlgorithme != kAlgorithmeAesCbc || !platform::EstTailleCleAes(FCle.size()) ||
      (AIv && FIv.size() != platform::kTailleBlocAes)) {
    EffacerOctets(FCle);
    EffacerOctets(FIv);
    LeverEchecChiffrement();
  }
}

TChiffreurSymetriqueCng::~TChiffreurSymetriqueCng() {
  EffacerOctets(FCle);
  EffacerOctets(FIv);
}

std::vector<uint8_t> TChiffreurSymetriqueCng::ChiffrerTampon(const void* ATampon, int32_t ALongueur) {
  return AppelerPlateforme([&] { return platform::ChiffrerAesCbc(FCle, FIv, OctetsDuTamponSymetrique(ATampon, ALongueur)); });
}

bool TChiffreurSymetriqueCng::EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur,
                                                      std::vector<uint8_t>& AClair) {
  return AppelerPlateforme(
      [&] { return platform::DechiffrerAesCbc(FCle, FIv, OctetsDuTamponSymetrique(ATampon, ALongueur), AClair); });
}

IPtr<IChiffreur> CreerChiffreurAES(std::vector<uint8_t> ACle, std::optional<std::vector<uint8_t>> AIv) {
  return Creer<TChiffreurSymetriqueCng>(kAlgorithmeAesCbc, std::move(ACle), std::move(AIv));
}

// AEmpreinte is zeroed on success and on refusal alike, so the caller cannot use it again.
IPtr<IChiffreur> ChiffreurAESDepuisEmpreinte(std::vector<uint8_t>& AEmpreinte) {
  if (AEmpreinte.size() != kTailleEmpreinteSecretAes) {
    EffacerOctets(AEmpreinte);
    throw Exception(ChargerChaineRessource(ChiffreurSymetrique_RS_TailleHachageIncorrecte));
  }
  std::vector<uint8_t> cle(AEmpreinte.begin(), AEmpreinte.begin() + 32);
  std::vector<uint8_t> iv(AEmpreinte.begin() + 32, AEmpreinte.end());
  EffacerOctets(AEmpreinte);
  // The cipher takes the key and IV over (moved, not copied).
  return CreerChiffreurAES(std::move(cle), std::move(iv));
}

IPtr<IChiffreur> ChiffreurAESDepuisSecret(const std::vector<uint8_t>& ASecret) {
  // SHA-384 gives 48 bytes: 0 to 31 become the key and 32 to 47 the IV, so equal secrets give
  // equal pairs.
  platform::TEmpreinteSha384 empreinte = platform::EmpreinteSha384(ASecret.data(), ASecret.size());
  std::vector<uint8_t> copie(empreinte.begin(), empreinte.end());
  EffacerOctets(empreinte);
  return ChiffreurAESDepuisEmpreinte(copie);
}

void GenererAleatoire(void* ATampon, size_t ALongueur) {
  AppelerPlateforme([&] { platform::RemplirAleatoire(static_cast<uint8_t*>(ATampon), ALongueur); });
}

std::vector<uint8_t> OctetsAleatoires(size_t ALongueur) {
  std::vector<uint8_t> octets(ALongueur);
  // An empty vector's data() may be null, so a zero length skips the generator.
  if (ALongueur != 0) GenererAleatoire(octets.data(), ALongueur);
  return octets;
}

}  // namespace ql

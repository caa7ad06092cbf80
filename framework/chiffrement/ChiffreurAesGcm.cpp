/*
 * Encrypts and decrypts byte buffers with one AES-256 key through the platform's GCM functions.
 * The public methods come down to ChiffrerOctets and DechiffrerOctets, which use the prepared key
 * FCleGcm when there is one and otherwise pass the raw FCle. The "Essayer" methods report a value
 * that does not decrypt by answering false, and the other decrypting methods turn that answer into
 * an exception.
 */
#include "framework/chiffrement/ChiffreurAesGcm.h"

#include <algorithm>
#include <span>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "platform/chiffrement/ChiffrementAesGcm.h"

namespace ql {
namespace {

// A zero or negative length gives an empty span without looking at the pointer; a negative one
// converted to size_t would become huge.
std::span<const uint8_t> OctetsDuTamponAesGcm(const void* ATampon, int32_t ALongueur) {
  if (ALongueur <= 0) return {};
  return {static_cast<const uint8_t*>(ATampon), static_cast<size_t>(ALongueur)};
}

}  // namespace

TChiffreurAesGcm::TChiffreurAesGcm() : TChiffreurAesGcm(AppelerPlateforme([] { return platform::NouvelleCleAes256(); })) {}

TChiffreurAesGcm::TChiffreurAesGcm(std::vector<uint8_t> ACle)
    : TImplemente(true), FCle(std::move(ACle)) {
  // A key of another length is refused at its first use, as the platform
  // refuses it.
  if (FCle.size() == platform::kTailleCleAes256)
    FCleGcm = AppelerPlateforme([&] { return std::make_unique<platform::TCleAes256Gcm>(FCle); });
}

// Converts platform failures itself, unlike DechiffrerOctets, whose callers wrap it.
std::vector<uint8_t> TChiffreurAesGcm::ChiffrerOctets(std::span<const uint8_t> AClair) {
  return AppelerPlateforme(
      [&] { return FCleGcm ? FCleGcm->Chiffrer(AClair) : platform::ChiffrerAes256Gcm(FCle, AClair); });
}

bool TChiffreurAesGcm::DechiffrerOctets(std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair) {
  return FCleGcm ? FCleGcm->Dechiffrer(AChiffre, AClair) : platform::DechiffrerAes256Gcm(FCle, AChiffre, AClair);
}

// Defined here because destroying FCleGcm needs the complete platform type, which the header only
// declares.
TChiffreurAesGcm::~TChiffreurAesGcm() { std::fill(FCle.begin(), FCle.end(), uint8_t{0}); }

std::vector<uint8_t> TChiffreurAesGcm::ChiffrerTampon(const void* ATampon, int32_t ALongueur) {
  return ChiffrerOctets(OctetsDuTamponAesGcm(ATampon, ALongueur));
}

std::vector<uint8_t> TChiffreurAesGcm::Chiffrer(const std::vector<uint8_t>& AClair) {
  return ChiffrerOctets(AClair);
}

bool TChiffreurAesGcm::EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) {
  return AppelerPlateforme(
      [&] { return DechiffrerOctets(OctetsDuTamponAesGcm(ATampon, ALongueur), AClair); });
}

bool TChiffreurAesGcm::EssayerDechiffrer(const std::vector<uint8_t>& AChiffre, std::vector<uint8_t>& AClair) {
  return AppelerPlateforme([&] { return DechiffrerOctets(AChiffre, AClair); });
}

std::vector<uint8_t> TChiffreurAesGcm::DechiffrerTampon(const void* ATampon, int32_t ALongueur) {
  std::vector<uint8_t> clair;
  if (!EssayerDechiffrerTampon(ATampon, ALongueur, clair)) {
    throw Exception(ChargerChaineRessource(ChiffreurAesGcm_RS_DechiffrementImpossible));
  }
  return clair;
}

std::vector<uint8_t> TChiffreurAesGcm::Dechiffrer(const std::vector<uint8_t>& AChiffre) {
  return DechiffrerTampon(AChiffre.data(), static_cast<int32_t>(AChiffre.size()));
}

// Decrypts and compares, since the fresh nonce makes two encryptions of the same bytes differ. A
// value that does not decrypt answers false.
bool TChiffreurAesGcm::EstChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) {
  std::vector<uint8_t> clair;
  return EssayerDechiffrer(AChiffre, clair) && clair == AClair;
}

// The result is true or an exception, with the same message whether the value does not decrypt or
// holds other bytes.
bool TChiffreurAesGcm::VerifierChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) {
  if (!EstChiffrementDe(AClair, AChiffre)) {
    throw Exception(ChargerChaineRessource(ChiffreurAesGcm_RS_DechiffrementImpossible));
  }
  return true;
}

}  // namespace ql

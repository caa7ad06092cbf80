/*
 * Derives the vector, raising and checking operations from the buffer operations of a concrete
 * cipher. Failure travels as false through the trying forms; DechiffrerTampon and
 * VerifierChiffrementDe turn it into an exception.
 */
#include "security/Chiffreur.h"

namespace ql {

void LeverEchecChiffrement() {
  throw EExceptionChiffrement(ChargerChaineRessource(Chiffreur_RS_EchecOperationChiffrement));
}

std::vector<uint8_t> TChiffreur::Chiffrer(const std::vector<uint8_t>& AClair) {
  return ChiffrerTampon(AClair.data(), static_cast<int32_t>(AClair.size()));
}

bool TChiffreur::EssayerDechiffrer(const std::vector<uint8_t>& AChiffre, std::vector<uint8_t>& AClair) {
  return EssayerDechiffrerTampon(AChiffre.data(), static_cast<int32_t>(AChiffre.size()), AClair);
}

std::vector<uint8_t> TChiffreur::DechiffrerTampon(const void* ATampon, int32_t ALongueur) {
  if (!PermetDechiffrement()) throw Exception(ChargerChaineRessource(Chiffreur_RS_DechiffrementNonPermis));
  std::vector<uint8_t> clair;
  if (!EssayerDechiffrerTampon(ATampon, ALongueur, clair)) LeverEchecChiffrement();
  return clair;
}

std::vector<uint8_t> TChiffreur::Dechiffrer(const std::vector<uint8_t>& AChiffre) {
  return DechiffrerTampon(AChiffre.data(), static_cast<int32_t>(AChiffre.size()));
}

// Decrypts and compares instead of encrypting AClair again, so it does not depend on encryption
// giving the same bytes twice. A failed decryption counts as a mismatch.
bool TChiffreur::EstChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) {
  std::vector<uint8_t> clair;
  return EssayerDechiffrer(AChiffre, clair) && clair == AClair;
}

// Returns true or raises; false never comes back.
bool TChiffreur::VerifierChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) {
  if (!EstChiffrementDe(AClair, AChiffre)) LeverEchecChiffrement();
  return true;
}

}  // namespace ql

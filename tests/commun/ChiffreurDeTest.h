// Test helper: a small reversible cipher of a fixed key and a provider of
// two of them, standing where the security library's ciphers go.
//
// The encryption is the key byte followed by each byte XORed with a stream
// drawn from the key: a cipher of another key refuses to decrypt it (its
// first byte differs), as a real cipher refuses a wrong key.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/chiffrement/ComparateurChaineChiffree.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TChiffreurDeTest : public TImplemente<TObjetInterfacable, IChiffreur> {
  QL_CLASSE(TChiffreurDeTest, TObjetInterfacable)

 public:
  explicit TChiffreurDeTest(uint8_t ACle) : TImplemente(true), FCle(ACle) {}

  std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) override {
    const auto* octets = static_cast<const uint8_t*>(ATampon);
    std::vector<uint8_t> chiffre{FCle};
    for (int32_t i = 0; i < ALongueur; ++i) chiffre.push_back(octets[i] ^ Flot(i));
    return chiffre;
  }
  std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& AClair) override {
    return ChiffrerTampon(AClair.data(), static_cast<int32_t>(AClair.size()));
  }
  bool PermetDechiffrement() override { return true; }
  [[nodiscard]]
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) override {
    const auto* octets = static_cast<const uint8_t*>(ATampon);
    if (ALongueur < 1 || octets[0] != FCle) return false;
    AClair.clear();
    for (int32_t i = 1; i < ALongueur; ++i) AClair.push_back(octets[i] ^ Flot(i - 1));
    return true;
  }
  [[nodiscard]] bool EssayerDechiffrer(const std::vector<uint8_t>& AChiffre, std::vector<uint8_t>& AClair) override {
    return EssayerDechiffrerTampon(AChiffre.data(), static_cast<int32_t>(AChiffre.size()), AClair);
  }
  std::vector<uint8_t> DechiffrerTampon(const void* ATampon, int32_t ALongueur) override {
    std::vector<uint8_t> clair;
    if (!EssayerDechiffrerTampon(ATampon, ALongueur, clair)) throw Exception(u"déchiffrement impossible");
    return clair;
  }
  std::vector<uint8_t> Dechiffrer(const std::vector<uint8_t>& AChiffre) override {
    return DechiffrerTampon(AChiffre.data(), static_cast<int32_t>(AChiffre.size()));
  }
  bool EstChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) override {
    std::vector<uint8_t> clair;
    return EssayerDechiffrer(AChiffre, clair) && clair == AClair;
  }
  bool VerifierChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) override {
    if (!EstChiffrementDe(AClair, AChiffre)) throw Exception(u"déchiffrement impossible");
    return true;
  }

 private:
  uint8_t Flot(int32_t APosition) const { return static_cast<uint8_t>(FCle * 31 + APosition * 7 + 0x5A); }

  uint8_t FCle;
};

// A provider of a cipher for normal data and another one for sensitive
// data; it counts the requests and keeps the last flag passed.
class TFournisseurChiffreursDeTest : public TImplemente<TObjetInterfacable, IFournisseurChiffreurs> {
  QL_CLASSE(TFournisseurChiffreursDeTest, TObjetInterfacable)

 public:
  TFournisseurChiffreursDeTest(uint8_t ACleNormale, uint8_t ACleSensible)
      : TImplemente(true),
        FNormal(Creer<TChiffreurDeTest>(ACleNormale)),
        FSensible(Creer<TChiffreurDeTest>(ACleSensible)) {}

  IPtr<IChiffreur> GetChiffreurNormal(bool AStocke) override {
    ++DemandesNormal;
    DernierStocke = AStocke;
    return FNormal;
  }
  IPtr<IChiffreur> GetChiffreurSensible(bool AStocke) override {
    ++DemandesSensible;
    DernierStocke = AStocke;
    return FSensible;
  }

  int DemandesNormal = 0;
  int DemandesSensible = 0;
  bool DernierStocke = false;

 private:
  IPtr<IChiffreur> FNormal;
  IPtr<IChiffreur> FSensible;
};

// A comparer of encrypted texts that decrypts with the cipher it was given.
class TComparateurChaineChiffreeDeTest : public TComparateurChaineChiffree {
  QL_CLASSE(TComparateurChaineChiffreeDeTest, TComparateurChaineChiffree)

 public:
  explicit TComparateurChaineChiffreeDeTest(IPtr<IChiffreur> AChiffreur) : FChiffreur(std::move(AChiffreur)) {}
  IPtr<IChiffreur> GetChiffreur() override { return FChiffreur; }

 private:
  IPtr<IChiffreur> FChiffreur;
};

}  // namespace ql

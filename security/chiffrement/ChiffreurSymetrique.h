// The symmetric ciphers: AES (16-, 24- or 32-byte keys) and Triple DES
// (24-byte keys) in CBC mode with PKCS#7 padding, one fixed IV (all zero
// when none is given) reset before each operation, so that the same clear
// bytes always give the same encrypted bytes; and the system's random bytes.
//
// Two paths compute them, both over the platform's EVP layer:
// - TChiffreurSymetriqueCng takes the algorithm by its handle (any
//   symmetric cipher of the thread's cache) and an IV of one block or none;
// - TChiffreurSymetriqueCapi, the older path, takes only the key lengths the
//   older interface imports and always the zero IV.
// CreerChiffreurSymetrique takes the older path for a cipher without IV once
// the newer one is marked unreliable (DefinirChiffrementCngNonFiable).
//
//   IPtr<IChiffreur> canal = ChiffreurAESDepuisSecret(cleCanal);   // key material
//   std::vector<uint8_t> bloc = canal->Chiffrer(clair);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/chiffrement/ChiffrementAesGcm.h"
#include "security/chiffrement/Chiffreur.h"

namespace ql {

QL_RESOURCESTRING(ChiffreurSymetrique_RS_TailleHachageIncorrecte, u"La valeur de hachage n'a pas la taille attendue")

inline constexpr size_t kTailleEmpreinteSecretAes = 48;

class TChiffreurSymetriqueCng : public TChiffreur {
  QL_CLASSE(TChiffreurSymetriqueCng, TChiffreur)

 public:
  // AAlgorithme a symmetric cipher's handle (kAlgorithmeAesCbc,
  // kAlgorithmeTripleDesCbc) with a key of a length it takes and an IV of
  // one block or none; anything else raises EExceptionChiffrement "Échec de
  // l'opération de chiffrement". An unknown handle raises as
  // AlgorithmeDuHandle.
  TChiffreurSymetriqueCng(THandleAlgorithme AAlgorithme, std::vector<uint8_t> ACle,
                          std::optional<std::vector<uint8_t>> AIv);
  // Wipes its key and IV.
  ~TChiffreurSymetriqueCng() override;

  // Raises EExceptionChiffrement "Chiffrement impossible (...)" when the
  // platform fails.
  std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  bool PermetDechiffrement() override { return true; }
  [[nodiscard]]
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) override;

  size_t TailleBloc() const { return FTailleBloc; }

 private:
  // The algorithm is looked up in the using thread's cache at each
  // operation: a cipher handed to another thread never uses the first
  // thread's algorithms (the contexts kept hold their own reference on the
  // one they were made with).
  THandleAlgorithme FAlgorithme;
  size_t FTailleBloc = 0;
  std::vector<uint8_t> FCle;
  std::vector<uint8_t> FIv;  // empty: all zero
  // Keyed at the first message of each direction, then only given the IV
  // again: a journal or a table enciphers many short values with one key.
  platform::TContextesCbc FContextes;
};

class TChiffreurSymetriqueCapi : public TChiffreur {
  QL_CLASSE(TChiffreurSymetriqueCapi, TChiffreur)

 public:
  // kAlgorithmeAesCbc with a 16-, 24- or 32-byte key, or
  // kAlgorithmeTripleDesCbc with a 24-byte key; anything else raises
  // EExceptionChiffrement "Échec de l'opération de chiffrement". The IV is
  // all zero.
  TChiffreurSymetriqueCapi(THandleAlgorithme AAlgorithme, std::vector<uint8_t> ACle);
  // Wipes its key.
  ~TChiffreurSymetriqueCapi() override;

  std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  bool PermetDechiffrement() override { return true; }
  [[nodiscard]]
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) override;

  size_t TailleBloc() const { return FTailleBloc; }

 private:
  bool FTripleDes = false;
  size_t FTailleBloc = 0;
  std::vector<uint8_t> FCle;
};

// Whether the newer path is marked unreliable (false until marked); process
// wide, set once at start by its check, and by tests (which put it back).
bool ChiffrementCngNonFiable();
void DefinirChiffrementCngNonFiable(bool ANonFiable);

// The older path for a cipher without IV once the newer one is marked
// unreliable; the newer path otherwise.
IPtr<IChiffreur> CreerChiffreurSymetrique(THandleAlgorithme AAlgorithme, std::vector<uint8_t> ACle,
                                          std::optional<std::vector<uint8_t>> AIv = std::nullopt);
// An AES-CBC cipher of the key, with or without IV.
IPtr<IChiffreur> CreerChiffreurAES(std::vector<uint8_t> ACle, std::optional<std::vector<uint8_t>> AIv = std::nullopt);
// A Triple-DES-CBC cipher of the key, with or without IV.
IPtr<IChiffreur> CreerChiffreur3DES(std::vector<uint8_t> ACle, std::optional<std::vector<uint8_t>> AIv = std::nullopt);
// The cipher of key material: the SHA-384 digest of ASecret gives the
// AES-256 key (its first 32 bytes) and the IV (its last 16). The copies of
// the digest, key and IV are wiped once the cipher holds them.
IPtr<IChiffreur> ChiffreurAESDepuisSecret(const std::vector<uint8_t>& ASecret);
// The same over the text's UTF-8 bytes, wiped after use.
IPtr<IChiffreur> ChiffreurAESDepuisSecretChaine(StringView ASecret);
// The same from the digest itself, which is wiped; a digest that is not 48
// bytes raises Exception "La valeur de hachage n'a pas la taille attendue".
IPtr<IChiffreur> ChiffreurAESDepuisEmpreinte(std::vector<uint8_t>& AEmpreinte);
// AES-256 with a random key and IV.
IPtr<IChiffreur> ChiffreurAESAleatoire();

// The cipher of a login: ChiffreurAESDepuisSecretChaine of "$" + the login
// normalised for comparison under {coIgnoreCase, coIgnoreNonSpace} + "$".
// The clear login exists only during the computation and is wiped.
IPtr<IChiffreur> ChiffreurDepuisLogin(const TypeLoginOffusque& ALogin);
// The SHA-384 digest that cipher is made of (its key, then its IV), into
// AEmpreinte; false, AEmpreinte wiped, for a login never set or damaged
// (ChiffreurDepuisLogin raises for those). The clear login is wiped.
[[nodiscard]] bool EssayerEmpreinteCleLogin(const TypeLoginOffusque& ALogin,
                                            std::span<uint8_t, kTailleEmpreinteSecretAes> AEmpreinte);
// The same over "$" + the login normalised under AMode + "-" + the clear
// password + "$"; the second form takes the login's own mode.
IPtr<IChiffreur> ChiffreurDepuisLoginEtMotDePasse(const TypeLoginOffusque& ALogin, TCompareOptions AMode,
                                                  const TypeMotDePasseOffusque& AMotDePasse);
IPtr<IChiffreur> ChiffreurDepuisLoginEtMotDePasse(const TypeLoginOffusque& ALogin,
                                                  const TypeMotDePasseOffusque& AMotDePasse);

// Fills the buffer from the system's cryptographic generator.
void GenererAleatoire(void* ATampon, size_t ALongueur);
// That many random bytes; empty for 0.
std::vector<uint8_t> OctetsAleatoires(size_t ALongueur);

// Overwrites the bytes with zeros in a way the compiler keeps.
void EffacerOctets(std::span<uint8_t> AOctets);

}  // namespace ql

// AES and Triple DES over OpenSSL's EVP.
// - AES-256-GCM: authenticated encryption of byte arrays with a fresh random
//   nonce per message. The encrypted form is the 12-byte nonce, the
//   encrypted bytes, then the 16-byte tag.
// - AES-CBC with PKCS#7 padding (128-, 192- or 256-bit key, one fixed IV,
//   zero when none): the channel ciphers peers share, where the same clear
//   bytes always give the same encrypted bytes.
// - Triple DES (three keys, EDE) in CBC mode with PKCS#7 padding, the same
//   way, for the values older peers enciphered so.
// - Either CBC cipher through an algorithm fetched once (AlgorithmeEvp.h),
//   and through contexts kept for one key's messages (TContextesCbc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/chiffrement/AlgorithmeEvp.h"

struct evp_cipher_ctx_st;

namespace ql::platform {

inline constexpr size_t kTailleCleAes256 = 32;
inline constexpr size_t kTailleNonceAesGcm = 12;
inline constexpr size_t kTailleTagAesGcm = 16;

// A new random key.
std::vector<uint8_t> NouvelleCleAes256();
// Raises ErreurPlateforme ERROR_INVALID_PARAMETER for a key that is not 32
// bytes.
std::vector<uint8_t> ChiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AClair);
// The plain bytes into AClair and true; false for bytes the key does not
// authenticate (another key, a damaged or cut value), AClair then as it
// was. An empty AClair with the room already takes the bytes in its own
// room, without a copy: a buffer reused from one value to the next is
// emptied before each. Raises only for a key that is not 32 bytes.
bool DechiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair);

// A 32-byte key made ready once, for the messages of one cipher: its
// schedule kept in an encryption and a decryption context, each message
// then only setting its nonce instead of expanding the key again. The same
// forms as ChiffrerAes256Gcm and DechiffrerAes256Gcm; one message at a time
// (under its lock). The contexts are cleansed when it goes.
class TCleAes256Gcm {
 public:
  // Raises ErreurPlateforme ERROR_INVALID_PARAMETER for a key that is not 32
  // bytes.
  explicit TCleAes256Gcm(std::span<const uint8_t> ACle);
  ~TCleAes256Gcm();
  TCleAes256Gcm(const TCleAes256Gcm&) = delete;
  TCleAes256Gcm& operator=(const TCleAes256Gcm&) = delete;

  std::vector<uint8_t> Chiffrer(std::span<const uint8_t> AClair);
  bool Dechiffrer(std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair);

 private:
  std::mutex FVerrou;
  evp_cipher_ctx_st* FChiffrement = nullptr;
  evp_cipher_ctx_st* FDechiffrement = nullptr;
  // The provider's own deciphering context, keyed once, when its functions
  // were found (see ChiffrementAesGcm.cpp); FDechiffrement otherwise.
  void* FDechiffrementFournisseur = nullptr;
};

inline constexpr size_t kTailleBlocAes = 16;

// Whether ATaille bytes make an AES key (16, 24 or 32).
constexpr bool EstTailleCleAes(size_t ATaille) { return ATaille == 16 || ATaille == 24 || ATaille == 32; }

// The encrypted bytes: always one padding byte or more, so 16 * (n / 16 + 1)
// bytes. AIv empty: all zero. Raises ErreurPlateforme ERROR_INVALID_PARAMETER
// for a key that is not an AES key or an IV that is not one block.
std::vector<uint8_t> ChiffrerAesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                                    std::span<const uint8_t> AClair);
// The plain bytes into AClair and true; false for bytes that are not whole
// blocks or whose padding is wrong (another key). Raises only as
// ChiffrerAesCbc for the key and IV.
bool DechiffrerAesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv, std::span<const uint8_t> AChiffre,
                      std::vector<uint8_t>& AClair);

inline constexpr size_t kTailleBlocTripleDes = 8;
inline constexpr size_t kTailleCleTripleDes = 24;

// As ChiffrerAesCbc with Triple DES: 8 * (n / 8 + 1) bytes. Raises
// ErreurPlateforme ERROR_INVALID_PARAMETER for a key that is not 24 bytes
// or an IV that is not one block (8 bytes).
std::vector<uint8_t> ChiffrerTripleDesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                                          std::span<const uint8_t> AClair);
bool DechiffrerTripleDesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                            std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair);

// The same with the fetched cipher AAlgorithme ("AES" or "3DES"), the key
// choosing its size; raises ErreurPlateforme ERROR_INVALID_PARAMETER for a
// digest, a key length the cipher does not take or an IV that is not one
// block.
std::vector<uint8_t> ChiffrerCbc(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle,
                                 std::span<const uint8_t> AIv, std::span<const uint8_t> AClair);
bool DechiffrerCbc(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                   std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair);

// The contexts of one CBC key's messages: made at the first message of each
// direction with the algorithm, key and IV handed then, and kept, so that
// each later message only sets the IV again instead of making a context and
// expanding the key. Every call must hand the same algorithm, key and IV
// (those of the cipher that owns it); the same forms and refusals as
// ChiffrerCbc and DechiffrerCbc. One message at a time (under its lock);
// each context holds its own reference on its algorithm and is cleansed
// when it goes.
class TContextesCbc {
 public:
  TContextesCbc();
  ~TContextesCbc();
  TContextesCbc(const TContextesCbc&) = delete;
  TContextesCbc& operator=(const TContextesCbc&) = delete;

  std::vector<uint8_t> Chiffrer(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle,
                                std::span<const uint8_t> AIv, std::span<const uint8_t> AClair);
  bool Dechiffrer(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                  std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair);

 private:
  struct TChiffrementFournisseur;
  // The enciphering context of the algorithm's provider, made at the first
  // message and then used alone, when the provider publishes the functions
  // (see ChiffrementAesGcm.cpp); nil otherwise, FChiffrement serving then.
  TChiffrementFournisseur* ChiffrementFournisseur(const evp_cipher_st* AAlgorithme, std::span<const uint8_t> ACle,
                                                  const uint8_t* AIv);

  std::mutex FVerrou;
  evp_cipher_ctx_st* FChiffrement = nullptr;
  evp_cipher_ctx_st* FDechiffrement = nullptr;
  std::unique_ptr<TChiffrementFournisseur> FChiffrementFournisseur;
  bool FChiffrementFournisseurCherche = false;
};

}  // namespace ql::platform

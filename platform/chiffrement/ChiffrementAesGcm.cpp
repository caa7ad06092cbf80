#include "platform/chiffrement/ChiffrementAesGcm.h"

#include <openssl/core_dispatch.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Aleatoire.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {
namespace {

using TContexteAesGcm = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

TContexteAesGcm NouveauContexteAesGcm() {
  TContexteAesGcm contexte(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!contexte) throw ErreurPlateforme("EVP_CIPHER_CTX_new", ERROR_NOT_ENOUGH_MEMORY);
  return contexte;
}

// AES-256-GCM fetched once from the default provider: handing OpenSSL 3 the
// legacy EVP_aes_256_gcm() makes every initialisation fetch it again, a
// lookup under locks that cost more than deciphering a short value. Kept
// for the process's life, as OpenSSL keeps its own.
const EVP_CIPHER* AesGcmFetche() {
  static EVP_CIPHER* const chiffre = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
  if (chiffre == nullptr) throw ErreurPlateforme("EVP_CIPHER_fetch", ERROR_NOT_SUPPORTED);
  return chiffre;
}

void VerifierTailleDonneesAesGcm(size_t ATailleDonnees) {
  if (ATailleDonnees > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw ErreurPlateforme("AES-256-GCM", ERROR_INVALID_PARAMETER);
}

void VerifierCleAes256(std::span<const uint8_t> ACle, size_t ATailleDonnees) {
  if (ACle.size() != kTailleCleAes256) throw ErreurPlateforme("AES-256-GCM", ERROR_INVALID_PARAMETER);
  VerifierTailleDonneesAesGcm(ATailleDonnees);
}

const EVP_CIPHER* AlgorithmeAesCbc(std::span<const uint8_t> ACle) {
  switch (ACle.size()) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: throw ErreurPlateforme("AES-CBC", ERROR_INVALID_PARAMETER);
  }
}

const EVP_CIPHER* AlgorithmeTripleDesCbc(std::span<const uint8_t> ACle) {
  if (ACle.size() != kTailleCleTripleDes) throw ErreurPlateforme("DES-EDE3-CBC", ERROR_INVALID_PARAMETER);
  return EVP_des_ede3_cbc();
}

const EVP_CIPHER* ChiffreFetche(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle) {
  const EVP_CIPHER* chiffre = AAlgorithme.ChiffrePourCle(ACle.size());
  if (!chiffre) throw ErreurPlateforme(AAlgorithme.Nom() + "-CBC", ERROR_INVALID_PARAMETER);
  return chiffre;
}

// The IV checked against the cipher's block (empty: all zero) and the size
// against what an int counts; raises for either.
const uint8_t* IvCbc(const EVP_CIPHER* AAlgorithme, std::span<const uint8_t> AIv, size_t ATaille) {
  static constexpr uint8_t kIvNul[EVP_MAX_IV_LENGTH] = {};
  const size_t bloc = static_cast<size_t>(EVP_CIPHER_get_block_size(AAlgorithme));
  if ((!AIv.empty() && AIv.size() != bloc) || ATaille > static_cast<size_t>(std::numeric_limits<int>::max()) - bloc)
    throw ErreurPlateforme(EVP_CIPHER_get0_name(AAlgorithme), ERROR_INVALID_PARAMETER);
  return AIv.empty() ? kIvNul : AIv.data();
}

// AClair enciphered through AContexte: keyed with AAlgorithme and ACle now,
// or already keyed when AAlgorithme is nullptr (only the IV set again).
std::vector<uint8_t> ChiffrerCbcContexte(EVP_CIPHER_CTX* AContexte, const EVP_CIPHER* AAlgorithme, size_t ABloc,
                                         std::span<const uint8_t> ACle, const uint8_t* AIv,
                                         std::span<const uint8_t> AClair) {
  std::vector<uint8_t> chiffre(ABloc * (AClair.size() / ABloc + 1));
  int taille = 0;
  int fin = 0;
  if (EVP_EncryptInit_ex(AContexte, AAlgorithme, nullptr, AAlgorithme != nullptr ? ACle.data() : nullptr, AIv) !=
          1 ||
      EVP_EncryptUpdate(AContexte, chiffre.data(), &taille, AClair.data(), static_cast<int>(AClair.size())) != 1 ||
      EVP_EncryptFinal_ex(AContexte, chiffre.data() + taille, &fin) != 1 ||
      static_cast<size_t>(taille) + static_cast<size_t>(fin) != chiffre.size()) {
    throw ErreurPlateforme("EVP_EncryptUpdate", ERROR_INVALID_PARAMETER);
  }
  return chiffre;
}

// AChiffre deciphered through AContexte, keyed as for ChiffrerCbcContexte.
bool DechiffrerCbcContexte(EVP_CIPHER_CTX* AContexte, const EVP_CIPHER* AAlgorithme, size_t ABloc,
                           std::span<const uint8_t> ACle, const uint8_t* AIv, std::span<const uint8_t> AChiffre,
                           std::vector<uint8_t>& AClair) {
  std::vector<uint8_t> clair(AChiffre.size() + ABloc);
  int taille = 0;
  int fin = 0;
  const bool dechiffre =
      EVP_DecryptInit_ex(AContexte, AAlgorithme, nullptr, AAlgorithme != nullptr ? ACle.data() : nullptr, AIv) ==
          1 &&
      EVP_DecryptUpdate(AContexte, clair.data(), &taille, AChiffre.data(), static_cast<int>(AChiffre.size())) ==
          1 &&
      EVP_DecryptFinal_ex(AContexte, clair.data() + taille, &fin) == 1;
  if (!dechiffre) return false;
  clair.resize(static_cast<size_t>(taille) + static_cast<size_t>(fin));
  AClair = std::move(clair);
  return true;
}

size_t TailleBlocCbc(const EVP_CIPHER* AAlgorithme) {
  return static_cast<size_t>(EVP_CIPHER_get_block_size(AAlgorithme));
}

std::vector<uint8_t> ChiffrerCbcEvp(const EVP_CIPHER* AAlgorithme, std::span<const uint8_t> ACle,
                                    std::span<const uint8_t> AIv, std::span<const uint8_t> AClair) {
  const uint8_t* iv = IvCbc(AAlgorithme, AIv, AClair.size());
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  return ChiffrerCbcContexte(contexte.get(), AAlgorithme, TailleBlocCbc(AAlgorithme), ACle, iv, AClair);
}

bool DechiffrerCbcEvp(const EVP_CIPHER* AAlgorithme, std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                      std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair) {
  const uint8_t* iv = IvCbc(AAlgorithme, AIv, AChiffre.size());
  const size_t bloc = TailleBlocCbc(AAlgorithme);
  if (AChiffre.empty() || AChiffre.size() % bloc != 0) return false;
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  return DechiffrerCbcContexte(contexte.get(), AAlgorithme, bloc, ACle, iv, AChiffre, AClair);
}

}  // namespace

std::vector<uint8_t> NouvelleCleAes256() {
  std::vector<uint8_t> cle(kTailleCleAes256);
  RemplirAleatoire(cle.data(), cle.size());
  return cle;
}

namespace {

// The tag read or set as the provider's parameter itself: the legacy
// EVP_CIPHER_CTX_ctrl builds the same parameter after a switch over every
// control, some fifty instructions more a value.
bool LireTagGcm(EVP_CIPHER_CTX* AContexte, uint8_t* ATag) {
  OSSL_PARAM parametres[] = {OSSL_PARAM_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG, ATag, kTailleTagAesGcm),
                             OSSL_PARAM_END};
  return EVP_CIPHER_CTX_get_params(AContexte, parametres) == 1;
}

bool PoserTagGcm(EVP_CIPHER_CTX* AContexte, uint8_t* ATag) {
  const OSSL_PARAM parametres[] = {OSSL_PARAM_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG, ATag, kTailleTagAesGcm),
                                   OSSL_PARAM_END};
  return EVP_CIPHER_CTX_set_params(AContexte, parametres) == 1;
}

// AClair enciphered through AContexte under a fresh nonce: keyed by ACle
// now, or already keyed when ACle is nullptr (the key kept, the nonce set).
std::vector<uint8_t> ChiffrerGcmContexte(EVP_CIPHER_CTX* AContexte, const uint8_t* ACle,
                                         std::span<const uint8_t> AClair) {
  std::vector<uint8_t> chiffre(kTailleNonceAesGcm + AClair.size() + kTailleTagAesGcm);
  RemplirAleatoire(chiffre.data(), kTailleNonceAesGcm);
  int taille = 0;
  int fin = 0;
  if (EVP_EncryptInit_ex(AContexte, ACle != nullptr ? AesGcmFetche() : nullptr, nullptr, ACle, chiffre.data()) != 1 ||
      EVP_EncryptUpdate(AContexte, chiffre.data() + kTailleNonceAesGcm, &taille, AClair.data(),
                        static_cast<int>(AClair.size())) != 1 ||
      EVP_EncryptFinal_ex(AContexte, chiffre.data() + kTailleNonceAesGcm + taille, &fin) != 1 ||
      !LireTagGcm(AContexte, chiffre.data() + kTailleNonceAesGcm + AClair.size())) {
    throw ErreurPlateforme("EVP_EncryptUpdate", ERROR_INVALID_PARAMETER);
  }
  return chiffre;
}

// AChiffre's clear bytes into AClair and true when ADechiffrer(clair, tag,
// taille) authenticates them; AClair left as it was otherwise.
template <class FDechiffrer>
bool DechiffrerGcmAvec(std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair, FDechiffrer&& ADechiffrer) {
  if (AChiffre.size() < kTailleNonceAesGcm + kTailleTagAesGcm) return false;
  const size_t tailleClair = AChiffre.size() - kTailleNonceAesGcm - kTailleTagAesGcm;
  // The tag is handed to OpenSSL through a non-const pointer.
  uint8_t tag[kTailleTagAesGcm];
  std::copy(AChiffre.end() - kTailleTagAesGcm, AChiffre.end(), tag);
  // An empty AClair with the room already (a buffer its owner empties and
  // reuses from one value to the next) takes the clear bytes in place: no
  // copy; bytes that do not authenticate are wiped, AClair empty again.
  if (AClair.empty() && tailleClair > 0 && AClair.capacity() >= tailleClair) {
    AClair.resize(tailleClair);
    if (ADechiffrer(AClair.data(), tag, tailleClair)) return true;
    OPENSSL_cleanse(AClair.data(), tailleClair);
    AClair.clear();
    return false;
  }
  // A short value (most are) is deciphered on the stack and then copied
  // into the room AClair has already: no allocation a value, and the
  // previous clear bytes written over rather than freed as they are.
  constexpr size_t kTailleCourte = 256;
  uint8_t court[kTailleCourte];
  std::vector<uint8_t> tas;
  uint8_t* clair = court;
  if (tailleClair >= kTailleCourte) {
    tas.resize(tailleClair + 1);  // never an empty buffer for OpenSSL
    clair = tas.data();
  }
  const bool authentique = ADechiffrer(clair, tag, tailleClair);
  if (clair != court) {
    if (authentique) {
      tas.resize(tailleClair);
      AClair = std::move(tas);
    }
    return authentique;
  }
  if (authentique) AClair.assign(clair, clair + tailleClair);
  OPENSSL_cleanse(court, tailleClair);
  return authentique;
}

// AChiffre deciphered through AContexte, keyed as for ChiffrerGcmContexte.
bool DechiffrerGcmContexte(EVP_CIPHER_CTX* AContexte, const uint8_t* ACle, std::span<const uint8_t> AChiffre,
                           std::vector<uint8_t>& AClair) {
  return DechiffrerGcmAvec(AChiffre, AClair, [&](uint8_t* AClairDechiffre, uint8_t* ATag, size_t ATailleClair) {
    int taille = 0;
    int fin = 0;
    return EVP_DecryptInit_ex(AContexte, ACle != nullptr ? AesGcmFetche() : nullptr, nullptr, ACle,
                              AChiffre.data()) == 1 &&
           EVP_DecryptUpdate(AContexte, AClairDechiffre, &taille, AChiffre.data() + kTailleNonceAesGcm,
                             static_cast<int>(ATailleClair)) == 1 &&
           PoserTagGcm(AContexte, ATag) && EVP_DecryptFinal_ex(AContexte, AClairDechiffre + taille, &fin) == 1;
  });
}

// Whether AAlgorithme answers to one of ANoms ("AES-256-GCM:id-aes256-GCM:...").
bool AlgorithmeNomme(const EVP_CIPHER* AAlgorithme, std::string_view ANoms) {
  while (!ANoms.empty()) {
    const size_t fin = std::min(ANoms.find(':'), ANoms.size());
    if (EVP_CIPHER_is_a(AAlgorithme, std::string(ANoms.substr(0, fin)).c_str()) == 1) return true;
    ANoms.remove_prefix(std::min(fin + 1, ANoms.size()));
  }
  return false;
}

}  // namespace

// The functions of a fetched cipher's implementation in its provider,
// called as EVP calls them. OpenSSL 3.0's EVP_EncryptInit_ex and
// EVP_DecryptInit_ex ask the provider for the IV's length at every
// initialisation given an IV (eight parameter lookups; 3.1 keeps it), and
// the EVP updates and finals check again what the provider checks: together
// more than ciphering a short value costs. Those the implementation lacks
// stay nil.
struct TFonctionsChiffreFournisseur {
  void* ContexteFournisseur = nullptr;
  OSSL_FUNC_cipher_newctx_fn* NouveauContexte = nullptr;
  OSSL_FUNC_cipher_freectx_fn* LibererContexte = nullptr;
  OSSL_FUNC_cipher_encrypt_init_fn* InitialiserChiffrement = nullptr;
  OSSL_FUNC_cipher_decrypt_init_fn* InitialiserDechiffrement = nullptr;
  OSSL_FUNC_cipher_update_fn* Traiter = nullptr;
  OSSL_FUNC_cipher_final_fn* Terminer = nullptr;
  OSSL_FUNC_cipher_set_ctx_params_fn* PoserParametres = nullptr;
};

namespace {

// The functions of AAlgorithme's implementation, from the algorithms its
// provider publishes; none when it has no provider (a legacy cipher) or
// publishes no implementation of that name.
std::optional<TFonctionsChiffreFournisseur> ChercherFonctionsFournisseur(const EVP_CIPHER* AAlgorithme) {
  const OSSL_PROVIDER* fournisseur = EVP_CIPHER_get0_provider(AAlgorithme);
  if (fournisseur == nullptr) return std::nullopt;
  int sansCache = 0;
  const OSSL_ALGORITHM* algorithmes = OSSL_PROVIDER_query_operation(fournisseur, OSSL_OP_CIPHER, &sansCache);
  if (algorithmes == nullptr) return std::nullopt;
  std::optional<TFonctionsChiffreFournisseur> trouve;
  for (const OSSL_ALGORITHM* a = algorithmes; a->algorithm_names != nullptr; ++a) {
    if (!AlgorithmeNomme(AAlgorithme, a->algorithm_names)) continue;
    TFonctionsChiffreFournisseur fonctions;
    fonctions.ContexteFournisseur = OSSL_PROVIDER_get0_provider_ctx(fournisseur);
    for (const OSSL_DISPATCH* f = a->implementation; f->function_id != 0; ++f) {
      switch (f->function_id) {
        case OSSL_FUNC_CIPHER_NEWCTX: fonctions.NouveauContexte = OSSL_FUNC_cipher_newctx(f); break;
        case OSSL_FUNC_CIPHER_FREECTX: fonctions.LibererContexte = OSSL_FUNC_cipher_freectx(f); break;
        case OSSL_FUNC_CIPHER_ENCRYPT_INIT:
          fonctions.InitialiserChiffrement = OSSL_FUNC_cipher_encrypt_init(f);
          break;
        case OSSL_FUNC_CIPHER_DECRYPT_INIT:
          fonctions.InitialiserDechiffrement = OSSL_FUNC_cipher_decrypt_init(f);
          break;
        case OSSL_FUNC_CIPHER_UPDATE: fonctions.Traiter = OSSL_FUNC_cipher_update(f); break;
        case OSSL_FUNC_CIPHER_FINAL: fonctions.Terminer = OSSL_FUNC_cipher_final(f); break;
        case OSSL_FUNC_CIPHER_SET_CTX_PARAMS: fonctions.PoserParametres = OSSL_FUNC_cipher_set_ctx_params(f); break;
        default: break;
      }
    }
    if (fonctions.NouveauContexte != nullptr && fonctions.LibererContexte != nullptr) trouve = fonctions;
    break;
  }
  OSSL_PROVIDER_unquery_operation(fournisseur, OSSL_OP_CIPHER, algorithmes);
  return trouve;
}

// ChercherFonctionsFournisseur's answer for AAlgorithme's implementation,
// looked up once for the process's life: the lookup walks the provider's
// whole table of ciphers, which costs more than a cipher's first short
// message, and a cipher made for a few messages (a login's) would pay it
// each time. One entry per provider and cipher: a handful.
std::optional<TFonctionsChiffreFournisseur> FonctionsFournisseurMemorisees(const EVP_CIPHER* AAlgorithme) {
  struct TFonctionsConnues {
    const OSSL_PROVIDER* Fournisseur;
    int Nid;
    std::optional<TFonctionsChiffreFournisseur> Fonctions;
  };
  static std::mutex verrou;
  static std::vector<TFonctionsConnues> connues;
  const OSSL_PROVIDER* fournisseur = EVP_CIPHER_get0_provider(AAlgorithme);
  const int nid = EVP_CIPHER_get_nid(AAlgorithme);
  const std::lock_guard garde(verrou);
  for (const TFonctionsConnues& connue : connues)
    if (connue.Fournisseur == fournisseur && connue.Nid == nid) return connue.Fonctions;
  connues.push_back(TFonctionsConnues{fournisseur, nid, ChercherFonctionsFournisseur(AAlgorithme)});
  return connues.back().Fonctions;
}

// AES-256-GCM's deciphering functions, found once for the process's life
// (the fetched cipher holds its provider); none when one is missing (the
// EVP contexts then serve).
const TFonctionsChiffreFournisseur* DechiffrementGcmFournisseur() {
  static const std::optional<TFonctionsChiffreFournisseur> fonctions =
      []() -> std::optional<TFonctionsChiffreFournisseur> {
    std::optional<TFonctionsChiffreFournisseur> trouvees = FonctionsFournisseurMemorisees(AesGcmFetche());
    if (!trouvees || trouvees->InitialiserDechiffrement == nullptr || trouvees->Traiter == nullptr ||
        trouvees->Terminer == nullptr || trouvees->PoserParametres == nullptr)
      return std::nullopt;
    return trouvees;
  }();
  return fonctions ? &*fonctions : nullptr;
}

// AChiffre deciphered through the provider's context AContexte, keyed once.
bool DechiffrerGcmFournisseur(const TFonctionsChiffreFournisseur& AFonctions, void* AContexte,
                              std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair) {
  return DechiffrerGcmAvec(AChiffre, AClair, [&](uint8_t* AClairDechiffre, uint8_t* ATag, size_t ATailleClair) {
    const OSSL_PARAM tag[] = {OSSL_PARAM_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG, ATag, kTailleTagAesGcm),
                              OSSL_PARAM_END};
    size_t taille = 0;
    size_t fin = 0;
    // The sizes EVP hands a cipher of one-byte blocks: the input's for the
    // update, none for the end.
    return AFonctions.InitialiserDechiffrement(AContexte, nullptr, 0, AChiffre.data(), kTailleNonceAesGcm, nullptr) ==
               1 &&
           AFonctions.Traiter(AContexte, AClairDechiffre, &taille, ATailleClair, AChiffre.data() + kTailleNonceAesGcm,
                              ATailleClair) == 1 &&
           taille <= ATailleClair && AFonctions.PoserParametres(AContexte, tag) == 1 &&
           AFonctions.Terminer(AContexte, AClairDechiffre + taille, &fin, 0) == 1 && taille + fin == ATailleClair;
  });
}

}  // namespace

std::vector<uint8_t> ChiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AClair) {
  VerifierCleAes256(ACle, AClair.size());
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  return ChiffrerGcmContexte(contexte.get(), ACle.data(), AClair);
}

bool DechiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair) {
  VerifierCleAes256(ACle, AChiffre.size());
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  return DechiffrerGcmContexte(contexte.get(), ACle.data(), AChiffre, AClair);
}

TCleAes256Gcm::TCleAes256Gcm(std::span<const uint8_t> ACle) {
  VerifierCleAes256(ACle, 0);
  TContexteAesGcm chiffrement = NouveauContexteAesGcm();
  if (EVP_EncryptInit_ex(chiffrement.get(), AesGcmFetche(), nullptr, ACle.data(), nullptr) != 1)
    throw ErreurPlateforme("EVP_EncryptInit_ex", ERROR_INVALID_PARAMETER);
  // One deciphering context: the provider's when its functions were found,
  // else EVP's; the key's schedule is not kept twice.
  if (const TFonctionsChiffreFournisseur* fournisseur = DechiffrementGcmFournisseur()) {
    void* contexte = fournisseur->NouveauContexte(fournisseur->ContexteFournisseur);
    if (contexte == nullptr) throw ErreurPlateforme("OSSL_FUNC_cipher_newctx", ERROR_NOT_ENOUGH_MEMORY);
    if (fournisseur->InitialiserDechiffrement(contexte, ACle.data(), ACle.size(), nullptr, 0, nullptr) != 1) {
      fournisseur->LibererContexte(contexte);
      throw ErreurPlateforme("OSSL_FUNC_cipher_decrypt_init", ERROR_INVALID_PARAMETER);
    }
    FDechiffrementFournisseur = contexte;
  } else {
    TContexteAesGcm dechiffrement = NouveauContexteAesGcm();
    if (EVP_DecryptInit_ex(dechiffrement.get(), AesGcmFetche(), nullptr, ACle.data(), nullptr) != 1)
      throw ErreurPlateforme("EVP_DecryptInit_ex", ERROR_INVALID_PARAMETER);
    FDechiffrement = dechiffrement.release();
  }
  FChiffrement = chiffrement.release();
}

TCleAes256Gcm::~TCleAes256Gcm() {
  // Freeing a context cleanses the key schedule it holds.
  EVP_CIPHER_CTX_free(FChiffrement);
  EVP_CIPHER_CTX_free(FDechiffrement);
  if (FDechiffrementFournisseur != nullptr) DechiffrementGcmFournisseur()->LibererContexte(FDechiffrementFournisseur);
}

std::vector<uint8_t> TCleAes256Gcm::Chiffrer(std::span<const uint8_t> AClair) {
  VerifierTailleDonneesAesGcm(AClair.size());
  const std::lock_guard verrou(FVerrou);
  return ChiffrerGcmContexte(FChiffrement, nullptr, AClair);
}

bool TCleAes256Gcm::Dechiffrer(std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair) {
  VerifierTailleDonneesAesGcm(AChiffre.size());
  const std::lock_guard verrou(FVerrou);
  if (FDechiffrementFournisseur != nullptr)
    return DechiffrerGcmFournisseur(*DechiffrementGcmFournisseur(), FDechiffrementFournisseur, AChiffre, AClair);
  return DechiffrerGcmContexte(FDechiffrement, nullptr, AChiffre, AClair);
}

std::vector<uint8_t> ChiffrerAesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                                    std::span<const uint8_t> AClair) {
  return ChiffrerCbcEvp(AlgorithmeAesCbc(ACle), ACle, AIv, AClair);
}

bool DechiffrerAesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv, std::span<const uint8_t> AChiffre,
                      std::vector<uint8_t>& AClair) {
  return DechiffrerCbcEvp(AlgorithmeAesCbc(ACle), ACle, AIv, AChiffre, AClair);
}

std::vector<uint8_t> ChiffrerTripleDesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                                          std::span<const uint8_t> AClair) {
  return ChiffrerCbcEvp(AlgorithmeTripleDesCbc(ACle), ACle, AIv, AClair);
}

bool DechiffrerTripleDesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                            std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair) {
  return DechiffrerCbcEvp(AlgorithmeTripleDesCbc(ACle), ACle, AIv, AChiffre, AClair);
}

std::vector<uint8_t> ChiffrerCbc(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle,
                                 std::span<const uint8_t> AIv, std::span<const uint8_t> AClair) {
  return ChiffrerCbcEvp(ChiffreFetche(AAlgorithme, ACle), ACle, AIv, AClair);
}

bool DechiffrerCbc(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                   std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair) {
  return DechiffrerCbcEvp(ChiffreFetche(AAlgorithme, ACle), ACle, AIv, AChiffre, AClair);
}

// The provider's enciphering context of one key, keyed once, with the
// functions that serve it and a reference on its algorithm, which holds the
// provider.
struct TContextesCbc::TChiffrementFournisseur {
  TFonctionsChiffreFournisseur Fonctions;
  void* Contexte = nullptr;
  EVP_CIPHER* Algorithme = nullptr;

  TChiffrementFournisseur() = default;
  TChiffrementFournisseur(const TChiffrementFournisseur&) = delete;
  TChiffrementFournisseur& operator=(const TChiffrementFournisseur&) = delete;
  // Freeing the context cleanses the key schedule it holds.
  ~TChiffrementFournisseur() {
    if (Contexte != nullptr) Fonctions.LibererContexte(Contexte);
    EVP_CIPHER_free(Algorithme);
  }
};

TContextesCbc::TContextesCbc() = default;

TContextesCbc::~TContextesCbc() {
  // Freeing a context cleanses the key schedule it holds.
  EVP_CIPHER_CTX_free(FChiffrement);
  EVP_CIPHER_CTX_free(FDechiffrement);
}

namespace {

// AContexte, keyed with AAlgorithme and ACle for one direction the first
// time.
EVP_CIPHER_CTX* ContexteCbcCle(EVP_CIPHER_CTX*& AContexte, const EVP_CIPHER* AAlgorithme,
                               std::span<const uint8_t> ACle, const uint8_t* AIv, bool AChiffrement) {
  if (AContexte != nullptr) return AContexte;
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  if (EVP_CipherInit_ex(contexte.get(), AAlgorithme, nullptr, ACle.data(), AIv, AChiffrement ? 1 : 0) != 1)
    throw ErreurPlateforme("EVP_CipherInit_ex", ERROR_INVALID_PARAMETER);
  AContexte = contexte.release();
  return AContexte;
}

// AClair enciphered through the provider's context AContexte, keyed once:
// only the IV set again, as ChiffrerCbcContexte does through EVP.
std::vector<uint8_t> ChiffrerCbcFournisseur(const TFonctionsChiffreFournisseur& AFonctions, void* AContexte,
                                            size_t ABloc, const uint8_t* AIv, std::span<const uint8_t> AClair) {
  std::vector<uint8_t> chiffre(ABloc * (AClair.size() / ABloc + 1));
  size_t taille = 0;
  size_t fin = 0;
  // The room EVP hands the update (the input and one block, at most what
  // is there) and the end (one block).
  if (AFonctions.InitialiserChiffrement(AContexte, nullptr, 0, AIv, ABloc, nullptr) != 1 ||
      (!AClair.empty() &&
       AFonctions.Traiter(AContexte, chiffre.data(), &taille, chiffre.size(), AClair.data(), AClair.size()) != 1) ||
      taille > chiffre.size() - ABloc ||
      AFonctions.Terminer(AContexte, chiffre.data() + taille, &fin, ABloc) != 1 || taille + fin != chiffre.size()) {
    throw ErreurPlateforme("EVP_EncryptUpdate", ERROR_INVALID_PARAMETER);
  }
  return chiffre;
}

}  // namespace

TContextesCbc::TChiffrementFournisseur* TContextesCbc::ChiffrementFournisseur(const EVP_CIPHER* AAlgorithme,
                                                                             std::span<const uint8_t> ACle,
                                                                             const uint8_t* AIv) {
  if (FChiffrementFournisseurCherche) return FChiffrementFournisseur.get();
  const std::optional<TFonctionsChiffreFournisseur> fonctions = FonctionsFournisseurMemorisees(AAlgorithme);
  if (fonctions && fonctions->InitialiserChiffrement != nullptr && fonctions->Traiter != nullptr &&
      fonctions->Terminer != nullptr) {
    auto chiffrement = std::make_unique<TChiffrementFournisseur>();
    chiffrement->Fonctions = *fonctions;
    if (EVP_CIPHER_up_ref(const_cast<EVP_CIPHER*>(AAlgorithme)) != 1)
      throw ErreurPlateforme("EVP_CIPHER_up_ref", ERROR_INVALID_PARAMETER);
    chiffrement->Algorithme = const_cast<EVP_CIPHER*>(AAlgorithme);
    chiffrement->Contexte = fonctions->NouveauContexte(fonctions->ContexteFournisseur);
    if (chiffrement->Contexte == nullptr) throw ErreurPlateforme("OSSL_FUNC_cipher_newctx", ERROR_NOT_ENOUGH_MEMORY);
    if (fonctions->InitialiserChiffrement(chiffrement->Contexte, ACle.data(), ACle.size(), AIv,
                                          TailleBlocCbc(AAlgorithme), nullptr) != 1)
      throw ErreurPlateforme("EVP_CipherInit_ex", ERROR_INVALID_PARAMETER);
    FChiffrementFournisseur = std::move(chiffrement);
  }
  FChiffrementFournisseurCherche = true;
  return FChiffrementFournisseur.get();
}

std::vector<uint8_t> TContextesCbc::Chiffrer(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle,
                                             std::span<const uint8_t> AIv, std::span<const uint8_t> AClair) {
  const EVP_CIPHER* algorithme = ChiffreFetche(AAlgorithme, ACle);
  const uint8_t* iv = IvCbc(algorithme, AIv, AClair.size());
  const std::lock_guard verrou(FVerrou);
  if (TChiffrementFournisseur* fournisseur = ChiffrementFournisseur(algorithme, ACle, iv))
    return ChiffrerCbcFournisseur(fournisseur->Fonctions, fournisseur->Contexte, TailleBlocCbc(algorithme), iv, AClair);
  return ChiffrerCbcContexte(ContexteCbcCle(FChiffrement, algorithme, ACle, iv, true), nullptr,
                             TailleBlocCbc(algorithme), ACle, iv, AClair);
}

bool TContextesCbc::Dechiffrer(const TAlgorithmeEvp& AAlgorithme, std::span<const uint8_t> ACle,
                               std::span<const uint8_t> AIv, std::span<const uint8_t> AChiffre,
                               std::vector<uint8_t>& AClair) {
  const EVP_CIPHER* algorithme = ChiffreFetche(AAlgorithme, ACle);
  const uint8_t* iv = IvCbc(algorithme, AIv, AChiffre.size());
  const size_t bloc = TailleBlocCbc(algorithme);
  if (AChiffre.empty() || AChiffre.size() % bloc != 0) return false;
  const std::lock_guard verrou(FVerrou);
  return DechiffrerCbcContexte(ContexteCbcCle(FDechiffrement, algorithme, ACle, iv, false), nullptr, bloc, ACle, iv,
                               AChiffre, AClair);
}

}  // namespace ql::platform

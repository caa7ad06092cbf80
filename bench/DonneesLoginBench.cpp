// CreerDonneesOpaques then LireDonneesOpaques of a typical login request (the
// opaque block paid at every login step) through TGestionDonneesLogin,
// against OpenSSL's AES-256-GCM called directly on as many clear bytes:
// a fresh random nonce, EVP_EncryptInit_ex/Update/Final_ex and the tag, then
// the decryption checking it, on contexts kept across calls.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <vector>

#include "security/GestionDonneesLogin.h"

namespace ql {
namespace {

TypeDonneesClientLogin RequeteTypique() {
  TypeDonneesClientLogin d = TypeDonneesClientLogin::Create(
      u"CanalClient-192.168.10.42:49152", QL_GUID("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"),
      QL_GUID("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"), KAP_Client, PQL_KX,
      u"{1D2C3B4A-5F6E-4071-8392-A1B2C3D4E5F6}", ML_ModeEnseignant, ML_Standard, GBD_BasePubliee, u"2025-2026", 3);
  d.GenreUtilisateur = 2;
  d.IdentUtilisateur = 12345;
  d.IdentUtilisateurAnneePublication = 12001;
  d.IdChiffreurDefiAuth = 7;
  return d;
}

void BlocOpaque_GestionDonneesLogin(benchmark::State& AEtat) {
  const IPtr<IGestionDonneesLogin> gestion = Creer<TGestionDonneesLogin>();
  const TypeDonneesClientLogin requete = RequeteTypique();
  TypeDonneesClientLogin lue;
  for (auto _ : AEtat) {
    const std::vector<uint8_t> bloc = gestion->CreerDonneesOpaques(requete);
    if (!gestion->LireDonneesOpaques(bloc, lue)) AEtat.SkipWithError("block refused");
    benchmark::DoNotOptimize(lue);
  }
  AEtat.counters["octets"] = static_cast<double>(gestion->CreerDonneesOpaques(requete).size());
}

void BlocOpaque_EvpAesGcm(benchmark::State& AEtat) {
  // As many clear bytes as the block holds: its size less nonce and tag.
  const size_t taille = Creer<TGestionDonneesLogin>()->CreerDonneesOpaques(RequeteTypique()).size() - 12 - 16;
  const std::vector<uint8_t> clair(taille, 0x5A);
  std::vector<uint8_t> cle(32);
  RAND_bytes(cle.data(), static_cast<int>(cle.size()));
  EVP_CIPHER* algorithme = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
  EVP_CIPHER_CTX* chiffrement = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* dechiffrement = EVP_CIPHER_CTX_new();
  for (auto _ : AEtat) {
    std::vector<uint8_t> bloc(12 + taille + 16);
    RAND_bytes(bloc.data(), 12);
    int ecrits = 0, fin = 0;
    EVP_EncryptInit_ex(chiffrement, algorithme, nullptr, cle.data(), bloc.data());
    EVP_EncryptUpdate(chiffrement, bloc.data() + 12, &ecrits, clair.data(), static_cast<int>(taille));
    EVP_EncryptFinal_ex(chiffrement, bloc.data() + 12 + ecrits, &fin);
    EVP_CIPHER_CTX_ctrl(chiffrement, EVP_CTRL_GCM_GET_TAG, 16, bloc.data() + 12 + taille);

    std::vector<uint8_t> lu(taille);
    EVP_DecryptInit_ex(dechiffrement, algorithme, nullptr, cle.data(), bloc.data());
    EVP_DecryptUpdate(dechiffrement, lu.data(), &ecrits, bloc.data() + 12, static_cast<int>(taille));
    EVP_CIPHER_CTX_ctrl(dechiffrement, EVP_CTRL_GCM_SET_TAG, 16, bloc.data() + 12 + taille);
    if (EVP_DecryptFinal_ex(dechiffrement, lu.data() + ecrits, &fin) != 1) AEtat.SkipWithError("tag refused");
    benchmark::DoNotOptimize(lu);
  }
  EVP_CIPHER_CTX_free(dechiffrement);
  EVP_CIPHER_CTX_free(chiffrement);
  EVP_CIPHER_free(algorithme);
}

}  // namespace
}  // namespace ql

BENCHMARK(ql::BlocOpaque_GestionDonneesLogin);
BENCHMARK(ql::BlocOpaque_EvpAesGcm);

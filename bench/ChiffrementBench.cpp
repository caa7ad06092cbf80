// IChiffreur.Chiffrer of 32-byte values (the size of enciphered user
// fields) by AES-256-CBC through CreerChiffreurAES, and HacherTampon SHA-256
// over 64 bytes and over 1 MiB, against OpenSSL's EVP called directly with
// the same key and data (EVP_EncryptInit_ex/Update/Final_ex on a context
// kept across calls, EVP_Digest with the fetched algorithm).
// `openssl speed -evp aes-256-cbc` gives the machine's ceiling.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "framework/chiffrement/I_Certificat.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"

namespace ql {
namespace {

std::vector<uint8_t> Octets(size_t ATaille, uint8_t ADepart) {
  std::vector<uint8_t> octets(ATaille);
  for (size_t i = 0; i < ATaille; ++i) octets[i] = static_cast<uint8_t>(ADepart + i * 13);
  return octets;
}

const std::vector<uint8_t> kCle = Octets(32, 0x21);
const std::vector<uint8_t> kIv = Octets(16, 0x47);
const std::vector<uint8_t> kValeur = Octets(32, 0x03);

void ChiffrerValeur_IChiffreur(benchmark::State& AEtat) {
  const IPtr<IChiffreur> chiffreur = CreerChiffreurAES(kCle, kIv);
  for (auto _ : AEtat) benchmark::DoNotOptimize(chiffreur->Chiffrer(kValeur));
}

void ChiffrerValeur_Evp(benchmark::State& AEtat) {
  EVP_CIPHER* algorithme = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_CIPHER_CTX* contexte = EVP_CIPHER_CTX_new();
  for (auto _ : AEtat) {
    // The same result as the product's: a new array of the padded length.
    std::vector<uint8_t> chiffre(kValeur.size() + 16);
    int ecrits = 0, fin = 0;
    EVP_EncryptInit_ex(contexte, algorithme, nullptr, kCle.data(), kIv.data());
    EVP_EncryptUpdate(contexte, chiffre.data(), &ecrits, kValeur.data(), static_cast<int>(kValeur.size()));
    EVP_EncryptFinal_ex(contexte, chiffre.data() + ecrits, &fin);
    chiffre.resize(static_cast<size_t>(ecrits + fin));
    benchmark::DoNotOptimize(chiffre);
  }
  EVP_CIPHER_CTX_free(contexte);
  EVP_CIPHER_free(algorithme);
}

void HacherSha256_HacherTampon(benchmark::State& AEtat) {
  const std::vector<uint8_t> donnees = Octets(static_cast<size_t>(AEtat.range(0)), 0x11);
  for (auto _ : AEtat)
    benchmark::DoNotOptimize(HacherTampon(kAlgorithmeEmpreinteSHA256, donnees.data(), donnees.size()));
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * AEtat.range(0));
}

void HacherSha256_EvpDigest(benchmark::State& AEtat) {
  const std::vector<uint8_t> donnees = Octets(static_cast<size_t>(AEtat.range(0)), 0x11);
  EVP_MD* algorithme = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  for (auto _ : AEtat) {
    std::vector<uint8_t> empreinte(32);
    unsigned int taille = 0;
    EVP_Digest(donnees.data(), donnees.size(), empreinte.data(), &taille, algorithme, nullptr);
    benchmark::DoNotOptimize(empreinte);
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * AEtat.range(0));
  EVP_MD_free(algorithme);
}

}  // namespace
}  // namespace ql

BENCHMARK(ql::ChiffrerValeur_IChiffreur);
BENCHMARK(ql::ChiffrerValeur_Evp);
BENCHMARK(ql::HacherSha256_HacherTampon)->Arg(64)->Arg(1 << 20);
BENCHMARK(ql::HacherSha256_EvpDigest)->Arg(64)->Arg(1 << 20);

// What every password login pays: VerifierMotDePasse of a personalised
// secret (the alea and the stored fingerprint restored together from their
// obfuscated blocks, UTF-8, SHA-256, the hexadecimal digits compared), and of a
// projected one (lower-cased, accents removed first), against the peer
// OpenSSL: EVP_Digest SHA-256 of the same 46-byte text (alea and password)
// called directly with the fetched algorithm. Compare them in the same run:
// taskset -c 7 SecretAuthentificationBench --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <array>
#include <string>

#include "framework/base/Chaine.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {
namespace {

constexpr const char16_t* kMotDePasseBench = u"Secret12";

void VerifierMotDePasse_Personnalise(benchmark::State& AEtat) {
  TypeSecretAuthentification secret;
  secret.SurNouvelUtilisateur(TypeLoginOffusque(u"jdupont"));
  secret.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(kMotDePasseBench));
  for (auto _ : AEtat) benchmark::DoNotOptimize(secret.VerifierMotDePasse(kMotDePasseBench));
}

void VerifierMotDePasse_Projete(benchmark::State& AEtat) {
  TypeMotDePasseOffusque ancien(kMotDePasseBench);
  ancien.ModeComparaison = TCompareOptions{coIgnoreCase};
  TypeSecretAuthentification secret;
  secret.Convertir(TypeLoginOffusque(u"jdupont"), ancien, true, false, 0, 42);
  for (auto _ : AEtat) benchmark::DoNotOptimize(secret.VerifierMotDePasse(u"SECRET12"));
}

void Sha256Texte46_EvpDigest(benchmark::State& AEtat) {
  const std::string texte = StringVersUtf8(String(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}") + kMotDePasseBench);
  if (texte.size() != 46) AEtat.SkipWithError("not 46 bytes");
  EVP_MD* algorithme = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  for (auto _ : AEtat) {
    std::array<unsigned char, 32> empreinte{};
    unsigned int taille = 0;
    EVP_Digest(texte.data(), texte.size(), empreinte.data(), &taille, algorithme, nullptr);
    benchmark::DoNotOptimize(empreinte);
  }
  EVP_MD_free(algorithme);
}

}  // namespace
}  // namespace ql

BENCHMARK(ql::VerifierMotDePasse_Personnalise);
BENCHMARK(ql::VerifierMotDePasse_Projete);
BENCHMARK(ql::Sha256Texte46_EvpDigest);

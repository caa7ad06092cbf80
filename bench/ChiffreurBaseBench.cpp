// Deciphering the enciphered fields of 100,000 user records (an address and
// an e-mail address with the key for normal data, a telephone number with the
// key for sensitive data), what loading the user base pays: through
// TChiffreurBase.Dechiffrer (the base's cipher provider over its secret
// manager, the stored cipher of the slot first), against OpenSSL's EVP
// AES-CBC called directly with the same keys and IVs (EVP_DecryptInit_ex /
// Update / Final_ex on a context kept across calls, each value into a new
// array as the product gives it). One iteration deciphers every field. The
// manager's keys come from a stand-in of the wrapping service that hands
// out fixed keys: no certificate is involved in deciphering fields.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/EnveloppeClesFixes.h"
#include "framework/base/Exception.h"
#include "framework/chiffrement/I_ChiffreurBase.h"
#include "security/secretsbase/BlocClesChiffrees.h"
#include "security/secretsbase/ChiffreurBase.h"
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"

namespace ql {
namespace {

constexpr size_t kNombreFiches = 100000;

// The enciphered fields of the records, made once by the product's cipher:
// each value is a 4-byte prefix and the text's UTF-8 bytes.
struct TFichesBench {
  IPtr<TChiffreurBase> Chiffreur = Creer<TChiffreurBase>();
  std::vector<std::vector<uint8_t>> Adresses, Courriels, Telephones;

  TFichesBench() {
    Chiffreur->SetGestionSecret(TGestionSecretChiffrementSymetrique::Create(
        Creer<bench::TEnveloppeClesFixes>(), SCC_CertificatConfigure, TypeMarqueurBlocSecret{}));
    for (size_t i = 0; i < kNombreFiches; ++i) {
      const std::string n = std::to_string(i);
      Adresses.push_back(Chiffreur->Chiffrer(Texte("....", n + " rue des Écoles, 35000 Rennes"), 0));
      Courriels.push_back(Chiffreur->Chiffrer(Texte("....", "utilisateur." + n + "@exemple.fr"), 0));
      Telephones.push_back(Chiffreur->Chiffrer(Texte("....", "+33 6 12 " + n), 1));
    }
  }
  static std::vector<uint8_t> Texte(const std::string& APrefixe, const std::string& ATexte) {
    const std::string tout = APrefixe + ATexte;
    return std::vector<uint8_t>(tout.begin(), tout.end());
  }
};

const TFichesBench& FichesBench() {
  static const TFichesBench fiches;
  return fiches;
}

void DechiffrerFiches_ChiffreurBase(benchmark::State& AEtat) {
  const TFichesBench& fiches = FichesBench();
  IChiffreurBase& chiffreur = *fiches.Chiffreur;
  for (auto _ : AEtat) {
    for (size_t i = 0; i < kNombreFiches; ++i) {
      benchmark::DoNotOptimize(chiffreur.Dechiffrer(fiches.Adresses[i], kDechiffrerStockeDabord, 0));
      benchmark::DoNotOptimize(chiffreur.Dechiffrer(fiches.Courriels[i], kDechiffrerStockeDabord, 0));
      benchmark::DoNotOptimize(chiffreur.Dechiffrer(fiches.Telephones[i], kDechiffrerStockeDabord, 1));
    }
  }
  AEtat.SetItemsProcessed(static_cast<int64_t>(AEtat.iterations() * kNombreFiches));
}

void DechiffrerFiches_Evp(benchmark::State& AEtat) {
  const TFichesBench& fiches = FichesBench();
  EVP_CIPHER* aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
  EVP_CIPHER* aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_CIPHER_CTX* contexte = EVP_CIPHER_CTX_new();
  const TypeClesAES& cles = bench::TEnveloppeClesFixes::Cles();
  auto dechiffrer = [&](const std::vector<uint8_t>& AChiffre, const EVP_CIPHER* AAlgorithme, const TypeCleAES& ACle) {
    std::vector<uint8_t> clair(AChiffre.size());
    int ecrits = 0, fin = 0;
    if (EVP_DecryptInit_ex(contexte, AAlgorithme, nullptr, ACle.Cle.data(), ACle.VecteurInitialisation.data()) != 1 ||
        EVP_DecryptUpdate(contexte, clair.data(), &ecrits, AChiffre.data(), static_cast<int>(AChiffre.size())) != 1 ||
        EVP_DecryptFinal_ex(contexte, clair.data() + ecrits, &fin) != 1)
      throw Exception(u"EVP");
    clair.resize(static_cast<size_t>(ecrits + fin));
    return clair;
  };
  for (auto _ : AEtat) {
    for (size_t i = 0; i < kNombreFiches; ++i) {
      benchmark::DoNotOptimize(dechiffrer(fiches.Adresses[i], aes128, cles[0]));
      benchmark::DoNotOptimize(dechiffrer(fiches.Courriels[i], aes128, cles[0]));
      benchmark::DoNotOptimize(dechiffrer(fiches.Telephones[i], aes256, cles[1]));
    }
  }
  AEtat.SetItemsProcessed(static_cast<int64_t>(AEtat.iterations() * kNombreFiches));
  EVP_CIPHER_CTX_free(contexte);
  EVP_CIPHER_free(aes256);
  EVP_CIPHER_free(aes128);
}

}  // namespace
}  // namespace ql

BENCHMARK(ql::DechiffrerFiches_ChiffreurBase)->Unit(benchmark::kMillisecond);
BENCHMARK(ql::DechiffrerFiches_Evp)->Unit(benchmark::kMillisecond);

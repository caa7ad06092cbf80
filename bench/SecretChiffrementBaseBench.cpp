// Opening a base's secret: the client key block of a new secret deciphered
// through TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::
// DechiffrerBlocClient with an empty cache (a new service for each opening,
// made outside the timing: one RSA-2048 OAEP decryption, the payload cut into
// the two slots' keys and their AES ciphers made), against OpenSSL's
// EVP_PKEY_decrypt alone on the same ciphertext with the same key, a context
// made for each call as a direct caller makes it. Openings per second for
// each; their ratio is the service's cost. The certificate is this
// installation's kind, generated at start in a temporary folder.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"
#include "security/GestionChiffrementAsymSecretChiffrementSymetriqueServeur.h"
#include "security/chiffrement/CertificatInstallation.h"

namespace ql {
namespace {

struct TSecretBench {
  IPtr<ICertificat> Certificat;
  EVP_PKEY* Cle = nullptr;
  IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> Certificats;
  std::vector<uint8_t> BlocClient;
};

// The certificate and its key read back from its file, the certificate-key
// access over it, and one secret's client key block.
const TSecretBench& SecretBench() {
  static const TSecretBench resultat = [] {
    TSecretBench r;
    std::random_device alea;
    const std::filesystem::path dossier =
        std::filesystem::temp_directory_path() / ("ql-bench-" + std::to_string(alea()) + std::to_string(alea()));
    std::filesystem::create_directory(dossier);
    const std::filesystem::path fichier = dossier / "certificat.pem";
    bool cree = false;
    r.Certificat = CertificatInstallation(Utf8VersString(fichier.string()), cree);
    if (FILE* flux = std::fopen(fichier.c_str(), "rb")) {
      r.Cle = PEM_read_PrivateKey(flux, nullptr, nullptr, nullptr);
      std::fclose(flux);
    }
    std::filesystem::remove_all(dossier);
    r.Certificats = Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(nullptr, 2, r.Certificat);
    const IPtr<TGestionChiffrementAsymSecretChiffrementSymetriqueServeur> service =
        Creer<TGestionChiffrementAsymSecretChiffrementSymetriqueServeur>(r.Certificats, r.Certificat);
    std::vector<uint8_t> empreinte, support;
    TypeTableauChiffreurs chiffreurs;
    service->GenererSecret(kTaillesClesNetBase, kTailleIVNetBase, SCC_CertificatConfigure, empreinte, chiffreurs,
                           r.BlocClient, support);
    return r;
  }();
  return resultat;
}

void Ouvrir_DechiffrerBlocClient(benchmark::State& AEtat) {
  const TSecretBench& secret = SecretBench();
  const std::vector<uint8_t> digest(32, 0x5A);
  std::vector<uint8_t> empreinte;
  TDateTime date = 0;
  TypeTableauChiffreurs chiffreurs;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    IPtr<TGestionChiffrementAsymSecretChiffrementSymetriqueServeur> service =
        Creer<TGestionChiffrementAsymSecretChiffrementSymetriqueServeur>(secret.Certificats, secret.Certificat);
    AEtat.ResumeTiming();
    service->DechiffrerBlocClient(1, digest, secret.BlocClient, kTaillesClesNetBase, kTailleIVNetBase, empreinte, date,
                                  chiffreurs);
    benchmark::DoNotOptimize(chiffreurs[1].Get());
    AEtat.PauseTiming();
    service = nullptr;
    AEtat.ResumeTiming();
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(Ouvrir_DechiffrerBlocClient);

void Ouvrir_EvpPkeyDecrypt(benchmark::State& AEtat) {
  const TSecretBench& secret = SecretBench();
  // The wrapped payload after the thumbprint and its length.
  const std::vector<uint8_t> chiffre(secret.BlocClient.begin() + kTailleEnteteBlocCles, secret.BlocClient.end());
  std::vector<uint8_t> clair(256);
  for (auto _ : AEtat) {
    EVP_PKEY_CTX* contexte = EVP_PKEY_CTX_new(secret.Cle, nullptr);
    std::size_t longueur = clair.size();
    if (EVP_PKEY_decrypt_init(contexte) != 1 || EVP_PKEY_CTX_set_rsa_padding(contexte, RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(contexte, EVP_sha1()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(contexte, EVP_sha1()) <= 0 ||
        EVP_PKEY_decrypt(contexte, clair.data(), &longueur, chiffre.data(), chiffre.size()) != 1 || longueur != 88)
      AEtat.SkipWithError("decryption failed");
    EVP_PKEY_CTX_free(contexte);
    benchmark::DoNotOptimize(clair.data());
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(Ouvrir_EvpPkeyDecrypt);

}  // namespace
}  // namespace ql
